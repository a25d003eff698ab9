#include "helpers/ActionQueue.h"

#include "Log.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <utility>

namespace ZEL::fulcrum::helpers
{

CActionQueue::~CActionQueue() = default;

void CActionQueue::Init()
{
    CBaseWidget::Init();
    m_RepeatType = REPEAT_ONCE;
    m_RepeatCount = 0;
    SetUpdatable(true);
    SetCatchTouch(false);
}

ui::ReturnCodes CActionQueue::Update(float seconds)
{
    // The updatable flag only steers the children's walk: a finished queue revives when actions are added.
    if (CBaseWidget::Update(seconds) == ui::RC_STOP)
    {
        return ui::RC_STOP;
    }
    // An action that updates its own queue again gets nothing: one walk per queue at a time.
    if (m_Updating)
    {
        return ui::RC_CONTINUE;
    }
    m_Updating = true;
    Walk(seconds);
    m_Updating = false;
    m_Graveyard.clear();
    return ui::RC_CONTINUE;
}

void CActionQueue::Walk(float seconds)
{
    if (m_Running.empty())
    {
        // A refill runs from the next update on, so a repeating queue of instant actions cannot spin.
        RepeatOrFinish();
        return;
    }
    // A callback that stopped, skipped or popped has moved the list under the walk: it resumes next frame.
    const unsigned removals = m_Removals;
    const auto moved = [&] { return m_Removals != removals; };

    std::size_t index = 0;
    CBaseAction* action = m_Running.front();
    if (!action->IsStarted())
    {
        action->Start();
        if (moved())
        {
            return;
        }
    }
    for (;;)
    {
        if (!action->IsDelayPassed() && action->GetDelay() != 0.0f)
        {
            // Everything behind an action waits until its delay has passed.
            action->AdvanceTimer(seconds);
            action->Update(seconds);
            return;
        }
        if (action->IsEnded())
        {
            const bool parallel = action->GetDelay() == 0.0f;
            m_Running.erase(m_Running.begin() + static_cast<std::ptrdiff_t>(index));
            // The actions after one that held the queue back start at the next update.
            if (!parallel)
            {
                return;
            }
        }
        else
        {
            action->AdvanceTimer(seconds);
            action->Update(seconds);
            if (moved())
            {
                return;
            }
            ++index;
        }
        // Every action the walk reaches advances exactly once per frame.
        if (index >= m_Running.size())
        {
            return;
        }
        action = m_Running[index];
        if (!action->IsStarted())
        {
            action->Start();
            if (moved())
            {
                return;
            }
        }
    }
}

void CActionQueue::AddAction(CBaseAction* action)
{
    if (action == nullptr)
    {
        ConsolePrint(CONSOLE_RED, "ERROR: Action is nullptr!");
        return;
    }
    // Held twice it would be deleted twice.
    const bool held =
        std::any_of(m_Actions.begin(), m_Actions.end(),
                    [action](const std::unique_ptr<CBaseAction>& owned) { return owned.get() == action; });
    if (held)
    {
        return;
    }
    // A second owner would delete it twice, and a widget would go on starting it after this queue deleted it.
    if (action->IsTaken())
    {
        ConsolePrint(CONSOLE_RED, "ERROR: Action already belongs to another queue or widget!");
        return;
    }
    action->SetHolder(CBaseAction::EHolder::QUEUE);
    m_Running.push_back(action);
    m_Actions.emplace_back(action);
}

void CActionQueue::AddActions(std::span<CBaseAction* const> actions)
{
    for (CBaseAction* action : actions)
    {
        if (action != nullptr)
        {
            AddAction(action);
        }
    }
}

void CActionQueue::SetRepeatType(int type, int count)
{
    m_RepeatType = type;
    m_RepeatCount = count;
}

void CActionQueue::Stop()
{
    ++m_Removals;
    // Taken out before they finish, so that a finishing callback that stops or skips reaches none of them.
    std::deque<CBaseAction*> stopped;
    stopped.swap(m_Running);
    // The actions that ended stay held for repetitions; a stopped queue repeats nothing.
    m_RepeatType = REPEAT_ONCE;
    m_RepeatCount = 0;
    std::vector<CBaseAction*> ended;
    for (const std::unique_ptr<CBaseAction>& owned : m_Actions)
    {
        if (std::find(stopped.begin(), stopped.end(), owned.get()) == stopped.end())
        {
            ended.push_back(owned.get());
        }
    }
    for (CBaseAction* action : stopped)
    {
        action->Finish();
        Discard(action);
    }
    for (CBaseAction* action : ended)
    {
        Discard(action);
    }
}

CActionQueue* CActionQueue::SkipAction()
{
    if (!m_Running.empty())
    {
        ++m_Removals;
        CBaseAction* action = m_Running.front();
        m_Running.pop_front();
        action->Finish();
        Discard(action);
    }
    if (m_Running.empty())
    {
        FinishQueue();
        return nullptr;
    }
    return this;
}

void CActionQueue::Pause()
{
    SetUpdatable(false);
}

CBaseAction* CActionQueue::Front() const
{
    return m_Running.empty() ? nullptr : m_Running.front();
}

void CActionQueue::PopFront()
{
    if (m_Running.empty())
    {
        return;
    }
    ++m_Removals;
    CBaseAction* action = m_Running.front();
    m_Running.pop_front();
    Discard(action);
}

bool CActionQueue::RepeatOrFinish()
{
    switch (m_RepeatType)
    {
    case REPEAT_UNLIMITED:
        Refill(false);
        return false;
    case REPEAT_UNLIMITED_REVERSED:
        Refill(true);
        return false;
    case REPEAT_COUNTED:
    case REPEAT_COUNTED_REVERSED:
        // A negative count from a script counts as none left.
        if (m_RepeatCount <= 0)
        {
            FinishQueue();
            return true;
        }
        --m_RepeatCount;
        Refill(m_RepeatType == REPEAT_COUNTED_REVERSED);
        return false;
    default:
        FinishQueue();
        return true;
    }
}

void CActionQueue::Refill(bool reversed)
{
    m_Running.clear();
    for (const std::unique_ptr<CBaseAction>& owned : m_Actions)
    {
        owned->Reset();
        m_Running.push_back(owned.get());
    }
    if (reversed)
    {
        std::reverse(m_Running.begin(), m_Running.end());
    }
}

void CActionQueue::FinishQueue()
{
    SetDisabled(true);
    SetUpdatable(false);
}

void CActionQueue::Discard(CBaseAction* action)
{
    const auto found =
        std::find_if(m_Actions.begin(), m_Actions.end(),
                     [action](const std::unique_ptr<CBaseAction>& owned) { return owned.get() == action; });
    if (found == m_Actions.end())
    {
        return;
    }
    std::unique_ptr<CBaseAction> owned = std::move(*found);
    m_Actions.erase(found);
    if (m_Updating)
    {
        m_Graveyard.push_back(std::move(owned));
    }
}

CActionQueue* CreateActionQueue()
{
    return ui::CreateWidget<CActionQueue>();
}

} // namespace ZEL::fulcrum::helpers
