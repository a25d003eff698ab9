#pragma once

#include <array>
#include <span>
#include <utility>

class CNonogramsField;
namespace ZEL::fulcrum::ui
{
class CBaseWidget;
class CImageWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// One step of the lesson: a text and either a click anywhere or fills (or one cross) on given cells.
struct SNonogramTutorialStep
{
    const char* textKey = "";
    bool click = true;
    // (column, row) of the cells the step asks for.
    std::span<const std::pair<int, int>> targets;
    bool expectFill = true;
    // Accepted actions that complete an action step.
    int needed = 0;
    // The level's part of the lesson ends after this step.
    bool lastOfLevel = false;
};

constexpr int NONOGRAM_TUTORIAL_STEPS = 24;
// Steps outside 0..23 give a click step without text.
const SNonogramTutorialStep& NonogramTutorialStep(int step);
// The first step of the lesson of pack 1's level; -1 for levels without one.
int FirstNonogramTutorialStep(int level);

// What the lesson asks of the scene it runs in.
class INonogramsTutorialOwner
{
public:
    virtual ~INonogramsTutorialOwner() = default;
    virtual CNonogramsField* GetField() const = 0;
    virtual ZEL::fulcrum::ui::CTextWidget* GetTutorialText() const = 0;
    // The arrows live in the board container.
    virtual ZEL::fulcrum::ui::CBaseWidget* GetBoardContainer() const = 0;
    // The level's part of the lesson is over.
    virtual void EndTutorial() = 0;
};

// The lesson of the first three levels of pack 1: each step shows its text and up to five bobbing arrows,
// and waits for a click or for the fills (or the cross) it asks for, which the board alone accepts then.
class CNonogramsTutorial
{
public:
    static constexpr int ARROW_COUNT = 5;

    CNonogramsTutorial() = default;
    virtual ~CNonogramsTutorial();
    CNonogramsTutorial(const CNonogramsTutorial&) = delete;
    CNonogramsTutorial& operator=(const CNonogramsTutorial&) = delete;

    void SetOwner(INonogramsTutorialOwner* owner) { m_Owner = owner; }

    virtual int GetStep() const { return m_Step; }
    virtual void SetStep(int step) { m_Step = step; }
    bool IsActive() const { return m_Active; }
    bool IsStepDone(int step) const;

    // After the panel has faded in.
    void Start(int level);
    void ShowStep(int step);
    void MarkTargets(std::span<const std::pair<int, int>> targets, bool expectFill);
    void NextStep();
    // A click anywhere the scene did not take, or an action the board accepted.
    void OnFieldAction();

    ZEL::fulcrum::ui::CImageWidget* GetArrow(int index) const;

private:
    void PlaceArrows(int step);

    INonogramsTutorialOwner* m_Owner = nullptr;
    bool m_Active = false;
    int m_Step = -1;
    std::array<bool, NONOGRAM_TUTORIAL_STEPS> m_Done{};
    std::array<ZEL::fulcrum::ui::CImageWidget*, ARROW_COUNT> m_Arrows{};
};
