#pragma once

// A script host of its own on the headless widget application. Scripts put what they make under "g_Root",
// which goes before the state does: a callback gives its function back to the state when deleted. A widget
// does not own its callback and the engine keeps it, so one a widget holds is handed to "g_Keeper:Keep" and
// deleted here.
#include "../ui/WidgetFixture.h"
#include "LuaRun.h"
#include "platform/LuaKit.h"
#include "script/CallbackLuaAction.h"
#include "script/ScriptManager.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace ZEL::test
{

class CActionKeeper
{
public:
    void Keep(fulcrum::helpers::CBaseAction* action) { actions.push_back(action); }
    std::vector<fulcrum::helpers::CBaseAction*> actions;
};

class CScriptFixture : public CWidgetFixture
{
protected:
    CScriptFixture()
    {
        m_Host = std::make_unique<CScriptManager>();
        m_Host->Init();
        m_ScriptRoot = Add(fulcrum::ui::CreateBaseWidget());
        slb::SetGlobal(*m_Host->GetBindings(), "g_Root", m_ScriptRoot);
        slb::CClass<CActionKeeper>(*m_Host->GetBindings(), "Keeper").Set("Keep", &CActionKeeper::Keep);
        slb::SetGlobal(*m_Host->GetBindings(), "g_Keeper", &m_Keeper);
    }

    ~CScriptFixture() override
    {
        m_ScriptRoot->Destroy();
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
        for (fulcrum::helpers::CBaseAction* action : m_Keeper.actions)
        {
            delete action;
        }
        CollectGarbage(m_Host->GetState());
    }

    std::string Run(const std::string& code) { return RunLua(m_Host->GetState(), code); }

    // The newest widget a script put under "g_Root".
    template <class T> T* Newest() const
    {
        const auto& children = m_ScriptRoot->GetChildren();
        return children.empty() ? nullptr : dynamic_cast<T*>(children.back());
    }

    // The keeper outlives the state that holds it by pointer.
    CActionKeeper m_Keeper;
    std::unique_ptr<CScriptManager> m_Host;
    fulcrum::ui::CBaseWidget* m_ScriptRoot = nullptr;
};

} // namespace ZEL::test
