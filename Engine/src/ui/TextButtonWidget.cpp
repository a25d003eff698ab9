/*
 * A button built from four text labels, one per state: normal, over, clicked and disabled.
 * ReadXmlAttributes gives all four the same font and localized text but their own colours, then
 * shows them through ShowLoadedStates. A press shows the clicked label, a click returns to over,
 * plays the sound and calls the callback, and every click is also dispatched as TEXT_BUTTON_CLICK.
 * Draw adds an underline whenever a state other than normal is shown.
 */
#include "ui/TextButtonWidget.h"

#include "AffineMatrix.h"
#include "Application.h"
#include "BitmapFont.h"
#include "Localization.h"
#include "Render.h"
#include "RenderState.h"
#include "SoundManager.h"
#include "Transform.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace ZEL::fulcrum::ui
{

namespace
{

const CBitmapFont& EmptyFont()
{
    // Static, so a label may keep its address when no named font is found.
    static const CBitmapFont empty;
    return empty;
}

bool Stops(ReturnCodes answer)
{
    // Any other answer ends the walk over the children.
    return answer != RC_CONTINUE && answer != RC_SKIPPED;
}

// An absent colour stays opaque white, without the console line an empty colour text would print.
Color ColorAttribute(pugi::xml_node node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? Color(std::string(attribute.value())) : Color();
}

} // namespace

// Text states need no loading, so they are ready at once; "button_click" is the sound until the
// XML gives another.
CTextButtonWidget::CTextButtonWidget() : CStateWidget("button_click", false) {}

CTextButtonWidget* CreateTextButtonWidget()
{
    return CreateWidget<CTextButtonWidget>();
}

void CTextButtonWidget::Init()
{
    CStateWidget::Init();
    m_NormalLabel = CreateTextWidget();
    m_OverLabel = CreateTextWidget();
    m_DisabledLabel = CreateTextWidget();
    m_ClickedLabel = CreateTextWidget();
    // Normal comes first, so it is shown at the start; the disabled label is both a state and the
    // one shown when disabled.
    AddStates({m_NormalLabel, m_OverLabel, m_ClickedLabel, m_DisabledLabel}, m_DisabledLabel);
}

void CTextButtonWidget::ReadXmlAttributes(pugi::xml_node node)
{
    if (const pugi::xml_attribute sound = node.attribute("sound"))
    {
        SetSound(sound.value());
    }
    if (const pugi::xml_attribute lineY = node.attribute("line_y"))
    {
        SetLineY(ReadXmlFloat(lineY.value()));
    }
    const Color normal = ColorAttribute(node, "color_normal");
    const Color over = ColorAttribute(node, "color_over");
    const Color clicked = ColorAttribute(node, "color_clicked");
    const Color disabled = ColorAttribute(node, "color_disabled");

    std::wstring text;
    if (const pugi::xml_attribute key = node.attribute("text"))
    {
        // The text attribute is a localization key, not the text shown.
        text = g_Application->GetLocalization().GetText(key.value());
    }
    const CBitmapFont* font = &EmptyFont();
    const std::map<std::string, CBitmapFont>& fonts = g_Application->GetFonts();
    const auto it = fonts.find(node.attribute("font").value());
    if (it != fonts.end())
    {
        font = &it->second;
    }

    for (CTextWidget* label : {m_NormalLabel, m_OverLabel, m_ClickedLabel, m_DisabledLabel})
    {
        label->SetFontAndText(*font, text);
    }
    m_NormalLabel->SetColor(normal, true);
    m_OverLabel->SetColor(over, true);
    m_ClickedLabel->SetColor(clicked, true);
    m_DisabledLabel->SetColor(disabled, true);
    ShowLoadedStates();
}

ReturnCodes CTextButtonWidget::Draw(CRenderState& /*state*/)
{
    // Only a shown state other than normal gets the line.
    if (!m_ShowLine || m_NormalLabel == nullptr || m_ShownState == nullptr || m_ShownState == m_NormalLabel)
    {
        return RC_CONTINUE;
    }
    const Transform world = m_NormalLabel->GetTransform().GetWorld();
    AffineMatrix matrix;
    matrix.SetFromTransform(world, true);
    const Vector size = m_NormalLabel->GetSize();
    // With m_LineY 3, scale 1 and a 20-high label, the line lies at y 23 in the label's space,
    // from x 0 to the label's width, and is two pixels thick at scale 1.
    const float y = m_LineY * world.scale.y + size.y;
    const Vector from = matrix.TransformPoint(0.0f, y);
    const Vector to = matrix.TransformPoint(size.x, y);
    g_Application->GetRender().DrawLine(2.0f * world.scale.x, from.x, from.y, to.x, to.y,
                                        m_ShownState->GetColor());
    return RC_CONTINUE;
}

ReturnCodes CTextButtonWidget::OnMouseDown(const Vector& position, int button)
{
    if (!IsVisible())
    {
        return RC_CONTINUE;
    }
    if (!IsCatchTouch())
    {
        return RC_SKIPPED;
    }
    ReturnCodes answer = RC_CONTINUE;
    // Top-most child first, over a copy: a handler may change the list.
    const std::vector<CBaseWidget*> children = GetChildren();
    // Counting down with i-- > 0 walks from the last child to the first without wrapping below
    // zero.
    for (std::size_t i = children.size(); i-- > 0;)
    {
        CBaseWidget* child = children[i];
        // Earlier handlers may have moved, destroyed or disabled a child in the copy.
        if (child->GetParent() != this || child->IsDestroyed() || !child->IsCatchTouch() ||
            child->IsDisabled())
        {
            continue;
        }
        answer = child->OnMouseDown(position, button);
        if (Stops(answer))
        {
            return answer;
        }
    }
    if (!HasInputHandler() || !HitTest(position))
    {
        return answer;
    }
    // Marked pressed before the handler runs, so OnClick and OnLeave see it.
    SetPressed(true);
    CBaseWidget_EventData data;
    data.position = position;
    data.button = button;
    return CallInputHandler(WE_MOUSE_DOWN, data);
}

void CTextButtonWidget::OnPress()
{
    ShowState(m_ClickedLabel);
}

bool CTextButtonWidget::OnClick(const CBaseWidget_EventData& data)
{
    // A click counts only if the press began on this button and the clicked label is still shown.
    if (m_ShownState != m_ClickedLabel || !IsPressed())
    {
        return false;
    }
    ShowState(m_OverLabel);
    // A copy: the listener may replace itself.
    const Callback callback = m_Callback;
    if (callback)
    {
        // The sound plays only when a listener is set; the event is dispatched either way.
        PlayKnownSound(m_Sound);
        callback(this, TEXT_BUTTON_CLICK);
    }
    Dispatch(TEXT_BUTTON_CLICK, data);
    return true;
}

void CTextButtonWidget::OnReleaseOutside()
{
    ShowState(m_NormalLabel);
}

void CTextButtonWidget::OnEnter()
{
    // Entering while pressed keeps the clicked label.
    if (m_ShownState == m_NormalLabel)
    {
        ShowState(m_OverLabel);
    }
}

void CTextButtonWidget::OnLeave()
{
    // While pressed, leaving keeps the clicked label until release.
    if (!IsPressed())
    {
        ShowState(m_NormalLabel);
    }
}

} // namespace ZEL::fulcrum::ui
