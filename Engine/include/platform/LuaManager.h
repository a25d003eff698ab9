#pragma once

// The binding kit's manager: the class records of one state and the global table "SLB".
#include "LuaClassInfo.h"
#include "LuaHandle.h"
#include "LuaTypeId.h"

#include <map>
#include <utility>

struct lua_State;

namespace ZEL::slb
{

// Where the kit reports what it cannot raise as a script error (a panic, a failed global). Defaults to
// standard error; the engine points it at its log.
using ReportFunction = void (*)(const char* text);
void SetReporter(ReportFunction reporter);
void Report(const char* text);

// A new state with all ten standard libraries opened and a panic handler that reports before the process
// ends. The kit loads no chunk into it: the product has no way to run a script text.
lua_State* NewState();
// Closes a state (the product never does; tests do, before they delete the manager).
void CloseState(lua_State* state);

// One per state. Attaching creates the global table "SLB", in which every class stands under its script
// name. Class records, factories and call wrappers live as long as the manager.
class CManager
{
public:
    explicit CManager(lua_State* state);
    ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    // The manager of the running state, or null before one exists.
    static CManager* GetCurrent() { return s_Current; }
    // The engine calls this when an object that may have been handed to scripts, or be held weakly by the
    // engine, is destroyed: every script value holding it by pointer then pulls as null, and every weak
    // reference to it answers null. With or without a manager.
    static void ObjectDestroyed(const void* object);

    lua_State* GetState() const { return m_State; }

    CClassInfo* FindClass(TypeId id) const;
    CClassInfo* FindClass(const char* scriptName) const;
    CClassInfo* GetOrCreateClass(TypeId id, const char* typeName);
    // Enters the class under name in "SLB", removing its earlier name.
    void SetScriptName(CClassInfo& info, const char* name);

    void AddConversion(TypeId from, TypeId to, ConvertFunction convert);
    // The object of class from seen as class to: unchanged for the same class, else through a registered
    // conversion, else through the bases of from; null when there is no way.
    void* Convert(TypeId from, TypeId to, void* object) const;

    // Sets a global of the state to a number, or to an object by pointer (nil for null). False, with a
    // report, when the object's class cannot be pushed.
    void SetGlobalNumber(const char* name, double value);
    bool SetGlobalObject(const char* name, TypeId id, const char* typeName, void* object);

private:
    void* ConvertThroughBases(TypeId from, TypeId to, void* object, int depth) const;

    static CManager* s_Current;

    lua_State* m_State;
    std::map<TypeId, CClassInfo*, std::less<>, CAllocator<std::pair<const TypeId, CClassInfo*>>> m_Classes;
    std::map<KitString, CClassInfo*, std::less<>, CAllocator<std::pair<const KitString, CClassInfo*>>>
        m_Names;
    std::map<std::pair<TypeId, TypeId>, ConvertFunction, std::less<>,
             CAllocator<std::pair<const std::pair<TypeId, TypeId>, ConvertFunction>>>
        m_Conversions;
};

} // namespace ZEL::slb
