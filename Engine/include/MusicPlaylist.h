#pragma once

#include <string>
#include <vector>

namespace ZEL
{

// The in-game music: sound names from the list file named by the configuration string
// "in_game_music_xml", played one after another in random order.
class CMusicPlaylist
{
public:
    // Reads the configuration string and the names of its list file, in order.
    void Load();
    // Plays a random track. With exclude -1, a current track that plays or is paused goes on; otherwise
    // the track at exclude is not picked again while there is another. An empty list plays nothing; a
    // list of one plays its track again. Without a sound device nothing changes.
    void PlayNext(int exclude);
    // Forgets the current track and stops every listed sound that plays or is paused.
    void Stop();

    int GetCount() const { return m_Count; }
    // The index of the current track, -1 for none.
    int GetLast() const { return m_Last; }
    bool IsPlaying() const { return m_Playing; }
    const std::vector<std::string>& GetNames() const { return m_Names; }

private:
    std::vector<std::string> m_Names;
    int m_Count = 0;
    int m_Last = -1;
    bool m_Playing = false;
};

extern CMusicPlaylist* g_MusicPlaylist;
// The playlist, made and loaded on first use.
CMusicPlaylist* GetMusicPlaylist();
// Frees the playlist; the next GetMusicPlaylist makes and loads a new one.
void DestroyMusicPlaylist();

} // namespace ZEL
