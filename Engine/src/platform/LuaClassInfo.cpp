/*
 * Keeps one script class's record: its factory, its methods, its properties and its bases. Each
 * method and the constructor are also put into Lua tables that the record reaches through registry
 * references. The constructor has internal::CreateClassTables build those tables and store the
 * references, which SetConstructor and SetMethod then read. Methods live both in the map, for
 * FindMethod, and in the methods table, for script lookup. Properties live only in the map and are
 * also found through the bases, up to kMaxBaseDepth levels. The record owns its factory and its
 * properties and deletes them.
 */
#include "platform/LuaClassInfo.h"

#include "LuaInternal.h"
#include "platform/LuaManager.h"

namespace ZEL::slb
{

CClassInfo::CClassInfo(CManager& manager, TypeId id, const char* typeName)
    : m_Manager(manager), m_Id(id), m_TypeName(typeName)
{
    // Building the tables stores their three registry references in this record through
    // SetTableRefs, so every later Lua-side setter depends on this call having run first.
    internal::CreateClassTables(manager.GetState(), manager, *this);
}

CClassInfo::~CClassInfo()
{
    // Only the factory and the properties are deleted here; the bases are other records and the
    // methods are counted references.
    delete m_Factory;
    for (auto& entry : m_Properties)
    {
        delete entry.second;
    }
}

void CClassInfo::SetFactory(IInstanceFactory* factory)
{
    // Replacing a factory deletes the earlier one, because the record holds a single owned
    // factory.
    delete m_Factory;
    m_Factory = factory;
}

void CClassInfo::SetConstructor(CFuncCall* constructor)
{
    m_Constructor = CFuncRef(constructor);
    lua_State* state = m_Manager.GetState();
    // The class table's metatable gets a __call closure, so calling the class table from a script
    // runs the constructor; ClassCallEntry drops the class table from the arguments, and the pop
    // of two removes the table and its metatable.
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_ClassTableRef);
    lua_getmetatable(state, -1);
    internal::PushCallClosure(state, m_Manager, constructor, &internal::ClassCallEntry);
    lua_setfield(state, -2, "__call");
    lua_pop(state, 2);
}

void CClassInfo::SetMethod(const char* name, CFuncCall* method)
{
    // Setting a name again replaces the entry in both the map and the methods table, so the two
    // stay in step.
    m_Methods[KitString(name)] = CFuncRef(method);
    lua_State* state = m_Manager.GetState();
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_MethodsRef);
    internal::PushCallClosure(state, m_Manager, method, &internal::CallEntry);
    lua_setfield(state, -2, name);
    lua_pop(state, 1);
}

CFuncCall* CClassInfo::FindMethod(const char* name) const
{
    auto found = m_Methods.find(std::string_view(name));
    return found != m_Methods.end() ? found->second.Get() : nullptr;
}

void CClassInfo::SetProperty(const char* name, IProperty* property)
{
    // Setting a name again deletes the property it replaces and keeps the new one under the same
    // key.
    auto found = m_Properties.find(std::string_view(name));
    if (found != m_Properties.end())
    {
        delete found->second;
        found->second = property;
        return;
    }
    m_Properties.emplace(KitString(name), property);
}

const IProperty* CClassInfo::FindProperty(const char* name) const
{
    return FindPropertyAt(name, 0);
}

const IProperty* CClassInfo::FindOwnProperty(const char* name) const
{
    auto found = m_Properties.find(std::string_view(name));
    return found != m_Properties.end() ? found->second : nullptr;
}

// The search is depth first: own properties, then each base in the map's order with the depth one
// higher; the first match wins.
const IProperty* CClassInfo::FindPropertyAt(const char* name, int depth) const
{
    if (const IProperty* property = FindOwnProperty(name))
    {
        return property;
    }
    // A base that names its own derived class again must not loop forever.
    if (depth >= kMaxBaseDepth)
    {
        return nullptr;
    }
    for (const auto& base : m_Bases)
    {
        if (const IProperty* property = base.second->FindPropertyAt(name, depth + 1))
        {
            return property;
        }
    }
    return nullptr;
}

void CClassInfo::AddBase(CClassInfo* base)
{
    // Bases are keyed by type id, so adding the same base twice keeps one entry.
    m_Bases[base->GetId()] = base;
}

} // namespace ZEL::slb
