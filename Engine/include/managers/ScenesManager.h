#pragma once

#include "../Vector.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace ZEL
{
class CRenderState;
} // namespace ZEL

namespace ZEL::fulcrum::helpers
{
class CReplayHelper;
} // namespace ZEL::fulcrum::helpers

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
class CTextWidget;
class CCursorWidget;
} // namespace ZEL::fulcrum::ui

namespace ZEL::fulcrum::managers
{

// Connects the frame loop and the input to the widget tree: owns the root widget, holds the current scene
// under it, creates scenes by name, runs the frame steps, serves the developer keys and the deferred
// resource releases.
class CScenesManager
{
public:
    using SceneCreator = std::function<ui::CBaseWidget*()>;

    CScenesManager();
    virtual ~CScenesManager() = default;
    CScenesManager(const CScenesManager&) = delete;
    CScenesManager& operator=(const CScenesManager&) = delete;

    virtual ui::CCursorWidget* GetCursorWidget();
    // Only replaces the pointer.
    virtual void SetCursorWidget(ui::CCursorWidget* cursor);

    // The root widget and the hidden statistics overlay; once, before any scene exists.
    void Init();
    void RegisterScene(const std::string& name, SceneCreator creator);
    // Creates the named scene and makes it current; an unknown name keeps the current scene.
    void SwitchScene(const std::string& name);
    // The old scene is released after the frame; its resources one drawn frame later. The current scene
    // given again changes nothing.
    void SetScene(ui::CBaseWidget* scene);
    // Queues one release of unused resources for the next post-frame step; any thread.
    void RequestResourceRelease();

    void Update(float seconds);
    // The tree, inside the screen mask.
    void Draw(CRenderState& state);
    // The software cursor when the player has it on, last and over the whole window: the pointer stays in
    // sight on the bands beside the picture.
    void DrawCursor(CRenderState& state);
    // After the frame was presented: attaches and drops children, serves a reload and the release requests.
    void PostFrame();
    // The root's key-up, then the developer keys when "cheats" is set.
    void OnKeyUp(int key);

    // Also the input recorder's playback targets.
    void OnPointerMove(const Vector& position);
    void OnPointerDown(const Vector& position, int button);
    void OnPointerUp(const Vector& position, int button);

    ui::CBaseWidget* GetRoot() const { return m_Root; }
    ui::CTextWidget* GetStatisticsOverlay() const { return m_Overlay; }
    ui::CBaseWidget* GetCurrentScene() const { return m_CurrentScene; }
    helpers::CReplayHelper* GetReplayHelper() const { return m_Replay; }
    bool IsSceneRegistered(const std::string& name) const;
    bool IsReloadRequested() const { return m_ReloadRequested; }
    std::size_t GetReleaseRequestCount() const;
    int GetFramesPerSecond() const { return m_FramesPerSecond; }
    float GetAverageUpdate() const { return m_AverageUpdate; }
    float GetAverageDraw() const { return m_AverageDraw; }

private:
    void ServeReload();
    void ServeReleaseRequests();
    void UpdateStatistics();
    void RebuildOverlayText();
    void ToggleWindowSize();
    void ToggleCustomCursor();

    ui::CBaseWidget* m_Root = nullptr;
    ui::CTextWidget* m_Overlay = nullptr;
    ui::CBaseWidget* m_CurrentScene = nullptr;
    // Guarded by the engine mutex.
    std::deque<ui::CBaseWidget*> m_ReleaseRequests;
    int m_FramesPerSecond = 0;
    float m_SecondAccumulator = 0.0f;
    float m_UpdateTime = 0.0f;
    float m_UpdateCount = 0.0f;
    float m_DrawTime = 0.0f;
    float m_DrawCount = 0.0f;
    float m_AverageUpdate = 0.0f;
    float m_AverageDraw = 0.0f;
    int m_DrawnFrames = 0;
    float m_DrawStart = 0.0f;
    bool m_ReloadRequested = false;
    ui::CCursorWidget* m_Cursor = nullptr;
    helpers::CReplayHelper* m_Replay = nullptr;
    std::map<std::string, SceneCreator> m_Creators;
    // A scene added during a walk is attached by the post-frame step, which may put it above the overlay.
    bool m_OverlayToFront = false;
};

extern CScenesManager* g_ScenesManager;
// The manager the game's callbacks forward to.
extern CScenesManager* g_ActiveScenesManager;
// Creates and constructs g_ScenesManager on first use.
CScenesManager* GetScenesManager();

} // namespace ZEL::fulcrum::managers
