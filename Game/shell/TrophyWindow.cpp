#include "shell/TrophyWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "Localization.h"
#include "managers/ScenesManager.h"
#include "shell/ClickAction.h"
#include "shell/Results.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <utility>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;

CTrophyWindow* g_TrophyWindow = nullptr;

namespace
{

template <class T> T* FindTyped(const CBaseWidget& window, int tag, const char* kind)
{
    auto* widget = dynamic_cast<T*>(window.GetChildByTag(tag, true));
    if (widget == nullptr)
    {
        ZEL::LogError(std::string("No ") + kind + " with tag " + std::to_string(tag) + " in " +
                      CTrophyWindow::SCREEN_FILE);
    }
    return widget;
}

} // namespace

CTrophyWindow::~CTrophyWindow()
{
    if (m_HostWatch != nullptr)
    {
        m_HostWatch->SetDestroyCallback(nullptr);
    }
}

void CTrophyWindow::Init()
{
    // Rebuilt closed: left on a scene it would count as busy for ever.
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    ForgetHost();
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    m_Picture = FindTyped<CBaseWidget>(*this, PICTURE, "picture");
    m_TitleText = FindTyped<CTextWidget>(*this, TITLE, "title text");
    m_DescriptionText = FindTyped<CTextWidget>(*this, DESCRIPTION, "description text");
    if (auto* close = FindTyped<CButtonWidget>(*this, BUTTON_CLOSE, "close button"))
    {
        SetClickAction(close, [this] { Hide(); });
    }
    SetShowSound("trophy");
    m_TrophyId.clear();
    m_Title.clear();
    m_Description.clear();
}

void CTrophyWindow::OnHidden()
{
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    ForgetHost();
    ShowNextQueuedTrophy();
}

void CTrophyWindow::SetTrophy(const std::string& id)
{
    const ZEL::CLocalization& strings = ZEL::g_Application->GetLocalization();
    m_TrophyId = id;
    m_Title = strings.GetText(id + "_title");
    m_Description = strings.GetText(id + "_description");
    if (m_TitleText != nullptr)
    {
        m_TitleText->SetText(m_Title);
    }
    if (m_DescriptionText != nullptr)
    {
        m_DescriptionText->SetText(m_Description);
    }
}

void CTrophyWindow::PlaceOn(CBaseWidget* host)
{
    // The watch first, so that the popup stays the last child whatever the host's order.
    WatchHost(host);
    host->AddChild(this);
    // Queued on the popup itself when the host defers the addition.
    BringToFront();
    SetLayer(TROPHY_POPUP_LAYER);
}

void CTrophyWindow::WatchHost(CBaseWidget* host)
{
    ForgetHost();
    CBaseWidget* watch = ZEL::fulcrum::ui::CreateBaseWidget();
    watch->SetName("trophy_popup_watch");
    watch->SetVisible(false);
    watch->SetUpdatable(false);
    watch->SetDrawable(false);
    watch->SetKeyInput(false);
    // Runs when the registry deletes the watch: the host has been destroyed or rebuilt by then.
    watch->SetDestroyCallback([this, watch] { OnHostLost(watch); });
    host->AddChild(watch);
    m_HostWatch = watch;
}

void CTrophyWindow::ForgetHost()
{
    if (CBaseWidget* watch = std::exchange(m_HostWatch, nullptr))
    {
        watch->SetDestroyCallback(nullptr);
        watch->Destroy();
    }
}

void CTrophyWindow::OnHostLost(const CBaseWidget* watch)
{
    if (watch != m_HostWatch)
    {
        return;
    }
    m_HostWatch = nullptr;
    if (GetParent() != nullptr)
    {
        // Moved on by its host: still shown.
        return;
    }
    if (!m_Open)
    {
        // The hide animation went with the host and cannot end: it ends here.
        StopAnimation();
        OnHidden();
        return;
    }
    if (CBaseWidget* scene = ZEL::fulcrum::managers::GetScenesManager()->GetCurrentScene())
    {
        PlaceOn(scene);
        return;
    }
    CloseAtOnce();
}

void CTrophyWindow::CloseAtOnce()
{
    StopAnimation();
    m_Open = false;
    SetDisabled(true);
    SetOpacity(0.0f);
}
