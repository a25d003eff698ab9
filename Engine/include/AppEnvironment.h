#pragma once

#include "Vector.h"

#include <string>

namespace ZEL
{

// The screen fit (how the 1024 x 768 design screen is scaled and centred into the window),
// the resource directory and the locale.
class CAppEnvironment
{
public:
    // Desktop size and, unless one is set already, the resource directory; false, with one error line
    // naming every folder tried, when there is none.
    bool Init();
    // Fits the design screen into a window of the given pixel size; writes the design size into it. A window
    // wider than 16:9 shows no more than the 16:9 picture (1366 x 768 design units), with bands beside it.
    void FitScreen(Vector& windowSize);

    // The visible design size: the size every full-screen layout uses.
    const Vector& GetScreenSize() const { return m_VisibleDesignSize; }
    const Vector& GetWindowSize() const { return m_WindowSize; }
    const Vector& GetScale() const { return m_Scale; }
    const Vector& GetScaledDesignSize() const { return m_ScaledDesignSize; }
    float GetOffsetX() const { return m_OffsetX; }
    float GetOffsetY() const { return m_OffsetY; }

    // Ends with "/"; a resource path is appended to it directly.
    const std::wstring& GetResourceDir() const { return m_ResourceDir; }
    void SetResourceDir(const std::wstring& dir) { m_ResourceDir = dir; }
    void SetWindowSize(const Vector& size) { m_WindowSize = size; }

    // The configuration's "locale", read on first use.
    const std::string& GetLocale();

private:
    Vector m_WindowSize;
    Vector m_Scale{1.0f, 1.0f, 1.0f};
    Vector m_ScaledDesignSize;
    Vector m_VisibleDesignSize{1024.0f, 768.0f, 0.0f};
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    std::wstring m_ResourceDir;
    std::string m_Locale;
};

// The application's design size.
Vector GetDesignSize();
// The user's data folder + [publisher/] company/ product/, each created; a component that is empty
// (the publisher aside), "." or "..", or holds "/" is refused with an error line and the shipped
// configuration's name is used in its place (a refused publisher is left out).
std::wstring BuildUserDataPath(const std::string& company, const std::string& product,
                               const std::string& publisher);
// Shows the system arrow cursor.
void SetArrowCursor();

} // namespace ZEL
