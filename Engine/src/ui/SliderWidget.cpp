/*
 * A horizontal slider: a base image holds a fill image cut to the current percent, and an optional
 * knob button sits on the fill's middle-right point. SetPercent clamps the value to 0..1, cuts the
 * fill, and can notify the listener with SLIDER_CHANGED. With a knob, dragging it updates the
 * percent on every move, and a left press and release both on the bar jump to that point; either
 * way ends with SLIDER_RELEASED. Without a knob, the slider handles pointer input only as its base
 * widget does.
 */
#include "ui/SliderWidget.h"

#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>

namespace ZEL::fulcrum::ui
{

CSliderWidget* CreateSliderWidget()
{
    return CreateWidget<CSliderWidget>();
}

void CSliderWidget::Init()
{
    m_Base = CreateImageWidget();
    m_Fill = CreateImageWidget();
    m_Fill->SetAnchor(HS_UL);
    m_Fill->SetHotSpot(HS_UL);
    m_Base->SetCatchTouch(true);
    m_Fill->SetCatchTouch(true);
    SetCatchTouch(true);
    AddChild(m_Base);
    m_Base->AddChild(m_Fill);
    // A new slider starts full.
    m_Percent = 1.0f;
}

void CSliderWidget::ReadXmlAttributes(pugi::xml_node node)
{
    const std::string base = node.attribute("base").value();
    const std::string fill = node.attribute("fill").value();
    const std::string knob = node.attribute("button").value();
    m_Fill->SetPosition(Vector(ReadXmlFloat(node.attribute("fill_offset_x").value()),
                               ReadXmlFloat(node.attribute("fill_offset_y").value()), 0.0f));
    // Read before SetImages, which re-cuts the fill with the old percent; the XML percent is
    // applied afterwards without notifying.
    const float percent = ReadXmlFloat(node.attribute("percent").value());
    SetImages(base, fill, knob);
    SetPercent(percent, false);
}

void CSliderWidget::SetImages(const std::string& base, const std::string& fill, const std::string& knobFolder)
{
    m_Base->SetTexture(base);
    m_Fill->SetTexture(fill);
    // An empty knob folder keeps any knob made earlier, and the knob is created only once.
    if (!knobFolder.empty())
    {
        if (m_Knob == nullptr)
        {
            m_Knob = CreateButtonWidget();
            m_Knob->SetAnchor(HS_MR);
            m_Fill->AddChild(m_Knob);
        }
        m_Knob->SetTextures(knobFolder);
    }
    // The slider takes the base image's size, which PercentAt uses as the bar width.
    SetSize(m_Base->GetSize());
    // The fill's new texture shows all of itself until it is cut to the percent again.
    SetPercent(m_Percent, false);
}

void CSliderWidget::SetPercent(float value, bool notify)
{
    // NaN compares false both ways: it counts as 0.
    m_Percent = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    // Values above 1 are cut to 1, so 1.3 shows the full fill and −0.2 an empty one.
    m_Fill->SetVisiblePart(m_Percent, 1.0f, false);
    if (notify)
    {
        Notify(SLIDER_CHANGED);
    }
}

void CSliderWidget::Notify(CSliderWidget_EventType type)
{
    // A copy: the listener may replace itself.
    const Listener listener = m_Listener;
    if (listener)
    {
        listener(this, type, m_Percent);
    }
}

bool CSliderWidget::PercentAt(const Vector& position, float& percent)
{
    const float width = GetSize().x;
    // A zero or NaN width gives no percent, and the caller then leaves the slider as it was.
    if (!(width > 0.0f))
    {
        return false;
    }
    // The local frame's origin is the pivot; the percent counts from the left edge.
    percent = (WorldToLocal(position).x + m_Transform.pivot.x) / width;
    return true;
}

ReturnCodes CSliderWidget::OnMouseDown(const Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseDown(position, button);
    // Only the left button counts, and only when a knob exists.
    if (!IsVisible() || !IsCatchTouch() || m_Knob == nullptr || button != 0)
    {
        return answer;
    }
    // A press on the knob starts a drag and is consumed; a press elsewhere is only remembered and
    // acts at release.
    if (m_Knob->HitTest(position))
    {
        m_Dragging = true;
        return RC_STOP;
    }
    m_PressedOnBar = HitTest(position);
    return RC_CONTINUE;
}

ReturnCodes CSliderWidget::OnMouseMove(const Vector& position)
{
    const ReturnCodes answer = CBaseWidget::OnMouseMove(position);
    if (!m_Dragging)
    {
        return answer;
    }
    float percent = 0.0f;
    if (PercentAt(position, percent))
    {
        SetPercent(percent, true);
    }
    // During a drag every move is consumed, even when no percent could be worked out.
    return RC_STOP;
}

ReturnCodes CSliderWidget::OnMouseUp(const Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseUp(position, button);
    if (m_Knob == nullptr || button != 0)
    {
        return answer;
    }
    if (m_Dragging)
    {
        m_Dragging = false;
        Notify(SLIDER_RELEASED);
        return RC_STOP;
    }
    // Read and cleared at each left release that ends no drag, so an old press cannot pair with a
    // later release.
    const bool pressedOnBar = m_PressedOnBar;
    m_PressedOnBar = false;
    if (!IsVisible() || !IsCatchTouch() || !pressedOnBar || !HitTest(position))
    {
        return RC_CONTINUE;
    }
    float percent = 0.0f;
    if (PercentAt(position, percent))
    {
        SetPercent(percent, true);
    }
    // A bar click sends SLIDER_CHANGED when the width allows, then SLIDER_RELEASED, as a drag
    // does.
    Notify(SLIDER_RELEASED);
    return RC_STOP;
}

} // namespace ZEL::fulcrum::ui
