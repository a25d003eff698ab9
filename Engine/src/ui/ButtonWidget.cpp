#include "ui/ButtonWidget.h"

#include "Application.h"
#include "FileSystem.h"
#include "SoundManager.h"
#include "TextureAtlases.h"
#include "ui/EventDispatcher.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <utility>

namespace ZEL::fulcrum::ui
{

CButtonWidget::CButtonWidget() = default;

CButtonWidget::~CButtonWidget()
{
    m_Callback = nullptr;
    m_Sound.clear();
}

CButtonWidget* CreateButtonWidget()
{
    return CreateWidget<CButtonWidget>();
}

void CButtonWidget::Init()
{
    SetCatchTouch(true);
    SetInputHandler([this](CBaseWidget* sender, CBaseWidget_EventType type, CBaseWidget_EventData data)
                    { return OnInput(sender, type, data); });
    m_Callback = nullptr;
    m_Sound = "button_click";

    m_NormalImage = CreateImageWidget();
    m_OverImage = CreateImageWidget();
    m_DisabledImage = CreateImageWidget();
    m_ClickedImage = CreateImageWidget();
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
    {
        image->SetVisible(false);
        AddChild(image);
    }
    m_ShownState = m_NormalImage;
}

void CButtonWidget::SetTextures(const std::string& folder)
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
    // Masks of the previous images would no longer match.
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
    {
        image->m_AlphaMask.reset();
    }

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
    const bool hasDisabled = g_Application->GetFileSystem().FileExists(disabled) ||
                             g_Application->GetAtlases().Find(disabled) != nullptr;
    m_DisabledImage->SetTexture(hasDisabled ? disabled : normal);
    if (m_Scale9)
    {
        OnSizeChanged();
    }

    m_Textured = true;
    m_OverImage->SetVisible(false);
    m_ClickedImage->SetVisible(false);
    m_DisabledImage->SetVisible(false);
    m_ShownState = m_NormalImage;
    m_NormalImage->SetVisible(true);
}

void CButtonWidget::ShowState(CBaseWidget* state)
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

bool CButtonWidget::IsShowingDisabled() const
{
    return m_ShownState != nullptr && m_ShownState == m_DisabledImage;
}

bool CButtonWidget::HitTest(const Vector& point)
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

void CButtonWidget::OnSizeChanged()
{
    if (m_NormalImage == nullptr)
    {
        return;
    }
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
    {
        image->SetSize(m_Size);
    }
    m_Size = m_NormalImage->GetSize();
    m_Transform.pivot = GetHotSpotOffset(m_HotSpot);
    UpdateTransform();
}

void CButtonWidget::ReadXmlAttributes(pugi::xml_node node)
{
    if (m_Scale9)
    {
        SetSize(m_Size);
    }
    // Without a folder the images stay hidden; the button still takes clicks.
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

void CButtonWidget::OnDisabledChanged()
{
    ShowState(m_Disabled ? static_cast<CBaseWidget*>(m_DisabledImage) : m_NormalImage);
    m_Disabled = false;
}

void CButtonWidget::SetScale9(bool on)
{
    m_Scale9 = on;
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
    {
        if (image != nullptr)
        {
            image->SetScale9(on);
        }
    }
}

void CButtonWidget::Dispatch(int type, const CBaseWidget_EventData& data)
{
    CEvent event(type);
    event.sender = this;
    event.position = data.position;
    event.button = data.button;
    DispatchEvent(event);
}

ReturnCodes CButtonWidget::OnInput(CBaseWidget* /*sender*/, CBaseWidget_EventType type,
                                   const CBaseWidget_EventData& data)
{
    const bool disabled = IsShowingDisabled();
    switch (type)
    {
    case WE_MOUSE_DOWN:
        if (!disabled)
        {
            ShowState(m_ClickedImage);
        }
        return RC_STOP;
    case WE_CLICK:
    {
        if (disabled)
        {
            // A copy: the listener may replace itself.
            const Callback callback = m_Callback;
            if (callback)
            {
                callback(this, BUTTON_CLICK_DISABLED);
            }
            Dispatch(BUTTON_CLICK_DISABLED, data);
            return RC_STOP;
        }
        if (m_ShownState != m_ClickedImage || !IsPressed())
        {
            return RC_CONTINUE;
        }
        ShowState(m_OverImage);
        PlayKnownSound(m_Sound);
        const Callback callback = m_Callback;
        if (callback)
        {
            callback(this, BUTTON_CLICK);
            if (!IsShowingDisabled())
            {
                ShowState(m_NormalImage);
            }
        }
        // A listener that destroyed the button leaves it alive until the frame ends: this is safe.
        Dispatch(BUTTON_CLICK, data);
        return RC_STOP;
    }
    case WE_UP_OUTSIDE:
        if (!disabled)
        {
            ShowState(m_NormalImage);
        }
        return RC_CONTINUE;
    case WE_ENTER:
        if (m_ShownState == m_NormalImage)
        {
            ShowState(m_OverImage);
        }
        return RC_STOP;
    case WE_LEAVE:
        if (!disabled && !IsPressed())
        {
            ShowState(m_NormalImage);
        }
        return RC_CONTINUE;
    default:
        return RC_CONTINUE;
    }
}

} // namespace ZEL::fulcrum::ui
