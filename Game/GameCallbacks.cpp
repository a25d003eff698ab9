/*
 * Connects the application's callback table to the scenes manager. OnGameInit creates the script
 * manager, registers the scene creators, initializes the manager, sets up its cursor and
 * statistics overlay, and switches to the scene named by the start_scene config entry. The frame,
 * input and display callbacks forward to g_ActiveScenesManager or its root and do nothing until
 * init has set it. OnGamePostDraw is the exception: it always flushes the widget registry's
 * pending deletions.
 */
#include "GameCallbacks.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "BitmapFont.h"
#include "Config.h"
#include "InputState.h"
#include "RenderState.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/editor/SceneMahjongEditor.h"
#include "nonograms/SceneNonograms.h"
#include "managers/ScenesManager.h"
#include "script/ScriptManager.h"
#include "shell/LevelStart.h"
#include "shell/ScenePreloader.h"
#include "shell/SceneSplash.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetRegistry.h"

#include <map>
#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::managers::CScenesManager;
using ZEL::fulcrum::managers::g_ActiveScenesManager;
using ZEL::fulcrum::managers::GetScenesManager;
using ZEL::fulcrum::ui::CBaseWidget;

namespace
{

constexpr const char* CURSOR_IMAGE = "images/cursor.png";
constexpr float CURSOR_SCALE = 0.75f;
constexpr const char* OVERLAY_FONT = "text";

// Null until the game-init callback has built the scenes manager and its root.
CBaseWidget* Root()
{
    return g_ActiveScenesManager != nullptr ? g_ActiveScenesManager->GetRoot() : nullptr;
}

ZEL::Vector PointerPosition()
{
    const ZEL::CInputState& input = g_Application->GetInputState();
    return ZEL::Vector(input.GetMouseX(), input.GetMouseY(), 0.0f);
}

const ZEL::CBitmapFont& FontNamed(const std::string& name)
{
    // A missing font is an empty record, as the font table gives for an unknown name.
    static const ZEL::CBitmapFont empty;
    const std::map<std::string, ZEL::CBitmapFont>& fonts = g_Application->GetFonts();
    const auto it = fonts.find(name);
    // Because the empty font is static, the returned reference stays valid for the whole run even
    // for an unknown name.
    return it != fonts.end() ? it->second : empty;
}

} // namespace

void OnGameInit()
{
    // First: every scene change publishes the new scene to scripts.
    if (ZEL::g_ScriptManager == nullptr)
    {
        ZEL::g_ScriptManager = new ZEL::CScriptManager();
        ZEL::g_ScriptManager->Init();
    }

    CScenesManager* manager = GetScenesManager();
    // This becomes the active manager, and each callback below checks the pointer before use.
    g_ActiveScenesManager = manager;

    // The scene creators, in this order: "splash", "preloader", "title", "mahjong", "editor", "nonograms".
    // Each is registered here when its scene class exists.
    manager->RegisterScene("splash", []() -> CBaseWidget* { return CreateSceneSplash(); });
    manager->RegisterScene("preloader", []() -> CBaseWidget* { return CreateScenePreloader(); });
    manager->RegisterScene("title", []() -> CBaseWidget* { return CreateSceneTitle(); });
    manager->RegisterScene("mahjong", []() -> CBaseWidget* { return CreateSceneMahjong(); });
    // Each level-start handler is registered under the same name as its scene, right after that
    // scene.
    RegisterLevelStart("mahjong", MahjongLevelStart());
    manager->RegisterScene("editor", []() -> CBaseWidget* { return CreateSceneMahjongEditor(); });
    manager->RegisterScene("nonograms", []() -> CBaseWidget* { return CreateSceneNonograms(); });
    RegisterLevelStart("nonograms", NonogramsLevelStart());

    // Init runs after every scene is registered and before the cursor and overlay are read; either
    // may be null, and is then left alone.
    manager->Init();
    if (ZEL::fulcrum::ui::CCursorWidget* cursor = manager->GetCursorWidget())
    {
        cursor->SetTexture(CURSOR_IMAGE);
        cursor->SetScaleOne(CURSOR_SCALE);
    }
    if (ZEL::fulcrum::ui::CTextWidget* overlay = manager->GetStatisticsOverlay())
    {
        overlay->SetFont(FontNamed(OVERLAY_FONT));
    }
    ZEL::fulcrum::ui::GetWidgetFactory();

    std::string startScene;
    g_Application->GetConfig().GetString("start_scene", &startScene);
    manager->SwitchScene(startScene);
}

void OnGameUpdate()
{
    if (g_ActiveScenesManager == nullptr)
    {
        return;
    }
    g_ActiveScenesManager->Update(static_cast<float>(g_Application->GetFrameTime()));
}

void OnGameDraw(ZEL::CRenderState& state)
{
    if (g_ActiveScenesManager == nullptr)
    {
        return;
    }
    g_ActiveScenesManager->Draw(state);
}

void OnGameDrawCursor(ZEL::CRenderState& state)
{
    if (g_ActiveScenesManager != nullptr)
    {
        g_ActiveScenesManager->DrawCursor(state);
    }
}

void OnGamePostDraw()
{
    if (g_ActiveScenesManager != nullptr)
    {
        g_ActiveScenesManager->PostFrame();
    }
    // Also before game init: frames drawn while the engine loads may have released widgets.
    ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
}

void OnGameKeyDown(int key)
{
    // Key down goes straight to the root widget, while key up goes through the manager; Root is
    // null before init and also when the manager has no root.
    if (CBaseWidget* root = Root())
    {
        root->OnKeyDown(key);
    }
}

void OnGameKeyUp(int key)
{
    if (g_ActiveScenesManager == nullptr)
    {
        return;
    }
    g_ActiveScenesManager->OnKeyUp(key);
}

void OnGameMouseMove()
{
    if (g_ActiveScenesManager == nullptr)
    {
        return;
    }
    // The recorder first, then the root.
    g_ActiveScenesManager->OnPointerMove(PointerPosition());
}

void OnGameMouseDown(int button)
{
    if (g_ActiveScenesManager == nullptr)
    {
        return;
    }
    g_ActiveScenesManager->OnPointerDown(PointerPosition(), button);
}

void OnGameMouseUp(int button)
{
    if (g_ActiveScenesManager == nullptr)
    {
        return;
    }
    g_ActiveScenesManager->OnPointerUp(PointerPosition(), button);
}

void OnGameRenderChange(ZEL::RenderChangeType type)
{
    CBaseWidget* root = Root();
    if (root == nullptr)
    {
        return;
    }
    // The root is resized only for RCT_AFTER_RESET and before the change is passed down; other
    // change types pass through with no resize.
    if (type == ZEL::RCT_AFTER_RESET)
    {
        // The layout broadcast that follows places every scene against the new visible size.
        root->SetSize(g_Application->GetEnvironment().GetScreenSize());
    }
    root->OnRenderChange(type);
}

void OnGameFocusChange(ZEL::FocusChangeType type)
{
    if (CBaseWidget* root = Root())
    {
        root->OnFocusChange(type);
    }
}

void SetGameCallbacks(ZEL::CGameApplication& app)
{
    // All twelve callbacks are set here; the cursor is drawn through the unmasked draw callback,
    // separately from the scene draw.
    app.SetInitCallback(OnGameInit);
    app.SetMouseMoveCallback(OnGameMouseMove);
    app.SetMouseUpCallback(OnGameMouseUp);
    app.SetMouseDownCallback(OnGameMouseDown);
    app.SetKeyUpCallback(OnGameKeyUp);
    app.SetKeyDownCallback(OnGameKeyDown);
    app.SetRenderChangeCallback(OnGameRenderChange);
    app.SetFocusChangeCallback(OnGameFocusChange);
    app.SetUpdateCallback(OnGameUpdate);
    app.SetDrawCallback(OnGameDraw);
    app.SetUnmaskedDrawCallback(OnGameDrawCursor);
    app.SetPostDrawCallback(OnGamePostDraw);
}
