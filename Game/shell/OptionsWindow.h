#pragma once

#include "shell/SharedWindow.h"
#include "ui/WidgetTypes.h"
#include "ui/WindowWidget.h"

#include <vector>

// The options: music and sound volume, full screen, the software cursor and the mahjong tile set of the
// current profile, and the way to the credits, which it hosts. A shared window, persistent and never
// deleted, hosted by the title scene and the pause windows. The tile set is saved at once, everything else
// when the window closes.
class COptionsWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    static constexpr int BUTTON_CLOSE = 100;
    static constexpr int BUTTON_CREDITS = 101;
    static constexpr int SLIDER_MUSIC = 200;
    static constexpr int SLIDER_SOUND = 201;
    static constexpr int CHECK_CURSOR = 300;
    static constexpr int CHECK_FULLSCREEN = 301;
    // Its children are the tile-set buttons; each one's tag is its tile-set number.
    static constexpr int TILE_SETS = 400;
    static constexpr int ALPHA_CURRENT = 255;
    static constexpr int ALPHA_OTHER = 120;

    ~COptionsWindow() override;
    // May run on the loading thread: it wires the screen but plays nothing and leaves the cursor alone.
    void Init() override;
    // After a device reset the full-screen box shows the mode the application is really in; nothing else.
    void OnRenderChange(ZEL::RenderChangeType type) override;
    // While open, a change of the application's mode shows in the full-screen box, whichever way it came.
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;
    // The controls show the profile, without telling their listeners.
    void OnShow() override;
    void OnHidden() override;

    // The profile's flag, the system cursor and the software cursor together.
    void SetCustomCursor(bool on);
    // The current tile set opaque, the others faded.
    void RefreshTileSets();
    const std::vector<ZEL::fulcrum::ui::CBaseWidget*>& GetTileSetButtons() const { return m_TileSetButtons; }

private:
    ZEL::fulcrum::ui::ReturnCodes OnTileSetButton(ZEL::fulcrum::ui::CBaseWidget* button,
                                                  ZEL::fulcrum::ui::CBaseWidget_EventType type);
    void OpenCredits();
    // The full-screen box shows the mode the application is in.
    void ShowDisplayMode();
    // The widget with the tag when it is a T; with report, a missing or mistyped one gives an error line.
    template <class T> T* Find(int tag, const char* kind, bool report) const;
    void WireControls();

    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_TileSetButtons;
    // The application's mode when the box last took it: a change from it is what Update waits for.
    bool m_ShownFullscreen = false;
};

extern COptionsWindow* g_OptionsWindow;
// The Create idiom; the window becomes g_OptionsWindow.
inline constexpr auto& CreateOptionsWindow = CSharedWindow<g_OptionsWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetOptionsWindow = CSharedWindow<g_OptionsWindow>::Get;
