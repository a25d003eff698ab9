#pragma once

#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/InputTextWidget.h"

#include <array>
#include <string>

namespace ZEL::fulcrum::ui
{
class CTextWidget;
}

class CEditorTile;

// What the toolbar asks of the editor that holds it: the pickers, the dialogs, the board's checks and the
// two ways to the level file.
class IEditorPanelOwner
{
public:
    virtual ~IEditorPanelOwner() = default;
    virtual void ShowTilePicker() = 0;
    virtual void ShowMarkPicker() = 0;
    virtual void AskClearGrid() = 0;
    virtual void ShowNoInputError() = 0;
    // A pack or level number the game cannot reach.
    virtual void ShowLevelNumberError() = 0;
    virtual void AskDiscardProgress() = 0;
    // failure: the pair check's message, naming the suit.
    virtual void ShowUnpairedError(const std::string& failure) = 0;
    virtual void ShowOddTilesError() = 0;
    virtual void ShowOddGoldError() = 0;
    virtual void SaveLevelAs(int pack, int level, int distance, int minSteps, int maxSteps) = 0;
    // True when some fixed suit has no partner on the board; failure then names it.
    virtual bool CheckBoardPairs(std::string* failure) = 0;
    virtual int GetBoardTileCount() const = 0;
    virtual int GetBoardGoldCount() const = 0;
    virtual void LoadBoardLevel(int pack, int level) = 0;
};

// The packs the game plays: "levels_count" / "levels_in_pack", a part pack counted; 0 without "levels_count".
int PlayablePackCount();
// Packs 1 to PlayablePackCount, levels 1 to "levels_in_pack".
bool IsPlayableLevel(int pack, int level);

// A field's whole text as a decimal int: an optional minus sign and digits, in the int range. Anything
// else (letters, a lone sign, too many digits, spaces) is no number.
bool ParseEditorNumber(const std::wstring& text, int* value);

// The editor's toolbar: the counters, the five number fields, the tile preview that opens the tile picker,
// the opener of the mark picker, and save, load and clear.
class CEditorPanel : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    static constexpr const char* SCREEN = "xml/screens/mahjong/editor/panel_toolbar.xml";
    static constexpr int TAG_TILE_HOLDER = 101;
    static constexpr int TAG_MARK_OPENER = 200;
    static constexpr int TAG_SAVE = 201;
    static constexpr int TAG_LOAD = 202;
    static constexpr int TAG_CLEAR = 203;
    static constexpr int TAG_CURRENT_FLOOR = 401;
    static constexpr int TAG_FLOOR_COUNT = 402;
    static constexpr int TAG_TILE_COUNT = 403;
    static constexpr int TAG_GOLD_COUNT = 404;
    static constexpr int TAG_PACK = 405;
    static constexpr int TAG_LEVEL = 406;
    static constexpr int TAG_DISTANCE = 407;
    static constexpr int TAG_MIN_STEPS = 408;
    static constexpr int TAG_MAX_STEPS = 409;
    static constexpr int MAX_DISTANCE = 500;

    CEditorPanel() = default;
    ~CEditorPanel() override;

    void Init() override;
    void SetOwner(IEditorPanelOwner* owner) { m_Owner = owner; }

    ZEL::fulcrum::ui::ReturnCodes OnPickerClick(ZEL::fulcrum::ui::CBaseWidget* widget,
                                                ZEL::fulcrum::ui::CBaseWidget_EventType type,
                                                const ZEL::fulcrum::ui::CBaseWidget_EventData& data);
    void OnButton(ZEL::fulcrum::ui::CButtonWidget* button, ZEL::fulcrum::ui::CButtonWidget_EventType type);
    void OnDistanceChanged();

    // -1 for an empty pack or level field, 0 for an empty distance, -1 for empty step fields.
    int GetPack() const;
    int GetLevel() const;
    int GetDistance() const;
    int GetMinSteps() const;
    int GetMaxSteps() const;
    // Clamped to 0..500.
    void SetDistance(int distance);

    // What a level file gave: the numbers go into the fields.
    void ShowLevelFields(int pack, int level, int distance, int minSteps, int maxSteps);
    // The scratch level's values; the pack and level fields stay as they are.
    void ShowLevelValues(int distance, int minSteps, int maxSteps);
    // No field keeps the caret.
    void UnfocusFields();
    void ShowCounters(int currentFloor, int floorCount, int tiles, int gold);
    // A field with the caret takes the arrow keys.
    bool HasFocusedField() const;

    CEditorTile* GetTilePreview() const { return m_TilePreview; }
    ZEL::fulcrum::ui::CInputTextWidget* GetField(int tag) const;
    ZEL::fulcrum::ui::CTextWidget* GetCounterText(int tag) const;
    ZEL::fulcrum::ui::CBaseWidget* GetMarkOpener() const { return m_MarkOpener; }

private:
    // The field's number; fallback for an empty or unreadable field.
    int ReadField(int tag, int fallback) const;
    void SetFieldNumber(int tag, int value);

    std::array<ZEL::fulcrum::ui::CTextWidget*, 4> m_Counters{};
    ZEL::fulcrum::ui::CBaseWidget* m_TileHolder = nullptr;
    std::array<ZEL::fulcrum::ui::CInputTextWidget*, 5> m_Fields{};
    std::array<ZEL::fulcrum::ui::CButtonWidget*, 3> m_Buttons{};
    CEditorTile* m_TilePreview = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_MarkOpener = nullptr;
    IEditorPanelOwner* m_Owner = nullptr;
};

// The Create idiom.
CEditorPanel* CreateEditorPanel();
