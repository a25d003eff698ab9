/*
 * A push button with four image states, normal, hover, pressed and disabled, which Init hands to
 * the CStateWidget base through AddStates. Init must run before SetTextures, which otherwise
 * returns at once. Pointer events change the shown image. OnClick counts only when the pressed
 * image is still shown at release. A click goes to the stored callback first and to the Dispatch
 * listeners second, with a separate event code when the button is shown disabled.
 */
#include "ui/ButtonWidget.h"

#include "Application.h"
#include "SoundManager.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

namespace ZEL::fulcrum::ui
{

CButtonWidget::CButtonWidget() : CStateWidget("button_click", true) {}

CButtonWidget* CreateButtonWidget()
{
    return CreateWidget<CButtonWidget>();
}

void CButtonWidget::Init()
{
    CStateWidget::Init();
    m_NormalImage = CreateImageWidget();
    m_OverImage = CreateImageWidget();
    m_DisabledImage = CreateImageWidget();
    m_ClickedImage = CreateImageWidget();
    AddStates({m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage}, m_DisabledImage);
}

void CButtonWidget::SetTextures(const std::string& folder)
{
    if (m_NormalImage == nullptr)
    {
        return;
    }
    const std::string base = FolderPath(folder);
    ForgetAlphaMasks();

    const std::string normal = base + "normal.png";
    m_NormalImage->SetTexture(normal);
    if (!m_Scale9)
    {
        SetSize(m_NormalImage->GetSize());
        m_NormalImage->SetTexture(normal);
    }
    m_OverImage->SetTexture(base + "over.png");
    m_ClickedImage->SetTexture(base + "clicked.png");
    const std::string disabled = base + "disabled.png";
    // Without a disabled.png the disabled state reuses the normal picture.
    m_DisabledImage->SetTexture(CImageWidget::HasTexture(disabled) ? disabled : normal);
    if (m_Scale9)
    {
        OnSizeChanged();
    }
    ShowLoadedStates();
}

void CButtonWidget::OnDisabledChanged()
{
    CStateWidget::OnDisabledChanged();
    m_Disabled = false;
}

void CButtonWidget::OnPress()
{
    if (!IsShowingDisabled())
    {
        ShowState(m_ClickedImage);
    }
}

bool CButtonWidget::OnClick(const CBaseWidget_EventData& data)
{
    if (IsShowingDisabled())
    {
        // A copy: the listener may replace itself.
        const Callback callback = m_Callback;
        if (callback)
        {
            callback(this, BUTTON_CLICK_DISABLED);
        }
        Dispatch(BUTTON_CLICK_DISABLED, data);
        return true;
    }
    // Only a press that this widget turned into the pressed image, and that is still held, counts;
    // otherwise the event is left unhandled.
    if (m_ShownState != m_ClickedImage || !IsPressed())
    {
        return false;
    }
    ShowState(m_OverImage);
    PlayKnownSound(m_Sound);
    const Callback callback = m_Callback;
    if (callback)
    {
        callback(this, BUTTON_CLICK);
        // The callback may disable the button, so the normal image comes back only if it did not.
        if (!IsShowingDisabled())
        {
            ShowState(m_NormalImage);
        }
    }
    // A listener that destroyed the button leaves it alive until the frame ends: this is safe.
    Dispatch(BUTTON_CLICK, data);
    return true;
}

void CButtonWidget::OnReleaseOutside()
{
    if (!IsShowingDisabled())
    {
        ShowState(m_NormalImage);
    }
}

void CButtonWidget::OnEnter()
{
    if (m_ShownState == m_NormalImage)
    {
        ShowState(m_OverImage);
    }
}

void CButtonWidget::OnLeave()
{
    // A held press keeps the pressed image so that a release over the button can still click.
    if (!IsShowingDisabled() && !IsPressed())
    {
        ShowState(m_NormalImage);
    }
}

} // namespace ZEL::fulcrum::ui
