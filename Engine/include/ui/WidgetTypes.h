#pragma once

#include "../Vector.h"

#include <functional>

namespace ZEL::fulcrum::ui
{

class CBaseWidget;

// The answer of every walk step: 0 and 1 let the walk go on, anything else stops it.
enum ReturnCodes
{
    RC_CONTINUE = 0,
    // The widget does not take part (not touchable, no key input, not updatable, not drawable).
    RC_SKIPPED = 1,
    RC_STOP = 2,
};

// Hot spots and anchors. Kinds 0 to 8 are 3 x row + column (row 0 upper, column 0 left).
enum EHotSpot
{
    HS_UL = 0,
    HS_MU = 1,
    HS_UR = 2,
    HS_ML = 3,
    HS_MID = 4,
    HS_MR = 5,
    HS_DL = 6,
    HS_MD = 7,
    HS_DR = 8,
    // The pivot is the explicit offset; no XML name.
    HS_CUSTOM = 9,
};

enum EChildOrder
{
    CO_INSERTION = 0,
    CO_BY_LAYER = 1,
};

// The code an input handler is called with.
enum CBaseWidget_EventType
{
    WE_KEY_DOWN = 0,
    WE_KEY_UP = 1,
    WE_MOUSE_DOWN = 2,
    WE_CLICK = 3,
    WE_MOVE_INSIDE = 4,
    WE_MOVE_OUTSIDE = 5,
    WE_WHEEL = 6,
    WE_UP_OUTSIDE = 7,
    WE_ENTER = 8,
    WE_LEAVE = 9,
};

struct CBaseWidget_EventData
{
    // Design-screen point of pointer events; zero for keys and the wheel.
    Vector position;
    // 0 left, 2 right.
    int button = 0;
    // Windows virtual-key code.
    int key = 0;
    int wheel = 0;
};

// Event types the base walks dispatch.
enum EBaseWidgetEvent
{
    EVENT_MOUSE_DOWN = 0,
    EVENT_CLICK = 1,
    EVENT_ENTER = 5,
    EVENT_LEAVE = 6,
};

using InputHandler = std::function<ReturnCodes(CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)>;

} // namespace ZEL::fulcrum::ui
