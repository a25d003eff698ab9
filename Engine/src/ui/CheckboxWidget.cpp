/*
 * A two-state checkbox on CStateWidget with five images: normal and hover for unchecked, pressed
 * and pressed-hover for checked, and disabled. The shown image is itself the checked state, so
 * IsChecked reads it. While the box is disabled, the state lives in m_CheckedWhileDisabled
 * instead. Clicks flip between the two hover images and report the new state to the callback. Init
 * must run before SetTextures.
 */
#include "ui/CheckboxWidget.h"

#include "Application.h"
#include "FileSystem.h"
#include "SoundManager.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

namespace ZEL::fulcrum::ui
{

CCheckboxWidget::CCheckboxWidget() : CStateWidget("checkbox_click", true) {}

CCheckboxWidget* CreateCheckboxWidget()
{
    return CreateWidget<CCheckboxWidget>();
}

void CCheckboxWidget::Init()
{
    CStateWidget::Init();
    m_NormalImage = CreateImageWidget();
    m_OverImage = CreateImageWidget();
    m_ClickedImage = CreateImageWidget();
    m_ClickedOverImage = CreateImageWidget();
    m_DisabledImage = CreateImageWidget();
    AddStates({m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage},
              m_DisabledImage);
}

void CCheckboxWidget::SetTextures(const std::string& folder)
{
    if (m_NormalImage == nullptr)
    {
        return;
    }
    const std::string base = FolderPath(folder);
    ForgetAlphaMasks();

    const std::string normal = base + "normal.png";
    m_NormalImage->SetTexture(normal);
    m_OverImage->SetTexture(base + "over.png");
    m_ClickedImage->SetTexture(base + "clicked.png");
    m_ClickedOverImage->SetTexture(base + "clicked_over.png");
    // The atlas is not asked here: only a real file counts.
    const std::string disabled = base + "disabled.png";
    m_DisabledImage->SetTexture(g_Application->GetFileSystem().FileExists(disabled) ? disabled : normal);
    if (m_Scale9)
    {
        OnSizeChanged();
    }
    else
    {
        SetSize(m_NormalImage->GetSize());
    }
    ShowLoadedStates();
}

bool CCheckboxWidget::IsChecked() const
{
    if (IsShowingDisabled())
    {
        return m_CheckedWhileDisabled;
    }
    // Before Init both images are null, so a null shown state must not count as checked.
    return m_ShownState != nullptr && (m_ShownState == m_ClickedImage || m_ShownState == m_ClickedOverImage);
}

// Drops the hover variant of whichever state is shown, so a checked box stays checked.
void CCheckboxWidget::Restore()
{
    if (m_ShownState == m_ClickedOverImage || m_ShownState == m_ClickedImage)
    {
        ShowState(m_ClickedImage);
    }
    else
    {
        ShowState(m_NormalImage);
    }
}

void CCheckboxWidget::OnDisabledChanged()
{
    const bool showingDisabled = IsShowingDisabled();
    if (m_Disabled)
    {
        // Only the first disable saves the state; a repeat would read it back through the disabled
        // branch of IsChecked anyway.
        if (!showingDisabled)
        {
            m_CheckedWhileDisabled = IsChecked();
        }
        ShowState(m_DisabledImage);
        return;
    }
    // Showing the normal image alone would uncheck a box that was only disabled for a while.
    const bool checked = showingDisabled ? m_CheckedWhileDisabled : IsChecked();
    ShowState(checked ? m_ClickedImage : m_NormalImage);
}

void CCheckboxWidget::Report(CCheckboxWidget_EventType code)
{
    // A copy: the listener may replace itself.
    const Callback callback = m_Callback;
    if (!callback)
    {
        return;
    }
    callback(this, code);
    // The sound plays only after a callback ran; with no callback nothing is heard.
    PlayKnownSound(m_Sound);
}

bool CCheckboxWidget::OnClick(const CBaseWidget_EventData& /*data*/)
{
    if (IsShowingDisabled())
    {
        // A disabled box swallows the click without reporting or changing state.
        return true;
    }
    if (m_ShownState == m_ClickedOverImage && IsPressed())
    {
        // The pointer is still over the box, so unchecking shows the unchecked hover image.
        ShowState(m_OverImage);
        Report(CHECKBOX_UNCHECKED);
        return true;
    }
    if (m_ShownState == m_OverImage && IsPressed())
    {
        ShowState(m_ClickedOverImage);
        Report(CHECKBOX_CHECKED);
        return true;
    }
    // Without a hover state and a held press, the click was not for this box.
    return false;
}

void CCheckboxWidget::OnReleaseOutside()
{
    if (!IsShowingDisabled())
    {
        Restore();
    }
}

void CCheckboxWidget::OnEnter()
{
    if (m_ShownState == m_NormalImage)
    {
        ShowState(m_OverImage);
    }
    else if (m_ShownState == m_ClickedImage)
    {
        ShowState(m_ClickedOverImage);
    }
}

void CCheckboxWidget::OnLeave()
{
    // A held press keeps the hover image, so a release inside still finds it and toggles.
    if (!IsShowingDisabled() && !IsPressed())
    {
        Restore();
    }
}

} // namespace ZEL::fulcrum::ui
