#pragma once

#include "../helpers/Actions.h"
#include "platform/LuaStack.h"

namespace ZEL::fulcrum::helpers
{

// Runs a script function when started (scripts know it as "CCallbackAction"). It keeps the function in the
// state's registry and gives it back when deleted; an error in the function is printed and the game goes on.
class CCallbackLUAAction : public CBaseAction
{
public:
    CCallbackLUAAction() = default;
    explicit CCallbackLUAAction(slb::CScriptFunction function) : m_Function(std::move(function)) {}

    void Start() override;

private:
    slb::CScriptFunction m_Function;
};

// The script constructor: the one argument must be a function (the kit checks the count and the kind).
// Without one the action only starts and ends.
CCallbackLUAAction* ScriptCreateCallbackLUAAction(slb::CScriptFunction function = {});

} // namespace ZEL::fulcrum::helpers
