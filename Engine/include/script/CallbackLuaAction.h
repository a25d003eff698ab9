#pragma once

#include "../helpers/Actions.h"

namespace ZEL::fulcrum::helpers
{

// Calls a script function when started (scripts know it as "CCallbackAction").
// Seam: the script host and Lua come later; it holds no function and calls nothing, so it only starts and
// ends at once.
class CCallbackLUAAction : public CBaseAction
{
public:
    CCallbackLUAAction() = default;

    void Start() override;
};

// Seam: would take the function on top of the script stack; there is no script stack yet.
CCallbackLUAAction* ScriptCreateCallbackLUAAction();

} // namespace ZEL::fulcrum::helpers
