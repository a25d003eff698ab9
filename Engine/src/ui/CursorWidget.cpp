#include "ui/CursorWidget.h"

#include "ui/WidgetRegistry.h"

namespace ZEL::fulcrum::ui
{

void CCursorWidget::SetTexture(const std::string& path)
{
    // Seam: the image is not loaded yet, and the cursor does not take its size.
    m_TexturePath = path;
}

CCursorWidget* CreateCursorWidget()
{
    return CreateWidget<CCursorWidget>();
}

} // namespace ZEL::fulcrum::ui
