#pragma once

#include "ui/WidgetRegistry.h"

#include <type_traits>

// Create and Get for a shared window kept in the global pointer Global. A window header declares its pair
// after the global, one line each:
//   inline constexpr auto& CreateConfirmWindow = CSharedWindow<g_ConfirmWindow>::Create;
//   inline constexpr auto& GetConfirmWindow = CSharedWindow<g_ConfirmWindow>::Get;
template <auto& Global> struct CSharedWindow
{
    using Window = std::remove_pointer_t<std::remove_reference_t<decltype(Global)>>;

    // The Create idiom: always a fresh window, which becomes the global.
    static Window* Create()
    {
        Global = ZEL::fulcrum::ui::CreateWidget<Window>();
        return Global;
    }

    // The global, created on first use.
    static Window* Get() { return Global != nullptr ? Global : Create(); }
};
