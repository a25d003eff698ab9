#include "shell/OptionsWindow.h"

#include "ui/WidgetRegistry.h"

COptionsWindow* g_OptionsWindow = nullptr;

COptionsWindow::~COptionsWindow() = default;

void COptionsWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
}

COptionsWindow* CreateOptionsWindow()
{
    g_OptionsWindow = ZEL::fulcrum::ui::CreateWidget<COptionsWindow>();
    return g_OptionsWindow;
}

COptionsWindow* GetOptionsWindow()
{
    if (g_OptionsWindow == nullptr)
    {
        CreateOptionsWindow();
    }
    return g_OptionsWindow;
}
