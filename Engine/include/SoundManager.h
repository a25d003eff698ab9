#pragma once

#include <string>

namespace ZEL
{

// Seam: OpenAL output, the sound list and streamed music come later. The shut-down order is already
// the real one: stop flag, resume what was paused, close the device.
class CSoundManager
{
public:
    void Init();
    // Reads the named sounds of a sound list.
    void LoadSounds(const std::string& path);
    // Refills streamed sounds.
    void Update();
    void PauseAll();
    void ResumeAll();
    void SetGroupVolume(const std::string& group, float factor);
    // Seam: the sound list comes later, so no name is known yet.
    bool HasSound(const std::string& name) const;
    // A name that is not known plays nothing.
    void Play(const std::string& name);
    void Shutdown();

    bool IsStopping() const { return m_Stop; }

private:
    bool m_Stop = false;
};

} // namespace ZEL
