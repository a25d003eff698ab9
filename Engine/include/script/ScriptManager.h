#pragma once

struct lua_State;

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

namespace ZEL
{

// The script host: one interpreter state, set up once at game init and never closed. Seam: the Lua state
// and the script classes come with the script layer; until then there is no state and nothing runs.
class CScriptManager
{
public:
    CScriptManager() = default;
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // Seam: creates no state yet.
    void Init();
    // Null until the script layer creates the state.
    lua_State* GetState() const { return m_State; }

    // Publishes the scene (null gives nil) as the script global "g_Scene". Seam: without a state the scene
    // is only remembered.
    void PublishScene(fulcrum::ui::CBaseWidget* scene);
    fulcrum::ui::CBaseWidget* GetPublishedScene() const { return m_PublishedScene; }

private:
    lua_State* m_State = nullptr;
    fulcrum::ui::CBaseWidget* m_PublishedScene = nullptr;
};

// Created by the game-init callback; never deleted.
extern CScriptManager* g_ScriptManager;

} // namespace ZEL
