#pragma once

// Runs script snippets in tests. The game itself has no way to load a chunk; only tests do, through here.
#include <string>

struct lua_State;

namespace ZEL::test
{

// Runs code in protected mode and then forces a full collection. Gives the results as texts joined by
// ", " (tostring of each; "" for none), or "error: " and the message.
std::string RunLua(lua_State* state, const std::string& code);

// A full collection, as a script would see between two frames.
void CollectGarbage(lua_State* state);

} // namespace ZEL::test
