/*
 * Turns C++ functions, member functions, constructors and float members into wrappers that scripts
 * can call through CStack. Each wrapper's Call first checks the object and the argument count.
 * Invoke then pulls every argument into a tuple, using the SArg form chosen by its type, calls the
 * target and hands the result to a push step. That step is PushResult by default, or a lambda that
 * pushes a made object with the wrapper's ownership. Script numbers pass through NumberAs, so
 * conversions stay defined. A call returns the number of results pushed, or -1.
 */
#pragma once

// The call wrappers: how a bound call checks its object and arguments, pulls them and pushes its result.
#include "LuaClassInfo.h"
#include "LuaManager.h"
#include "LuaStack.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ZEL::slb
{

// A script number as an integer type: NaN is 0 and values beyond the type's range are clamped to it, so
// no conversion is undefined. Fractions go toward zero.
template <class I> I ClampToInteger(double value)
{
    // NaN fails both bound comparisons and casting it to an integer is undefined, so it is caught
    // before them.
    if (std::isnan(value))
    {
        return 0;
    }
    // For 64-bit types the bound rounds up: int64 max becomes 9223372036854775808.0, so the >=
    // test below clamps that exact value instead of letting the cast overflow.
    constexpr double low = static_cast<double>(std::numeric_limits<I>::lowest());
    constexpr double high = static_cast<double>(std::numeric_limits<I>::max());
    // Examples for uint8_t: -2.5 is at or below 0 and gives 0; 300.7 gives 255; 3.9 reaches the
    // cast and gives 3.
    if (value <= low)
    {
        return std::numeric_limits<I>::lowest();
    }
    if (value >= high)
    {
        return std::numeric_limits<I>::max();
    }
    return static_cast<I>(value);
}

// A script number as a float: finite values beyond the float range are clamped to it.
inline float ClampToFloat(double value)
{
    // Infinities and NaN fail these tests and convert as themselves; only finite overflow clamps,
    // e.g. 1e39 gives FLT_MAX.
    if (value > FLT_MAX && std::isfinite(value))
    {
        return FLT_MAX;
    }
    if (value < -FLT_MAX && std::isfinite(value))
    {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

// Picks the conversion by target type; double and other floating types are cast directly.
template <class T> T NumberAs(double value)
{
    if constexpr (std::is_enum_v<T>)
    {
        // Clamped to the underlying type's range, not to the enumerators: 99 stays 99 for an enum
        // whose underlying type is int.
        return static_cast<T>(ClampToInteger<std::underlying_type_t<T>>(value));
    }
    else if constexpr (std::is_integral_v<T>)
    {
        return ClampToInteger<T>(value);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return ClampToFloat(value);
    }
    else
    {
        return static_cast<T>(value);
    }
}

namespace detail
{
template <class T> using Bare = std::remove_cv_t<std::remove_reference_t<T>>;
// Bool is left out so that it gets its own argument and result form instead of a numeric one.
template <class T>
inline constexpr bool
    kIsNumber = (std::is_arithmetic_v<Bare<T>> && !std::is_same_v<Bare<T>, bool>) || std::is_enum_v<Bare<T>>;
template <class T> inline constexpr bool kIsBool = std::is_same_v<Bare<T>, bool>;
template <class T> inline constexpr bool kIsString = std::is_same_v<Bare<T>, std::string>;
template <class T> inline constexpr bool kIsText = std::is_same_v<Bare<T>, const char*>;
template <class T> inline constexpr bool kIsFunction = std::is_same_v<Bare<T>, CScriptFunction>;
// const char* is left out so that it is treated as text, not as an object pointer.
template <class T>
inline constexpr bool kIsObjectPointer = std::is_pointer_v<Bare<T>> && !kIsText<T> &&
                                         std::is_class_v<std::remove_cv_t<std::remove_pointer_t<Bare<T>>>>;
} // namespace detail

// How one argument type is pulled from the stack: Storage holds it for the call, Get hands it over.
// The primary form: an object taken by value or by reference, which must be there.
template <class A, class Enable = void> struct SArg
{
    using Object = detail::Bare<A>;
    // Anything that no specialisation claims and is not a class stops the build here.
    static_assert(std::is_class_v<Object>, "this argument type cannot be taken from a script");
    // Only a non-const lvalue reference asks for a mutable object; taking by value or by const
    // reference accepts const instances.
    static constexpr bool kMutable =
        std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
    using Storage = std::conditional_t<kMutable, Object*, const Object*>;

    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        void* object = nullptr;
        if (!stack.GetObject(pos, GetTypeId<Object>(), TypeName<Object>(), kMutable, &object))
        {
            return false;
        }
        // Unlike the pointer form, a value or reference needs an object, so a null one is an error
        // here.
        if (object == nullptr)
        {
            return stack.Fail("Can not get a reference of class %s", TypeName<Object>());
        }
        out = static_cast<Storage>(object);
        return true;
    }
    // Dereferences the stored pointer; for a by-value parameter the object is copied into the
    // call.
    static A Get(Storage& stored) { return *stored; }
};

template <class A> struct SArg<A, std::enable_if_t<detail::kIsNumber<A>>>
{
    using Storage = detail::Bare<A>;
    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        // Never fails: whatever is at pos goes through ToNumber, then clamps to the parameter
        // type.
        out = NumberAs<Storage>(stack.ToNumber(pos));
        return true;
    }
    static Storage Get(Storage& stored) { return stored; }
};

template <class A> struct SArg<A, std::enable_if_t<detail::kIsBool<A>>>
{
    using Storage = bool;
    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        // Never fails: any value converts to a boolean.
        out = stack.ToBoolean(pos);
        return true;
    }
    static bool Get(Storage& stored) { return stored; }
};

template <class A> struct SArg<A, std::enable_if_t<detail::kIsString<A>>>
{
    using Storage = std::string;
    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        size_t length = 0;
        const char* text = stack.ToString(pos, &length);
        // Assigning with the length keeps zero bytes inside the text.
        out.assign(text, length);
        return true;
    }
    static const std::string& Get(Storage& stored) { return stored; }
};

template <class A> struct SArg<A, std::enable_if_t<detail::kIsText<A>>>
{
    using Storage = const char*;
    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        size_t length = 0;
        // The text is not copied; the callee gets the pointer ToString returned.
        out = stack.ToString(pos, &length);
        return true;
    }
    static const char* Get(Storage& stored) { return stored; }
};

// A pointer argument that is nil or of no convertible class is null, not an error: the bound operation
// handles it.
template <class A> struct SArg<A, std::enable_if_t<detail::kIsObjectPointer<A>>>
{
    using Pointee = std::remove_pointer_t<detail::Bare<A>>;
    using Object = std::remove_cv_t<Pointee>;
    using Storage = Pointee*;
    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        void* object = nullptr;
        // The pointee's constness decides mutability: T* asks for a mutable object, while const T*
        // also accepts const ones.
        if (!stack.GetObject(pos, GetTypeId<Object>(), TypeName<Object>(), !std::is_const_v<Pointee>,
                             &object))
        {
            return false;
        }
        out = static_cast<Storage>(object);
        return true;
    }
    static Storage Get(Storage& stored) { return stored; }
};

template <class A> struct SArg<A, std::enable_if_t<detail::kIsFunction<A>>>
{
    using Storage = CScriptFunction;
    static bool Pull(CStack& stack, int pos, Storage& out)
    {
        // Take holds the script function at pos; when it fails the pull fails with a recorded
        // message.
        if (!out.Take(stack.GetState(), pos))
        {
            return stack.Fail("Can not get a reference of class %s", TypeName<CScriptFunction>());
        }
        return true;
    }
    // Moved out, so the callee gets the function and the storage is left moved-from.
    static CScriptFunction Get(Storage& stored) { return std::move(stored); }
};

// Pushes one result: numbers, booleans and texts as themselves, object pointers and references as
// instances of their static class (not owned), objects by value as owned copies.
template <class R> bool PushResult(CStack& stack, R&& value)
{
    using Bare = detail::Bare<R>;
    if constexpr (detail::kIsBool<R>)
    {
        stack.PushBoolean(value);
        return true;
    }
    else if constexpr (detail::kIsNumber<R>)
    {
        // Every number and enum goes through double; integers beyond 2^53 lose precision.
        stack.PushNumber(static_cast<double>(value));
        return true;
    }
    else if constexpr (detail::kIsString<R>)
    {
        stack.PushString(value.data(), value.size());
        return true;
    }
    else if constexpr (detail::kIsText<R>)
    {
        // A null text reaches the script as nil.
        if (value == nullptr)
        {
            stack.PushNil();
        }
        else
        {
            stack.PushString(value, std::char_traits<char>::length(value));
        }
        return true;
    }
    else if constexpr (detail::kIsObjectPointer<R>)
    {
        using Pointee = std::remove_pointer_t<Bare>;
        using Object = std::remove_cv_t<Pointee>;
        // Engine ownership: the script value never deletes the object; constness is carried by the
        // mode, so the const_cast below only makes a void pointer.
        constexpr EInstanceMode mode =
            std::is_const_v<Pointee> ? EInstanceMode::CONST_POINTER : EInstanceMode::POINTER;
        return stack.PushObject(GetTypeId<Object>(), TypeName<Object>(),
                                const_cast<void*>(static_cast<const void*>(value)), mode, EOwnership::ENGINE);
    }
    else if constexpr (std::is_lvalue_reference_v<R>)
    {
        static_assert(std::is_class_v<Bare>, "this result type cannot be given to a script");
        // A non-const reference is pushed as REFERENCE, a const one as CONST_POINTER.
        constexpr EInstanceMode mode = std::is_const_v<std::remove_reference_t<R>>
                                           ? EInstanceMode::CONST_POINTER
                                           : EInstanceMode::REFERENCE;
        return stack.PushObject(GetTypeId<Bare>(), TypeName<Bare>(),
                                const_cast<void*>(static_cast<const void*>(&value)), mode,
                                EOwnership::ENGINE);
    }
    else
    {
        static_assert(std::is_class_v<Bare> && std::is_copy_constructible_v<Bare>,
                      "this result type cannot be given to a script");
        // PushCopy gets the address of the value; copying it is left to the stack.
        return stack.PushCopy(GetTypeId<Bare>(), TypeName<Bare>(), &value);
    }
}

namespace detail
{

// An optional cannot hold a reference, so a reference result is stored as a pointer.
template <class R>
using StoredResult = std::conditional_t<std::is_reference_v<R>, std::remove_reference_t<R>*, R>;

struct SPushResult
{
    template <class R> bool operator()(CStack& stack, R&& value) const
    {
        // R is passed as deduced, so an lvalue reference reaches PushResult as a reference and
        // takes that branch.
        return PushResult<R>(stack, std::forward<R>(value));
    }
};

// Pulls the arguments from first on, calls, then pushes the result with push once the arguments are gone.
template <class R, class... A, class F, class P, size_t... I>
int Invoke(CStack& stack, int first, F&& function, P&& push, std::index_sequence<I...>) noexcept
{
    if constexpr (std::is_void_v<R>)
    {
        std::tuple<typename SArg<A>::Storage...> arguments;
        if (!(SArg<A>::Pull(stack, first + static_cast<int>(I), std::get<I>(arguments)) && ...))
        {
            return -1;
        }
        function(SArg<A>::Get(std::get<I>(arguments))...);
        return 0;
    }
    else
    {
        // The result lives outside the inner block, so the argument storage (strings, taken
        // functions) is destroyed before the push.
        std::optional<StoredResult<R>> result;
        {
            std::tuple<typename SArg<A>::Storage...> arguments;
            if (!(SArg<A>::Pull(stack, first + static_cast<int>(I), std::get<I>(arguments)) && ...))
            {
                return -1;
            }
            if constexpr (std::is_reference_v<R>)
            {
                // Storing the address keeps the reference for the push after the argument block
                // ends.
                result.emplace(&function(SArg<A>::Get(std::get<I>(arguments))...));
            }
            else
            {
                result.emplace(function(SArg<A>::Get(std::get<I>(arguments))...));
            }
        }
        bool pushed = false;
        if constexpr (std::is_reference_v<R>)
        {
            // Casting back to R makes the push see the same reference kind the function returned.
            pushed = push(stack, static_cast<R>(**result));
        }
        else
        {
            pushed = push(stack, std::move(*result));
        }
        // A failed push is reported as -1 like a failed pull.
        return pushed ? 1 : -1;
    }
}

// Strips reference, cv and one pointer level, so T, T&, const T& and const T* all record T's id; a
// void result leaves the id as it was.
template <class R, class... A>
void RecordSignature(TypeId& result, std::vector<TypeId, CAllocator<TypeId>>& arguments)
{
    if constexpr (!std::is_void_v<R>)
    {
        result = GetTypeId<std::remove_cv_t<std::remove_pointer_t<Bare<R>>>>();
    }
    (arguments.push_back(GetTypeId<std::remove_cv_t<std::remove_pointer_t<Bare<A>>>>()), ...);
}

// Fails with both counts in the message, e.g. "given 3 -> expected 2".
inline bool CheckCount(CStack& stack, int given, int expected)
{
    if (given != expected)
    {
        return stack.Fail("Error number of arguments (given %d -> expected %d)", given, expected);
    }
    return true;
}

} // namespace detail

// obj:Method(...): the object first, then the count, then the arguments, then the call. A const method
// also serves const objects.
template <class C, class R, bool kConst, class... A> class CMethod final : public CFuncCall
{
public:
    using Member = std::conditional_t<kConst, R (C::*)(A...) const, R (C::*)(A...)>;

    // The signature is recorded once, when the wrapper is made.
    explicit CMethod(Member member) : m_Member(member)
    {
        detail::RecordSignature<R, A...>(m_ResultId, m_ArgumentIds);
    }

    int Call(CStack& stack) noexcept override
    {
        void* self = nullptr;
        // The object is at index 1; a non-const method asks for a mutable object and so rejects
        // const instances.
        if (!stack.GetObject(1, GetTypeId<C>(), TypeName<C>(), !kConst, &self))
        {
            return -1;
        }
        if (self == nullptr)
        {
            stack.Fail("Invalid object for this method");
            return -1;
        }
        // The object does not count: obj:Move(1, 2) has a top of 3 and gives 2.
        if (!detail::CheckCount(stack, stack.GetTop() - 1, static_cast<int>(sizeof...(A))))
        {
            return -1;
        }
        using Object = std::conditional_t<kConst, const C, C>;
        Object* object = static_cast<Object*>(self);
        // Arguments start at 2, after the object.
        return detail::Invoke<R, A...>(
            stack, 2,
            [object, this](auto&&... arguments) -> R
            { return (object->*m_Member)(std::forward<decltype(arguments)>(arguments)...); },
            detail::SPushResult(), std::index_sequence_for<A...>());
    }

private:
    Member m_Member;
};

// A constructor that is a free function. What it returns belongs to the script value when the class is
// marked so (EOwner::SCRIPT: the function makes it with new), or until the engine takes it (UNTIL_TAKEN);
// else the engine keeps it.
template <class R, class... A> class CFactoryFunction final : public CFuncCall
{
public:
    using Function = R* (*)(A...);

    // SCRIPT maps to NEW_ALLOCATED and any other owner to ENGINE; the EOwnership constructor
    // passes an ownership straight through.
    CFactoryFunction(Function function, EOwner owner)
        : CFactoryFunction(function, owner == EOwner::SCRIPT ? EOwnership::NEW_ALLOCATED : EOwnership::ENGINE)
    {
    }
    CFactoryFunction(Function function, EOwnership ownership) : m_Function(function), m_Ownership(ownership)
    {
        detail::RecordSignature<R*, A...>(m_ResultId, m_ArgumentIds);
    }

    int Call(CStack& stack) noexcept override
    {
        // With no object, every value on the stack counts as an argument.
        if (!detail::CheckCount(stack, stack.GetTop(), static_cast<int>(sizeof...(A))))
        {
            return -1;
        }
        // Copied so that the push lambda captures a value rather than this.
        const EOwnership ownership = m_Ownership;
        return detail::Invoke<R*, A...>(
            stack, 1,
            [this](auto&&... arguments) -> R*
            { return m_Function(std::forward<decltype(arguments)>(arguments)...); },
            [ownership](CStack& s, R* made)
            { return s.PushObject(GetTypeId<R>(), TypeName<R>(), made, EInstanceMode::POINTER, ownership); },
            std::index_sequence_for<A...>());
    }

private:
    Function m_Function;
    EOwnership m_Ownership;
};

// A constructor the kit runs itself: T(A...) in kit memory, owned by the script value. Without arguments it
// checks no count and ignores what it is given.
template <class T, class... A> class CDefaultConstructor final : public CFuncCall
{
public:
    CDefaultConstructor() { detail::RecordSignature<T*, A...>(m_ResultId, m_ArgumentIds); }

    int Call(CStack& stack) noexcept override
    {
        // Only a class the manager has registered can be constructed.
        if (stack.GetManager().FindClass(GetTypeId<T>()) == nullptr)
        {
            stack.Fail("Class %s is not avaliable! ", TypeName<T>());
            return -1;
        }
        // With no parameters the count check is skipped, so extra values are ignored.
        if (sizeof...(A) > 0 && !detail::CheckCount(stack, stack.GetTop(), static_cast<int>(sizeof...(A))))
        {
            return -1;
        }
        static_assert(alignof(T) <= alignof(std::max_align_t), "kit memory is only malloc-aligned");
        return detail::Invoke<T*, A...>(
            stack, 1,
            [](auto&&... arguments) -> T*
            { return ::new (Allocate(sizeof(T))) T(std::forward<decltype(arguments)>(arguments)...); },
            [](CStack& s, T* made)
            {
                // KIT_ALLOCATED makes the factory's Destroy run ~T and Free the kit memory.
                return s.PushObject(GetTypeId<T>(), TypeName<T>(), made, EInstanceMode::POINTER,
                                    EOwnership::KIT_ALLOCATED);
            },
            std::index_sequence_for<A...>());
    }
};

// A float member of C.
template <class C> class CFloatProperty final : public IProperty
{
public:
    // The member pointer selects which float of C this property reads and writes.
    explicit CFloatProperty(float C::*member) : m_Member(member) {}

    bool Get(CStack& stack, int pos) const noexcept override
    {
        void* object = nullptr;
        // Reading asks for no mutability, so const instances can be read.
        if (!stack.GetObject(pos, GetTypeId<C>(), TypeName<C>(), false, &object))
        {
            return false;
        }
        if (object == nullptr)
        {
            return stack.Fail("Invalid object to get a property from");
        }
        stack.PushNumber(static_cast<const C*>(object)->*m_Member);
        return true;
    }
    bool Set(CStack& stack, int pos) const noexcept override
    {
        void* object = nullptr;
        if (!stack.GetObject(pos, GetTypeId<C>(), TypeName<C>(), true, &object))
        {
            return false;
        }
        if (object == nullptr)
        {
            return stack.Fail("Invalid object to set a property from");
        }
        // Writing needs a mutable object; the new value is the top of the stack, clamped to the
        // float range.
        static_cast<C*>(object)->*m_Member = ClampToFloat(stack.ToNumber(stack.GetTop()));
        return true;
    }

private:
    // Applied to whatever C object the stack yields, by Get and by Set alike.
    float C::*m_Member;
};

} // namespace ZEL::slb
