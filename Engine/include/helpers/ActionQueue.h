#pragma once

#include "../ui/BaseWidget.h"
#include "../ui/WidgetTypes.h"
#include "Actions.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace ZEL::fulcrum::helpers
{

// What a queue does when its running list has run out.
enum ERepeatType
{
    REPEAT_ONCE = 0,
    // The count more times.
    REPEAT_COUNTED = 1,
    REPEAT_UNLIMITED = 2,
    // The first pass in the order added, every later one reversed.
    REPEAT_UNLIMITED_REVERSED = 3,
    REPEAT_COUNTED_REVERSED = 4,
};

// Runs actions over time as a widget in the update walk. Each frame it advances the actions it reaches once:
// an action whose delay has not passed (and is not 0) holds back everything behind it. The queue owns every
// action added to it. A finished queue is disabled and stays in the tree; adding actions revives it.
// Callbacks run by its actions may add actions, stop, skip or destroy the queue while it updates.
class CActionQueue : public ui::CBaseWidget
{
public:
    CActionQueue() = default;
    ~CActionQueue() override;

    void Init() override;
    ui::ReturnCodes Update(float seconds) override;

    // Null is refused with a console error; an action the queue already holds is not added again.
    void AddAction(CBaseAction* action);
    // Null entries are skipped.
    void AddActions(std::span<CBaseAction* const> actions);
    void SetRepeatType(int type, int count);
    int GetRepeatType() const { return m_RepeatType; }
    int GetRepeatCount() const { return m_RepeatCount; }
    // Finishes and deletes every running action, front first, and deletes those that had ended. The queue
    // then holds no action and plays once, so it finishes at its next update whatever its repeat type was.
    void Stop();
    // Finishes and deletes the front action; null (and the queue finished) once nothing is left to run.
    CActionQueue* SkipAction();
    // Only clears the updatable flag, which Update does not consult: the actions keep running.
    void Pause();
    // Null when nothing is running.
    CBaseAction* Front() const;
    // Deletes the front action without finishing it.
    void PopFront();
    // The running list is empty: refill it for a repetition, or finish (true).
    bool RepeatOrFinish();

    std::size_t GetRunningCount() const { return m_Running.size(); }
    // Every action held, ended or not.
    std::size_t GetActionCount() const { return m_Actions.size(); }

private:
    void Walk(float seconds);
    void Refill(bool reversed);
    void FinishQueue();
    // Drops the action from the owned list; it is deleted now or, while Update runs, when Update returns.
    void Discard(CBaseAction* action);

    // The actions still to run, front first.
    std::deque<CBaseAction*> m_Running;
    // Every action added, in the order added: the owners, and the source of repetitions.
    std::deque<std::unique_ptr<CBaseAction>> m_Actions;
    int m_RepeatType = REPEAT_ONCE;
    int m_RepeatCount = 0;
    // Actions dropped while Update runs; one of them may still be on the stack.
    std::vector<std::unique_ptr<CBaseAction>> m_Graveyard;
    bool m_Updating = false;
    // Counts removals other than the walk's own, so the walk knows its position may be stale.
    unsigned m_Removals = 0;
};

// The Create idiom: updatable, catches no touch, not attached.
CActionQueue* CreateActionQueue();

} // namespace ZEL::fulcrum::helpers
