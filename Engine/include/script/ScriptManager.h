#pragma once

struct lua_State;

namespace ZEL::slb
{
class CManager;
}

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

namespace ZEL::fulcrum::helpers
{
class CCastHelper;
}

namespace ZEL
{

// The script host: one interpreter state, set up once at game init and never closed. No chunk is ever
// loaded into it; script functions reach the engine only as the argument of "CCallbackAction".
class CScriptManager
{
public:
    CScriptManager() = default;
    // The product never deletes it; tests do, and then the state goes with it.
    ~CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // Creates the state and registers the script classes and globals.
    void Init();
    // Null before Init.
    lua_State* GetState() const { return m_State; }
    slb::CManager* GetBindings() const { return m_Bindings; }

    // Publishes the scene (null gives nil) as the script global "g_Scene"; without a state it is only
    // remembered.
    void PublishScene(fulcrum::ui::CBaseWidget* scene);
    fulcrum::ui::CBaseWidget* GetPublishedScene() const { return m_PublishedScene; }

    void RegisterMathTypes();
    void RegisterWidgets();
    void RegisterActions();
    void RegisterSoundManager();

private:
    void RegisterCastHelper();

    lua_State* m_State = nullptr;
    slb::CManager* m_Bindings = nullptr;
    fulcrum::helpers::CCastHelper* m_Cast = nullptr;
    fulcrum::ui::CBaseWidget* m_PublishedScene = nullptr;
};

// Created by the game-init callback; never deleted.
extern CScriptManager* g_ScriptManager;

} // namespace ZEL
