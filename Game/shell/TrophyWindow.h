#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <string>

// The popup that announces a trophy the moment it is earned; a shared window, persistent and never
// deleted. The profiles fill it, place it on the current scene and queue the trophies that wait for it.
// Seam: its screen file (picture, title and description texts, close button) comes with the trophy list;
// until then it keeps the texts it would show and is closed by Esc or Hide only.
class CTrophyWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    void Init() override;
    // The popup leaves its parent, then the next queued trophy of the current profile is shown.
    void OnHidden() override;

    // The texts of the trophy's "_title" and "_description" keys.
    void SetTrophy(const std::string& id);

    const std::string& GetTrophyId() const { return m_TrophyId; }
    const std::wstring& GetTitle() const { return m_Title; }
    const std::wstring& GetDescription() const { return m_Description; }

private:
    std::string m_TrophyId;
    std::wstring m_Title;
    std::wstring m_Description;
};

// Null until the popup is first needed.
extern CTrophyWindow* g_TrophyWindow;
// Creates g_TrophyWindow on first use and returns it.
inline constexpr auto& CreateTrophyWindow = CSharedWindow<g_TrophyWindow>::Get;
