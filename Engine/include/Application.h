#pragma once

#include "Vector.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pugi
{
class xml_node;
}

namespace ZEL
{

class CConfig;
class CLog;
class CBitmapFont;
class CLocalization;
class CPlayersManager;
class CSoundManager;
class OpenAL_AudioInterfaceFactory;
class IOperatingSystem;
class COperatingSystem;
class ITimeManager;
class CTextureManager;
class IFileSystem;
class CFileSystem;
class CRender;
class CAppEnvironment;
class CInputState;
class CRenderState;
class CTextureAtlases;
class CResourcesMap;
class CResourceManager;
class CQuadMesh;

namespace platform
{
class TheoraVideoManager;
}

// Argument of the render-change broadcast: before (0) and after (1) the device is reset.
enum RenderChangeType
{
    RCT_BEFORE_RESET = 0,
    RCT_AFTER_RESET = 1,
};

// Argument of the focus-change broadcast.
enum FocusChangeType
{
    FCT_GAINED = 0,
    FCT_LOST = 1,
};

// Windows virtual-key codes, kept inside the engine whatever the platform.
enum EVirtualKey
{
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F5 = 116,
    VK_F6 = 117,
    VK_F7 = 118,
    VK_F10 = 121,
    VK_F12 = 123,
    VK_OEM_PLUS = 187,
    VK_OEM_MINUS = 189,
};

// The one application object: owns every engine manager, runs start-up and the frame loop, and reaches
// the game only through its twelve callbacks.
class CGameApplication
{
public:
    using VoidCallback = std::function<void()>;
    using IntCallback = std::function<void(int)>;
    using DrawCallback = std::function<void(CRenderState&)>;
    using RenderChangeCallback = std::function<void(RenderChangeType)>;
    using FocusChangeCallback = std::function<void(FocusChangeType)>;

    CGameApplication();
    virtual ~CGameApplication();
    CGameApplication(const CGameApplication&) = delete;
    CGameApplication& operator=(const CGameApplication&) = delete;

    virtual int GetDrawCallLimit() const { return m_DrawCallLimit; }
    virtual void SetDrawCallLimit(int limit) { m_DrawCallLimit = limit; }

    bool PreInit();
    bool Run();
    void LoadEngine();
    // Every "font" of the list into the font map. Both readers are defined with the descriptor reader
    // (BitmapFont.cpp).
    void LoadFonts(const std::string& path);
    // One "font" element of the list: its descriptor, stored under its name (replacing a font of that name).
    void LoadFont(const pugi::xml_node& element);
    void Update();
    void Draw();
    // The window lost its picture while paused: the frame on screen is shown again, with no update step.
    void Repaint();
    // Once: raises the quit flag, saves every profile, opens the survey link when asked for.
    void Quit();
    void SetFullscreen(bool on);

    // Forwarders of the window procedure.
    void OnMouseDown(int button);
    void OnMouseUp(int button);
    void OnMouseWheel(int steps);
    // F5, F6 and F7 set the draw-call limit, then the key-up callback runs for every key.
    void OnKeyUp(int virtualKey);
    void OnKeyDown(int virtualKey);
    void OnMouseMove();
    void OnFocusChange(FocusChangeType type);
    void OnRenderChange(RenderChangeType type);

    void SetInitCallback(VoidCallback cb) { m_OnInit = std::move(cb); }
    void SetUpdateCallback(VoidCallback cb) { m_OnUpdate = std::move(cb); }
    void SetDrawCallback(DrawCallback cb) { m_OnDraw = std::move(cb); }
    // Drawn after the draw callback with the screen mask lifted, over the whole window and its bands.
    void SetUnmaskedDrawCallback(DrawCallback cb) { m_OnUnmaskedDraw = std::move(cb); }
    void SetPostDrawCallback(VoidCallback cb) { m_OnPostDraw = std::move(cb); }
    void SetKeyDownCallback(IntCallback cb) { m_OnKeyDown = std::move(cb); }
    void SetKeyUpCallback(IntCallback cb) { m_OnKeyUp = std::move(cb); }
    void SetMouseMoveCallback(VoidCallback cb) { m_OnMouseMove = std::move(cb); }
    void SetMouseDownCallback(IntCallback cb) { m_OnMouseDown = std::move(cb); }
    void SetMouseUpCallback(IntCallback cb) { m_OnMouseUp = std::move(cb); }
    void SetRenderChangeCallback(RenderChangeCallback cb) { m_OnRenderChange = std::move(cb); }
    void SetFocusChangeCallback(FocusChangeCallback cb) { m_OnFocusChange = std::move(cb); }

    // Start-up paths (resource-relative).
    std::string m_FontsPath = "xml/fonts.xml";
    std::string m_StringsPath = "xml/strings.xml";
    std::string m_SoundsPath;
    std::string m_ConfigPath = "xml/config.xml";
    std::string m_AtlasesPath = "atlases";
    std::string m_EditionPath = "edition.xml";
    std::string m_EditionsFolder = "xml/editions";

    Vector m_FullscreenSize{1024.0f, 768.0f, 0.0f};
    Vector m_WindowSize{1024.0f, 768.0f, 0.0f};
    Vector m_DesignSize{1024.0f, 768.0f, 0.0f};
    Vector m_CurrentSize{1024.0f, 768.0f, 0.0f};

    bool IsFullscreen() const { return m_Fullscreen; }
    bool IsQuitting() const { return m_Quit; }
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }
    void SetFullscreenFlag(bool on) { m_Fullscreen = on; }

    // Seconds of the current update step, after clamping and speed-up.
    double GetFrameTime() const { return m_FrameTime; }
    double GetTotalTime() const { return m_TotalTime; }
    bool IsDrawDue() const { return m_DrawDue != 0.0f; }
    // Whole milliseconds until an update would open the draw gate; 0 when the next one would.
    int MsUntilDrawDue() const;
    int GetFramesThisSecond() const { return m_FramesThisSecond; }
    // Frames drawn since start (not reset each second).
    uint64_t GetDrawnFrames() const { return m_DrawnFrames; }

    CConfig& GetConfig() { return *m_Config; }
    CLog& GetLog() { return *m_Log; }
    std::map<std::string, CBitmapFont>& GetFonts();
    CLocalization& GetLocalization() { return *m_Localization; }
    CPlayersManager& GetPlayersManager() { return *m_PlayersManager; }
    CSoundManager& GetSoundManager() { return *m_SoundManager; }
    COperatingSystem& GetOS() { return *m_OS; }
    ITimeManager& GetTimeManager() { return *m_Timer; }
    CTextureManager& GetTextureManager() { return *m_TextureManager; }
    CFileSystem& GetFileSystem() { return *m_FileSystem; }
    CRender& GetRender() { return *m_Render; }
    CAppEnvironment& GetEnvironment() { return *m_Environment; }
    CInputState& GetInputState() { return *m_InputState; }
    CRenderState& GetRenderState() { return *m_RenderState; }
    CTextureAtlases& GetAtlases() { return *m_Atlases; }
    CResourcesMap& GetResourcesMap() { return *m_ResourcesMap; }
    CResourceManager& GetResourceManager() { return *m_ResourceManager; }
    // Null until the engine has loaded, and again once it has shut down.
    platform::TheoraVideoManager* GetVideoManager() { return m_VideoManager.get(); }

    // The video step of LoadEngine: the manager with its decoding thread, its messages discarded, and its
    // clips' sound on the sound manager. Tests start it alone.
    void StartVideo();

    // Tests drive the frame loop with a clock of their own.
    void SetTimeManager(std::unique_ptr<ITimeManager> timer);

private:
    // One frame, from the clear to the post-draw callback.
    void DrawFrame();

    std::unique_ptr<CConfig> m_Config;
    std::unique_ptr<CLog> m_Log;
    std::unique_ptr<std::map<std::string, CBitmapFont>> m_Fonts;
    std::unique_ptr<CLocalization> m_Localization;
    std::unique_ptr<CPlayersManager> m_PlayersManager;
    // Its clips give their sources back to the sound manager: it goes first.
    std::unique_ptr<platform::TheoraVideoManager> m_VideoManager;
    std::unique_ptr<OpenAL_AudioInterfaceFactory> m_VideoAudioFactory;
    std::unique_ptr<CSoundManager> m_SoundManager;
    std::unique_ptr<COperatingSystem> m_OS;
    std::unique_ptr<ITimeManager> m_Timer;
    std::unique_ptr<CTextureManager> m_TextureManager;
    std::unique_ptr<CFileSystem> m_FileSystem;
    std::unique_ptr<CRender> m_Render;
    std::unique_ptr<CAppEnvironment> m_Environment;
    std::unique_ptr<CInputState> m_InputState;
    std::unique_ptr<CRenderState> m_RenderState;
    std::unique_ptr<CTextureAtlases> m_Atlases;
    std::unique_ptr<CResourcesMap> m_ResourcesMap;
    std::unique_ptr<CResourceManager> m_ResourceManager;
    std::unique_ptr<CQuadMesh> m_MaskMesh;

    bool m_Fullscreen = false;
    bool m_Quit = false;
    bool m_Paused = false;
    double m_FrameTime = 0.0;
    double m_TotalTime = 0.0;

    double m_DrawAccumulator = 0.0;
    float m_DrawDue = 0.0f;
    int m_DrawCallLimit = -1;
    int m_FramesThisSecond = 0;
    float m_SecondAccumulator = 0.0f;
    uint64_t m_DrawnFrames = 0;

    VoidCallback m_OnInit;
    VoidCallback m_OnUpdate;
    DrawCallback m_OnDraw;
    DrawCallback m_OnUnmaskedDraw;
    VoidCallback m_OnPostDraw;
    IntCallback m_OnKeyDown;
    IntCallback m_OnKeyUp;
    VoidCallback m_OnMouseMove;
    IntCallback m_OnMouseDown;
    IntCallback m_OnMouseUp;
    IntCallback m_OnMouseWheel;
    RenderChangeCallback m_OnRenderChange;
    FocusChangeCallback m_OnFocusChange;
};

extern CGameApplication* g_Application;
extern std::mutex* g_EngineMutex;
// While set, mouse button events are dropped (the click that activates the window).
extern uint8_t g_SkipMouseButtons;

} // namespace ZEL
