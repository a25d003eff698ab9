/*
 * Each destroyed helper is reported to the bindings manager.
 */
#include "script/CastHelper.h"

#include "platform/LuaManager.h"

namespace ZEL::fulcrum::helpers
{

CCastHelper::~CCastHelper()
{
    slb::CManager::ObjectDestroyed(this);
}

} // namespace ZEL::fulcrum::helpers
