#pragma once

// The script binding kit: engine classes, their methods, float properties and constructors offered to Lua
// scripts. Scripts reach every class through the global table "SLB" ("SLB.Vector(1, 2)"); classes are not
// globals themselves. Lua's headers are never needed outside Engine/src/platform/.
//
// Setting up, once:
//     lua_State* state = slb::NewState(); // all standard libraries, a panic handler that reports
//     slb::CManager manager(state);       // creates "SLB"; one per state, kept as long as the state
//
// A class with a constructor the kit runs, methods and properties:
//     slb::CClass<Vector>(manager, "Vector")
//         .Constructor<float, float>() // SLB.Vector(x, y), exactly two arguments: Vector(x, y)
//         .Set("GetLength", &Vector::GetLength)
//         .Property("x", &Vector::x); // float members only
// A class whose constructor is a create function, with its base:
//     slb::CClass<CImageWidget>(manager, "CImageWidget")
//         .Constructor(&CreateImageWidget, slb::EOwner::ENGINE)
//         .Inherits<CBaseWidget>()
//         .Set("SetTexture", &CImageWidget::SetTexture);
// Globals: slb::SetGlobal(manager, "g_Scene", scene) (null gives nil), manager.SetGlobalNumber(name, n).
//
// Calls: const and non-const members alike; a virtual member dispatches to the object's override.
// The object of a call must be of the method's class: one of a base class is taken only when it is one of
// the method's class (checked with dynamic_cast), else the call raises "Invalid object for this method".
// Arguments: numbers (NaN and out-of-range values are clamped before they become integers), bool,
// std::string and const char*, object pointers (nil, or an object of no convertible class, gives null),
// objects by reference or by value (those must be there), and slb::CScriptFunction for a script function
// (kept in the registry; its Call runs it in protected mode). Results: the same; object pointers and
// references are pushed as their static class, objects by value as copies.
//
// Ownership. A script value deletes its object only when nothing else can hold it:
// - copies (results by value) and objects of a kit-run constructor (Constructor<A...>()) are deleted when
//   their script value is collected;
// - what a constructor function makes is deleted with its script value only when it is registered with
//   EOwner::SCRIPT (the function must make it with new); with EOwner::ENGINE (widgets: the registry owns
//   them, scripts end them with Destroy) the engine keeps it;
// - with a question instead of an owner (actions: Constructor(&Create, &CBaseAction::IsTaken)) the script
//   value holds what it made weakly and deletes it when collected, unless the engine has taken it by then;
// - objects the engine hands to scripts by pointer (method results, globals) are never deleted by them.
// Script values hold engine objects through weak handles (LuaHandle.h, which the engine's own weak
// references share). The destructor of every class handed to scripts by pointer calls
// slb::CManager::ObjectDestroyed(this): its script values then pull as null (a method on one raises
// "Invalid object for this method"; as an argument it is nil). A class that does not must outlive the
// state. With each class's one base at the start of the object, the base's this is the
// address the script values hold.
//
// Errors are raised as script errors with the texts scripts have always seen (Lua puts the place of the
// calling script line in front); the protected call that ran the script reports them. The product has no
// way to load a chunk: a script function reaches the engine only as the argument of a bound call.
#include "LuaCalls.h"
#include "LuaClassInfo.h"
#include "LuaManager.h"
#include "LuaStack.h"
#include "LuaTypeId.h"

#include <type_traits>

namespace ZEL::slb
{

// Registers T under a script name and adds to its record; each step returns the builder.
template <class T> class CClass
{
public:
    CClass(CManager& manager, const char* scriptName)
        : m_Manager(manager), m_Info(*manager.GetOrCreateClass(GetTypeId<T>(), TypeName<T>())),
          m_Factory(new CInstanceFactory<T>())
    {
        m_Manager.SetScriptName(m_Info, scriptName);
        m_Info.SetFactory(m_Factory);
    }

    // SLB.Name(a...) builds T(a...) in kit memory; the script value owns it.
    template <class... A> CClass& Constructor()
    {
        m_Info.SetConstructor(new CDefaultConstructor<T, A...>());
        return *this;
    }

    // SLB.Name(a...) calls the function; owner says whether the script value deletes the result.
    template <class R, class... A> CClass& Constructor(R* (*function)(A...), EOwner owner)
    {
        static_assert(std::is_base_of_v<T, R>, "a constructor makes its own class");
        m_Info.SetConstructor(new CFactoryFunction<R, A...>(function, owner));
        return *this;
    }

    // SLB.Name(a...) calls the function, which makes a T with new. The script value holds it weakly and
    // deletes it when collected, unless taken() then says the engine has taken it (and deletes it itself).
    template <class B, class... A> CClass& Constructor(T* (*function)(A...), bool (B::*taken)() const)
    {
        static_assert(std::is_base_of_v<B, T>, "the question is asked of the class or its base");
        m_Factory->SetTakenCheck(static_cast<bool (T::*)() const>(taken));
        m_Info.SetConstructor(new CFactoryFunction<T, A...>(function, EOwnership::UNTIL_TAKEN));
        return *this;
    }

    template <class C, class R, class... A> CClass& Set(const char* name, R (C::*member)(A...))
    {
        NoteOwner<C>();
        m_Info.SetMethod(name, new CMethod<C, R, false, A...>(member));
        return *this;
    }

    template <class C, class R, class... A> CClass& Set(const char* name, R (C::*member)(A...) const)
    {
        NoteOwner<C>();
        m_Info.SetMethod(name, new CMethod<C, R, true, A...>(member));
        return *this;
    }

    template <class C> CClass& Property(const char* name, float C::*member)
    {
        NoteOwner<C>();
        m_Info.SetProperty(name, new CFloatProperty<C>(member));
        return *this;
    }

    // Objects of T answer B's methods and properties and pass where a B is expected; a B passes where a T
    // is expected when it is a T (always refused when B has no virtual members).
    template <class B> CClass& Inherits()
    {
        static_assert(std::is_base_of_v<B, T>, "Inherits names a base class");
        m_Manager.AddConversion(GetTypeId<T>(), GetTypeId<B>(), &Upcast<B>);
        m_Manager.AddConversion(GetTypeId<B>(), GetTypeId<T>(), &Downcast<B>);
        m_Info.AddBase(m_Manager.GetOrCreateClass(GetTypeId<B>(), TypeName<B>()));
        return *this;
    }

private:
    template <class B> static void* Upcast(void* object) { return static_cast<B*>(static_cast<T*>(object)); }
    // Only a B that is a T is one: a script may hand any object of the hierarchy to a method of T.
    template <class B> static void* Downcast(void* object)
    {
        if constexpr (std::is_polymorphic_v<B>)
        {
            return dynamic_cast<T*>(static_cast<B*>(object));
        }
        else
        {
            // Nothing tells what a B of a class without virtual members really is.
            return nullptr;
        }
    }

    // A member of a base class is bound on that class, so T must derive from it.
    template <class C> void NoteOwner()
    {
        static_assert(std::is_base_of_v<C, T>, "a member of an unrelated class");
        if constexpr (!std::is_same_v<C, T>)
        {
            if (m_Info.GetBases().count(GetTypeId<C>()) == 0)
            {
                Inherits<C>();
            }
        }
    }

    CManager& m_Manager;
    CClassInfo& m_Info;
    CInstanceFactory<T>* m_Factory; // the record owns it
};

// Sets a global of the manager's state to an object by pointer (nil for null), as its static class.
template <class T> bool SetGlobal(CManager& manager, const char* name, T* object)
{
    using Object = std::remove_cv_t<T>;
    return manager.SetGlobalObject(name, GetTypeId<Object>(), TypeName<Object>(),
                                   const_cast<void*>(static_cast<const void*>(object)));
}

} // namespace ZEL::slb
