/*
 * Bridges engine code and a Lua state's stack: plain values are read and pushed directly, engine
 * objects travel as userdata instance records whose class, factory and metatable come from the
 * manager, and class-to-class conversion also goes through the manager. Methods that can fail
 * write a formatted message into the stack's fixed error buffer and return false. CScriptFunction
 * keeps a Lua function alive by a registry reference tied to one state and can call it later with
 * no arguments. Fatal conditions such as exhausted memory end the process at once.
 */
#include "platform/LuaStack.h"

#include "LuaInternal.h"
#include "platform/LuaManager.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace ZEL::slb
{

void CriticalError(const char* file, int line, const char* what)
{
    // Flushing stdout first keeps output already buffered ahead of the message on a shared
    // terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "SLB Critical Error (%s:%d) -> %s\n", file, line, what);
    std::fflush(stderr);
    // No destructors: the heap may be what failed.
    std::_Exit(129);
}

void* Allocate(size_t bytes)
{
    // A zero-byte request asks for one byte, so a null result can only mean the allocation failed.
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr)
    {
        CriticalError(__FILE__, __LINE__, "Out of memory");
    }
    return memory;
}

void Free(void* memory)
{
    std::free(memory);
}

int CStack::GetTop() const
{
    return lua_gettop(m_State);
}

double CStack::ToNumber(int pos) const
{
    return lua_tonumberx(m_State, pos, nullptr);
}

bool CStack::ToBoolean(int pos) const
{
    return lua_toboolean(m_State, pos) != 0;
}

// Only strings and numbers are converted, and lua_tolstring turns a number at pos into a string in
// place; any other type gives an empty string and a length of 0, so length must not be null.
const char* CStack::ToString(int pos, size_t* length) const
{
    const int type = lua_type(m_State, pos);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        return lua_tolstring(m_State, pos, length);
    }
    *length = 0;
    return "";
}

void CStack::PushNil()
{
    lua_pushnil(m_State);
}

void CStack::PushNumber(double value)
{
    lua_pushnumber(m_State, value);
}

void CStack::PushBoolean(bool value)
{
    lua_pushboolean(m_State, value ? 1 : 0);
}

void CStack::PushString(const char* text, size_t length)
{
    lua_pushlstring(m_State, text, length);
}

// Returns false only when the class is unknown or a table marked as a registered class is passed;
// every other mismatch, including a const instance asked for as mutable, returns true with *object
// null, so callers must also test the pointer.
bool CStack::GetObject(int pos, TypeId id, const char* typeName, bool needMutable, void** object)
{
    *object = nullptr;
    if (m_Manager.FindClass(id) == nullptr)
    {
        return Fail("Unknown class %s", typeName);
    }
    // Made absolute so the position reported in the failure message counts from the bottom of the
    // stack.
    pos = lua_absindex(m_State, pos);
    const int type = lua_type(m_State, pos);
    if (type == LUA_TUSERDATA)
    {
        const internal::SInstance* instance = internal::ToInstance(m_State, pos);
        if (instance == nullptr || (needMutable && instance->mode == EInstanceMode::CONST_POINTER))
        {
            return true;
        }
        void* held = internal::InstanceObject(*instance);
        if (held != nullptr)
        {
            *object = m_Manager.Convert(instance->info->GetId(), id, held);
        }
        return true;
    }
    if (type == LUA_TTABLE && lua_getmetatable(m_State, pos))
    {
        // Both the metatable and the value looked up under the marker key are popped before the
        // pointer is tested.
        lua_rawgetp(m_State, -1, &internal::g_ClassMarker);
        const CClassInfo* info = static_cast<const CClassInfo*>(lua_touserdata(m_State, -1));
        lua_pop(m_State, 2);
        if (info != nullptr)
        {
            return Fail("Expected object of type %s at #%d", info->GetName(), pos);
        }
    }
    return true;
}

namespace
{

// A new instance record of the class, with its metatable, on the top of the stack; null (with the failure
// recorded) when the class cannot be pushed. The record comes first: should Lua run out of memory here,
// nothing is left unowned.
internal::SInstance* NewInstance(CStack& stack, TypeId id, const char* typeName, EInstanceMode mode,
                                 EOwnership ownership)
{
    CClassInfo* info = stack.GetManager().FindClass(id);
    if (info == nullptr)
    {
        stack.Fail("Unknown class %s", typeName);
        return nullptr;
    }
    if (info->GetFactory() == nullptr)
    {
        stack.Fail("Can not push a ptr of class %s", info->GetName());
        return nullptr;
    }
    lua_State* state = stack.GetState();
    auto* instance = static_cast<internal::SInstance*>(lua_newuserdata(state, sizeof(internal::SInstance)));
    *instance = {info, nullptr, nullptr, mode, ownership};
    lua_rawgeti(state, LUA_REGISTRYINDEX, info->GetMetatableRef());
    lua_setmetatable(state, -2);
    return instance;
}

} // namespace

bool CStack::PushObject(TypeId id, const char* typeName, void* object, EInstanceMode mode,
                        EOwnership ownership)
{
    // A null object is pushed as nil and counts as success.
    if (object == nullptr)
    {
        lua_pushnil(m_State);
        return true;
    }
    internal::SInstance* instance = NewInstance(*this, id, typeName, mode, ownership);
    if (instance == nullptr)
    {
        return false;
    }
    // These two ownerships keep a handle from AcquireHandle rather than the raw pointer; every
    // other ownership stores the pointer itself.
    if (ownership == EOwnership::ENGINE || ownership == EOwnership::UNTIL_TAKEN)
    {
        instance->handle = AcquireHandle(object);
    }
    else
    {
        instance->object = object;
    }
    return true;
}

bool CStack::PushCopy(TypeId id, const char* typeName, const void* source)
{
    internal::SInstance* instance =
        NewInstance(*this, id, typeName, EInstanceMode::COPY, EOwnership::KIT_ALLOCATED);
    if (instance == nullptr)
    {
        return false;
    }
    // The copy is made only after the userdata and metatable exist, so a Lua allocation failure
    // cannot strand it.
    instance->object = instance->info->GetFactory()->Copy(source);
    return true;
}

bool CStack::Fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to kErrorSize; returning false lets callers write return Fail(...).
    std::vsnprintf(m_Error, kErrorSize, format, arguments);
    va_end(arguments);
    return false;
}

CScriptFunction::CScriptFunction(CScriptFunction&& other) noexcept
    : m_State(other.m_State), m_Ref(other.m_Ref)
{
    // Only the state is nulled: that is what marks the source empty, so its Reset will not release
    // the reference now held here.
    other.m_State = nullptr;
}

CScriptFunction& CScriptFunction::operator=(CScriptFunction&& other) noexcept
{
    if (this != &other)
    {
        Reset();
        m_State = other.m_State;
        m_Ref = other.m_Ref;
        other.m_State = nullptr;
    }
    return *this;
}

bool CScriptFunction::Take(lua_State* state, int pos)
{
    // Any reference already held is released first, so a failed Take leaves the object empty.
    Reset();
    if (lua_type(state, pos) != LUA_TFUNCTION)
    {
        return false;
    }
    // luaL_ref pops the value it references, so the function is copied to the top first and the
    // stack is left as it was.
    lua_pushvalue(state, pos);
    m_Ref = luaL_ref(state, LUA_REGISTRYINDEX);
    m_State = state;
    return true;
}

bool CScriptFunction::Call(std::string& error) const
{
    if (m_State == nullptr)
    {
        error = "no script function";
        return false;
    }
    lua_rawgeti(m_State, LUA_REGISTRYINDEX, m_Ref);
    // Called with no arguments and no results; on failure the error value is popped, so either way
    // the stack ends as it began.
    if (lua_pcall(m_State, 0, 0, 0) == LUA_OK)
    {
        return true;
    }
    const char* message = lua_tostring(m_State, -1);
    error = message != nullptr ? message : "(error object is not a string)";
    lua_pop(m_State, 1);
    return false;
}

void CScriptFunction::Reset()
{
    if (m_State != nullptr)
    {
        // m_Ref is left as it is; a null m_State alone marks the object empty.
        luaL_unref(m_State, LUA_REGISTRYINDEX, m_Ref);
        m_State = nullptr;
    }
}

} // namespace ZEL::slb
