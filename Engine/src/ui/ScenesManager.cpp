/*
 * Runs the scene layer: a root widget sized to the screen holds the current scene and a statistics
 * overlay, and a custom cursor is drawn apart from the root. Pointer events arrive through the
 * replay helper's callbacks, which record each one and pass it to the root. Update and Draw time
 * the root, and once a second of updates has gone by they fold the counts into averages that fill
 * the overlay. Scenes come from registered creators; switching destroys the old scene, and its
 * deletion by the widget registry releases unused resources. Reloads requested by developer keys
 * and queued release requests are served in PostFrame, touching shared data under the engine
 * mutex.
 */
#include "managers/ScenesManager.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "BasePlayer.h"
#include "BitmapFont.h"
#include "Config.h"
#include "InputState.h"
#include "Localization.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Render.h"
#include "RenderState.h"
#include "ReplayHelper.h"
#include "ResourceManager.h"
#include "ResourcesMap.h"
#include "TimeManager.h"
#include "platform/Platform.h"
#include "script/ScriptManager.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/TextWidget.h"

#include <locale>
#include <mutex>
#include <sstream>
#include <utility>

namespace ZEL::fulcrum::managers
{

// Set once by GetScenesManager.
CScenesManager* g_ScenesManager = nullptr;
CScenesManager* g_ActiveScenesManager = nullptr;

namespace
{

// Six %s slots, filled left to right by RebuildOverlayText. Until the first rebuild the overlay
// shows this template itself.
constexpr const wchar_t* OVERLAY_TEMPLATE =
    L"Draw Calls: %s\nPoly Count: %s\nFPS: %s\nMemory: %smb\nUpdate: %s\nDraw: %s";
constexpr float OVERLAY_SCALE = 0.75f;
constexpr const char* CONFIG_PATH = "xml/config.xml";

// Virtual-key codes of the developer keys.
constexpr int KEY_C = 67;
constexpr int KEY_F = 70;
constexpr int KEY_K = 75;
constexpr int KEY_L = 76;
constexpr int KEY_R = 82;
constexpr int KEY_V = 86;
// The key left of 1 on a US keyboard (grave).
constexpr int KEY_GRAVE = 192;

constexpr float NARROW_WINDOW_WIDTH = 1024.0f;
constexpr float WIDE_WINDOW_WIDTH = 1366.0f;
constexpr float WINDOW_HEIGHT = 768.0f;

// An unlocked lock when there is no engine mutex (tests that build no game).
std::unique_lock<std::mutex> LockEngine()
{
    if (g_EngineMutex == nullptr)
    {
        // A default lock owns no mutex, so releasing it does nothing.
        return {};
    }
    return std::unique_lock<std::mutex>(*g_EngineMutex);
}

// The loading thread asks the cache for resources under the engine mutex; releasing under it too keeps
// the two apart. Never called with the mutex already held.
void ReleaseUnusedLocked()
{
    if (g_Application == nullptr)
    {
        return;
    }
    std::unique_lock<std::mutex> lock = LockEngine();
    g_Application->GetResourceManager().ReleaseUnused();
}

double ClockMs()
{
    // Milliseconds; the update and draw timings below stay in these units.
    return g_Application->GetTimeManager().GetTimeMs();
}

Vector MousePosition()
{
    const CInputState& input = g_Application->GetInputState();
    return Vector(input.GetMouseX(), input.GetMouseY(), 0.0f);
}

bool CheatsOn()
{
    // Starts false, which is the answer whenever the config leaves it untouched.
    bool cheats = false;
    g_Application->GetConfig().GetBool("cheats", &cheats);
    return cheats;
}

bool CustomCursorOn()
{
    const CBasePlayer* player = g_Application->GetPlayersManager().GetCurrentPlayer();
    // No current player means no custom cursor.
    return player != nullptr && player->m_CustomCursor;
}

template <class T> std::wstring ToWide(T value)
{
    // Default stream formatting (six significant digits for floats), without any grouping locale.
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

void ReplaceFirst(std::wstring& text, const std::wstring& value)
{
    // Replaces only the leftmost "%s", so successive calls fill the slots in order. Once no slot
    // is left, further calls change nothing.
    const std::wstring::size_type at = text.find(L"%s");
    if (at != std::wstring::npos)
    {
        text.replace(at, 2, value);
    }
}

const CBitmapFont& EmptyFont()
{
    // A static, so the returned reference outlives the call when no fonts are loaded.
    static const CBitmapFont font;
    return font;
}

// Both the root and each scene made current get updates, touch and key input.
void MakeInteractive(ui::CBaseWidget* widget)
{
    widget->SetUpdatable(true);
    widget->SetCatchTouch(true);
    widget->SetKeyInput(true);
}

} // namespace

CScenesManager::CScenesManager()
    : m_Cursor(ui::CreateCursorWidget()), m_Replay(helpers::CReplayHelper::GetInstance())
{
    m_Cursor->SetHotSpot(ui::HS_UL);
    m_Replay->SetMoveCallback([this](const Vector& position) { OnPointerMove(position); });
    m_Replay->SetButtonDownCallback([this](const Vector& position, int button)
                                    { OnPointerDown(position, button); });
    m_Replay->SetButtonUpCallback([this](const Vector& position, int button)
                                  { OnPointerUp(position, button); });
}

ui::CCursorWidget* CScenesManager::GetCursorWidget()
{
    return m_Cursor;
}

void CScenesManager::SetCursorWidget(ui::CCursorWidget* cursor)
{
    m_Cursor = cursor;
}

void CScenesManager::Init()
{
    // Only the first call builds the root and the overlay.
    if (m_Root != nullptr)
    {
        return;
    }
    m_Root = ui::CreateBaseWidget();
    m_Root->SetHotSpot(ui::HS_MID);
    m_Root->SetSize(g_Application->GetEnvironment().GetScreenSize());
    m_Root->UpdateTransform();
    MakeInteractive(m_Root);

    std::map<std::string, CBitmapFont>& fonts = g_Application->GetFonts();
    // With fonts loaded, the overlay uses the first font in the map's name order; otherwise it
    // uses an empty font.
    const CBitmapFont& font = fonts.empty() ? EmptyFont() : fonts.begin()->second;
    m_Overlay = ui::CreateTextWidget();
    m_Overlay->SetFontAndText(font, OVERLAY_TEMPLATE);
    m_Overlay->SetVisible(false);
    m_Overlay->SetAnchor(ui::HS_UL);
    m_Overlay->SetHotSpot(ui::HS_UL);
    m_Overlay->SetScaleOne(OVERLAY_SCALE);
    m_Root->AddChild(m_Overlay);
}

void CScenesManager::RegisterScene(const std::string& name, SceneCreator creator)
{
    // A second registration under the same name replaces the earlier creator.
    m_Creators[name] = std::move(creator);
}

bool CScenesManager::IsSceneRegistered(const std::string& name) const
{
    const auto it = m_Creators.find(name);
    // An empty creator counts as unregistered, both here and in SwitchScene.
    return it != m_Creators.end() && static_cast<bool>(it->second);
}

void CScenesManager::SwitchScene(const std::string& name)
{
    const auto it = m_Creators.find(name);
    if (it == m_Creators.end() || !it->second)
    {
        ConsolePrint(CONSOLE_RED, "ERROR: Scene not registered: " + name);
        return;
    }
    // The new scene is built while the old one still exists.
    ui::CBaseWidget* scene = it->second();
    // A creator that returns null leaves the current scene in place.
    if (scene != nullptr)
    {
        SetScene(scene);
    }
}

void CScenesManager::SetScene(ui::CBaseWidget* scene)
{
    // Releasing the current scene and adding it again would leave it current after the registry deleted it.
    if (scene == m_CurrentScene)
    {
        return;
    }
    if (m_CurrentScene != nullptr)
    {
        if (m_Root != nullptr)
        {
            m_Root->RemoveChild(m_CurrentScene);
        }
        m_CurrentScene->Destroy();
        // Runs when the registry deletes the scene: what only it held is then unused.
        m_CurrentScene->SetDestroyCallback([]() { ReleaseUnusedLocked(); });
    }

    m_CurrentScene = scene;
    // Passing null only detaches the old scene, leaving the root without one.
    if (scene == nullptr)
    {
        return;
    }
    MakeInteractive(scene);
    if (m_Root != nullptr)
    {
        m_Root->AddChild(scene);
    }
    if (g_ScriptManager != nullptr)
    {
        g_ScriptManager->PublishScene(scene);
    }
    if (m_Overlay != nullptr)
    {
        m_Overlay->BringToFront();
        // The flag makes PostFrame raise the overlay again after pending widget changes are
        // processed.
        m_OverlayToFront = true;
    }
}

void CScenesManager::RequestResourceRelease()
{
    std::unique_lock<std::mutex> lock = LockEngine();
    // A null entry means "release unused resources". It is pushed under the engine mutex, the same
    // lock ServeReleaseRequests drains under.
    m_ReleaseRequests.push_back(nullptr);
}

std::size_t CScenesManager::GetReleaseRequestCount() const
{
    std::unique_lock<std::mutex> lock = LockEngine();
    return m_ReleaseRequests.size();
}

void CScenesManager::Update(float seconds)
{
    // The replay helper runs ahead of the timed part, so its time is not counted in the update
    // average.
    m_Replay->Update(seconds);

    const double start = ClockMs();
    if (m_Root != nullptr)
    {
        m_Root->Update(seconds);
    }
    // The statistics window is one second of update time, not of wall-clock time.
    m_SecondAccumulator += seconds;
    m_UpdateCount += 1.0f;
    if (m_SecondAccumulator >= 1.0f)
    {
        UpdateStatistics();
    }
    // This is added after UpdateStatistics resets the sum, so the update that closes a second
    // counts toward the next one.
    m_UpdateTime += static_cast<float>(ClockMs() - start);
}

void CScenesManager::UpdateStatistics()
{
    // The averages are taken before the counters start again; a second without a draw shows 0.
    m_FramesPerSecond = m_DrawnFrames;
    m_AverageUpdate = m_UpdateCount > 0.0f ? m_UpdateTime / m_UpdateCount : 0.0f;
    m_AverageDraw = m_DrawCount > 0.0f ? m_DrawTime / m_DrawCount : 0.0f;
    m_SecondAccumulator = 0.0f;
    m_UpdateCount = 0.0f;
    m_DrawnFrames = 0;
    m_UpdateTime = 0.0f;
    m_DrawTime = 0.0f;
    m_DrawCount = 0.0f;

    // A hidden overlay is not rebuilt, so once shown it keeps its old text until the next second
    // closes.
    if (m_Overlay != nullptr && m_Overlay->IsVisible())
    {
        RebuildOverlayText();
    }
}

void CScenesManager::RebuildOverlayText()
{
    const CRender& render = g_Application->GetRender();
    std::wstring text = OVERLAY_TEMPLATE;
    ReplaceFirst(text, ToWide(render.GetDrawCalls()));
    ReplaceFirst(text, ToWide(render.GetTriangles()));
    ReplaceFirst(text, ToWide(m_FramesPerSecond));
    // Shifting by 20 gives whole mebibytes: 3,221,225,472 bytes show as 3072.
    ReplaceFirst(text, ToWide(platform::ResidentBytes() >> 20));
    ReplaceFirst(text, ToWide(m_AverageUpdate));
    ReplaceFirst(text, ToWide(m_AverageDraw));
    m_Overlay->SetText(text);
}

void CScenesManager::Draw(CRenderState& state)
{
    // m_DrawnFrames feeds the FPS figure, while m_DrawCount, counted the same way, divides the
    // draw time.
    ++m_DrawnFrames;
    const double start = ClockMs();
    m_DrawStart = static_cast<float>(start);

    if (m_Root != nullptr)
    {
        m_Root->Render(state);
    }

    m_DrawCount += 1.0f;
    m_DrawTime += static_cast<float>(ClockMs() - start);
}

void CScenesManager::DrawCursor(CRenderState& state)
{
    // The cursor is drawn only while the current player has the custom cursor on, and it follows
    // the mouse every frame.
    if (m_Cursor == nullptr || !CustomCursorOn())
    {
        return;
    }
    // The cursor is in screen units, whatever was left on the matrix stack.
    state.Reset();
    m_Cursor->SetPosition(MousePosition());
    m_Cursor->Render(state);
}

void CScenesManager::PostFrame()
{
    if (m_Root != nullptr)
    {
        m_Root->ProcessPending();
        if (m_OverlayToFront && m_Overlay != nullptr)
        {
            // A scene attached just now may carry a layer above the overlay's.
            m_Overlay->BringToFront();
        }
    }
    // Cleared even without a root, so the raise never carries over to a later frame.
    m_OverlayToFront = false;

    // A reload requested by a key is done here, after the frame, not inside key handling.
    if (m_ReloadRequested)
    {
        ServeReload();
    }
    ServeReleaseRequests();
}

void CScenesManager::ServeReload()
{
    // Cleared first, so with no current scene the request is simply dropped.
    m_ReloadRequested = false;
    if (m_CurrentScene == nullptr)
    {
        return;
    }
    CGameApplication& app = *g_Application;
    // The steps are: release what is unused, reload config and strings under the mutex, empty the
    // scene, release what its children held, then let the scene build itself anew.
    ReleaseUnusedLocked();
    {
        // The preloader's loading thread reads both while it builds windows, always under the engine mutex.
        std::unique_lock<std::mutex> lock = LockEngine();
        app.GetConfig().Load(app.GetResourcesMap().Resolve(CONFIG_PATH));
        app.GetLocalization().Load(app.m_StringsPath);
    }
    m_CurrentScene->RemoveAllChildren();
    ReleaseUnusedLocked();
    m_CurrentScene->Init();
    m_CurrentScene->OnReload();
    // The scene gets update, touch and key input again after its Init and OnReload.
    MakeInteractive(m_CurrentScene);
}

void CScenesManager::ServeReleaseRequests()
{
    // The lock is held for the whole drain, so the release calls the resource manager directly:
    // ReleaseUnusedLocked would lock the same non-recursive std::mutex a second time.
    std::unique_lock<std::mutex> lock = LockEngine();
    while (!m_ReleaseRequests.empty())
    {
        const ui::CBaseWidget* entry = m_ReleaseRequests.front();
        m_ReleaseRequests.pop_front();
        // Any non-null entry is dropped without action.
        if (entry == nullptr && g_Application != nullptr)
        {
            g_Application->GetResourceManager().ReleaseUnused();
        }
    }
}

void CScenesManager::OnKeyUp(int key)
{
    if (m_Root != nullptr)
    {
        // The root sees every key release, whatever the developer keys do.
        m_Root->OnKeyUp(key);
    }
    // Developer keys, including the overlay toggle, work only with "cheats" set in the config.
    if (!CheatsOn())
    {
        return;
    }

    CGameApplication& app = *g_Application;
    if (app.GetInputState().IsKeyDown(VK_SHIFT))
    {
        switch (key)
        {
        case KEY_R:
            if (m_CurrentScene != nullptr)
            {
                // Only marks the request; PostFrame serves it.
                m_ReloadRequested = true;
            }
            break;
        case KEY_L:
            app.GetResourceManager().DumpStatistics();
            break;
        case KEY_F:
            app.GetResourceManager().ForgetAll();
            break;
        case KEY_C:
            // Console lines already go to the terminal the game was started from.
            app.GetLog().Info("No console to open: the console output goes to the terminal");
            break;
        case KEY_V:
            ToggleWindowSize();
            break;
        case KEY_K:
            ToggleCustomCursor();
            break;
        default:
            break;
        }
    }
    // The grave key toggles the overlay with or without shift.
    if (key == KEY_GRAVE && m_Overlay != nullptr)
    {
        m_Overlay->SetVisible(!m_Overlay->IsVisible());
    }
}

void CScenesManager::ToggleWindowSize()
{
    CGameApplication& app = *g_Application;
    // Alternates between the narrow and wide widths; any other width goes to the narrow one. The
    // height is always 768 and the window is made windowed.
    const float width = app.m_WindowSize.x == NARROW_WINDOW_WIDTH ? WIDE_WINDOW_WIDTH : NARROW_WINDOW_WIDTH;
    app.m_WindowSize = Vector(width, WINDOW_HEIGHT, 0.0f);
    app.SetFullscreen(false);
}

void CScenesManager::ToggleCustomCursor()
{
    CBasePlayer* player = g_Application->GetPlayersManager().GetCurrentPlayer();
    if (player == nullptr)
    {
        return;
    }
    // Flips the current player's setting; with no player nothing changes.
    player->m_CustomCursor = !player->m_CustomCursor;
    if (player->m_CustomCursor)
    {
        g_Application->GetOS().GetPlatformWindow().ShowCursor(false);
    }
    else
    {
        SetArrowCursor();
    }
    if (m_Cursor != nullptr)
    {
        m_Cursor->SetVisible(player->m_CustomCursor);
        // Snaps the cursor to the mouse so it does not appear at a stale position.
        m_Cursor->SetPosition(MousePosition());
    }
}

void CScenesManager::OnPointerMove(const Vector& position)
{
    // Each event is recorded before it is dispatched.
    m_Replay->RecordMove(position);
    if (m_Root != nullptr)
    {
        m_Root->OnMouseMove(position);
    }
}

void CScenesManager::OnPointerDown(const Vector& position, int button)
{
    m_Replay->RecordButtonDown(position, button);
    if (m_Root != nullptr)
    {
        m_Root->OnMouseDown(position, button);
    }
}

void CScenesManager::OnPointerUp(const Vector& position, int button)
{
    m_Replay->RecordButtonUp(position, button);
    if (m_Root != nullptr)
    {
        m_Root->OnMouseUp(position, button);
    }
}

CScenesManager* GetScenesManager()
{
    // The widget registry may be the first to ask; the manager is created once whichever thread asks.
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    if (g_ScenesManager == nullptr)
    {
        g_ScenesManager = new CScenesManager();
    }
    return g_ScenesManager;
}

} // namespace ZEL::fulcrum::managers
