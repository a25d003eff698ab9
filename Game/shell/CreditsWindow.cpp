/*
 * Shows the credits as a window whose content scrolls upward in a loop. Init loads the screen and
 * keeps the content and the two optional full-screen parts; OnShow fits them to the screen and
 * builds a repeating action queue that puts the content just below the window's top and moves it
 * up at a constant speed until its last line reaches that edge. OnHidden saves the current player,
 * detaches the window and then runs the close callback once.
 */
#include "shell/CreditsWindow.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "PlayersManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "helpers/Easing.h"
#include "shell/ClickAction.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"

#include <algorithm>
#include <string>
#include <utility>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;

CCreditsWindow* g_CreditsWindow = nullptr;

namespace
{
constexpr const char* SCREEN_FILE = "xml/screens/common/credits.xml";
constexpr float OPAQUE = 255.0f;

void ReportMissing(const char* kind, int tag)
{
    ZEL::LogError(std::string("Credits window: no ") + kind + " with tag " + std::to_string(tag) + " in " +
                  SCREEN_FILE);
}

} // namespace

CCreditsWindow::~CCreditsWindow() = default;

void CCreditsWindow::Init()
{
    // Clears the previous content, scroll queue included, so a reload starts from the file alone.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    m_Content = GetChildByTag(CONTENT, true);
    if (m_Content == nullptr)
    {
        ReportMissing("content", CONTENT);
    }
    m_FullScreenBack = GetChildByTag(FULL_SCREEN_BACK, true);
    m_FullScreenFront = GetChildByTag(FULL_SCREEN_FRONT, true);
    m_CloseCallback = nullptr;
    // RemoveAllChildren took the previous one.
    m_ScrollQueue = nullptr;
    if (auto* close = dynamic_cast<ZEL::fulcrum::ui::CButtonWidget*>(GetChildByTag(BUTTON_CLOSE, true)))
    {
        SetClickAction(close, [this] { Hide(); });
    }
    else
    {
        ReportMissing("button", BUTTON_CLOSE);
    }
}

void CCreditsWindow::SetCloseCallback(Callback callback)
{
    m_CloseCallback = std::move(callback);
}

float CCreditsWindow::ContentBottom(const CBaseWidget* content)
{
    float bottom = 0.0f;
    for (const CBaseWidget* child : content->GetChildren())
    {
        // Children at or above the content's top are ignored; e.g. children at y 0, at y 100 with
        // height 50 and at y 400 with height 200 give 600.
        if (child->GetPosition().y > 0.0f)
        {
            bottom = std::max(bottom, child->GetPosition().y + child->GetSize().y);
        }
    }
    return bottom;
}

void CCreditsWindow::FitToScreen()
{
    const ZEL::Vector& screen = ZEL::g_Application->GetEnvironment().GetScreenSize();
    for (CBaseWidget* part : {static_cast<CBaseWidget*>(this), m_FullScreenBack, m_FullScreenFront})
    {
        if (part != nullptr)
        {
            // SetSize also moves the pivot, runs the size hook and places the subtree again.
            part->SetSize(screen);
        }
    }
}

void CCreditsWindow::OnRenderChange(ZEL::RenderChangeType type)
{
    if (type == ZEL::RCT_AFTER_RESET)
    {
        FitToScreen();
    }
}

void CCreditsWindow::OnShow()
{
    // A window made after the last device reset has the file's size until now.
    FitToScreen();
    // Destroys the queue of an earlier showing so two scrolls never move the content at once.
    if (m_ScrollQueue != nullptr)
    {
        m_ScrollQueue->Destroy();
        m_ScrollQueue = nullptr;
    }
    if (m_Content == nullptr)
    {
        return;
    }
    const float distance = ContentBottom(m_Content) + SCROLL_START_Y;
    // The speed is fixed at 768 / 15 = 51.2 units a second; e.g. a bottom of 1232 gives a distance
    // of 2000 and a cycle of about 39 seconds.
    const float duration = distance / SCROLL_START_Y * SCROLL_PERIOD;
    CBaseWidget* content = m_Content;
    m_ScrollQueue = helpers::CreateActionQueue();
    m_ScrollQueue->AddAction(
        helpers::CreateCallbackAction([content] { content->SetPositionF(0.0f, SCROLL_START_Y, 0.0f); }));
    // Ends with the content at 768 - distance, which is minus its bottom, so its lowest child edge
    // reaches the window's top.
    m_ScrollQueue->AddAction(new helpers::CMoveByAction(duration, content, ZEL::Vector(0.0f, -distance, 0.0f),
                                                        helpers::EASING_LINEAR, -1.0f));
    m_ScrollQueue->SetRepeatType(helpers::REPEAT_UNLIMITED, 0);
    // A child of the window, so the window owns it; Init only forgets the pointer.
    AddChild(m_ScrollQueue);
}

void CCreditsWindow::PlayShowAnimation()
{
    // A hide animation still running must not close the window it has just reopened.
    StopAnimation();
    SetOpacity(OPAQUE);
    SetScaleOne(1.0f);
}

ReturnCodes CCreditsWindow::Render(ZEL::CRenderState& state)
{
    CWindowWidget::Render(state);
    // While a fade keeps the alpha below 255 the walk goes on past the window.
    return IsVisible() && GetOwnColor().a == 255 ? ZEL::fulcrum::ui::RC_STOP : ZEL::fulcrum::ui::RC_CONTINUE;
}

void CCreditsWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    // Every close saves the current player, whatever opened the window.
    ZEL::g_Application->GetPlayersManager().SaveCurrentPlayer();
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    // Taken out first: the callback may set the next one or show the window again.
    Callback closed = std::move(m_CloseCallback);
    m_CloseCallback = nullptr;
    if (closed)
    {
        closed();
    }
}
