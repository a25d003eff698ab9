/*
 * Holds the globals of the nonograms pause and win windows and the single owner pointer that both
 * windows return from Owner(). The win window finds its stars image by tag at Init and, on each
 * show, sets its picture from the owner's star count.
 */
#include "nonograms/NonogramsWindows.h"

#include "AppLog.h"
#include "ui/ImageWidget.h"

CNonogramsPauseWindow* g_NonogramsPauseWindow = nullptr;
CNonogramsWinWindow* g_NonogramsWinWindow = nullptr;

namespace
{

constexpr const char* PAUSE_SCREEN = "xml/screens/nonograms/pause.xml";
constexpr const char* WIN_SCREEN = "xml/screens/nonograms/win.xml";
constexpr int TAG_STARS_IMAGE = 999;

INonogramsWindowsOwner* g_Owner = nullptr;

} // namespace

void SetNonogramsWindowsOwner(INonogramsWindowsOwner* owner)
{
    g_Owner = owner;
}

INonogramsWindowsOwner* GetNonogramsWindowsOwner()
{
    return g_Owner;
}

// 3 or more gives the full picture, 2 the two-star one, and any other value, including 0, the
// one-star picture.
const char* StarsPictureFor(int stars)
{
    if (stars >= 3)
    {
        return "images/hud/stars_win_relaxed.png";
    }
    return stars == 2 ? "images/hud/stars_win_relaxed_2.png" : "images/hud/stars_win_relaxed_1.png";
}

CNonogramsPauseWindow::~CNonogramsPauseWindow() = default;

void CNonogramsPauseWindow::Init()
{
    Build(PAUSE_SCREEN);
}

IGameWindowsOwner* CNonogramsPauseWindow::Owner() const
{
    return g_Owner;
}

CNonogramsWinWindow::~CNonogramsWinWindow() = default;

void CNonogramsWinWindow::Init()
{
    m_StarsImage = nullptr;
    Build(WIN_SCREEN);
    // Kept from Init: the choosers, children of the window while it shows, reuse small tags.
    m_StarsImage = dynamic_cast<ZEL::fulcrum::ui::CImageWidget*>(GetChildByTag(TAG_STARS_IMAGE, true));
    if (m_StarsImage == nullptr)
    {
        ZEL::LogError(std::string("Game window: no image with tag 999 in ") + WIN_SCREEN);
    }
}

// The base window's show runs first; the stars picture is skipped when Init found no image or no
// scene is owner.
void CNonogramsWinWindow::OnShow()
{
    CGameResultWindow::OnShow();
    if (m_StarsImage != nullptr && g_Owner != nullptr)
    {
        m_StarsImage->SetTexture(StarsPictureFor(g_Owner->GetStars()));
    }
}

IGameWindowsOwner* CNonogramsWinWindow::Owner() const
{
    return g_Owner;
}
