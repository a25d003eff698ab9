#include "GameSounds.h"

#include "Application.h"
#include "BasePlayer.h"
#include "PlayersManager.h"
#include "SoundManager.h"

namespace
{

constexpr const char* SOUND_LIST = "xml/sounds.xml";

// Profiles keep volumes in per cent; the sound manager takes a factor. A value outside 0-100 from an
// edited profile would otherwise give a negative or amplifying gain.
float VolumeFactor(float percent)
{
    const float factor = percent / 100.0f;
    if (!(factor > 0.0f))
    {
        return 0.0f;
    }
    return factor < 1.0f ? factor : 1.0f;
}

} // namespace

void LoadGameSounds()
{
    ZEL::CSoundManager& sounds = ZEL::g_Application->GetSoundManager();
    sounds.LoadSounds(SOUND_LIST);
    const ZEL::CBasePlayer* player = ZEL::g_Application->GetPlayersManager().GetCurrentPlayer();
    if (player == nullptr)
    {
        return;
    }
    sounds.SetGroupVolume(VolumeFactor(player->m_MusicVolume), "music");
    sounds.SetGroupVolume(VolumeFactor(player->m_SoundVolume), "sounds");
}
