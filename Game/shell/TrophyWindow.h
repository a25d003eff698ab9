#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <string>

namespace ZEL::fulcrum::ui
{
class CTextWidget;
}

// The popup that announces a trophy the moment it is earned; a shared window, persistent and never
// deleted, not modal, so that a level goes on beneath it. The profiles fill it, place it on the current
// scene and queue the trophies that wait for it.
//
// Screen tags: 100 close, 200 the picture, 400 the title, 401 the description.
class CTrophyWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    static constexpr int BUTTON_CLOSE = 100;
    static constexpr int PICTURE = 200;
    static constexpr int TITLE = 400;
    static constexpr int DESCRIPTION = 401;
    static constexpr const char* SCREEN_FILE = "xml/screens/common/trophy.xml";

    ~CTrophyWindow() override;
    void Init() override;
    // The popup leaves its parent, then the next queued trophy of the current profile is shown.
    void OnHidden() override;

    // The texts of the trophy's "_title" and "_description" keys.
    void SetTrophy(const std::string& id);
    // On top of the host's children, above everything else on it. A host that lets the popup go (a scene
    // switch destroys the old scene, a reload rebuilds it) hands it to the current scene while it is open,
    // or finishes its closing there, so that the queue goes on.
    void PlaceOn(ZEL::fulcrum::ui::CBaseWidget* host);

    const std::string& GetTrophyId() const { return m_TrophyId; }
    const std::wstring& GetTitle() const { return m_Title; }
    const std::wstring& GetDescription() const { return m_Description; }

private:
    // A hidden child of the host whose deletion tells the popup that the host let it go.
    void WatchHost(ZEL::fulcrum::ui::CBaseWidget* host);
    void ForgetHost();
    void OnHostLost(const ZEL::fulcrum::ui::CBaseWidget* watch);
    // Closed without its animation, where there is nothing to show it on.
    void CloseAtOnce();

    ZEL::fulcrum::ui::CTextWidget* m_TitleText = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_DescriptionText = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_Picture = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_HostWatch = nullptr;
    std::string m_TrophyId;
    std::wstring m_Title;
    std::wstring m_Description;
};

// Null until the popup is first needed.
extern CTrophyWindow* g_TrophyWindow;
// The Create idiom; the window becomes g_TrophyWindow.
inline constexpr auto& CreateTrophyWindow = CSharedWindow<g_TrophyWindow>::Create;
// Creates the popup on first use.
inline constexpr auto& GetTrophyWindow = CSharedWindow<g_TrophyWindow>::Get;
