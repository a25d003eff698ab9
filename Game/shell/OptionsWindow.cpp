#include "shell/OptionsWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "BasePlayer.h"
#include "PlayersManager.h"
#include "SoundManager.h"
#include "shell/ClickAction.h"
#include "shell/CreditsWindow.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "shell/PlayersWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/ImageWidget.h"
#include "ui/SliderWidget.h"

#include <string>
#include <vector>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CCheckboxWidget;
using ZEL::fulcrum::ui::CSliderWidget;
using ZEL::fulcrum::ui::ReturnCodes;

COptionsWindow* g_OptionsWindow = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/common/options.xml";

// Null only before the profiles are loaded.
ZEL::CBasePlayer* Player()
{
    return g_Application->GetPlayersManager().GetCurrentPlayer();
}

// The profile's tile set; both game profiles have one, under the same name.
int* CurrentSet()
{
    ZEL::CBasePlayer* player = Player();
    if (auto* mahjong = dynamic_cast<CMahjongPlayer*>(player))
    {
        return &mahjong->m_CurrentSet;
    }
    if (auto* nonograms = dynamic_cast<CNonogramsPlayer*>(player))
    {
        return &nonograms->m_CurrentSet;
    }
    return nullptr;
}

// Volumes are whole numbers of percent: the fraction is dropped, not rounded.
float VolumeOf(float percent)
{
    return static_cast<float>(static_cast<int>(percent * 100.0f));
}

// The state picture only: the listener hears nothing. Under the pointer the box takes a click only from
// its hover pictures, so it shows one of them there.
void ShowChecked(CCheckboxWidget* box, bool checked)
{
    if (box == nullptr)
    {
        return;
    }
    if (box->IsHovered())
    {
        box->ShowState(checked ? box->GetClickedOverImage() : box->GetOverImage());
    }
    else
    {
        box->ShowState(checked ? box->GetClickedImage() : box->GetNormalImage());
    }
}

// The knob's own click would sound at the old volume, before the sound slider plays its sample at the new
// one.
void SilenceKnob(CSliderWidget* slider)
{
    if (slider->GetKnob() != nullptr)
    {
        slider->GetKnob()->SetSound("");
    }
}

// On the slider's acting event: the profile's volume and the group's, then the sample when one is named.
void WireVolume(CSliderWidget* slider, ZEL::fulcrum::ui::CSliderWidget_EventType acting,
                float ZEL::CBasePlayer::*volume, const std::string& group, const std::string& sample)
{
    if (slider == nullptr)
    {
        return;
    }
    SilenceKnob(slider);
    slider->SetListener(
        [acting, volume, group, sample](CSliderWidget*, ZEL::fulcrum::ui::CSliderWidget_EventType type,
                                        float percent)
        {
            if (type != acting)
            {
                return;
            }
            if (ZEL::CBasePlayer* player = Player())
            {
                player->*volume = VolumeOf(percent);
            }
            g_Application->GetSoundManager().SetGroupVolume(percent, group);
            if (!sample.empty())
            {
                ZEL::PlayKnownSound(sample);
            }
        });
}

} // namespace

COptionsWindow::~COptionsWindow() = default;

template <class T> T* COptionsWindow::Find(int tag, const char* kind, bool report) const
{
    CBaseWidget* found = GetChildByTag(tag, true);
    auto* typed = dynamic_cast<T*>(found);
    if (typed == nullptr && report)
    {
        ZEL::LogError(std::string("Options window: ") + (found == nullptr ? "no " : "not a ") + kind +
                      " with tag " + std::to_string(tag) + " in " + SCREEN_FILE);
    }
    return typed;
}

void COptionsWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    WireControls();
}

void COptionsWindow::WireControls()
{
    if (auto* close = Find<CButtonWidget>(BUTTON_CLOSE, "button", true))
    {
        SetClickAction(close, [this] { Hide(); });
    }
    if (auto* credits = Find<CButtonWidget>(BUTTON_CREDITS, "button", true))
    {
        SetClickAction(credits, [this] { OpenCredits(); });
    }
    // The music is heard while the knob moves; the sounds change once it is let go, so that the sample
    // plays once, at the new volume.
    WireVolume(Find<CSliderWidget>(SLIDER_MUSIC, "slider", true), ZEL::fulcrum::ui::SLIDER_CHANGED,
               &ZEL::CBasePlayer::m_MusicVolume, "music", "");
    WireVolume(Find<CSliderWidget>(SLIDER_SOUND, "slider", true), ZEL::fulcrum::ui::SLIDER_RELEASED,
               &ZEL::CBasePlayer::m_SoundVolume, "sounds", "button_click");
    if (auto* fullscreen = Find<CCheckboxWidget>(CHECK_FULLSCREEN, "check box", true))
    {
        fullscreen->SetCallback(
            [this](CCheckboxWidget*, ZEL::fulcrum::ui::CCheckboxWidget_EventType type)
            {
                ZEL::CBasePlayer* player = Player();
                if (player == nullptr)
                {
                    return;
                }
                if (type == ZEL::fulcrum::ui::CHECKBOX_CHECKED)
                {
                    player->m_Fullscreen = true;
                }
                else if (type == ZEL::fulcrum::ui::CHECKBOX_UNCHECKED)
                {
                    player->m_Fullscreen = false;
                }
                g_Application->SetFullscreen(player->m_Fullscreen);
                // A windowed size that does not fit keeps full screen.
                ShowDisplayMode();
            });
    }
    if (auto* cursor = Find<CCheckboxWidget>(CHECK_CURSOR, "check box", true))
    {
        cursor->SetCallback([this](CCheckboxWidget*, ZEL::fulcrum::ui::CCheckboxWidget_EventType type)
                            { SetCustomCursor(type == ZEL::fulcrum::ui::CHECKBOX_CHECKED); });
    }
    m_TileSetButtons.clear();
    CBaseWidget* sets = Find<CBaseWidget>(TILE_SETS, "container", true);
    if (sets == nullptr)
    {
        return;
    }
    // A reload during a walk leaves the new children waiting: they count too.
    std::vector<CBaseWidget*> buttons(sets->GetChildren().begin(), sets->GetChildren().end());
    buttons.insert(buttons.end(), sets->GetPendingChildren().begin(), sets->GetPendingChildren().end());
    for (CBaseWidget* button : buttons)
    {
        button->SetCatchTouch(true);
        button->SetInputHandler([this](CBaseWidget* sender, ZEL::fulcrum::ui::CBaseWidget_EventType type,
                                       ZEL::fulcrum::ui::CBaseWidget_EventData /*data*/)
                                { return OnTileSetButton(sender, type); });
        m_TileSetButtons.push_back(button);
    }
}

void COptionsWindow::OnRenderChange(ZEL::RenderChangeType type)
{
    if (type == ZEL::RCT_AFTER_RESET)
    {
        ShowDisplayMode();
    }
}

ReturnCodes COptionsWindow::Update(float seconds)
{
    const ReturnCodes answer = CWindowWidget::Update(seconds);
    // Not every host passes the device reset on to its children (the mahjong scene walks none of them).
    if (IsOpen() && g_Application->IsFullscreen() != m_ShownFullscreen)
    {
        ShowDisplayMode();
    }
    return answer;
}

void COptionsWindow::ShowDisplayMode()
{
    m_ShownFullscreen = g_Application->IsFullscreen();
    ShowChecked(Find<CCheckboxWidget>(CHECK_FULLSCREEN, "check box", false), m_ShownFullscreen);
}

void COptionsWindow::OnShow()
{
    m_ShownFullscreen = g_Application->IsFullscreen();
    RefreshTileSets();
    const ZEL::CBasePlayer* player = Player();
    if (player == nullptr)
    {
        return;
    }
    if (auto* music = Find<CSliderWidget>(SLIDER_MUSIC, "slider", false))
    {
        music->SetPercent(player->m_MusicVolume / 100.0f, false);
    }
    if (auto* sound = Find<CSliderWidget>(SLIDER_SOUND, "slider", false))
    {
        sound->SetPercent(player->m_SoundVolume / 100.0f, false);
    }
    ShowChecked(Find<CCheckboxWidget>(CHECK_FULLSCREEN, "check box", false), player->m_Fullscreen);
    ShowChecked(Find<CCheckboxWidget>(CHECK_CURSOR, "check box", false), player->m_CustomCursor);
}

void COptionsWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    g_Application->GetPlayersManager().SaveCurrentPlayer();
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
}

void COptionsWindow::SetCustomCursor(bool on)
{
    ZEL::CBasePlayer* player = Player();
    if (player == nullptr)
    {
        return;
    }
    player->m_CustomCursor = on;
    ApplyPlayerCursor();
}

void COptionsWindow::RefreshTileSets()
{
    const int* current = CurrentSet();
    for (CBaseWidget* button : m_TileSetButtons)
    {
        const bool isCurrent = current != nullptr && button->GetTag() == *current;
        button->SetOpacity(static_cast<float>(isCurrent ? ALPHA_CURRENT : ALPHA_OTHER));
    }
}

ReturnCodes COptionsWindow::OnTileSetButton(CBaseWidget* button, ZEL::fulcrum::ui::CBaseWidget_EventType type)
{
    int* current = CurrentSet();
    switch (type)
    {
    // The walk goes on past a hover change, so a pointer jumping from one set to the other reaches both.
    case ZEL::fulcrum::ui::WE_ENTER:
        button->SetOpacity(static_cast<float>(ALPHA_CURRENT));
        return ZEL::fulcrum::ui::RC_CONTINUE;
    case ZEL::fulcrum::ui::WE_LEAVE:
        if (current == nullptr || button->GetTag() != *current)
        {
            button->SetOpacity(static_cast<float>(ALPHA_OTHER));
        }
        return ZEL::fulcrum::ui::RC_CONTINUE;
    case ZEL::fulcrum::ui::WE_CLICK:
        if (current != nullptr)
        {
            *current = button->GetTag();
        }
        g_Application->GetPlayersManager().SaveCurrentPlayer();
        RefreshTileSets();
        ZEL::PlayKnownSound("tile_select");
        return ZEL::fulcrum::ui::RC_STOP;
    default:
        return ZEL::fulcrum::ui::RC_CONTINUE;
    }
}

void COptionsWindow::OpenCredits()
{
    CCreditsWindow* credits = GetCreditsWindow();
    // Closing goes back to this window: nothing else is to happen then.
    credits->SetCloseCallback(nullptr);
    AddChild(credits);
    credits->BringToFront();
    credits->Show();
}
