/*
 * Support shared by the fuzz targets, which set up an application they can feed bytes into.
 * ProcessFolder makes a per-process temporary folder that is removed at exit. LinkShippedResources
 * fills it with symlinks to the shipped resources, leaving xml/fuzz as a real folder for the fuzz
 * input. StartApplication installs a global application on a fake window, a fake clock and a
 * checking null device, and StartWidgetHost also loads the shipped config, strings, fonts and
 * atlases and returns a screen-sized root widget. RunFrames drives a widget tree through update,
 * render, flush and pending deletion, and WriteBytes puts each input on disk.
 */
#include "FuzzSupport.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "FakeWindow.h"
#include "Localization.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "Render.h"
#include "RenderState.h"
#include "ResourcesMap.h"
#include "StringUtils.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "Vertex.h"
#include "managers/ScenesManager.h"
#include "platform/GraphicsDevice.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace ZEL::fuzz
{

namespace
{

class CSilentConsole : public IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

// Draws into nothing, keeping nothing, but a draw must stay inside its vertices and a texture upload inside
// the texture, as the OpenGL device needs.
class CNullDevice : public platform::IGraphicsDevice
{
public:
    bool Init() override { return true; }
    bool IsReady() const override { return true; }
    std::string LastError() const override { return std::string(); }
    std::string Describe() const override { return "fuzz device"; }
    void SetViewport(int /*width*/, int /*height*/) override {}
    void SetProjection(float /*scaleX*/, float /*scaleY*/, float /*width*/, float /*height*/) override {}
    void Clear() override {}
    void SetBlendMode(int /*mode*/) override {}
    void SetOpaque(bool /*on*/) override {}
    void SetColorWrite(bool /*enabled*/) override {}
    void SetStencil(bool /*enabled*/, platform::EStencilFunc /*func*/, int /*reference*/,
                    platform::EStencilOp /*onFail*/, platform::EStencilOp /*onPass*/) override
    {
    }
    void ClearStencil(int /*value*/) override {}
    // Handles start at 1 and only increase, so 0 is never issued, and later calls can check any
    // handle against m_LastHandle.
    unsigned int CreateTexture(int width, int height, int mipLevels) override
    {
        if (width <= 0 || height <= 0 || mipLevels <= 0)
        {
            std::abort();
        }
        return ++m_LastHandle;
    }
    void UploadTexture(unsigned int handle, int level, int width, int height, const uint8_t* bgra) override
    {
        // An upload aborts on handle 0, on a handle that was never issued, on a negative level, on
        // a non-positive size or on null pixels.
        if (handle == 0 || handle > m_LastHandle || level < 0 || width <= 0 || height <= 0 || bgra == nullptr)
        {
            std::abort();
        }
    }
    void DeleteTexture(unsigned int /*handle*/) override {}
    void BindTexture(unsigned int handle) override
    {
        // Handle 0 is accepted here, but any handle above the last one issued aborts.
        if (handle > m_LastHandle)
        {
            std::abort();
        }
    }
    void SetTextureWrap(bool /*repeat*/) override {}
    void Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) override
    {
        // Indices must form whole triangles, and each must fall inside the vertex array. For
        // example, 4 vertices with 6 indices passes, while an index of 4 aborts.
        if (vertexCount < 0 || indexCount < 0 || indexCount % 3 != 0 ||
            (indexCount > 0 && vertices == nullptr))
        {
            std::abort();
        }
        for (int i = 0; i < indexCount; ++i)
        {
            if (indices[i] >= vertexCount)
            {
                std::abort();
            }
        }
    }
    bool ReadPixels(int /*x*/, int /*y*/, int /*width*/, int /*height*/, uint8_t* /*rgba*/) override
    {
        // Always returns false, so callers that read back pixels get a failed read.
        return false;
    }

private:
    // Counts the handles issued so far; DeleteTexture does not lower it.
    unsigned int m_LastHandle = 0;
};

std::vector<std::filesystem::path>& MadeFolders()
{
    // Heap-allocated and never freed, so the list stays valid when the atexit handler runs after
    // static destruction.
    static auto* folders = new std::vector<std::filesystem::path>();
    return *folders;
}

void RemoveMadeFolders()
{
    for (const std::filesystem::path& folder : MadeFolders())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

} // namespace

void SilenceConsole()
{
    // Static because the sink is registered by pointer and must live for the whole process.
    static CSilentConsole console;
    SetConsoleSink(&console);
}

std::filesystem::path ProcessFolder(const std::string& name)
{
    // Named by process id, for example "zel-font-fuzz-1234". Any leftover folder with that name is
    // wiped first, so each run starts empty.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zel-" + name + "-" + std::to_string(::getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    // The cleanup is registered only once, when the first folder is made.
    if (MadeFolders().empty())
    {
        std::atexit(RemoveMadeFolders);
    }
    MadeFolders().push_back(folder);
    return folder;
}

CGameApplication& StartApplication(const std::filesystem::path& resourceDir)
{
    // Replaces the global application; a previous one is not deleted here.
    g_Application = new CGameApplication();
    CGameApplication& app = *g_Application;
    app.GetEnvironment().SetResourceDir(Utf8ToWide(resourceDir.string() + "/"));
    auto window = std::make_unique<test::CFakeWindow>();
    window->drawable = {1024, 768};
    app.GetOS().SetPlatformWindow(std::move(window));
    Vector size(1024.0f, 768.0f, 0.0f);
    app.GetEnvironment().FitScreen(size);
    app.SetTimeManager(std::make_unique<test::CFakeClock>());
    app.GetRender().SetDevice(std::make_unique<CNullDevice>());
    // The result is not checked; the null device reports itself ready.
    app.GetRender().Create();
    app.GetTextureManager().CreatePlaceholderTexture();
    return app;
}

void LinkShippedResources(const std::filesystem::path& resourceDir)
{
    const std::filesystem::path shipped = ZEL_FUZZ_SOURCE_DIR "/Resources";
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(shipped))
    {
        // Every top-level entry except xml becomes a symlink. Because the throwing create_symlink
        // is used, resourceDir must not already hold these names.
        if (entry.path().filename() != "xml")
        {
            std::filesystem::create_symlink(entry.path(), resourceDir / entry.path().filename());
        }
    }
    // xml is a real folder holding links to the shipped files, so fuzz input written to xml/fuzz
    // stays out of the shipped tree.
    std::filesystem::create_directories(resourceDir / "xml" / "fuzz");
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(shipped / "xml"))
    {
        std::filesystem::create_symlink(entry.path(), resourceDir / "xml" / entry.path().filename());
    }
}

void LoadShippedConfigAndText(CGameApplication& app)
{
    // The config path is resolved through the resources map, so the map is loaded first.
    app.GetResourcesMap().Load(app.m_EditionPath, app.m_EditionsFolder);
    app.GetConfig().Load(app.GetResourcesMap().Resolve(app.m_ConfigPath));
    app.GetLocalization().Load(app.m_StringsPath);
    app.LoadFonts(app.m_FontsPath);
    app.GetAtlases().LoadAll(app.m_AtlasesPath);
}

void RunFrames(fulcrum::ui::CBaseWidget* root, float seconds, float frame)
{
    // Runs while the accumulated time is below seconds; for example, seconds 1 with frame 0.25
    // runs four frames.
    for (float passed = 0.0f; passed < seconds; passed += frame)
    {
        root->Update(frame);
        CRenderState state;
        root->Render(state);
        // Sends the batched draws to the device, where the null device's index and handle checks
        // run.
        g_Application->GetRender().Flush(true);
        root->ProcessPending();
        // Widgets destroyed during the frame are deleted at the end of each frame.
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }
}

bool WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    // An empty input writes nothing and still counts as written, leaving an empty file.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // The file is closed even after a failed write, and success needs both the write and the close
    // to succeed.
    return std::fclose(file) == 0 && written;
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    return WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

fulcrum::ui::CBaseWidget* StartWidgetHost(const std::filesystem::path& resourceDir)
{
    LoadShippedConfigAndText(StartApplication(resourceDir));
    // The returned manager is not used; the call is made only for what obtaining it sets up before
    // any widget exists.
    fulcrum::managers::GetScenesManager();
    fulcrum::ui::CBaseWidget* host = fulcrum::ui::CreateBaseWidget();
    host->SetCatchTouch(true);
    host->SetSizeF(1024.0f, 768.0f, 0.0f);
    return host;
}

std::filesystem::path StartProfilesApplication(const std::string& name)
{
    const std::filesystem::path root = ProcessFolder(name);
    std::filesystem::create_directories(root / "Resources");
    LinkShippedResources(root / "Resources");
    // Profile storage is pointed into the process folder, and its profiles folder is made before
    // the application starts.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    const std::filesystem::path profiles = root / "data" / "Fuzz" / "Profiles";
    std::filesystem::create_directories(profiles);
    LoadShippedConfigAndText(StartApplication(root / "Resources"));
    return profiles;
}

std::string SizeRecord(size_t length)
{
    std::string record(4, '\0');
    for (size_t i = 0; i < 4; ++i)
    {
        // Four bytes of the length, little-endian; for example, 300 gives 0x2C 0x01 0x00 0x00.
        // Bits above 32 are dropped.
        record[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return record;
}

} // namespace ZEL::fuzz
