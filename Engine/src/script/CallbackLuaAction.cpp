#include "script/CallbackLuaAction.h"

namespace ZEL::fulcrum::helpers
{

void CCallbackLUAAction::Start()
{
    CBaseAction::Start();
    // Still missing: pushing the referenced function and the protected call that reports "ERROR: ".
}

CCallbackLUAAction* ScriptCreateCallbackLUAAction()
{
    return new CCallbackLUAAction();
}

} // namespace ZEL::fulcrum::helpers
