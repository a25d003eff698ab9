#pragma once

#include "ui/BaseWidget.h"

namespace ZEL::fulcrum::helpers
{

// Lets scripts see a widget handed out as a "CBaseWidget" as its own class ("g_Cast:ToImage(w)").
class CCastHelper
{
public:
    CCastHelper() = default;
    ~CCastHelper();
    CCastHelper(const CCastHelper&) = delete;
    CCastHelper& operator=(const CCastHelper&) = delete;

    // The same widget; null when it is not a T, so a script gets nil rather than a wrong object.
    template <class T> T* Cast(ui::CBaseWidget* widget) { return dynamic_cast<T*>(widget); }
};

} // namespace ZEL::fulcrum::helpers
