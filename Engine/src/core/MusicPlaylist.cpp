#include "MusicPlaylist.h"

#include "Application.h"
#include "Config.h"
#include "Random.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "SoundManager.h"

#include <pugixml.hpp>

namespace ZEL
{

CMusicPlaylist* g_MusicPlaylist = nullptr;

namespace
{
// Draws that may land on the excluded track before the next track is taken instead.
constexpr int MAX_REDRAWS = 64;
} // namespace

void CMusicPlaylist::Load()
{
    m_Names.clear();
    m_Count = 0;
    m_Playing = false;
    m_Last = -1;
    if (g_Application == nullptr)
    {
        return;
    }
    std::string path;
    g_Application->GetConfig().GetString("in_game_music_xml", &path);
    if (path.empty())
    {
        return;
    }
    CXMLResource* list = g_Application->GetResourceManager().GetXML(path);
    if (list == nullptr)
    {
        return;
    }
    // The first child counts whatever its name; after it only "object" siblings.
    for (pugi::xml_node node = list->GetDocument().document_element().first_child(); node;
         node = node.next_sibling("object"))
    {
        m_Names.emplace_back(node.attribute("name").as_string());
    }
    list->Release();
    m_Count = static_cast<int>(m_Names.size());
}

void CMusicPlaylist::PlayNext(int exclude)
{
    if (g_Application == nullptr)
    {
        return;
    }
    CSoundManager& sounds = g_Application->GetSoundManager();
    // Without a device no track ever plays, so a game scene would ask again every frame; each pick would
    // draw from the generator the deals use.
    if (!sounds.HasDevice())
    {
        return;
    }
    if (exclude == -1 && m_Last != -1 && sounds.IsPlaying(m_Names[static_cast<size_t>(m_Last)]))
    {
        return;
    }
    m_Playing = true;
    if (m_Count == 0)
    {
        return;
    }
    int index = Random() % m_Count;
    if (exclude != -1 && m_Count > 1)
    {
        for (int draw = 0; index == exclude && draw < MAX_REDRAWS; ++draw)
        {
            index = Random() % m_Count;
        }
        if (index == exclude)
        {
            index = (exclude + 1) % m_Count;
        }
    }
    const std::string& name = m_Names[static_cast<size_t>(index)];
    if (sounds.HasSound(name))
    {
        sounds.Play(name);
    }
    m_Last = index;
}

void CMusicPlaylist::Stop()
{
    m_Last = -1;
    m_Playing = false;
    if (g_Application == nullptr)
    {
        return;
    }
    CSoundManager& sounds = g_Application->GetSoundManager();
    for (const std::string& name : m_Names)
    {
        if (sounds.IsPlaying(name))
        {
            sounds.Stop(name);
        }
    }
}

CMusicPlaylist* GetMusicPlaylist()
{
    if (g_MusicPlaylist == nullptr)
    {
        g_MusicPlaylist = new CMusicPlaylist();
        g_MusicPlaylist->Load();
    }
    return g_MusicPlaylist;
}

void DestroyMusicPlaylist()
{
    delete g_MusicPlaylist;
    g_MusicPlaylist = nullptr;
}

} // namespace ZEL
