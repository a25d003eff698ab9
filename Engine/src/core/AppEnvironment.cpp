#include "AppEnvironment.h"

#include "Application.h"
#include "Config.h"
#include "FileSystem.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "StringUtils.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ZEL
{

namespace
{
// The screens are laid out for 4:3 to 16:9: a wider window shows the 16:9 picture with bands beside it, as a
// window taller than 4:3 shows bands above and below.
constexpr float WIDEST_PICTURE_WIDTH = 1366.0f;
constexpr float WIDEST_PICTURE_HEIGHT = 768.0f;
} // namespace

bool CAppEnvironment::Init()
{
    m_Locale.clear();
    platform::SSize desktop = g_Application->GetOS().GetPlatformWindow().GetDesktopSize();
    m_WindowSize = Vector(static_cast<float>(desktop.width), static_cast<float>(desktop.height), 0.0f);

    // Tests and tools point the engine at their own tree before start-up.
    if (!m_ResourceDir.empty())
    {
        return true;
    }

    std::string exe = platform::ExecutablePath();
    std::string folder = exe.substr(0, exe.find_last_of('/') + 1);
    std::vector<std::string> tried = {folder + "Resources/", folder + "../../Resources/"};
    // A debugger starts the program from its build folder, where the committed tree is the one to use.
    if (platform::DebuggerAttached())
    {
        std::swap(tried[0], tried[1]);
    }
#if defined(ZEL_BUILD_BIN_DIR) && defined(ZEL_BUILD_RESOURCES)
    // A build folder outside the checkout knows where its source tree is. Only the build's own binaries
    // look there, so that a copy taken elsewhere is never quietly served from a developer's checkout.
    std::error_code error;
    if (std::filesystem::equivalent(folder, ZEL_BUILD_BIN_DIR, error))
    {
        tried.emplace_back(ZEL_BUILD_RESOURCES);
    }
#endif
    for (const std::string& candidate : tried)
    {
        if (g_Application->GetFileSystem().IsDirectoryW(Utf8ToWide(candidate)))
        {
            m_ResourceDir = Utf8ToWide(candidate);
            return true;
        }
    }

    std::string list;
    for (const std::string& candidate : tried)
    {
        list += (list.empty() ? "" : ", ") + candidate;
    }
    g_Application->GetLog().Error("No Resources folder found, tried: " + list);
    return false;
}

void CAppEnvironment::FitScreen(Vector& windowSize)
{
    const Vector design = GetDesignSize();
    const Vector window = windowSize;
    windowSize = design;
    // A failed desktop query gives no size: a fit to it would divide by zero.
    if (!(window.x > 0.0f && window.y > 0.0f && std::isfinite(window.x) && std::isfinite(window.y)))
    {
        char line[128];
        std::snprintf(line, sizeof(line), "Screen fit refused for a window of %g x %g, the last fit is kept",
                      static_cast<double>(window.x), static_cast<double>(window.y));
        if (g_Application != nullptr)
        {
            g_Application->GetLog().Error(line);
        }
        return;
    }
    m_WindowSize = window;

    float s = window.y / design.y;
    m_Scale = Vector(s, s, 1.0f);
    m_ScaledDesignSize = Vector(design.x * s, design.y * s, 0.0f);
    m_VisibleDesignSize = Vector(window.x / m_Scale.x, window.y / m_Scale.y, 0.0f);
    if (m_VisibleDesignSize.y > design.y)
    {
        m_VisibleDesignSize.y = design.y;
    }
    m_VisibleDesignSize.x =
        std::min(m_VisibleDesignSize.x, design.y * WIDEST_PICTURE_WIDTH / WIDEST_PICTURE_HEIGHT);

    if (window.x / window.y == 1.25f)
    {
        m_Scale = Vector(window.x / design.x, window.y / design.y, 1.0f);
        m_ScaledDesignSize = Vector(design.x * m_Scale.x, design.y * m_Scale.y, 0.0f);
        m_VisibleDesignSize = Vector(design.x, design.y, 0.0f);
    }
    else if (m_VisibleDesignSize.x < design.x)
    {
        float byWidth = window.x / design.x;
        m_Scale = Vector(byWidth, byWidth, 1.0f);
        m_ScaledDesignSize = Vector(design.x * byWidth, design.y * byWidth, 0.0f);
        m_VisibleDesignSize = Vector(design.x, design.y, 0.0f);
    }

    m_OffsetX = (m_ScaledDesignSize.x - window.x) / 2.0f;
    m_OffsetY = (m_ScaledDesignSize.y - window.y) / 2.0f;
}

const std::string& CAppEnvironment::GetLocale()
{
    if (m_Locale.empty())
    {
        g_Application->GetConfig().GetString("locale", &m_Locale);
    }
    return m_Locale;
}

Vector GetDesignSize()
{
    return g_Application != nullptr ? g_Application->m_DesignSize : Vector(1024.0f, 768.0f, 0.0f);
}

namespace
{
// A configured folder name must stay one folder below the one before it.
bool IsSafeFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The product the shipped configuration of the running game names.
std::string ShippedProductName()
{
    std::string gameType;
    g_Application->GetConfig().GetString("game_type", &gameType);
    return gameType == "nonograms" ? "Nonograms" : "Mahjong";
}

struct SFolderPart
{
    std::string configured;
    // What the shipped configurations give; empty for the publisher, which may be left out.
    std::string shipped;
};
} // namespace

std::wstring BuildUserDataPath(const std::string& company, const std::string& product,
                               const std::string& publisher)
{
    IFileSystem& files = g_Application->GetFileSystem();
    std::wstring path = files.GetAppDataDir();
    // A fresh account may not have its data folder yet.
    std::string base = WideToUtf8(path);
    std::string built;
    for (const std::string& part : Split(base, '/'))
    {
        built += "/" + part;
        files.MakeDir(built);
    }

    // A missing or refused name takes the shipped one: the profiles must never land in the data folder
    // itself, nor in the other game's folder.
    const SFolderPart parts[] = {
        {publisher, ""}, {company, "Tidewater Games"}, {product, ShippedProductName()}};
    for (const SFolderPart& part : parts)
    {
        std::string name = part.configured;
        if (name.empty() && part.shipped.empty())
        {
            continue;
        }
        if (!IsSafeFolderName(name))
        {
            name = part.shipped;
            g_Application->GetLog().Error("Folder name refused for the user folder, " +
                                          (name.empty() ? "it is left out" : "\"" + name + "\" is used") +
                                          " - \"" + part.configured + "\"");
            if (name.empty())
            {
                continue;
            }
        }
        path += L"/" + Utf8ToWide(name);
        files.MakeDirW(path);
    }
    return path + L"/";
}

void SetArrowCursor()
{
    g_Application->GetOS().GetPlatformWindow().SetArrowCursor();
}

} // namespace ZEL
