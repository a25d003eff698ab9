#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameTile;
class IBoard;
namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// What the lesson asks of the scene it runs in.
class ITutorialOwner
{
public:
    virtual ~ITutorialOwner() = default;
    // The board model: the lesson narrows the free tiles there, so every rule reads the same freedom.
    virtual IBoard& GetBoardModel() = 0;
    // The tile widgets by board index, for the dark look.
    virtual const std::vector<CGameTile*>& GetTiles() const = 0;
    virtual bool IsRelaxed() const = 0;
    virtual ZEL::fulcrum::ui::CButtonWidget* GetDarkenButton() const = 0;
    virtual ZEL::fulcrum::ui::CButtonWidget* GetShuffleButton() const = 0;
    virtual ZEL::fulcrum::ui::CTextWidget* GetTutorialText() const = 0;
    virtual void ShowDarkenPointer(bool show) = 0;
    virtual void ShowShufflePointer(bool show) = 0;
    virtual void HideTutorialPanel() = 0;
    virtual void UpdateFreeTiles(bool darkLook, bool keepLook) = 0;
};

// The guided lesson of level 1 of pack 1: nine steps, each with its text, the tiles it frees and the
// buttons it switches.
class CTutorialHelper
{
public:
    static constexpr int STEP_COUNT = 9;

    CTutorialHelper();
    virtual ~CTutorialHelper() = default;

    // Null: the lesson shows nothing.
    void SetOwner(ITutorialOwner* owner) { m_Owner = owner; }

    virtual int GetStep() const { return m_Step; }
    virtual void SetStep(int step) { m_Step = step; }

    bool IsActive() const { return m_Active; }
    void SetActive(bool on) { m_Active = on; }
    bool IsStepDone(int step) const;
    // A lesson step runs: it frees only its own tiles, or none, until the player does what it asks.
    bool HoldsTheBoard() const;

    void ShowStep(int step);
    void NextStep();
    // The next lesson from the board; runs only while the step is 7.
    void PickTiles();
    struct SCell
    {
        int x = -1;
        int y = -1;
        int floor = -1;
    };
    // Only the tiles at the two cells are free; a cell off the board frees nothing.
    void FreeOnly(const SCell& a, const SCell& b);

    const std::string& GetTextKey(int step) const;

private:
    void ShowText(int step);
    // Only the tiles of the board indices are free; -1 frees nothing.
    void FreeOnlyTiles(int a, int b);
    void SetFree(int index, bool free);
    void SetButtons(bool darkenOn, bool shuffleOn);

    ITutorialOwner* m_Owner = nullptr;
    bool m_Active = false;
    std::vector<std::pair<int, bool>> m_Steps;
    std::map<int, std::string> m_Texts;
    // Board indices of the pair each lesson frees.
    std::vector<int> m_FlowerPair;
    std::vector<int> m_SeasonPair;
    std::vector<int> m_GoldPair;
    int m_Step = 0;
};
