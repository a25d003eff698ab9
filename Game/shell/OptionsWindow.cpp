#include "shell/OptionsWindow.h"

COptionsWindow* g_OptionsWindow = nullptr;

COptionsWindow::~COptionsWindow() = default;

void COptionsWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
}
