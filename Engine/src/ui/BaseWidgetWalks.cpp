/*
 * Runs the tree walks: pointer and key input, update, rendering and the clean-up after a frame.
 * Each walk raises m_Walking on the walked widget. That makes tree changes from handlers land in
 * the pending list and reorder requests, and the walk goes over a copy of m_Children. Input and
 * update go from the last child to the first and stop at the first answer other than RC_CONTINUE
 * or RC_SKIPPED. Render goes from first to last, so the last child is drawn on top. ProcessPending
 * then folds pending children in and drops destroyed ones.
 */
#include "Application.h"
#include "Color.h"
#include "Log.h"
#include "Render.h"
#include "RenderState.h"
#include "ui/BaseWidget.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace ZEL::fulcrum::ui
{
namespace
{

bool Stops(ReturnCodes answer)
{
    // RC_SKIPPED counts as going on, so a child that ignores input does not block its siblings.
    return answer != RC_CONTINUE && answer != RC_SKIPPED;
}

// Handlers change the lists being walked (remove, destroy, re-parent), so the walks go over copies. One
// buffer per nesting level of walks, kept for the next frame: once the deepest level was reached, walking
// allocates nothing.
struct SSnapshotPool
{
    // A deque keeps the references held by outer levels valid when a deeper level adds a buffer.
    std::deque<std::vector<CBaseWidget*>> buffers;
    // Number of snapshots alive on this thread, which is also the index of the next buffer to use.
    std::size_t depth = 0;
};
thread_local SSnapshotPool t_Snapshots;

class CChildSnapshot
{
public:
    explicit CChildSnapshot(const std::vector<CBaseWidget*>& children)
    {
        // The first time a walk nests this deep, a new buffer is added; later walks reuse it.
        if (t_Snapshots.depth == t_Snapshots.buffers.size())
        {
            t_Snapshots.buffers.emplace_back();
        }
        m_List = &t_Snapshots.buffers[t_Snapshots.depth];
        ++t_Snapshots.depth;
        m_List->assign(children.begin(), children.end());
    }
    ~CChildSnapshot()
    {
        // Clearing keeps the buffer's capacity for the next walk. Scoped use releases snapshots in
        // reverse order of creation, which the depth count requires.
        m_List->clear();
        --t_Snapshots.depth;
    }
    CChildSnapshot(const CChildSnapshot&) = delete;
    CChildSnapshot& operator=(const CChildSnapshot&) = delete;

    const std::vector<CBaseWidget*>& List() const { return *m_List; }

private:
    std::vector<CBaseWidget*>* m_List = nullptr;
};

class CWalkMark
{
public:
    // A counter rather than a flag, so nested walks over the same widget stay marked until the
    // outermost one ends.
    explicit CWalkMark(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~CWalkMark() { --m_Depth; }
    CWalkMark(const CWalkMark&) = delete;
    CWalkMark& operator=(const CWalkMark&) = delete;

private:
    int& m_Depth;
};

bool TakesPointer(const CBaseWidget* child)
{
    // Children that do not catch touch or are disabled are passed over without being called.
    return child->IsCatchTouch() && !child->IsDisabled();
}

bool TakesKeys(const CBaseWidget* child)
{
    return child->IsKeyInput() && !child->IsDisabled();
}

} // namespace

template <class TakesPart, class Step>
ReturnCodes CBaseWidget::WalkChildrenTopDown(TakesPart takesPart, Step step)
{
    ReturnCodes answer = RC_CONTINUE;
    if (m_Children.empty())
    {
        return answer;
    }
    CWalkMark mark(m_Walking);
    CChildSnapshot snapshot(m_Children);
    const std::vector<CBaseWidget*>& children = snapshot.List();
    for (std::size_t i = children.size(); i-- > 0;)
    {
        CBaseWidget* child = children[i];
        // Catches children that were re-parented or destroyed by an earlier handler in this walk.
        if (child->m_Parent != this || child->IsDestroyed() || !takesPart(child))
        {
            continue;
        }
        answer = step(child);
        if (Stops(answer))
        {
            break;
        }
    }
    // Returns the last visited child's answer, or RC_CONTINUE if none took part. A final child
    // that answered RC_SKIPPED therefore makes the whole walk answer RC_SKIPPED.
    return answer;
}

ReturnCodes CBaseWidget::CallInputHandler(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    if (!HasInputHandler())
    {
        return RC_CONTINUE;
    }
    // A copy: the handler may replace itself while it runs.
    InputHandler handler = m_Rare->inputHandler;
    return handler(this, type, data);
}

// Pointer walks ------------------------------------------------------------------------------------------

ReturnCodes CBaseWidget::OnMouseMove(const Vector& position)
{
    // An invisible widget answers RC_CONTINUE and a non-touch one answers RC_SKIPPED; neither
    // stops the siblings.
    if (!IsVisible())
    {
        return RC_CONTINUE;
    }
    if (!IsCatchTouch())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer = WalkChildrenTopDown(TakesPointer, [&position](CBaseWidget* child)
                                             { return child->OnMouseMove(position); });
    // Hover state is tracked only for widgets with a handler. Without one, the children's answer
    // is passed up unchanged.
    if (Stops(answer) || !HasInputHandler())
    {
        return answer;
    }

    CBaseWidget_EventData data;
    data.position = position;
    CEvent event;
    event.sender = this;
    event.position = position;
    if (HitTest(position))
    {
        answer = CallInputHandler(WE_MOVE_INSIDE, data);
        // Enter fires once, on the move that crosses in. The hover flag changes even when
        // move-inside stopped the answer, and in that case no enter is reported.
        if (!IsHovered())
        {
            SetHovered(true);
            if (answer == RC_CONTINUE)
            {
                answer = CallInputHandler(WE_ENTER, data);
                event.type = EVENT_ENTER;
                DispatchEvent(event);
            }
        }
        return answer;
    }
    answer = CallInputHandler(WE_MOVE_OUTSIDE, data);
    if (IsHovered())
    {
        SetHovered(false);
        if (answer == RC_CONTINUE)
        {
            answer = CallInputHandler(WE_LEAVE, data);
            event.type = EVENT_LEAVE;
            DispatchEvent(event);
        }
    }
    return answer;
}

ReturnCodes CBaseWidget::OnMouseDown(const Vector& position, int button)
{
    if (!IsVisible())
    {
        return RC_CONTINUE;
    }
    if (!IsCatchTouch())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer = WalkChildrenTopDown(TakesPointer, [&position, button](CBaseWidget* child)
                                             { return child->OnMouseDown(position, button); });
    // Pressed is set only on a hit in a widget with a handler. The event is dispatched whatever
    // the handler answers.
    if (Stops(answer) || !HasInputHandler() || !HitTest(position))
    {
        return answer;
    }
    SetPressed(true);
    CBaseWidget_EventData data;
    data.position = position;
    data.button = button;
    answer = CallInputHandler(WE_MOUSE_DOWN, data);
    CEvent event(EVENT_MOUSE_DOWN);
    event.sender = this;
    event.position = position;
    event.button = button;
    DispatchEvent(event);
    return answer;
}

ReturnCodes CBaseWidget::OnMouseUp(const Vector& position, int button)
{
    if (!IsVisible())
    {
        return RC_CONTINUE;
    }
    if (!IsCatchTouch())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer = WalkChildrenTopDown(TakesPointer, [&position, button](CBaseWidget* child)
                                             { return child->OnMouseUp(position, button); });
    if (Stops(answer) || !HasInputHandler())
    {
        return answer;
    }
    CBaseWidget_EventData data;
    data.position = position;
    data.button = button;
    if (HitTest(position))
    {
        // A click needs only the release to land inside; an earlier press is not checked.
        answer = CallInputHandler(WE_CLICK, data);
        CEvent event(EVENT_CLICK);
        event.sender = this;
        event.position = position;
        event.button = button;
        DispatchEvent(event);
    }
    else
    {
        answer = CallInputHandler(WE_UP_OUTSIDE, data);
    }
    // Cleared after both outcomes, so a press ends even when the pointer was released outside.
    SetPressed(false);
    return answer;
}

ReturnCodes CBaseWidget::OnMouseWheel(int steps)
{
    if (!IsVisible())
    {
        return RC_CONTINUE;
    }
    if (!IsCatchTouch())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer =
        WalkChildrenTopDown(TakesPointer, [steps](CBaseWidget* child) { return child->OnMouseWheel(steps); });
    // The wheel reaches only widgets that OnMouseMove marked as hovered.
    if (Stops(answer) || !HasInputHandler() || !IsHovered())
    {
        return answer;
    }
    CBaseWidget_EventData data;
    data.wheel = steps;
    return CallInputHandler(WE_WHEEL, data);
}

// Key walks ----------------------------------------------------------------------------------------------

ReturnCodes CBaseWidget::OnKeyDown(int key)
{
    // Key walks do not check visibility, unlike the pointer walks.
    if (!IsKeyInput())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer =
        WalkChildrenTopDown(TakesKeys, [key](CBaseWidget* child) { return child->OnKeyDown(key); });
    if (Stops(answer) || !HasInputHandler())
    {
        return answer;
    }
    CBaseWidget_EventData data;
    data.key = key;
    return CallInputHandler(WE_KEY_DOWN, data);
}

ReturnCodes CBaseWidget::OnKeyUp(int key)
{
    if (!IsKeyInput())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer =
        WalkChildrenTopDown(TakesKeys, [key](CBaseWidget* child) { return child->OnKeyUp(key); });
    if (Stops(answer) || !HasInputHandler())
    {
        return answer;
    }
    CBaseWidget_EventData data;
    data.key = key;
    return CallInputHandler(WE_KEY_UP, data);
}

// Update and render --------------------------------------------------------------------------------------

ReturnCodes CBaseWidget::Update(float seconds)
{
    // Children run from last to first, like input.
    if (!IsUpdatable())
    {
        return RC_SKIPPED;
    }
    if (m_Children.empty())
    {
        return RC_CONTINUE;
    }
    ReturnCodes answer = RC_CONTINUE;
    CWalkMark mark(m_Walking);
    CChildSnapshot snapshot(m_Children);
    const std::vector<CBaseWidget*>& children = snapshot.List();
    for (std::size_t i = children.size(); i-- > 0;)
    {
        CBaseWidget* child = children[i];
        if (child->m_Parent != this || child->IsDestroyed())
        {
            continue;
        }
        const ReturnCodes childAnswer = child->Update(seconds);
        // A child that destroyed itself does not end the walk.
        if (child->IsDestroyed())
        {
            continue;
        }
        answer = childAnswer;
        if (Stops(answer))
        {
            break;
        }
    }
    return answer;
}

bool CBaseWidget::PushWorldMatrix(CRenderState& state)
{
    if (!state.Push())
    {
        // Push fails when the state cannot go deeper; the caller then skips the children.
        return false;
    }
    const Transform& t = m_Transform;
    const Transform& c = m_CachedTransform;
    // Compares the fields that make up the local matrix; any difference, or no cache yet, rebuilds
    // it.
    const bool changed = !m_CacheValid || t.position.x != c.position.x || t.position.y != c.position.y ||
                         t.pivot.x != c.pivot.x || t.pivot.y != c.pivot.y || t.rotation != c.rotation ||
                         t.scale.x != c.scale.x || t.scale.y != c.scale.y;
    if (changed)
    {
        // Without the pivot shift: the children's origin is this widget's pivot.
        m_CachedLocalMatrix.SetFromTransform(m_Transform, false);
    }
    // With both the local transform and the parent's matrix unchanged, the stored world matrix is
    // loaded instead of multiplied again.
    if (!changed && state.GetTop().Equals(m_CachedParentMatrix))
    {
        state.Load(m_CachedWorldMatrix);
    }
    else
    {
        m_CachedParentMatrix = state.GetTop();
        state.Multiply(m_CachedLocalMatrix);
        m_CachedWorldMatrix = state.GetTop();
    }
    m_CachedTransform = m_Transform;
    m_CachedTransform.parent = nullptr;
    m_CacheValid = true;
    return true;
}

ReturnCodes CBaseWidget::Render(CRenderState& state)
{
    // Queued reorders run before drawing, so this frame already shows the new order.
    if (HasReorderRequests())
    {
        RunPendingOps();
    }
    if (!IsDrawable() || !IsVisible())
    {
        return RC_SKIPPED;
    }
    // A fully transparent widget hides its whole subtree but still answers RC_CONTINUE.
    if (GetColor().a == 0)
    {
        return RC_CONTINUE;
    }
    if (IsDebug() && g_Application != nullptr)
    {
        UpdateBounds();
        const Color outline(0xB4, 0xFF, 0xFF, 0xFF);
        CRender& render = g_Application->GetRender();
        for (std::size_t i = 0; i < m_WorldQuad.size(); ++i)
        {
            const Vector& from = m_WorldQuad[i];
            const Vector& to = m_WorldQuad[(i + 1) % m_WorldQuad.size()];
            render.DrawLine(3.0f, from.x, from.y, to.x, to.y, outline);
        }
    }
    Draw(state);

    {
        CWalkMark mark(m_Walking);
        if (!m_Children.empty())
        {
            // The depth is put back after the children so sibling widgets start from this widget's
            // parent matrix.
            const int depth = state.GetDepth();
            if (!PushWorldMatrix(state))
            {
                // Reported once per widget so the log is not filled every frame.
                if (!m_DepthErrorShown)
                {
                    m_DepthErrorShown = true;
                    ConsolePrint(CONSOLE_RED,
                                 "ERROR: Widget tree too deep to draw, children skipped! " + GetName());
                }
            }
            else
            {
                // A child's drawing may remove or move siblings; one destroyed is still drawn this frame.
                CChildSnapshot snapshot(m_Children);
                for (CBaseWidget* child : snapshot.List())
                {
                    if (child->m_Parent != this || !child->IsDrawable() || !child->IsVisible() ||
                        child->GetColor().a == 0)
                    {
                        continue;
                    }
                    const ReturnCodes answer = child->Render(state);
                    if (Stops(answer))
                    {
                        return answer;
                    }
                }
                state.SetDepth(depth);
            }
        }
    }
    DrawAfterChildren(state);
    return RC_CONTINUE;
}

// Post-draw ----------------------------------------------------------------------------------------------

void CBaseWidget::ProcessPending()
{
    // A destroyed or skipping widget leaves its whole subtree untouched.
    if (IsDestroyed() || IsSkipPending())
    {
        return;
    }
    if (HasPendingChildren())
    {
        std::vector<CBaseWidget*> pending;
        pending.swap(m_Rare->pendingChildren);
        for (CBaseWidget* child : pending)
        {
            if (child->m_Parent != this)
            {
                continue;
            }
            if (child->IsDestroyed())
            {
                Rare().droppedChildren.push_back(child);
                continue;
            }
            // This call does not mark the widget as walking, so AddChild appends the child
            // directly and places it.
            AddChild(child);
        }
    }

    auto dropped = [this](const CBaseWidget* child)
    { return child->IsDestroyed() || child->m_Parent != this; };
    if (std::any_of(m_Children.begin(), m_Children.end(), dropped))
    {
        for (CBaseWidget* child : m_Children)
        {
            if (dropped(child))
            {
                ForgetReorderRequests(child);
                // Destroyed children still linked here are recorded so the destructor can clear
                // their parent pointer. Re-parented ones already belong elsewhere.
                if (child->m_Parent == this)
                {
                    Rare().droppedChildren.push_back(child);
                }
            }
        }
        std::erase_if(m_Children, dropped);
    }

    CChildSnapshot snapshot(m_Children);
    const std::vector<CBaseWidget*>& children = snapshot.List();
    // Recurses over a copy, because a child's processing may change this list.
    for (std::size_t i = children.size(); i-- > 0;)
    {
        if (children[i]->m_Parent == this)
        {
            children[i]->ProcessPending();
        }
    }
}

void CBaseWidget::RunPendingOps()
{
    if (m_Rare == nullptr)
    {
        return;
    }
    std::vector<SReorderRequest> requests;
    // Swapped out, so requests made while these run wait for the next call. BringChildToFront
    // re-queues itself if a walk is running.
    requests.swap(m_Rare->reorderRequests);
    for (const SReorderRequest& request : requests)
    {
        // Pointers are compared with the list before they are used: a request may outlive its widget.
        const bool listed =
            std::find(m_Children.begin(), m_Children.end(), request.first) != m_Children.end();
        switch (request.operation)
        {
        case REORDER_BRING_CHILD_TO_FRONT:
            if (listed)
            {
                BringChildToFront(request.first);
            }
            break;
        case REORDER_SORT:
            if (listed && GetChildOrder() == CO_BY_LAYER)
            {
                SortChildren(request.first);
            }
            break;
        case REORDER_BRING_TO_FRONT:
            // Only the request a widget left on itself through BringToFront matches here, and it
            // acts only once a parent exists.
            if (request.first == this && m_Parent != nullptr)
            {
                m_Parent->BringChildToFront(this);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace ZEL::fulcrum::ui
