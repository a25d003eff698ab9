#pragma once

#include "shell/SharedWindow.h"
#include "ui/WidgetTypes.h"
#include "ui/WindowWidget.h"

// The list of the seven profile slots: a click on an entry makes that profile current, and the buttons add,
// rename and delete profiles. With no profile left it cannot be closed and asks for a new one. A shared
// window, persistent and never deleted; closing it applies the current profile's volumes and display mode.
class CPlayersWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    static constexpr int BUTTON_CLOSE = 100;
    static constexpr int BUTTON_ADD = 101;
    static constexpr int BUTTON_RENAME = 102;
    static constexpr int BUTTON_DELETE = 103;
    // Entry of slot i is FIRST_ENTRY + i; its name is its direct child with tag ENTRY_NAME.
    static constexpr int FIRST_ENTRY = 400;
    static constexpr int ENTRY_NAME = 0;
    static constexpr int ALPHA_CURRENT = 255;
    static constexpr int ALPHA_OTHER = 150;

    ~CPlayersWindow() override;
    // May run on the loading thread: it builds the list but opens nothing and leaves the cursor alone.
    void Init() override;
    // With no profile in use, the add-player window opens over the list.
    void OnShow() override;
    void OnHide() override;
    void OnHidden() override;

    // Rebuilds the entries and the buttons from the players manager; while the window is open it also
    // applies the cursor and, when no profile is left, opens the add-player window.
    void Refresh();

private:
    ZEL::fulcrum::ui::ReturnCodes SelectPlayer(ZEL::fulcrum::ui::CBaseWidget* entry,
                                               ZEL::fulcrum::ui::CBaseWidget_EventType type);
    void OnButton(int tag);
    void OpenAddPlayer(bool rename);
    void AskDelete();
    void ForceAddWhenEmpty();
    // The title scene hosts the add-player window and the delete question; without one, the scene this
    // window is shown in.
    ZEL::fulcrum::ui::CBaseWidget* GetHostScene() const;
};

extern CPlayersWindow* g_PlayersWindow;
// The Create idiom; the window becomes g_PlayersWindow.
inline constexpr auto& CreatePlayersWindow = CSharedWindow<g_PlayersWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetPlayersWindow = CSharedWindow<g_PlayersWindow>::Get;

// The current profile's cursor: its software cursor shown and the system one hidden, or the arrow.
void ApplyPlayerCursor();
