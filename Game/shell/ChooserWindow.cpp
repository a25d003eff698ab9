/*
 * Shared base of the pack and level choosers. Build reloads the screen file and scans entry areas
 * from tag 110 upward until the first missing one, giving each a hover highlight and passing its
 * clicks to the subclass's OnEntryClick with the entry index. m_Areas, m_OpenPictures and
 * m_LockedPictures are parallel, indexed by entry, and ShowEntry sets one entry open or locked.
 * The instant flags replace the show and hide animations with a jump to their end, and the static
 * progress queries read whichever game profile is current.
 */
#include "shell/ChooserWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "PlayersManager.h"
#include "Render.h"
#include "shell/ClickAction.h"
#include "shell/GameMode.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "ui/ButtonWidget.h"
#include "ui/EventDispatcher.h"

#include <string>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CBaseWidget_EventData;
using ZEL::fulcrum::ui::CBaseWidget_EventType;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::ReturnCodes;

namespace
{

// On the scale where 255 is fully opaque, as PlayShowAnimation uses; with additive blending it
// lights the area.
constexpr float HIGHLIGHT_ALPHA = 90.0f;

// Both game profiles answer the same questions; f gets whichever the current one is.
template <class F> int AskProfile(F f)
{
    ZEL::CBasePlayer* current = ZEL::g_Application->GetPlayersManager().GetCurrentPlayer();
    if (auto* mahjong = dynamic_cast<CMahjongPlayer*>(current))
    {
        return f(*mahjong);
    }
    if (auto* nonograms = dynamic_cast<CNonogramsPlayer*>(current))
    {
        return f(*nonograms);
    }
    // No current player, or one of neither game type, counts as no progress.
    return 0;
}

void ShowWidget(CBaseWidget* widget, bool shown)
{
    // Pictures missing from the screen file are stored as null and skipped here.
    if (widget != nullptr)
    {
        widget->SetVisible(shown);
    }
}

} // namespace

CChooserWindow::~CChooserWindow() = default;

void CChooserWindow::Build(const char* screenFile)
{
    m_ScreenFile = screenFile;
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    // Before the file, which must not turn it back on.
    SetClosedByEsc(false);
    LoadFromFile(screenFile);
    // A rebuild drops the old entries, so entries come only from the file just loaded.
    m_InstantShow = false;
    m_InstantHide = false;
    m_Areas.clear();
    m_OpenPictures.clear();
    m_LockedPictures.clear();

    if (auto* back = dynamic_cast<CButtonWidget*>(Find(BUTTON_BACK, "back button")))
    {
        SetClickAction(back, [this] { OnBack(); });
    }

    // Areas 110, 111, 112 with 113 missing give three entries, k = 0 to 2, with pictures 1000 to
    // 1002 and 1100 to 1102; an area after a gap in the tags is never found.
    for (int k = 0;; ++k)
    {
        CBaseWidget* area = GetChildByTag(FIRST_AREA + k, true);
        if (area == nullptr)
        {
            break;
        }
        // The area stays transparent until hovered, but takes the pointer so its handler gets the
        // events.
        area->SetOpacity(0.0f);
        area->SetCatchTouch(true);
        area->SetInputHandler(
            [this, k](CBaseWidget* sender, CBaseWidget_EventType type,
                      const CBaseWidget_EventData&) -> ReturnCodes
            {
                switch (type)
                {
                // The walk goes on past a hover change: a pointer that jumps from one entry to another
                // must reach both, or the one it left stays lit.
                case ZEL::fulcrum::ui::WE_ENTER:
                    sender->SetBlendMode(ZEL::BLEND_ADD);
                    sender->SetOpacity(HIGHLIGHT_ALPHA);
                    return ZEL::fulcrum::ui::RC_CONTINUE;
                case ZEL::fulcrum::ui::WE_LEAVE:
                    sender->SetBlendMode(ZEL::BLEND_NORMAL);
                    sender->SetOpacity(0.0f);
                    return ZEL::fulcrum::ui::RC_CONTINUE;
                case ZEL::fulcrum::ui::WE_CLICK:
                    return OnEntryClick(k);
                default:
                    return ZEL::fulcrum::ui::RC_CONTINUE;
                }
            });
        m_Areas.push_back(area);
        // A missing picture is logged and stored as null, keeping the three vectors aligned by
        // entry.
        m_OpenPictures.push_back(Find(FIRST_OPEN_PICTURE + k, "opened picture"));
        m_LockedPictures.push_back(Find(FIRST_LOCKED_PICTURE + k, "locked picture"));
    }

    // The pages are gathered after the entries, from the same rebuilt screen.
    m_Pages.Collect(*this, screenFile);
}

CBaseWidget* CChooserWindow::Find(int tag, const char* kind) const
{
    CBaseWidget* widget = GetChildByTag(tag, true);
    if (widget == nullptr)
    {
        // Logged with the screen file's name; the caller gets null and must check it.
        ZEL::LogError(std::string("Chooser: no ") + kind + " with tag " + std::to_string(tag) + " in " +
                      m_ScreenFile);
    }
    return widget;
}

void CChooserWindow::ShowEntry(int entry, bool opened)
{
    // The entry must lie in 0 to GetEntryCount() - 1; the vectors are indexed without a check.
    const auto k = static_cast<size_t>(entry);
    CBaseWidget* area = m_Areas[k];
    area->SetBlendMode(ZEL::BLEND_NORMAL);
    area->SetOpacity(0.0f);
    area->SetCatchTouch(opened);
    ShowWidget(m_OpenPictures[k], opened);
    ShowWidget(m_LockedPictures[k], !opened);
}

void CChooserWindow::JoinParentOf(const CBaseWidget* other)
{
    CBaseWidget* parent = other->GetParent();
    // Nothing happens when the other window has no parent or already shares this one's.
    if (parent != nullptr && GetParent() != parent)
    {
        parent->AddChild(this);
    }
}

ReturnCodes CChooserWindow::OnKeyUp(int key)
{
    const ReturnCodes answer = CWindowWidget::OnKeyUp(key);
    // The base handles the key first and its answer is returned as is; the unlock needs the window
    // open and "cheats" set, false by default.
    if (m_Open && key == KEY_CHEAT_UNLOCK && ZEL::g_Application->GetConfig().ReadBool("cheats", false))
    {
        UnlockAll();
    }
    return answer;
}

void CChooserWindow::PlayShowAnimation()
{
    if (!m_InstantShow)
    {
        CWindowWidget::PlayShowAnimation();
        return;
    }
    // The running animation stops, the end state is set at once and OnShown runs directly, so
    // listeners see the same finish as after the animation.
    StopAnimation();
    SetOpacity(255.0f);
    SetScaleOne(1.0f);
    OnShown();
}

void CChooserWindow::PlayHideAnimation()
{
    if (!m_InstantHide)
    {
        CWindowWidget::PlayHideAnimation();
        return;
    }
    // The mirror of the instant show: transparent, scaled to zero, then OnHidden.
    StopAnimation();
    SetOpacity(0.0f);
    SetScaleOne(0.0f);
    OnHidden();
}

int CChooserWindow::LastCompletedLevel()
{
    return AskProfile([](const auto& player) { return player.GetLastCompletedLevel(); });
}

int CChooserWindow::PackStars(int pack)
{
    return AskProfile([pack](const auto& player) { return player.GetPackStars(pack); });
}

int CChooserWindow::LevelStars(int index)
{
    return AskProfile(
        [index](const auto& player)
        {
            const int mode = static_cast<int>(player.GetCurrentMode());
            // A mode outside 0 to GAME_MODE_COUNT - 1 or a negative index gives 0.
            if (mode < 0 || mode >= GAME_MODE_COUNT || index < 0)
            {
                return 0;
            }
            const std::vector<int>& stars = player.m_Stars[mode];
            // With five stored stars, index 7 gives 0.
            return static_cast<size_t>(index) < stars.size() ? stars[static_cast<size_t>(index)] : 0;
        });
}
