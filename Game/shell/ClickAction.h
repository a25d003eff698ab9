#pragma once

#include "ui/ButtonWidget.h"

#include <functional>
#include <utility>

// Runs the action on the button's clicks only. A disabled button still reports its clicks, as
// BUTTON_CLICK_DISABLED, and presses and releases come through the same callback: none of them act.
inline void SetClickAction(ZEL::fulcrum::ui::CButtonWidget* button, std::function<void()> action)
{
    button->SetCallback(
        [action = std::move(action)](ZEL::fulcrum::ui::CButtonWidget*,
                                     ZEL::fulcrum::ui::CButtonWidget_EventType type)
        {
            if (type == ZEL::fulcrum::ui::BUTTON_CLICK)
            {
                action();
            }
        });
}
