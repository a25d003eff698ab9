#include "ui/CheckboxWidget.h"

#include "Application.h"
#include "FileSystem.h"
#include "SoundManager.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <utility>

namespace ZEL::fulcrum::ui
{

CCheckboxWidget::CCheckboxWidget() = default;

CCheckboxWidget::~CCheckboxWidget()
{
    m_Callback = nullptr;
    m_Sound.clear();
}

CCheckboxWidget* CreateCheckboxWidget()
{
    return CreateWidget<CCheckboxWidget>();
}

void CCheckboxWidget::Init()
{
    SetCatchTouch(true);
    SetInputHandler([this](CBaseWidget* sender, CBaseWidget_EventType type, CBaseWidget_EventData data)
                    { return OnInput(sender, type, data); });
    m_Callback = nullptr;
    m_Sound = "checkbox_click";

    m_NormalImage = CreateImageWidget();
    m_OverImage = CreateImageWidget();
    m_ClickedImage = CreateImageWidget();
    m_ClickedOverImage = CreateImageWidget();
    m_DisabledImage = CreateImageWidget();
    for (CImageWidget* image :
         {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
    {
        image->SetVisible(false);
        AddChild(image);
    }
    m_ShownState = m_NormalImage;
}

void CCheckboxWidget::SetTextures(const std::string& folder)
{
    if (m_NormalImage == nullptr)
    {
        return;
    }
    std::string base = folder;
    if (base.empty() || base.back() != '/')
    {
        base += "/";
    }
    for (CImageWidget* image :
         {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
    {
        image->m_AlphaMask.reset();
    }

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

    m_Textured = true;
    for (CImageWidget* image : {m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
    {
        image->SetVisible(false);
    }
    m_ShownState = m_NormalImage;
    m_NormalImage->SetVisible(true);
}

void CCheckboxWidget::ShowState(CBaseWidget* state)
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
        state->SetVisible(m_Textured);
    }
}

bool CCheckboxWidget::IsChecked() const
{
    if (m_ShownState != nullptr && m_ShownState == m_DisabledImage)
    {
        return m_CheckedWhileDisabled;
    }
    return m_ShownState != nullptr && (m_ShownState == m_ClickedImage || m_ShownState == m_ClickedOverImage);
}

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

bool CCheckboxWidget::HitTest(const Vector& point)
{
    if (!m_UseAlpha)
    {
        return CBaseWidget::HitTest(point);
    }
    auto* image = static_cast<CImageWidget*>(m_ShownState);
    if (image == nullptr)
    {
        return false;
    }
    image->m_AlphaHitTest = true;
    if (image->m_AlphaMask == nullptr)
    {
        image->m_AlphaMask = image->BuildAlphaMask();
    }
    return image->HitTest(point);
}

void CCheckboxWidget::OnSizeChanged()
{
    if (m_NormalImage == nullptr)
    {
        return;
    }
    for (CImageWidget* image :
         {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
    {
        image->SetSize(m_Size);
    }
    m_Size = m_NormalImage->GetSize();
    m_Transform.pivot = GetHotSpotOffset(m_HotSpot);
    UpdateTransform();
}

void CCheckboxWidget::ReadXmlAttributes(pugi::xml_node node)
{
    if (m_Scale9)
    {
        SetSize(m_Size);
    }
    if (const pugi::xml_attribute sound = node.attribute("sound"))
    {
        SetSound(sound.value());
    }
    // Without a folder the images stay hidden; the box still takes clicks.
    const std::string folder = node.attribute("texture").value();
    if (!folder.empty())
    {
        SetTextures(folder);
    }
    if (const pugi::xml_attribute useAlpha = node.attribute("use_alpha"))
    {
        SetUseAlpha(ReadXmlBool(useAlpha.value()));
    }
}

void CCheckboxWidget::OnDisabledChanged()
{
    const bool showingDisabled = m_ShownState != nullptr && m_ShownState == m_DisabledImage;
    if (m_Disabled)
    {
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

void CCheckboxWidget::SetScale9(bool on)
{
    m_Scale9 = on;
    for (CImageWidget* image :
         {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
    {
        if (image != nullptr)
        {
            image->SetScale9(on);
        }
    }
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
    PlayKnownSound(m_Sound);
}

ReturnCodes CCheckboxWidget::OnInput(CBaseWidget* /*sender*/, CBaseWidget_EventType type,
                                     const CBaseWidget_EventData& /*data*/)
{
    const bool disabled = m_ShownState != nullptr && m_ShownState == m_DisabledImage;
    switch (type)
    {
    case WE_MOUSE_DOWN:
        return RC_STOP;
    case WE_CLICK:
        if (disabled)
        {
            return RC_STOP;
        }
        if (m_ShownState == m_ClickedOverImage && IsPressed())
        {
            ShowState(m_OverImage);
            Report(CHECKBOX_UNCHECKED);
        }
        else if (m_ShownState == m_OverImage && IsPressed())
        {
            ShowState(m_ClickedOverImage);
            Report(CHECKBOX_CHECKED);
        }
        else
        {
            return RC_CONTINUE;
        }
        return RC_STOP;
    case WE_UP_OUTSIDE:
        if (!disabled)
        {
            Restore();
        }
        return RC_CONTINUE;
    case WE_ENTER:
        if (m_ShownState == m_NormalImage)
        {
            ShowState(m_OverImage);
        }
        else if (m_ShownState == m_ClickedImage)
        {
            ShowState(m_ClickedOverImage);
        }
        return RC_STOP;
    case WE_LEAVE:
        if (!disabled && !IsPressed())
        {
            Restore();
        }
        return RC_CONTINUE;
    default:
        return RC_CONTINUE;
    }
}

} // namespace ZEL::fulcrum::ui
