/*
 * Starting the action calls its script function once, after the base start has run. A failed
 * call's error text goes to the log instead of being raised.
 */
#include "script/CallbackLuaAction.h"

#include "AppLog.h"

#include <string>

namespace ZEL::fulcrum::helpers
{

void CCallbackLUAAction::Start()
{
    CBaseAction::Start();
    // With no valid function, the action just starts plainly.
    if (!m_Function.IsValid())
    {
        return;
    }
    std::string error;
    if (!m_Function.Call(error))
    {
        LogError(error);
    }
}

CCallbackLUAAction* ScriptCreateCallbackLUAAction(slb::CScriptFunction function)
{
    return new CCallbackLUAAction(std::move(function));
}

} // namespace ZEL::fulcrum::helpers
