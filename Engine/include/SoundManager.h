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
    void Shutdown();

    bool IsStopping() const { return m_Stop; }

private:
    bool m_Stop = false;
};

} // namespace ZEL
