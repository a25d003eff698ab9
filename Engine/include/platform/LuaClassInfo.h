#pragma once

// Class records: what the kit knows of one bound type.
#include "LuaStack.h"
#include "LuaTypeId.h"

#include <map>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ZEL::slb
{

class CClassInfo;

// A bound function, member function or constructor: reference-counted, deleted with its last reference.
class CFuncCall
{
public:
    CFuncCall() = default;
    virtual ~CFuncCall() = default;
    CFuncCall(const CFuncCall&) = delete;
    CFuncCall& operator=(const CFuncCall&) = delete;

    // Runs the call on the stack; the number of results pushed, or -1 with the failure recorded.
    virtual int Call(CStack& stack) noexcept = 0;

    void AddRef() { ++m_References; }
    void Release()
    {
        if (--m_References == 0)
        {
            delete this;
        }
    }

    // The signature, for introspection: calls never read it.
    TypeId GetResultId() const { return m_ResultId; }
    const std::vector<TypeId, CAllocator<TypeId>>& GetArgumentIds() const { return m_ArgumentIds; }

    static void* operator new(size_t bytes) { return Allocate(bytes); }
    static void operator delete(void* memory) { Free(memory); }

protected:
    TypeId m_ResultId = 0;
    std::vector<TypeId, CAllocator<TypeId>> m_ArgumentIds;

private:
    int m_References = 0;
};

// A counted reference to a call wrapper.
class CFuncRef
{
public:
    CFuncRef() = default;
    explicit CFuncRef(CFuncCall* call) : m_Call(call)
    {
        if (m_Call != nullptr)
        {
            m_Call->AddRef();
        }
    }
    CFuncRef(const CFuncRef& other) : CFuncRef(other.m_Call) {}
    CFuncRef& operator=(const CFuncRef& other)
    {
        CFuncRef copy(other);
        std::swap(m_Call, copy.m_Call);
        return *this;
    }
    ~CFuncRef()
    {
        if (m_Call != nullptr)
        {
            m_Call->Release();
        }
    }
    CFuncCall* Get() const { return m_Call; }

private:
    CFuncCall* m_Call = nullptr;
};

// Makes, copies and deletes the objects of one bound type.
class IInstanceFactory
{
public:
    virtual ~IInstanceFactory() = default;
    // A new copy in kit memory, or null when the type cannot be copied.
    virtual void* Copy(const void* source) const = 0;
    // Ends an owned object: destroy and free kit memory, or delete what a constructor function made.
    virtual void Destroy(void* object, EOwnership ownership) const = 0;
    // For objects held until taken: the engine has taken the object, so a collection must leave it.
    virtual bool IsTaken(const void* object) const = 0;

    static void* operator new(size_t bytes) { return Allocate(bytes); }
    static void operator delete(void* memory) { Free(memory); }
};

template <class T> class CInstanceFactory final : public IInstanceFactory
{
public:
    void* Copy(const void* source) const override
    {
        if constexpr (std::is_copy_constructible_v<T>)
        {
            static_assert(alignof(T) <= alignof(std::max_align_t), "kit memory is only malloc-aligned");
            return ::new (Allocate(sizeof(T))) T(*static_cast<const T*>(source));
        }
        else
        {
            return nullptr;
        }
    }
    void Destroy(void* object, EOwnership ownership) const override
    {
        if constexpr (std::is_destructible_v<T>)
        {
            T* typed = static_cast<T*>(object);
            if (ownership == EOwnership::KIT_ALLOCATED)
            {
                typed->~T();
                Free(object);
            }
            else if (ownership == EOwnership::NEW_ALLOCATED || ownership == EOwnership::UNTIL_TAKEN)
            {
                delete typed;
            }
        }
    }
    bool IsTaken(const void* object) const override
    {
        // Without a question to ask, nothing is ever handed back to a collection.
        return m_Taken == nullptr || (static_cast<const T*>(object)->*m_Taken)();
    }
    void SetTakenCheck(bool (T::*taken)() const) { m_Taken = taken; }

private:
    bool (T::*m_Taken)() const = nullptr;
};

// A float member read and written by name.
class IProperty
{
public:
    virtual ~IProperty() = default;
    // Pushes the member of the object at pos.
    virtual bool Get(CStack& stack, int pos) const noexcept = 0;
    // Stores the value on the top of the stack in the member of the object at pos.
    virtual bool Set(CStack& stack, int pos) const noexcept = 0;

    static void* operator new(size_t bytes) { return Allocate(bytes); }
    static void operator delete(void* memory) { Free(memory); }
};

using ConvertFunction = void* (*)(void*);

// One bound type: owned by the manager for the life of the process.
class CClassInfo
{
public:
    CClassInfo(CManager& manager, TypeId id, const char* typeName);
    ~CClassInfo();
    CClassInfo(const CClassInfo&) = delete;
    CClassInfo& operator=(const CClassInfo&) = delete;

    static void* operator new(size_t bytes) { return Allocate(bytes); }
    static void operator delete(void* memory) { Free(memory); }

    TypeId GetId() const { return m_Id; }
    const char* GetTypeName() const { return m_TypeName; }
    // The script name; the type name until one is given.
    const char* GetName() const { return m_Name.empty() ? m_TypeName : m_Name.c_str(); }
    CManager& GetManager() const { return m_Manager; }

    const IInstanceFactory* GetFactory() const { return m_Factory; }
    void SetFactory(IInstanceFactory* factory);

    CFuncCall* GetConstructor() const { return m_Constructor.Get(); }
    void SetConstructor(CFuncCall* constructor);

    void SetMethod(const char* name, CFuncCall* method);
    CFuncCall* FindMethod(const char* name) const;
    void SetProperty(const char* name, IProperty* property);
    // Looks in this class, then in its bases.
    const IProperty* FindProperty(const char* name) const;
    const IProperty* FindOwnProperty(const char* name) const;

    // How deep lookups follow bases: far more than any real hierarchy, and a stop for a loop of bases.
    static constexpr int kMaxBaseDepth = 16;

    void AddBase(CClassInfo* base);
    const std::map<TypeId, CClassInfo*, std::less<>, CAllocator<std::pair<const TypeId, CClassInfo*>>>&
    GetBases() const
    {
        return m_Bases;
    }

    // Registry references of the class's tables in the state: the instances' metatable, the methods and
    // the class table scripts call.
    int GetMetatableRef() const { return m_MetatableRef; }
    int GetMethodsRef() const { return m_MethodsRef; }
    int GetClassTableRef() const { return m_ClassTableRef; }
    void SetTableRefs(int metatable, int methods, int classTable)
    {
        m_MetatableRef = metatable;
        m_MethodsRef = methods;
        m_ClassTableRef = classTable;
    }

private:
    friend class CManager;
    void SetName(const char* name) { m_Name = name; }
    const IProperty* FindPropertyAt(const char* name, int depth) const;

    CManager& m_Manager;
    TypeId m_Id;
    const char* m_TypeName;
    KitString m_Name;
    IInstanceFactory* m_Factory = nullptr;
    CFuncRef m_Constructor;
    std::map<KitString, CFuncRef, std::less<>, CAllocator<std::pair<const KitString, CFuncRef>>> m_Methods;
    std::map<KitString, IProperty*, std::less<>, CAllocator<std::pair<const KitString, IProperty*>>>
        m_Properties;
    std::map<TypeId, CClassInfo*, std::less<>, CAllocator<std::pair<const TypeId, CClassInfo*>>> m_Bases;
    int m_MetatableRef = 0;
    int m_MethodsRef = 0;
    int m_ClassTableRef = 0;
};

} // namespace ZEL::slb
