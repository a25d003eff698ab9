/*
 * Binds C++ objects into one Lua state: the manager holds the class records, the script names, the
 * type conversions and the shared SLB table, and the functions here are the metamethods and call
 * entries Lua runs. Each bound call runs in a noexcept Run function that writes any failure text
 * into the caller's buffer. The thin entry function raises luaL_error only after that returns, so
 * no Lua error jumps over C++ frames. Object values are full userdata holding an SInstance, whose
 * metatable from CreateClassTables carries the marker ToInstance checks. Closures keep the manager
 * and class record as light userdata upvalues, so both must outlive the state's use of them.
 */
#include "platform/LuaManager.h"

#include "LuaInternal.h"
#include "platform/LuaClassInfo.h"
#include "platform/LuaStack.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace ZEL::slb
{

namespace
{

void ReportToStandardError(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

// Report sends every text here; SetReporter puts this default back when given null.
ReportFunction g_Reporter = &ReportToStandardError;

int Panic(lua_State* state)
{
    // The error object is on top of the stack; lua_tostring gives null for values that are neither
    // strings nor numbers, hence the fallback text.
    const char* message = lua_tostring(state, -1);
    char line[kErrorSize];
    std::snprintf(line, sizeof(line), "Script panic, the process ends: %s",
                  message != nullptr ? message : "(error object is not a string)");
    Report(line);
    // Returning lets Lua end the process.
    return 0;
}

CManager* ManagerUpvalue(lua_State* state, int index)
{
    return static_cast<CManager*>(lua_touserdata(state, lua_upvalueindex(index)));
}

// The reference a closure holds to its call wrapper.
struct SFuncBox
{
    CFuncRef call;
};

int FuncBoxGc(lua_State* state)
{
    // Runs the box's destructor, which drops its counted reference to the call; Lua frees the
    // memory itself.
    if (auto* box = static_cast<SFuncBox*>(lua_touserdata(state, 1)))
    {
        box->~SFuncBox();
    }
    return 0;
}

int RunCall(lua_State* state, char* error) noexcept
{
    // Upvalue 1 is the SFuncBox and upvalue 2 the manager, in the order PushCallClosure pushes
    // them.
    CFuncCall* call = static_cast<SFuncBox*>(lua_touserdata(state, lua_upvalueindex(1)))->call.Get();
    CStack stack(state, *ManagerUpvalue(state, 2), error);
    const int results = call->Call(stack);
    // A negative result is a failure; when the call wrote no text a generic one is put in, so the
    // raised error is never empty.
    if (results < 0 && error[0] == '\0')
    {
        std::snprintf(error, kErrorSize, "%s", "Error in a bound call");
    }
    return results;
}

// Looks key up in info's methods, its properties, then its bases: 1 with the value pushed, 0 when there is
// none, -1 when a property read failed.
int LookUp(lua_State* state, CStack& stack, const CClassInfo& info, const char* key, int depth,
           bool skipMethods)
{
    // RunIndex has already read the object's own methods, so it passes skipMethods at depth 0; the
    // bases' methods tables are still read.
    if (!skipMethods)
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, info.GetMethodsRef());
        lua_getfield(state, -1, key);
        lua_remove(state, -2);
        if (!lua_isnil(state, -1))
        {
            return 1;
        }
        lua_pop(state, 1);
    }
    if (const IProperty* property = info.FindOwnProperty(key))
    {
        // The getter reads the object at stack position 1 and pushes the value; a false result
        // becomes -1, so the entry raises with the text in the error buffer.
        return property->Get(stack, 1) ? 1 : -1;
    }
    if (depth >= CClassInfo::kMaxBaseDepth)
    {
        return 0;
    }
    // Bases are tried in the map's order, and a -1 from any base ends the search as well as a hit
    // does.
    for (const auto& base : info.GetBases())
    {
        const int found = LookUp(state, stack, *base.second, key, depth + 1, false);
        if (found != 0)
        {
            return found;
        }
    }
    return 0;
}

int RunIndex(lua_State* state, char* error) noexcept
{
    // The fast way: a method of the object's own class.
    lua_pushvalue(state, 2);
    // Upvalue 2 is the class's methods table; a raw get works for any key type and runs no
    // metamethod.
    lua_rawget(state, lua_upvalueindex(2));
    if (!lua_isnil(state, -1))
    {
        return 1;
    }
    lua_pop(state, 1);
    // Keys that are not strings never name a property, so they read as nil.
    if (lua_type(state, 2) != LUA_TSTRING)
    {
        lua_pushnil(state);
        return 1;
    }
    const auto* info = static_cast<const CClassInfo*>(lua_touserdata(state, lua_upvalueindex(1)));
    CStack stack(state, *ManagerUpvalue(state, 3), error);
    const char* key = lua_tostring(state, 2);
    // Property getters and the bases' lookups need the manager through the stack; key stays valid
    // while the string is at position 2.
    const int found = LookUp(state, stack, *info, key, 0, true);
    if (found == 0)
    {
        lua_pushnil(state);
        return 1;
    }
    return found;
}

int InstanceIndex(lua_State* state)
{
    char error[kErrorSize] = "";
    const int results = RunIndex(state, error);
    if (results < 0)
    {
        // The raise happens here, after RunIndex has returned; the text is capped at kErrorSize
        // characters.
        return luaL_error(state, "%s", error);
    }
    return results;
}

int RunNewIndex(lua_State* state, char* error) noexcept
{
    // Assignments under keys that are not strings are dropped without an error.
    if (lua_type(state, 2) != LUA_TSTRING)
    {
        return 0;
    }
    const auto* info = static_cast<const CClassInfo*>(lua_touserdata(state, lua_upvalueindex(1)));
    const IProperty* property = info->FindProperty(lua_tostring(state, 2));
    if (property == nullptr)
    {
        // Objects take no fields of their own; a name that is no property is not stored.
        return 0;
    }
    CStack stack(state, *ManagerUpvalue(state, 2), error);
    // Extra values are cut away so the new value sits at position 3, with the object still at
    // position 1 for the setter.
    lua_settop(state, 3);
    return property->Set(stack, 1) ? 0 : -1;
}

int InstanceNewIndex(lua_State* state)
{
    char error[kErrorSize] = "";
    if (RunNewIndex(state, error) < 0)
    {
        return luaL_error(state, "%s", error);
    }
    return 0;
}

int InstanceGc(lua_State* state)
{
    // Scripts can reach the metamethod themselves: only a record is released, and only once.
    internal::SInstance* instance = internal::ToInstance(state, 1);
    if (instance == nullptr)
    {
        return 0;
    }
    void* held = nullptr;
    // The handle is released first, so the record holds no reference; held keeps the address read
    // just before.
    if (instance->handle != nullptr)
    {
        held = HandleObject(instance->handle);
        ReleaseHandle(instance->handle);
        instance->handle = nullptr;
    }
    if (instance->ownership == EOwnership::UNTIL_TAKEN)
    {
        // Gone already (its taker deleted it), or taken: the engine deletes it, not this value.
        const IInstanceFactory* factory = instance->info->GetFactory();
        if (held != nullptr && factory != nullptr && !factory->IsTaken(held))
        {
            // Handles to the address are cleared before Destroy, so other script values read null
            // rather than a deleted object.
            CManager::ObjectDestroyed(held);
            factory->Destroy(held, EOwnership::UNTIL_TAKEN);
        }
        return 0;
    }
    // ENGINE objects are never deleted from the script side. Clearing object before destroying
    // keeps a second __gc call from destroying it again.
    if (instance->ownership != EOwnership::ENGINE && instance->object != nullptr)
    {
        void* object = instance->object;
        instance->object = nullptr;
        // Other script values that reach the same object by pointer must not outlive it.
        CManager::ObjectDestroyed(object);
        if (const IInstanceFactory* factory = instance->info->GetFactory())
        {
            factory->Destroy(object, instance->ownership);
        }
    }
    return 0;
}

// Without upvalues, so that every class shares it: Lua compares objects only through one __eq.
int InstanceEq(lua_State* state)
{
    const internal::SInstance* a = internal::ToInstance(state, 1);
    const internal::SInstance* b = internal::ToInstance(state, 2);
    // Values are equal when both reach the same address, whatever their class records are.
    lua_pushboolean(state, a != nullptr && b != nullptr &&
                               internal::InstanceObject(*a) == internal::InstanceObject(*b));
    return 1;
}

int InstanceToString(lua_State* state)
{
    const internal::SInstance* instance = internal::ToInstance(state, 1);
    if (instance == nullptr)
    {
        lua_pushstring(state, "?");
        return 1;
    }
    // The address printed is the one reached now, null once the handle was invalidated.
    lua_pushfstring(state, "%s: %p", instance->info->GetName(), internal::InstanceObject(*instance));
    return 1;
}

// SLB.type(value): the script class of an object, else nil.
int SlbType(lua_State* state)
{
    const internal::SInstance* instance = internal::ToInstance(state, 1);
    if (instance == nullptr)
    {
        lua_pushnil(state);
        return 1;
    }
    lua_pushstring(state, instance->info->GetName());
    return 1;
}

} // namespace

namespace internal
{

// Only their addresses serve as keys; the values are never read.
const char g_InstanceMarker = 0;
const char g_ClassMarker = 0;
const char g_FuncBoxMeta = 0;
const char g_SlbTable = 0;

SInstance* ToInstance(lua_State* state, int pos)
{
    // lua_getmetatable pushes only when there is a metatable, so the pop of two below matches
    // exactly what was pushed.
    if (lua_type(state, pos) != LUA_TUSERDATA || !lua_getmetatable(state, pos))
    {
        return nullptr;
    }
    lua_rawgetp(state, -1, &g_InstanceMarker);
    const bool ours = !lua_isnil(state, -1);
    lua_pop(state, 2);
    // A userdata whose metatable lacks the marker, such as a call box, gives null.
    return ours ? static_cast<SInstance*>(lua_touserdata(state, pos)) : nullptr;
}

void PushCallClosure(lua_State* state, CManager& manager, CFuncCall* call, lua_CFunction entry)
{
    void* memory = lua_newuserdata(state, sizeof(SFuncBox));
    // Constructed in place in Lua's memory; FuncBoxGc runs the destructor, since Lua frees the
    // block without one.
    new (memory) SFuncBox{CFuncRef(call)};
    lua_rawgetp(state, LUA_REGISTRYINDEX, &g_FuncBoxMeta);
    lua_setmetatable(state, -2);
    lua_pushlightuserdata(state, &manager);
    // The box is upvalue 1 and the manager upvalue 2, which RunCall expects.
    lua_pushcclosure(state, entry, 2);
}

int CallEntry(lua_State* state)
{
    char error[kErrorSize] = "";
    const int results = RunCall(state, error);
    if (results < 0)
    {
        return luaL_error(state, "%s", error);
    }
    return results;
}

int ClassCallEntry(lua_State* state)
{
    // The class table itself is not an argument.
    lua_remove(state, 1);
    return CallEntry(state);
}

void CreateClassTables(lua_State* state, CManager& manager, CClassInfo& info)
{
    lua_newtable(state);
    // Kept as an absolute index because every later push moves the top.
    const int methods = lua_gettop(state);

    lua_newtable(state);
    // The __index upvalues are the record, the methods table and the manager, in the order
    // RunIndex reads them.
    lua_pushlightuserdata(state, &info);
    lua_pushvalue(state, methods);
    lua_pushlightuserdata(state, &manager);
    lua_pushcclosure(state, &InstanceIndex, 3);
    lua_setfield(state, -2, "__index");
    lua_pushlightuserdata(state, &info);
    lua_pushlightuserdata(state, &manager);
    lua_pushcclosure(state, &InstanceNewIndex, 2);
    lua_setfield(state, -2, "__newindex");
    // These three carry no upvalues, so one function serves every class.
    lua_pushcfunction(state, &InstanceGc);
    lua_setfield(state, -2, "__gc");
    lua_pushcfunction(state, &InstanceEq);
    lua_setfield(state, -2, "__eq");
    lua_pushcfunction(state, &InstanceToString);
    lua_setfield(state, -2, "__tostring");
    lua_pushboolean(state, 1);
    lua_rawsetp(state, -2, &g_InstanceMarker);
    // luaL_ref pops the metatable, leaving the methods table on top again.
    const int metatable = luaL_ref(state, LUA_REGISTRYINDEX);

    // The class table: scripts call it to construct and read its methods from it.
    lua_newtable(state);
    lua_newtable(state);
    lua_pushvalue(state, methods);
    // Reading a name from the class table falls through to the methods table, so ClassName.method
    // reaches the bound functions.
    lua_setfield(state, -2, "__index");
    lua_pushlightuserdata(state, &info);
    lua_rawsetp(state, -2, &g_ClassMarker);
    lua_setmetatable(state, -2);
    const int classTable = luaL_ref(state, LUA_REGISTRYINDEX);

    // The methods table, pushed first, is referenced last; the three luaL_ref calls leave the
    // stack as it was on entry.
    const int methodsRef = luaL_ref(state, LUA_REGISTRYINDEX);
    info.SetTableRefs(metatable, methodsRef, classTable);
}

} // namespace internal

void SetReporter(ReportFunction reporter)
{
    // A null reporter puts the standard error writer back.
    g_Reporter = reporter != nullptr ? reporter : &ReportToStandardError;
}

void Report(const char* text)
{
    g_Reporter(text);
}

lua_State* NewState()
{
    lua_State* state = luaL_newstate();
    if (state == nullptr)
    {
        Report("Could not create the script state");
        return nullptr;
    }
    // The panic handler is set before the libraries open, so a failure while opening them is
    // reported.
    lua_atpanic(state, &Panic);
    luaL_openlibs(state);
    return state;
}

void CloseState(lua_State* state)
{
    if (state != nullptr)
    {
        lua_close(state);
    }
}

CManager* CManager::s_Current = nullptr;

CManager::CManager(lua_State* state) : m_State(state)
{
    // The newest manager becomes the current one; its destructor clears the pointer only while it
    // still points here.
    s_Current = this;
    lua_atpanic(state, &Panic);

    lua_newtable(state);
    lua_pushcfunction(state, &FuncBoxGc);
    lua_setfield(state, -2, "__gc");
    // The call boxes' metatable is kept in the registry under its marker's address, where
    // PushCallClosure fetches it.
    lua_rawsetp(state, LUA_REGISTRYINDEX, &internal::g_FuncBoxMeta);

    lua_newtable(state);
    lua_pushcfunction(state, &SlbType);
    lua_setfield(state, -2, "type");
    lua_pushvalue(state, -1);
    // A copy in the registry lets SetScriptName reach the table even when a script replaces the
    // global SLB.
    lua_rawsetp(state, LUA_REGISTRYINDEX, &internal::g_SlbTable);
    lua_setglobal(state, "SLB");
}

CManager::~CManager()
{
    for (auto& entry : m_Classes)
    {
        // The manager owns the class records, and deleting each also deletes its factory and
        // properties.
        delete entry.second;
    }
    if (s_Current == this)
    {
        s_Current = nullptr;
    }
}

void CManager::ObjectDestroyed(const void* object)
{
    // Only handles are cleared; values that hold an object directly are not tracked here.
    InvalidateHandles(object);
}

CClassInfo* CManager::FindClass(TypeId id) const
{
    auto found = m_Classes.find(id);
    return found != m_Classes.end() ? found->second : nullptr;
}

CClassInfo* CManager::FindClass(const char* scriptName) const
{
    auto found = m_Names.find(std::string_view(scriptName));
    return found != m_Names.end() ? found->second : nullptr;
}

CClassInfo* CManager::GetOrCreateClass(TypeId id, const char* typeName)
{
    if (CClassInfo* known = FindClass(id))
    {
        // The same id with a different type name is reported, and the existing record is still
        // returned.
        if (std::strcmp(known->GetTypeName(), typeName) != 0)
        {
            // Two names with one hash would share a record; say so rather than mix their objects silently.
            char line[kErrorSize];
            std::snprintf(line, sizeof(line), "Script types %s and %s share the identity %u",
                          known->GetTypeName(), typeName, static_cast<unsigned>(id));
            Report(line);
        }
        return known;
    }
    auto* info = new CClassInfo(*this, id, typeName);
    m_Classes[id] = info;
    return info;
}

void CManager::SetScriptName(CClassInfo& info, const char* name)
{
    lua_rawgetp(m_State, LUA_REGISTRYINDEX, &internal::g_SlbTable);
    // A rename removes the old name from the SLB table, and from the map only while the map entry
    // is this record.
    if (!info.m_Name.empty())
    {
        auto earlier = m_Names.find(std::string_view(info.m_Name));
        if (earlier != m_Names.end() && earlier->second == &info)
        {
            m_Names.erase(earlier);
        }
        lua_pushnil(m_State);
        lua_setfield(m_State, -2, info.m_Name.c_str());
    }
    info.SetName(name);
    m_Names[KitString(name)] = &info;
    lua_rawgeti(m_State, LUA_REGISTRYINDEX, info.GetClassTableRef());
    // The class table is published in SLB under the new name; the pop removes SLB itself.
    lua_setfield(m_State, -2, name);
    lua_pop(m_State, 1);
}

void CManager::AddConversion(TypeId from, TypeId to, ConvertFunction convert)
{
    // A later conversion for the same pair of types replaces the earlier one.
    m_Conversions[{from, to}] = convert;
}

void* CManager::Convert(TypeId from, TypeId to, void* object) const
{
    // The same type or a null object comes back unchanged; with no direct or base path the result
    // is null.
    if (from == to || object == nullptr)
    {
        return object;
    }
    auto found = m_Conversions.find(std::make_pair(from, to));
    if (found != m_Conversions.end())
    {
        return found->second(object);
    }
    return ConvertThroughBases(from, to, object, 0);
}

// For each base, the object is first converted to it, or kept as is when no step is registered.
// Then the search checks whether the base is the target, tries a direct base-to-target conversion,
// then recurses. Example: C has base B and B has base A, with only C to B registered. Convert(C,
// A) converts to B, finds no B to A step, recurses from B, meets A with no step, and returns the B
// pointer unchanged.
void* CManager::ConvertThroughBases(TypeId from, TypeId to, void* object, int depth) const
{
    const CClassInfo* info = FindClass(from);
    if (info == nullptr || depth >= CClassInfo::kMaxBaseDepth)
    {
        return nullptr;
    }
    for (const auto& base : info->GetBases())
    {
        auto step = m_Conversions.find(std::make_pair(from, base.first));
        void* asBase = step != m_Conversions.end() ? step->second(object) : object;
        if (base.first == to)
        {
            return asBase;
        }
        auto direct = m_Conversions.find(std::make_pair(base.first, to));
        if (direct != m_Conversions.end())
        {
            return direct->second(asBase);
        }
        // A null from one branch moves on to the next base; the depth stops at kMaxBaseDepth.
        if (void* converted = ConvertThroughBases(base.first, to, asBase, depth + 1))
        {
            return converted;
        }
    }
    return nullptr;
}

namespace
{

// Sets the global to the value on top of the stack and pops it. Raw: a metatable a script put on the
// globals cannot run (and raise) inside the engine's call.
void SetGlobalRaw(lua_State* state, const char* name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(state, name);
    // The value, on top before the two pushes, now sits at -3.
    lua_pushvalue(state, -3);
    lua_rawset(state, -3);
    lua_pop(state, 2);
}

} // namespace

void CManager::SetGlobalNumber(const char* name, double value)
{
    lua_pushnumber(m_State, value);
    SetGlobalRaw(m_State, name);
}

bool CManager::SetGlobalObject(const char* name, TypeId id, const char* typeName, void* object)
{
    char error[kErrorSize] = "";
    CStack stack(m_State, *this, error);
    // Pushed by pointer with engine ownership, so the value's __gc never deletes the object.
    if (!stack.PushObject(id, typeName, object, EInstanceMode::POINTER, EOwnership::ENGINE))
    {
        // The extra room holds the name and the prefix; snprintf cuts longer text short.
        char line[kErrorSize + 64];
        std::snprintf(line, sizeof(line), "Script global %s not set: %s", name, error);
        Report(line);
        return false;
    }
    SetGlobalRaw(m_State, name);
    return true;
}

} // namespace ZEL::slb
