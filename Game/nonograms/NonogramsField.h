#pragma once

#include "Color.h"
#include "Vector.h"
#include "ui/BaseWidget.h"

#include <utility>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CImageWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui
namespace ZEL::fulcrum::particles
{
class CEmmiterWidget;
}
namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}

class CNonogramsNumbers;
struct SNonogramDecision;
struct SNonogramGeometry;

// One grid position of the board: the solution and the seven widgets that show it (children of the holder).
struct SNonogramCell
{
    // Palette index of the solution colour; -1 for an empty cell.
    int solution = -1;
    int column = 0;
    int row = 0;
    // Decided: filled, crossed, marked wrong or crossed automatically. Final.
    bool opened = false;
    ZEL::fulcrum::ui::CImageWidget* fill = nullptr;
    ZEL::fulcrum::ui::CImageWidget* lineMarker = nullptr;
    ZEL::fulcrum::ui::CImageWidget* cursor = nullptr;
    ZEL::fulcrum::ui::CImageWidget* wrongMark = nullptr;
    ZEL::fulcrum::ui::CTextWidget* counter = nullptr;
    ZEL::fulcrum::ui::CImageWidget* cross = nullptr;
    ZEL::fulcrum::ui::CImageWidget* tutorialMark = nullptr;
    // The queue that is still bringing the wrong mark in; a line that completes meanwhile stops it.
    ZEL::fulcrum::helpers::CActionQueue* markLook = nullptr;
};

// What the board asks of the scene that hosts it.
class INonogramsFieldOwner
{
public:
    virtual ~INonogramsFieldOwner() = default;
    virtual int GetPack() const = 0;
    virtual int GetLevel() const = 0;
    // The finished level's stars, for the result window.
    virtual void SetStars(int stars) = 0;
    // Mistakes exceeded the lives.
    virtual void ShowDeadlockDialog() = 0;
    // The first release after the picture completed.
    virtual void ShowWinWindow() = 0;
    // A widget of the scene's screen by tag, searched recursively; null when missing.
    virtual ZEL::fulcrum::ui::CBaseWidget* FindSceneWidget(int tag) = 0;
    // An accepted tutorial action (the tutorial's progress check).
    virtual void OnTutorialAction() = 0;
};

// The playing board of the nonograms game: loads a level into the scene's board holder, takes fills,
// crosses and dragged runs, counts mistakes, charges and spends the hint, crosses finished lines and scores
// the picture.
class CNonogramsField : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    CNonogramsField() = default;
    ~CNonogramsField() override;

    void SetOwner(INonogramsFieldOwner* owner) { m_Owner = owner; }
    INonogramsFieldOwner* GetOwner() const { return m_Owner; }

    // Reads the board keys and the palette, makes the fly emitter; once, by the create function.
    void Init() override;
    // Builds the level into the holder; once per scene. False for a level without a cell to find (a
    // missing or damaged file): it is refused with an error line, the holder hidden and the board deaf.
    bool LoadLevel(int pack, int level, ZEL::fulcrum::ui::CImageWidget* holder);

    ZEL::fulcrum::ui::ReturnCodes OnMouseMove(const ZEL::Vector& position) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseDown(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;
    // Whether the board was updated since the last call; a modal window in front keeps it from its updates.
    bool TakeUpdated() { return std::exchange(m_Updated, false); }

    // From a clue the index is a palette index; otherwise a position among the level's colours.
    void SelectColor(int index, bool fromClue);
    void OpenCell(SNonogramCell& cell, bool forced, float delay);
    void OpenLine(int fromColumn, int fromRow, int toColumn, int toRow, bool backwards);
    void AddMistake();
    void CheckLives();
    void AddHintProgress();
    void UseHint();
    // Developer key: every closed coloured cell by force, then the win check.
    void OpenAllCells();
    void AutoCrossLines();
    void CheckWin();
    // A finished board whose cells are still bringing their looks in or playing the win ends it all at once,
    // as the win would have ended it: every cell at its resting size. For whatever holds the board's updates
    // back, which would leave the picture standing midway.
    void EndWinAnimation();
    void ClearHighlights();
    void HighlightLines();
    void ShowDragCounters(int fromColumn, int fromRow, int toColumn, int toRow, bool backwards);
    void HideDragCounters();
    // Hides every tutorial mark, leaves tutorial mode and clears the highlights.
    void ClearTutorialMarks();

    // The tutorial's hold on the board: while on, only marked cells with the expected action are taken.
    bool IsTutorialMode() const { return m_TutorialMode; }
    void SetTutorialMode(bool on) { m_TutorialMode = on; }
    // True when a fill is expected, false for a cross.
    bool GetTutorialExpectFill() const { return m_TutorialExpectFill; }
    void SetTutorialExpectFill(bool fill) { m_TutorialExpectFill = fill; }
    virtual int GetTutorialActionCount() const { return m_TutorialActionCount; }
    virtual void SetTutorialActionCount(int count) { m_TutorialActionCount = count; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Null outside the grid.
    SNonogramCell* GetCell(int column, int row);
    const std::vector<std::vector<SNonogramCell>>& GetCells() const { return m_Cells; }
    const std::vector<ZEL::Color>& GetPalette() const { return m_Palette; }
    const std::vector<int>& GetLevelColors() const { return m_LevelColors; }
    int GetCurrentColor() const { return m_CurrentColor; }
    int GetLives() const { return m_Lives; }
    int GetMistakes() const { return m_Mistakes; }
    int GetHintProgress() const { return m_HintProgress; }
    int GetHintThreshold() const { return m_HintThreshold; }
    bool IsFinished() const { return m_Finished; }
    ZEL::fulcrum::ui::CButtonWidget* GetHintButton() const { return m_HintButton; }
    ZEL::fulcrum::ui::CImageWidget* GetHolder() const { return m_Holder; }
    CNonogramsNumbers* GetNumbers() const { return m_Numbers; }
    // The seven board keys as the accessors below hold them, with the section sizes.
    SNonogramGeometry GetGeometry() const;

    virtual ZEL::fulcrum::ui::CImageWidget* GetSideStrip() const { return m_SideStrip; }
    virtual void SetSideStrip(ZEL::fulcrum::ui::CImageWidget* strip) { m_SideStrip = strip; }
    virtual ZEL::fulcrum::ui::CImageWidget* GetTopStrip() const { return m_TopStrip; }
    virtual void SetTopStrip(ZEL::fulcrum::ui::CImageWidget* strip) { m_TopStrip = strip; }
    virtual float GetCellWidth() const { return m_CellWidth; }
    virtual void SetCellWidth(float width) { m_CellWidth = width; }
    virtual float GetCellHeight() const { return m_CellHeight; }
    virtual void SetCellHeight(float height) { m_CellHeight = height; }
    virtual int GetFieldOffsetX() const { return m_FieldOffsetX; }
    virtual void SetFieldOffsetX(int offset) { m_FieldOffsetX = offset; }
    virtual int GetFieldOffsetY() const { return m_FieldOffsetY; }
    virtual void SetFieldOffsetY(int offset) { m_FieldOffsetY = offset; }
    virtual int GetOneSectionCount() const { return m_OneSectionCount; }
    virtual void SetOneSectionCount(int count) { m_OneSectionCount = count; }
    virtual int GetSectionWidth() const { return m_SectionWidth; }
    virtual void SetSectionWidth(int width) { m_SectionWidth = width; }
    virtual int GetSectionHeight() const { return m_SectionHeight; }
    virtual void SetSectionHeight(int height) { m_SectionHeight = height; }
    virtual int GetOneSectionOffsetX() const { return m_OneSectionOffsetX; }
    virtual void SetOneSectionOffsetX(int offset) { m_OneSectionOffsetX = offset; }
    virtual int GetOneSectionOffsetY() const { return m_OneSectionOffsetY; }
    virtual void SetOneSectionOffsetY(int offset) { m_OneSectionOffsetY = offset; }

private:
    ZEL::fulcrum::ui::CBaseWidget* SceneWidget(int tag) const;
    bool TakesPointer() const;
    // Pointer to the cell under it; null off the board.
    SNonogramCell* CellUnder(const ZEL::Vector& position);
    // The cell under the pointer becomes the hovered one, with its lines lit; none off the board.
    void HoverAt(const ZEL::Vector& position);
    void CreateCellWidgets(const SNonogramGeometry& geometry);
    // Fits the board and its clues to the screen; answers the scale.
    float ScaleHolder(int pack, int level);
    void SetUpTitle(int pack, int level, float scale);
    void SetUpPalette();
    void SetUpLives();
    void SetUpHintMeter();
    // The look and the sound of a decided cell, after the delay.
    void PlayLook(SNonogramCell& cell, const SNonogramDecision& decision,
                  ZEL::fulcrum::helpers::CActionQueue* queue);
    void RefreshHintMeter();
    void AddFillTrophies(bool hint);
    void PlayWin();
    // Highlights remember the cells they lit, so a pointer move clears only those.
    void Light(ZEL::fulcrum::ui::CBaseWidget* widget);
    ZEL::fulcrum::helpers::CActionQueue* StartQueue();

    INonogramsFieldOwner* m_Owner = nullptr;
    ZEL::fulcrum::particles::CEmmiterWidget* m_Emitter = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_WinDecoration = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_WinDecorationSecond = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_Title = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_MeterBack = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_MeterFill = nullptr;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_Slots;
    std::vector<ZEL::fulcrum::ui::CButtonWidget*> m_PaletteButtons;
    std::vector<ZEL::Vector> m_SlotPositions;
    std::vector<ZEL::Vector> m_SlotScales;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_LifeIcons;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_Lit;
    SNonogramCell* m_Hovered = nullptr;
    SNonogramCell* m_DragStart = nullptr;
    bool m_Dragging = false;
    // The next pointer move lights the lines again even on the same cell.
    bool m_HighlightStale = false;
    bool m_Loaded = false;
    bool m_Updated = false;
    int m_LastButton = 0;
    int m_Pack = 0;
    int m_Level = 0;
    int m_BackColor = -1;
    ZEL::Vector m_FillScale{1.05f, 1.05f, 1.05f};
    ZEL::fulcrum::ui::CImageWidget* m_Holder = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_SideStrip = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_TopStrip = nullptr;
    CNonogramsNumbers* m_Numbers = nullptr;
    ZEL::fulcrum::ui::CButtonWidget* m_HintButton = nullptr;
    std::vector<std::vector<SNonogramCell>> m_Cells;
    std::vector<ZEL::Color> m_Palette;
    std::vector<int> m_LevelColors;
    int m_Width = 0;
    int m_Height = 0;
    int m_CurrentColor = 0;
    int m_Lives = 0;
    int m_Mistakes = 0;
    int m_HintProgress = 10;
    int m_HintThreshold = 10;
    bool m_Finished = false;
    bool m_TutorialMode = false;
    bool m_TutorialExpectFill = true;
    int m_TutorialActionCount = 0;
    float m_CellWidth = 40.0f;
    float m_CellHeight = 40.0f;
    int m_FieldOffsetX = 0;
    int m_FieldOffsetY = 0;
    int m_OneSectionCount = 5;
    int m_SectionWidth = 200;
    int m_SectionHeight = 200;
    int m_OneSectionOffsetX = 0;
    int m_OneSectionOffsetY = 0;
};

// The Create idiom: new, constructor, Init, registration.
CNonogramsField* CreateNonogramsField();
