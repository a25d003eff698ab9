#pragma once

// What the kit's sources share inside the platform layer: the instance record and the entry points Lua
// calls. Entry points raise only after every C++ frame of the work has returned.
#include "platform/LuaClassInfo.h"
#include "platform/LuaManager.h"
#include "platform/LuaStack.h"

#include <lua.hpp>

namespace ZEL::slb::internal
{

// What a script object is: a full userdata holding this record.
struct SInstance
{
    CClassInfo* info;
    void* object;    // owned objects
    SHandle* handle; // engine objects, through their weak handle
    EInstanceMode mode;
    EOwnership ownership;
};

inline void* InstanceObject(const SInstance& instance)
{
    return instance.handle != nullptr ? HandleObject(instance.handle) : instance.object;
}

// Registry and metatable keys (their addresses).
extern const char g_InstanceMarker;
extern const char g_ClassMarker;
extern const char g_FuncBoxMeta;
extern const char g_SlbTable;

// The instance record at pos when the value there is one of the kit's objects, else null.
SInstance* ToInstance(lua_State* state, int pos);

// Pushes a closure of entry that holds a counted reference to call and the manager.
void PushCallClosure(lua_State* state, CManager& manager, CFuncCall* call, lua_CFunction entry);
int CallEntry(lua_State* state);
int ClassCallEntry(lua_State* state);

// Sets up the metatable, the methods table and the class table of a new class record.
void CreateClassTables(lua_State* state, CManager& manager, CClassInfo& info);

} // namespace ZEL::slb::internal
