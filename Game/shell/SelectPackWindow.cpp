#include "shell/SelectPackWindow.h"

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
