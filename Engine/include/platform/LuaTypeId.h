#pragma once

// Identities of the types bound to scripts: a 31-bit hash of a name fixed per type.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace ZEL::slb
{

using TypeId = uint32_t;

// FNV-1 with the 32-bit prime, started from 0 and cut to 31 bits before each XOR; bytes are taken as
// signed, as the identities have always been computed.
constexpr TypeId HashTypeName(std::string_view name)
{
    uint32_t h = 0;
    for (char c : name)
    {
        h = static_cast<uint32_t>(h * 16777619u);
        h &= 0x7FFFFFFFu;
        h ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return h;
}

namespace detail
{

// The qualified name of T as the compiler spells it, taken from the function's own signature.
template <class T> constexpr std::string_view PrettyTypeName()
{
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr size_t start = signature.find(marker) + marker.size();
    constexpr size_t end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}

template <class T> constexpr auto TypeNameStorage()
{
    constexpr std::string_view name = PrettyTypeName<T>();
    std::array<char, name.size() + 1> text{};
    for (size_t i = 0; i < name.size(); ++i)
    {
        text[i] = name[i];
    }
    return text;
}

template <class T> inline constexpr auto kTypeName = TypeNameStorage<T>();

} // namespace detail

// The name string behind T's identity ("ZEL::Vector"); const and volatile do not change it.
template <class T> constexpr const char* TypeName()
{
    return detail::kTypeName<std::remove_cv_t<T>>.data();
}

// T's identity, computed once; 0 in the cache means not computed yet.
template <class T> TypeId GetTypeId()
{
    static TypeId s_Id = 0;
    if (s_Id == 0)
    {
        s_Id = HashTypeName(TypeName<T>());
    }
    return s_Id;
}

} // namespace ZEL::slb
