#include "ui/CursorWidget.h"

#include "Application.h"
#include "OperatingSystem.h"
#include "Resource.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

namespace ZEL::fulcrum::ui
{

CCursorWidget* CreateCursorWidget()
{
    return CreateWidget<CCursorWidget>();
}

void CCursorWidget::Init()
{
    m_Image = CreateImageWidget();
    // Hidden until it holds a picture: the placeholder must not trail the system pointer.
    m_Image->SetVisible(false);
    AddChild(m_Image);
}

void CCursorWidget::SetTexture(const std::string& path)
{
    if (m_Image != nullptr)
    {
        m_Image->SetTexture(path);
        SetSize(m_Image->GetSize());
        m_Image->SetVisible(HasImage());
    }
    if (g_Application != nullptr)
    {
        g_Application->GetOS().GetPlatformWindow().SetSoftwarePointerReady(HasImage());
    }
}

const std::string& CCursorWidget::GetTexturePath() const
{
    static const std::string none;
    return m_Image != nullptr ? m_Image->GetTexturePath() : none;
}

bool CCursorWidget::HasImage() const
{
    if (m_Image == nullptr || m_Image->IsDestroyed())
    {
        return false;
    }
    // A file that did not load is a resource of its own that shows the placeholder's texture.
    const CTextureResource* resource = m_Image->GetTextureResource();
    const STexture* texture = resource != nullptr ? resource->GetTexture() : nullptr;
    return texture != nullptr && texture != CTextureResource::GetPlaceholder()->GetTexture() &&
           m_Image->GetSize().x > 0.0f && m_Image->GetSize().y > 0.0f;
}

} // namespace ZEL::fulcrum::ui
