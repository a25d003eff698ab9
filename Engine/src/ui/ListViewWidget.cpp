/*
 * A clipped, scrollable list. Items live in a container child anchored at the top-left, and an
 * input catcher child above it, sized like the list, turns presses and moves into scrolling
 * through OnInput. A drag moves the container along one axis, and its release leaves a velocity
 * that Update decays toward zero while still moving the container. Every move goes through
 * ScrollTo, which keeps the container inside the list and updates a linked slider. Draw opens a
 * stencil mask over the list's box and DrawAfterChildren closes it, so children draw clipped
 * between the two.
 */
#include "ui/ListViewWidget.h"

#include "Application.h"
#include "InputState.h"
#include "Render.h"
#include "TimeManager.h"
#include "Transform.h"
#include "ui/SliderWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <cmath>
#include <string>

namespace ZEL::fulcrum::ui
{

CListViewWidget* CreateListViewWidget()
{
    return CreateWidget<CListViewWidget>();
}

double CListViewWidget::ClockSeconds()
{
    // The time manager counts milliseconds; this converts them to seconds for the velocity.
    return g_Application->GetTimeManager().GetTimeMs() * 0.001;
}

void CListViewWidget::Init()
{
    m_Container = CreateBaseWidget();
    m_Container->SetAnchor(HS_UL);
    m_Container->SetHotSpot(HS_UL);
    m_Container->SetCatchTouch(true);
    m_InputCatcher = CreateBaseWidget();
    m_InputCatcher->SetCatchTouch(true);
    m_InputCatcher->SetInputHandler([this](CBaseWidget* /*sender*/, CBaseWidget_EventType type,
                                           CBaseWidget_EventData data) { return OnInput(type, data); });
    // The catcher above the container: it sees every press first and lets it through to the items.
    AddChild(m_Container);
    AddChild(m_InputCatcher);
    SetCatchTouch(true);
}

void CListViewWidget::OnSizeChanged()
{
    // The catcher must match the list's size, or presses on part of the list would miss it.
    if (m_InputCatcher != nullptr)
    {
        m_InputCatcher->SetSize(GetSize());
    }
}

void CListViewWidget::ReadXmlAttributes(pugi::xml_node node)
{
    if (const pugi::xml_attribute value = node.attribute("inertion_stopage"))
    {
        m_InertiaStopping = ReadXmlFloat(value.value());
    }
    if (const pugi::xml_attribute value = node.attribute("inertion_power"))
    {
        m_InertiaPower = ReadXmlFloat(value.value());
    }
    if (const pugi::xml_attribute value = node.attribute("items_distance"))
    {
        m_ItemsDistance = ReadXmlFloat(value.value());
    }
    // Any direction other than "horizontal", including a missing attribute, gives a vertical list.
    m_Direction = std::string(node.attribute("direction").value()) == "horizontal" ? HORIZONTAL : VERTICAL;
    m_InputCatcher->SetSize(GetSize());
}

ReturnCodes CListViewWidget::OnInput(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    switch (type)
    {
    // The press is recorded in the list's local frame and passed on, so items still see it.
    case WE_MOUSE_DOWN:
        m_Held = true;
        m_PressPoint = WorldToLocal(data.position);
        m_ContentStart = m_Container->GetPosition();
        m_PressTime = ClockSeconds();
        return RC_CONTINUE;
    case WE_MOVE_INSIDE:
    case WE_MOVE_OUTSIDE:
    {
        if (!m_Held)
        {
            return RC_CONTINUE;
        }
        const Vector local = WorldToLocal(data.position);
        Vector d = local - m_PressPoint;
        // Until the pointer has moved more than DRAG_THRESHOLD from the press, moves are left to
        // the items.
        if (!m_Dragging && std::sqrt(d.x * d.x + d.y * d.y) > DRAG_THRESHOLD)
        {
            // The drag starts here, so the content does not jump by the threshold.
            m_Dragging = true;
            m_PressPoint = local;
            m_ContentStart = m_Container->GetPosition();
            m_PressTime = ClockSeconds();
            d = Vector();
        }
        if (!m_Dragging)
        {
            return RC_CONTINUE;
        }
        // Along takes the component on the scroll axis, so the container follows the pointer's
        // offset from the drag start.
        ScrollTo(Along(m_ContentStart) + Along(d));
        return type == WE_MOVE_INSIDE ? RC_STOP : RC_CONTINUE;
    }
    case WE_CLICK:
    case WE_UP_OUTSIDE:
    {
        if (!m_Held)
        {
            return RC_CONTINUE;
        }
        m_Held = false;
        const double elapsed = ClockSeconds() - m_PressTime;
        // A press and release within one clock tick has no speed to speak of.
        m_Velocity = elapsed > 0.0 ? static_cast<float>(Along(WorldToLocal(data.position) - m_PressPoint) /
                                                        elapsed * m_InertiaPower * 0.05)
                                   : 0.0f;
        if (!std::isfinite(m_Velocity))
        {
            m_Velocity = 0.0f;
        }
        // Ending a drag consumes the release, so the item under it is not clicked.
        if (m_Dragging)
        {
            m_Dragging = false;
            return RC_STOP;
        }
        return RC_CONTINUE;
    }
    default:
        return RC_CONTINUE;
    }
}

// c is the container's position along the axis, clamped between list minus content and 0. For
// example, a 400-unit list with 1000 units of content allows −600 to 0, so −700 becomes −600.
// Content shorter than the list, or a non-finite c, leaves the container where it is.
void CListViewWidget::ScrollTo(float c)
{
    const float list = Along(GetSize());
    const float content = Along(m_Container->GetSize());
    if (list > content || !std::isfinite(c))
    {
        return;
    }
    const float lowest = list - content;
    c = c < lowest ? lowest : (c > 0.0f ? 0.0f : c);
    if (m_Direction == HORIZONTAL)
    {
        m_Container->SetPositionX(c);
    }
    else
    {
        m_Container->SetPositionY(c);
    }
    // The slider shows how far along the content is: c = −300 of −600 gives 0.5.
    if (m_LinkedSlider != nullptr)
    {
        // Content exactly the list's size has nowhere to go: it stands at the start.
        m_LinkedSlider->SetPercent(lowest == 0.0f ? 0.0f : std::fabs(c) / std::fabs(lowest), false);
    }
}

ReturnCodes CListViewWidget::Update(float seconds)
{
    const ReturnCodes answer = CBaseWidget::Update(seconds);
    // Only a skipped base update stops inertia; a list at rest returns RC_CONTINUE.
    if (answer == RC_SKIPPED || m_Velocity == 0.0f)
    {
        return answer == RC_SKIPPED ? answer : RC_CONTINUE;
    }
    // Velocity falls linearly by m_InertiaStopping per second and never past zero. For example, 20
    // with stopping 40 over 0.1 s becomes 16, and the container moves 1.6 units.
    const float decay = m_InertiaStopping * seconds;
    if (m_Velocity > 0.0f)
    {
        m_Velocity = m_Velocity > decay ? m_Velocity - decay : 0.0f;
    }
    else
    {
        m_Velocity = -m_Velocity > decay ? m_Velocity + decay : 0.0f;
    }
    ScrollTo(Along(m_Container->GetPosition()) + seconds * m_Velocity);
    return RC_CONTINUE;
}

ReturnCodes CListViewWidget::OnMouseWheel(int steps)
{
    const ReturnCodes answer = CBaseWidget::OnMouseWheel(steps);
    // A list inside took the wheel already.
    if (!IsVisible() || !IsCatchTouch() || answer == RC_STOP)
    {
        return answer;
    }
    const CInputState& input = g_Application->GetInputState();
    // The wheel scrolls only the list under the mouse.
    if (!HitTest(Vector(input.GetMouseX(), input.GetMouseY(), 0.0f)))
    {
        return RC_CONTINUE;
    }
    // A wheel step cancels inertia and moves a quarter of the list's length, toward the start for
    // positive steps: a 400-unit list moves 100 units per step.
    m_Velocity = 0.0f;
    ScrollTo(Along(m_Container->GetPosition()) + Along(GetSize()) * 0.25f * static_cast<float>(steps));
    return RC_STOP;
}

ReturnCodes CListViewWidget::Draw(CRenderState& /*state*/)
{
    CRender& render = g_Application->GetRender();
    render.BeginStencilMask();
    // The box's centre, not the pivot: with a hot spot off the middle the mask still covers the box.
    const Transform world = m_Transform.GetWorld();
    Transform box;
    box.scale = world.scale;
    box.position = world.position;
    // Half the size minus the pivot, scaled, moves the box from the pivot to its centre. For
    // example, width 200, pivot x 0 and scale 2 shift x by 200.
    box.position.x += (m_Size.x * 0.5f - m_Transform.pivot.x) * world.scale.x;
    box.position.y += (m_Size.y * 0.5f - m_Transform.pivot.y) * world.scale.y;
    m_MaskMesh.DrawRect(box, m_Size);
    render.ApplyStencilMask();
    // RC_CONTINUE lets the children draw inside the mask; DrawAfterChildren must follow to end it.
    return RC_CONTINUE;
}

// Closes the mask Draw opened, so whatever draws after the list is not clipped.
ReturnCodes CListViewWidget::DrawAfterChildren(CRenderState& /*state*/)
{
    g_Application->GetRender().EndStencilMask();
    return RC_CONTINUE;
}

} // namespace ZEL::fulcrum::ui
