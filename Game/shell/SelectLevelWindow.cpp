#include "shell/SelectLevelWindow.h"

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
