#pragma once

#include <string>

namespace ZEL
{

// The settings every profile carries. Seam: saving, loading and the game profiles come later.
class CBasePlayer
{
public:
    virtual ~CBasePlayer() = default;
    virtual void Reset();

    bool m_InUse = true;
    bool m_Corrupted = false;
    std::wstring m_Name = L"Player";
    int m_Index = -1;
    bool m_Fullscreen = false;
    float m_SoundVolume = 50.0f;
    float m_MusicVolume = 50.0f;
    bool m_CustomCursor = false;
};

} // namespace ZEL
