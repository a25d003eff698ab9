#pragma once

// The script stack as the binding templates see it. Lua's own headers stay in Engine/src/platform/: the
// templates reach the interpreter only through these functions.
#include "LuaTypeId.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

struct lua_State;

namespace ZEL::slb
{

class CManager;

// How an instance record holds its object.
enum class EInstanceMode : uint8_t
{
    COPY,
    REFERENCE,
    POINTER,
    CONST_POINTER,
};

// Who deletes an instance's object when its script value is collected.
enum class EOwnership : uint8_t
{
    ENGINE,        // never deleted by a collection
    KIT_ALLOCATED, // destroyed and freed by the kit (copies, kit-run constructors)
    NEW_ALLOCATED, // made with new by a constructor function of a script-owned class; deleted
    UNTIL_TAKEN,   // made with new by a constructor function, held weakly; deleted unless the engine took it
};

// Who keeps what a constructor function makes: the engine (widgets: the registry), or the script value
// alone, which then deletes it when it is collected.
enum class EOwner : uint8_t
{
    ENGINE,
    SCRIPT,
};

// Prints "SLB Critical Error (file:line) -> what" to standard error and ends the process with code 129.
[[noreturn]] void CriticalError(const char* file, int line, const char* what);
// Kit memory comes from the C heap; running out of it is a critical error.
void* Allocate(size_t bytes);
void Free(void* memory);

// The allocator of the kit's containers: the C heap, with the size limit the kit has always had.
template <class T> struct CAllocator
{
    using value_type = T;
    CAllocator() = default;
    template <class U> CAllocator(const CAllocator<U>&) {}
    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<uint32_t>::max() / sizeof(T))
        {
            CriticalError(__FILE__, __LINE__, "Allocator<T>::allocate() - Integer overflow.");
        }
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, size_t) { Free(memory); }
    template <class U> bool operator==(const CAllocator<U>&) const { return true; }
};

using KitString = std::basic_string<char, std::char_traits<char>, CAllocator<char>>;

// Longest error message a bound call can raise; longer ones are cut.
constexpr size_t kErrorSize = 512;

// One bound call's view of the stack. A failure is only recorded here: the kit raises it after every C++
// frame of the call has been left, so no destructor is skipped by Lua's long jump.
class CStack
{
public:
    CStack(lua_State* state, CManager& manager, char* error)
        : m_State(state), m_Manager(manager), m_Error(error)
    {
    }
    CStack(const CStack&) = delete;
    CStack& operator=(const CStack&) = delete;

    lua_State* GetState() const { return m_State; }
    CManager& GetManager() const { return m_Manager; }

    int GetTop() const;
    // The number at pos, or 0 when it is neither a number nor a numeric string.
    double ToNumber(int pos) const;
    // False only for nil and false.
    bool ToBoolean(int pos) const;
    // The text of a string or a number at pos, else an empty text; valid while the value stays on the stack.
    const char* ToString(int pos, size_t* length) const;

    void PushNil();
    void PushNumber(double value);
    void PushBoolean(bool value);
    void PushString(const char* text, size_t length);

    // The object of the instance at pos converted to the class id (named typeName in messages). Null when
    // there is no instance (nil, a number, a table, a foreign value), when it cannot be converted, when its
    // engine object is gone, or when a mutable object is asked of a const one. False (with the message
    // recorded) when id is an unknown class or pos holds a class table instead of an object.
    bool GetObject(int pos, TypeId id, const char* typeName, bool needMutable, void** object);
    // Pushes object as an instance of class id: nil for null. False with the message recorded when the class
    // is unknown or cannot be pushed.
    bool PushObject(TypeId id, const char* typeName, void* object, EInstanceMode mode, EOwnership ownership);
    // Pushes a new copy of source, owned by its script value.
    bool PushCopy(TypeId id, const char* typeName, const void* source);

    // Records the message (printf-style) and returns false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool HasFailed() const { return m_Error[0] != '\0'; }

private:
    lua_State* m_State;
    CManager& m_Manager;
    char* m_Error;
};

// A script function kept in the state's registry, taken as the argument of a bound call (the function a
// callback action runs). It must not outlive its state.
class CScriptFunction
{
public:
    CScriptFunction() = default;
    ~CScriptFunction() { Reset(); }
    CScriptFunction(CScriptFunction&& other) noexcept;
    CScriptFunction& operator=(CScriptFunction&& other) noexcept;
    CScriptFunction(const CScriptFunction&) = delete;
    CScriptFunction& operator=(const CScriptFunction&) = delete;

    // Keeps the function at pos; false (and holds nothing) when the value there is not a function.
    bool Take(lua_State* state, int pos);
    bool IsValid() const { return m_State != nullptr; }
    // Calls the function without arguments in protected mode. False with the error text when it raised.
    bool Call(std::string& error) const;
    void Reset();

private:
    lua_State* m_State = nullptr;
    int m_Ref = 0;
};

} // namespace ZEL::slb
