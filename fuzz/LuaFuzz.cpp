// libFuzzer target: any bytes as a Lua chunk, run in the script host's own state with every engine class
// and global registered, as the game sets it up; its widgets go under "g_Root", which then runs a few
// frames and is destroyed before the state closes. The game must survive any chunk.
//
// Only here, not in the game: a chunk's own runaway loop is cut by an instruction-count hook, its memory by
// a limit in the state's allocator, and the functions that would end the fuzzer or touch files and
// programs (os.exit, os.execute, os.remove, os.rename, os.tmpname, io.popen, io.open for writing, io.output,
// package.loadlib and the C module searchers) are taken away, as are debug.sethook (it would lift the
// instruction count) and print (noise). Chunks load as text only: Lua does not check precompiled chunks,
// and the game never loads one.
#include "Application.h"
#include "FuzzSupport.h"
#include "platform/LuaKit.h"
#include "script/ScriptManager.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{

namespace ui = ZEL::fulcrum::ui;

constexpr int HOOK_EVERY = 1000;
constexpr int MAX_INSTRUCTIONS = 2000000;
constexpr size_t MAX_BYTES = 256u * 1024u * 1024u;
constexpr float FRAME = 0.05f;

int g_Instructions = 0;
size_t g_Bytes = 0;
ui::CBaseWidget* g_Host = nullptr;

void CountInstructions(lua_State* state, lua_Debug* /*debug*/)
{
    g_Instructions += HOOK_EVERY;
    if (g_Instructions > MAX_INSTRUCTIONS)
    {
        luaL_error(state, "instruction limit of the fuzz target");
    }
}

// Blocks made before the limit was installed are freed here as well; the count only guards growth.
void* LimitedAlloc(void* /*user*/, void* block, size_t oldSize, size_t newSize)
{
    const size_t old = block != nullptr ? oldSize : 0;
    if (newSize == 0)
    {
        g_Bytes -= std::min(g_Bytes, old);
        std::free(block);
        return nullptr;
    }
    if (newSize > old && g_Bytes + (newSize - old) > MAX_BYTES)
    {
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown != nullptr)
    {
        g_Bytes = g_Bytes - std::min(g_Bytes, old) + newSize;
    }
    return grown;
}

int OpenForReading(lua_State* state)
{
    const char* mode = luaL_optstring(state, 2, "r");
    if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0)
    {
        return luaL_error(state, "files open only for reading in the fuzz target");
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

int DoNothing(lua_State* /*state*/)
{
    return 0;
}

const char* const SANDBOX = R"(
os.exit, os.execute, os.remove, os.rename, os.tmpname = nil, nil, nil, nil, nil
io.popen, io.output = nil, nil
package.loadlib, package.cpath = nil, ""
package.searchers[3], package.searchers[4] = nil, nil
debug.sethook = nil
local load_, loadfile_ = load, loadfile
load = function(chunk, name, _, ...) return load_(chunk, name, "t", ...) end
loadstring = load
loadfile = function(name, _, ...) return loadfile_(name, "t", ...) end
dofile = function(name) return assert(loadfile(name))() end
)";

void Sandbox(lua_State* state)
{
    luaL_dostring(state, SANDBOX);
    lua_getglobal(state, "io");
    lua_getfield(state, -1, "open");
    lua_pushcclosure(state, &OpenForReading, 1);
    lua_setfield(state, -2, "open");
    lua_pop(state, 1);
    lua_pushcfunction(state, &DoNothing);
    lua_setglobal(state, "print");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("lua-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    g_Host = ZEL::fuzz::StartWidgetHost(resources);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto host = std::make_unique<ZEL::CScriptManager>();
    host->Init();
    lua_State* state = host->GetState();
    ZEL::g_ScriptManager = host.get();
    ui::CBaseWidget* root = ui::CreateBaseWidget();
    root->SetCatchTouch(true);
    g_Host->AddChild(root);
    ZEL::slb::SetGlobal(*host->GetBindings(), "g_Root", root);
    host->PublishScene(root);
    Sandbox(state);

    g_Bytes = 0;
    lua_setallocf(state, &LimitedAlloc, nullptr);
    g_Instructions = 0;
    lua_sethook(state, &CountInstructions, LUA_MASKCOUNT, HOOK_EVERY);
    if (luaL_loadbufferx(state, reinterpret_cast<const char*>(data), size, "=fuzz", "t") == LUA_OK)
    {
        lua_pcall(state, 0, 0, 0);
    }
    lua_settop(state, 0);

    // The frames after the chunk run what it left behind: its actions, queues and callbacks.
    const ZEL::Vector centre(0.0f, 0.0f, 0.0f);
    for (int step = 0; step < 20; ++step)
    {
        g_Instructions = 0;
        ZEL::fuzz::RunFrames(g_Host, FRAME, FRAME);
        if (step == 5)
        {
            g_Host->OnMouseMove(centre);
            g_Host->OnMouseDown(centre, 0);
            g_Host->OnMouseUp(centre, 0);
        }
        if (step % 5 == 0)
        {
            lua_gc(state, LUA_GCCOLLECT, 0);
        }
    }
    root->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
    lua_gc(state, LUA_GCCOLLECT, 0);
    host.reset();
    ZEL::g_ScriptManager = nullptr;
    ui::GetWidgetRegistry()->DeletePending();
    return 0;
}
