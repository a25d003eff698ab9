#include "shell/SelectPackWindow.h"

#include "ui/WidgetRegistry.h"

CSelectPackWindow* g_SelectPackWindow = nullptr;

CSelectPackWindow::~CSelectPackWindow() = default;

void CSelectPackWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    SetClosedByEsc(false);
    m_InstantShow = false;
    m_InstantHide = false;
}

CSelectPackWindow* CreateSelectPackWindow()
{
    g_SelectPackWindow = ZEL::fulcrum::ui::CreateWidget<CSelectPackWindow>();
    return g_SelectPackWindow;
}

CSelectPackWindow* GetSelectPackWindow()
{
    if (g_SelectPackWindow == nullptr)
    {
        CreateSelectPackWindow();
    }
    return g_SelectPackWindow;
}
