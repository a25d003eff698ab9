#include "SoundManager.h"

namespace ZEL
{

void CSoundManager::Init()
{
    // Still missing: the OpenAL device, the source pool and the focus thread.
    m_Stop = false;
}

void CSoundManager::LoadSounds(const std::string& /*path*/)
{
    // Still missing: the sound list.
}

void CSoundManager::Update() {}

void CSoundManager::PauseAll() {}

void CSoundManager::ResumeAll() {}

void CSoundManager::SetGroupVolume(const std::string& /*group*/, float /*factor*/) {}

bool CSoundManager::HasSound(const std::string& /*name*/) const
{
    // Still missing: the map of named sounds.
    return false;
}

void CSoundManager::Play(const std::string& /*name*/)
{
    // Still missing: OpenAL playback; no name is known yet, so nothing plays.
}

void CSoundManager::Shutdown()
{
    m_Stop = true;
    ResumeAll();
    // Still missing: closing the OpenAL device and emptying the map of sounds.
}

} // namespace ZEL
