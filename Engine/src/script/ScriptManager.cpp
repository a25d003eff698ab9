#include "script/ScriptManager.h"

namespace ZEL
{

CScriptManager* g_ScriptManager = nullptr;

void CScriptManager::Init()
{
    // Seam: the Lua state, its libraries and the registration of the script classes are still missing.
}

void CScriptManager::PublishScene(fulcrum::ui::CBaseWidget* scene)
{
    // Seam: storing the global in the state is still missing.
    m_PublishedScene = scene;
}

} // namespace ZEL
