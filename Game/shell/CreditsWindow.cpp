#include "shell/CreditsWindow.h"

#include "ui/BaseWidget.h"

#include <utility>

CCreditsWindow* g_CreditsWindow = nullptr;

CCreditsWindow::~CCreditsWindow() = default;

void CCreditsWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    m_CloseCallback = nullptr;
}

void CCreditsWindow::SetCloseCallback(Callback callback)
{
    m_CloseCallback = std::move(callback);
}

void CCreditsWindow::Show()
{
    if (ZEL::fulcrum::ui::CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    // Emptied before it runs: the callback may set up the next showing.
    Callback closed = std::move(m_CloseCallback);
    m_CloseCallback = nullptr;
    if (closed)
    {
        closed();
    }
}
