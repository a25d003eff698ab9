#include "ui/CursorWidget.h"

#include "Application.h"
#include "OperatingSystem.h"
#include "ui/WidgetRegistry.h"

namespace ZEL::fulcrum::ui
{

void CCursorWidget::SetTexture(const std::string& path)
{
    // Seam: the image is not loaded yet, and the cursor does not take its size.
    m_TexturePath = path;
    // A cursor without an image draws nothing: the system pointer must stay for the player to see one.
    if (g_Application != nullptr)
    {
        g_Application->GetOS().GetPlatformWindow().SetSoftwarePointerReady(HasImage());
    }
}

CCursorWidget* CreateCursorWidget()
{
    return CreateWidget<CCursorWidget>();
}

} // namespace ZEL::fulcrum::ui
