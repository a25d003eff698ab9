/*
 * Runs a snippet on the given state and turns its results into one string, leaving the stack at
 * the height it found.
 */
#include "LuaRun.h"

#include <lua.hpp>

namespace ZEL::test
{

std::string RunLua(lua_State* state, const std::string& code)
{
    // Results are whatever sits above this height; settop back to it drops them or the error
    // message.
    const int base = lua_gettop(state);
    std::string outcome;
    if (luaL_loadbuffer(state, code.data(), code.size(), "=snippet") != LUA_OK ||
        lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK)
    {
        const char* message = lua_tostring(state, -1);
        outcome = std::string("error: ") + (message != nullptr ? message : "?");
    }
    else
    {
        const int top = lua_gettop(state);
        for (int i = base + 1; i <= top; ++i)
        {
            if (i > base + 1)
            {
                outcome += ", ";
            }
            outcome += luaL_tolstring(state, i, nullptr);
            lua_pop(state, 1);
        }
    }
    lua_settop(state, base);
    CollectGarbage(state);
    return outcome;
}

void CollectGarbage(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
}

} // namespace ZEL::test
