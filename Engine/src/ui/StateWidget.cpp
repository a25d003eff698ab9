/*
 * Base for widgets that show one of several child state widgets at a time and turn input events
 * into press, click, enter and leave hooks. AddStates adopts the states and picks the first,
 * ShowState swaps which one is visible, and m_StatesReady keeps image states hidden until
 * ShowLoadedStates. When the states are images, size, scale-9 and alpha hit tests are passed on to
 * them through casts to CImageWidget.
 */
#include "ui/StateWidget.h"

#include "ui/EventDispatcher.h"
#include "ui/ImageWidget.h"
#include "ui/XmlValues.h"

#include <utility>

namespace ZEL::fulcrum::ui
{

// Image states start not ready, so they stay hidden until ShowLoadedStates.
CStateWidget::CStateWidget(std::string sound, bool imageStates)
    : m_Sound(std::move(sound)), m_ImageStates(imageStates), m_StatesReady(!imageStates)
{
}

void CStateWidget::Init()
{
    SetCatchTouch(true);
    SetInputHandler([this](CBaseWidget* /*sender*/, CBaseWidget_EventType type, CBaseWidget_EventData data)
                    { return OnInput(type, data); });
}

void CStateWidget::AddStates(std::initializer_list<CBaseWidget*> states, CBaseWidget* disabled)
{
    m_States.assign(states);
    m_DisabledState = disabled;
    for (CBaseWidget* state : m_States)
    {
        // Only the first state is shown, and only once the states are ready.
        state->SetVisible(m_StatesReady && state == m_States.front());
        AddChild(state);
    }
    m_ShownState = FirstState();
}

void CStateWidget::ShowLoadedStates()
{
    m_StatesReady = true;
    for (CBaseWidget* state : m_States)
    {
        state->SetVisible(false);
    }
    // Goes back to the first state whatever was shown, the disabled state included.
    m_ShownState = FirstState();
    if (m_ShownState != nullptr)
    {
        m_ShownState->SetVisible(true);
    }
}

void CStateWidget::ShowState(CBaseWidget* state)
{
    if (state == m_ShownState)
    {
        return;
    }
    if (m_ShownState != nullptr)
    {
        m_ShownState->SetVisible(false);
    }
    m_ShownState = state;
    if (state != nullptr)
    {
        // Before ShowLoadedStates the new state is recorded but stays hidden.
        state->SetVisible(m_StatesReady);
    }
}

CBaseWidget* CStateWidget::FirstState() const
{
    return m_States.empty() ? nullptr : m_States.front();
}

bool CStateWidget::IsShowingDisabled() const
{
    return m_ShownState != nullptr && m_ShownState == m_DisabledState;
}

std::string CStateWidget::FolderPath(const std::string& folder)
{
    // "ui/btn" gives "ui/btn/" and an empty folder gives "/".
    if (folder.empty() || folder.back() != '/')
    {
        return folder + "/";
    }
    return folder;
}

void CStateWidget::ForgetAlphaMasks()
{
    if (!m_ImageStates)
    {
        return;
    }
    for (CBaseWidget* state : m_States)
    {
        static_cast<CImageWidget*>(state)->SetAlphaHitTest(false);
    }
}

// With use_alpha on, the shown image's alpha mask decides the hit; with no state shown nothing is
// hit.
bool CStateWidget::HitTest(const Vector& point)
{
    if (!m_UseAlpha || !m_ImageStates)
    {
        return CBaseWidget::HitTest(point);
    }
    auto* image = static_cast<CImageWidget*>(m_ShownState);
    if (image == nullptr)
    {
        return false;
    }
    image->SetAlphaHitTest(true);
    return image->HitTest(point);
}

void CStateWidget::OnSizeChanged()
{
    if (!m_ImageStates || m_States.empty())
    {
        return;
    }
    for (CBaseWidget* state : m_States)
    {
        state->SetSize(m_Size);
    }
    // The first state's final size becomes the widget's, then the pivot is recomputed for it.
    m_Size = m_States.front()->GetSize();
    m_Transform.pivot = GetHotSpotOffset(m_HotSpot);
    UpdateTransform();
}

void CStateWidget::ReadXmlAttributes(pugi::xml_node node)
{
    if (m_Scale9)
    {
        SetSize(m_Size);
    }
    // Without a folder the images stay hidden; the widget still takes clicks.
    const std::string folder = node.attribute("texture").value();
    if (!folder.empty())
    {
        SetTextures(folder);
    }
    if (const pugi::xml_attribute useAlpha = node.attribute("use_alpha"))
    {
        SetUseAlpha(ReadXmlBool(useAlpha.value()));
    }
    if (const pugi::xml_attribute sound = node.attribute("sound"))
    {
        SetSound(sound.value());
    }
}

void CStateWidget::OnDisabledChanged()
{
    // Re-enabling always returns to the first state, not to the hovered one.
    ShowState(m_Disabled ? m_DisabledState : FirstState());
}

void CStateWidget::SetScale9(bool on)
{
    m_Scale9 = on;
    if (!m_ImageStates)
    {
        return;
    }
    for (CBaseWidget* state : m_States)
    {
        state->SetScale9(on);
    }
}

void CStateWidget::Dispatch(int type, const CBaseWidget_EventData& data)
{
    CEvent event(type);
    event.sender = this;
    event.position = data.position;
    event.button = data.button;
    DispatchEvent(event);
}

ReturnCodes CStateWidget::OnInput(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    switch (type)
    {
    case WE_MOUSE_DOWN:
        OnPress();
        return RC_STOP;
    case WE_CLICK:
        // A click stops propagation only when the subclass handled it.
        return OnClick(data) ? RC_STOP : RC_CONTINUE;
    case WE_UP_OUTSIDE:
        OnReleaseOutside();
        return RC_CONTINUE;
    case WE_ENTER:
        OnEnter();
        return RC_STOP;
    case WE_LEAVE:
        OnLeave();
        return RC_CONTINUE;
    default:
        return RC_CONTINUE;
    }
}

} // namespace ZEL::fulcrum::ui
