#include "shell/SelectLevelWindow.h"

#include "ui/WidgetRegistry.h"

CSelectLevelWindow* g_SelectLevelWindow = nullptr;

CSelectLevelWindow::~CSelectLevelWindow() = default;

void CSelectLevelWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    SetClosedByEsc(false);
    m_InstantShow = false;
    m_InstantHide = false;
    m_OpenedFromGame = false;
}

CSelectLevelWindow* CreateSelectLevelWindow()
{
    g_SelectLevelWindow = ZEL::fulcrum::ui::CreateWidget<CSelectLevelWindow>();
    return g_SelectLevelWindow;
}

CSelectLevelWindow* GetSelectLevelWindow()
{
    if (g_SelectLevelWindow == nullptr)
    {
        CreateSelectLevelWindow();
    }
    return g_SelectLevelWindow;
}
