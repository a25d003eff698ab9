/*
 * Owns the engine's subsystems and drives a run. PreInit finds resources and loads the map,
 * configuration, log and strings. Run fits the screen, creates the window, timer and renderer,
 * loads fonts, atlases, sounds, video and players, then hands control to the OS loop. On each
 * turn, Update clamps the frame time and marks whether a draw is due, and Draw renders through
 * DrawFrame's masked, unmasked and post-draw callbacks. Input, focus and render events are passed
 * to optional game callbacks.
 */
#include "Application.h"

#include "AppEnvironment.h"
#include "BitmapFont.h"
#include "Config.h"
#include "FileSystem.h"
#include "InputState.h"
#include "Localization.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "QuadMesh.h"
#include "Random.h"
#include "Render.h"
#include "RenderState.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "ResourcesMap.h"
#include "SinTable.h"
#include "SoundManager.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "TimeManager.h"
#include "OpenAL_AudioInterface.h"
#include "platform/TheoraVideo.h"
#include "platform/Platform.h"

#include <cmath>

namespace ZEL
{

CGameApplication* g_Application = nullptr;
std::mutex* g_EngineMutex = nullptr;
uint8_t g_SkipMouseButtons = 0;

namespace
{
// The longest frame time an update may see, so that a stall does not make the game jump.
constexpr double MAX_FRAME_TIME = static_cast<double>(0.04f);
// A frame is drawn once this much time has gathered since the last one.
constexpr double DRAW_INTERVAL = 0.016;
// Draw refuses once m_FramesThisSecond exceeds this. The counter is reset to 1 each second, so the
// values 1 through 60 give 60 draws before 61 blocks.
constexpr int MAX_FRAMES_PER_SECOND = 60;
// Applied after the clamp, so a held cheat key can give an update up to 0.04 × 10 = 0.4 seconds.
constexpr float CHEAT_SPEED_UP = 10.0f;
} // namespace

// Every subsystem exists from construction on; only the video manager and its audio factory wait
// for StartVideo.
CGameApplication::CGameApplication()
    : m_Config(std::make_unique<CConfig>()), m_Log(std::make_unique<CLog>()),
      m_Fonts(std::make_unique<std::map<std::string, CBitmapFont>>()),
      m_Localization(std::make_unique<CLocalization>()),
      m_PlayersManager(std::make_unique<CPlayersManager>()),
      m_SoundManager(std::make_unique<CSoundManager>()), m_OS(std::make_unique<COperatingSystem>()),
      m_Timer(std::make_unique<CTimeManager>()), m_TextureManager(std::make_unique<CTextureManager>()),
      m_FileSystem(std::make_unique<CFileSystem>()), m_Render(std::make_unique<CRender>()),
      m_Environment(std::make_unique<CAppEnvironment>()), m_InputState(std::make_unique<CInputState>()),
      m_RenderState(std::make_unique<CRenderState>()), m_Atlases(std::make_unique<CTextureAtlases>()),
      m_ResourcesMap(std::make_unique<CResourcesMap>()),
      m_ResourceManager(std::make_unique<CResourceManager>()), m_MaskMesh(std::make_unique<CQuadMesh>())
{
}

CGameApplication::~CGameApplication()
{
    // The clips' sound sources belong to the sound manager's pool.
    m_VideoManager.reset();
    // The sound manager's focus thread asks the window about focus: it ends before the window goes.
    m_SoundManager->Shutdown();
}

std::map<std::string, CBitmapFont>& CGameApplication::GetFonts()
{
    return *m_Fonts;
}

// Run calls Init on whatever timer is held then, so a replacement must come before Run.
void CGameApplication::SetTimeManager(std::unique_ptr<ITimeManager> timer)
{
    m_Timer = std::move(timer);
}

// The sine table is filled before anything reads it. The configuration path resolves through the
// resources map, so the map loads first. False only when no resource folder is found.
bool CGameApplication::PreInit()
{
    FillSinTable();
    if (!m_Environment->Init())
    {
        return false;
    }
    m_ResourcesMap->Load(m_EditionPath, m_EditionsFolder);
    m_FileSystem->OpenPack();
    m_Config->Load(m_ResourcesMap->Resolve(m_ConfigPath));
    bool useLog = false;
    m_Config->GetBool("use_log", &useLog);
    if (useLog)
    {
        m_Log->Open("log.html");
    }
    m_Localization->Load(m_StringsPath);
    return true;
}

bool CGameApplication::Run()
{
    // Without resources there is nothing to show but a black window.
    if (m_Environment->GetResourceDir().empty())
    {
        return false;
    }
    // FitScreen writes the design size back into m_CurrentSize and keeps the window size it was
    // given.
    m_CurrentSize = m_WindowSize;
    m_Environment->FitScreen(m_CurrentSize);
    m_OS->CreateAppWindow();
    m_Timer->Init();
    // The time in milliseconds is truncated to 32 bits as the seed.
    SeedRandom(static_cast<uint32_t>(static_cast<int64_t>(m_Timer->GetTimeMs())));
    m_Render->Create();
    // Nothing moving, nothing drawn: a still screen costs the update alone.
    m_Render->SetSkipUnchangedFrames(true);
    LoadEngine();
    // Once the OS loop returns, the teardown matches the destructor's order: the clips go before
    // the sound manager shuts down.
    m_OS->Run();
    m_VideoManager.reset();
    m_SoundManager->Shutdown();
    return true;
}

// The sound manager is initialised before StartVideo, whose audio factory takes it. The game's
// m_OnInit runs last, with players already loaded.
void CGameApplication::LoadEngine()
{
    m_TextureManager->CreatePlaceholderTexture();
    LoadFonts(m_FontsPath);
    m_Atlases->LoadAll(m_AtlasesPath);
    m_SoundManager->Init();
    // Empty with the shipped paths: the preloader reads the sound list later.
    if (!m_SoundsPath.empty())
    {
        m_SoundManager->LoadSounds(m_SoundsPath);
    }
    StartVideo();

    std::string company;
    std::string product;
    std::string publisher;
    m_Config->GetString("company_name", &company);
    m_Config->GetString("product_name", &product);
    m_Config->GetString("publisher_name", &publisher);
    m_PlayersManager->SetSaveDirectory(company, product, publisher);
    m_PlayersManager->LoadPlayers();

    m_Log->Success("Complete loading engine!");
    m_Log->Info("Starting load game code!");
    if (m_OnInit)
    {
        m_OnInit();
    }
}

void CGameApplication::StartVideo()
{
    m_VideoManager = std::make_unique<platform::TheoraVideoManager>();
    // Every video log message is dropped.
    m_VideoManager->SetLogFunction([](const std::string&) {});
    m_VideoAudioFactory = std::make_unique<OpenAL_AudioInterfaceFactory>(*m_SoundManager);
    m_VideoManager->SetAudioInterfaceFactory(m_VideoAudioFactory.get());
}

void CGameApplication::Update()
{
    // Example: a 0.1 s stall is clamped to 0.04. Two 0.010 ticks sum to 0.020 ≥ 0.016, so the
    // second marks a draw and resets the sum, dropping the 0.004 left over.
    double dt = m_Timer->Tick();
    if (dt > MAX_FRAME_TIME)
    {
        dt = MAX_FRAME_TIME;
    }
    m_FrameTime = dt;

    m_DrawAccumulator += dt;
    if (m_DrawAccumulator < DRAW_INTERVAL)
    {
        m_DrawDue = 0.0f;
    }
    else
    {
        m_DrawDue = 1.0f;
        m_DrawAccumulator = 0.0;
    }

    bool cheats = false;
    m_Config->GetBool("cheats", &cheats);
    if (cheats && m_InputState->IsKeyDown(VK_OEM_PLUS))
    {
        m_FrameTime *= CHEAT_SPEED_UP;
    }

    // This counts game time, cheat speed included. Crossing a second restarts the draw count at 1.
    m_SecondAccumulator += static_cast<float>(m_FrameTime);
    if (m_SecondAccumulator >= 1.0f)
    {
        m_SecondAccumulator = 0.0f;
        m_FramesThisSecond = 1;
    }
    m_TotalTime += m_FrameTime;
    m_SoundManager->Update();
    if (m_OnUpdate)
    {
        m_OnUpdate();
    }
}

// The time left to the next due draw, from the gathered time and the time since the last tick.
// Example: 0.010 gathered and 2 ms elapsed leave 0.004 s, so 4 ms are returned; 4.1 ms would round
// up to 5.
int CGameApplication::MsUntilDrawDue() const
{
    const double left = DRAW_INTERVAL - m_DrawAccumulator - m_Timer->GetElapsedMs() * 0.001;
    // Rounded up: waking a little early would only give an update that draws nothing.
    return left > 0.0 ? static_cast<int>(std::ceil(left * 1000.0)) : 0;
}

// Draws only on an update that marked a draw due and only under the per-second cap. Both frame
// counters count only these draws.
void CGameApplication::Draw()
{
    if (m_DrawDue == 0.0f || m_FramesThisSecond > MAX_FRAMES_PER_SECOND)
    {
        return;
    }
    ++m_FramesThisSecond;
    ++m_DrawnFrames;
    DrawFrame();
}

// Repaints are not counted and ignore the draw schedule. Invalidate comes before the redraw so the
// renderer does not skip it as unchanged.
void CGameApplication::Repaint()
{
    if (m_Render->PresentAgain())
    {
        return;
    }
    // No whole copy of that frame is held: it is drawn again from the state it showed.
    m_Render->Invalidate();
    DrawFrame();
}

// The stencil mask is a rectangle the size of the screen. m_OnDraw is clipped to it,
// m_OnUnmaskedDraw draws over everything, and m_OnPostDraw runs after the frame ends. The render
// state is reset before each draw callback.
void CGameApplication::DrawFrame()
{
    m_Render->BeginFrame();
    m_Render->BeginStencilMask();
    m_MaskMesh->DrawRect(Transform(), m_Environment->GetScreenSize());
    m_Render->ApplyStencilMask();
    if (m_OnDraw)
    {
        m_RenderState->Reset();
        m_OnDraw(*m_RenderState);
    }
    m_Render->EndStencilMask();
    if (m_OnUnmaskedDraw)
    {
        m_RenderState->Reset();
        m_OnUnmaskedDraw(*m_RenderState);
    }
    m_Render->EndFrame();
    if (m_OnPostDraw)
    {
        m_OnPostDraw();
    }
}

// Only the first call saves players. A survey link is opened only when "survey" is on, the file
// has a non-empty "link" on its first child, and the link passes IsSafeUrl.
void CGameApplication::Quit()
{
    if (m_Quit)
    {
        return;
    }
    m_Quit = true;
    m_PlayersManager->SavePlayers();

    bool survey = false;
    m_Config->GetBool("survey", &survey);
    if (!survey)
    {
        return;
    }
    // Held for the rest of the run on purpose: the process is ending.
    CXMLResource* linkFile = m_ResourceManager->GetXML("../link.xml");
    if (linkFile == nullptr)
    {
        return;
    }
    std::string link = linkFile->GetDocument().first_child().attribute("link").as_string();
    if (link.empty())
    {
        return;
    }
    if (!platform::IsSafeUrl(link))
    {
        m_Log->Error("Survey link refused, only http and https links are opened - " + link);
        return;
    }
    if (!platform::OpenUrl(link))
    {
        m_Log->Error("Cannot open the survey link - " + link);
    }
}

void CGameApplication::SetFullscreen(bool on)
{
    m_Fullscreen = on;
    // Only the size is chosen here; the screen fit is not redone.
    m_CurrentSize = on ? m_FullscreenSize : m_WindowSize;
    m_OS->SetFullscreen(on);
}

// Each event handler here is a no-op when its callback is unset.
void CGameApplication::OnMouseDown(int button)
{
    if (m_OnMouseDown)
    {
        m_OnMouseDown(button);
    }
}

void CGameApplication::OnMouseUp(int button)
{
    if (m_OnMouseUp)
    {
        m_OnMouseUp(button);
    }
}

void CGameApplication::OnMouseWheel(int steps)
{
    if (m_OnMouseWheel)
    {
        m_OnMouseWheel(steps);
    }
}

void CGameApplication::OnKeyUp(int virtualKey)
{
    // F5 lifts the draw-call limit, F6 lowers it by one but never below -1 (0 gives -1, and -1
    // stays -1), and F7 raises it. The key still goes on to m_OnKeyUp.
    if (virtualKey == VK_F5)
    {
        SetDrawCallLimit(-1);
    }
    else if (virtualKey == VK_F6)
    {
        SetDrawCallLimit(GetDrawCallLimit() - 1 < -1 ? -1 : GetDrawCallLimit() - 1);
    }
    else if (virtualKey == VK_F7)
    {
        SetDrawCallLimit(GetDrawCallLimit() + 1);
    }
    if (m_OnKeyUp)
    {
        m_OnKeyUp(virtualKey);
    }
}

void CGameApplication::OnKeyDown(int virtualKey)
{
    if (m_OnKeyDown)
    {
        m_OnKeyDown(virtualKey);
    }
}

void CGameApplication::OnMouseMove()
{
    if (m_OnMouseMove)
    {
        m_OnMouseMove();
    }
}

void CGameApplication::OnFocusChange(FocusChangeType type)
{
    if (m_OnFocusChange)
    {
        m_OnFocusChange(type);
    }
}

void CGameApplication::OnRenderChange(RenderChangeType type)
{
    if (m_OnRenderChange)
    {
        m_OnRenderChange(type);
    }
}

} // namespace ZEL
