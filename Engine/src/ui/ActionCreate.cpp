/*
 * Allocates each kind of action with new and hands back the raw pointer; a queue's AddAction takes
 * ownership of it. The Create functions reorder their arguments into each constructor's parameter
 * order. The Script functions take fewer arguments and fill the rest with linear easing and, where
 * no delay is given, a delay equal to the duration.
 */
#include "helpers/ActionCreate.h"

#include <utility>

namespace ZEL::fulcrum::helpers
{
namespace
{

// The script constructors' fixed values.
constexpr int kScriptEasing = EASING_LINEAR;
// SetDelay turns a negative delay into the duration, so an action built with this holds back the
// actions queued behind it for its whole length: duration 0.5 gives delay 0.5.
constexpr float kWholeDuration = -1.0f;

} // namespace

CSleepAction* CreateSleepAction(float seconds)
{
    // Delay and duration are both set to seconds, so in a queue it only makes the actions behind
    // it wait.
    return new CSleepAction(seconds);
}

CShowAction* CreateShowAction(ui::CBaseWidget* target, int easing, float duration, float delay)
{
    // The show action always fades to 255 and makes the target visible when it starts.
    return new CShowAction(duration, target, easing, delay);
}

CAlphaToAction* CreateAlphaToAction(ui::CBaseWidget* target, int easing, float duration, float alpha,
                                    float delay)
{
    return new CAlphaToAction(target, easing, duration, alpha, delay);
}

CScaleToAction* CreateScaleToAction(const Vector& scale, float delay, ui::CBaseWidget* target, int easing,
                                    float duration)
{
    // Delay comes before the target here but last in the constructor.
    return new CScaleToAction(duration, target, scale, easing, delay);
}

CMoveToBezierAction* CreateMoveToBezierAction(const Vector& control, const Vector& end, float delay,
                                              ui::CBaseWidget* target, int easing, float duration)
{
    // The constructor takes the end point before the control point, the reverse of this function.
    return new CMoveToBezierAction(duration, target, end, control, easing, delay);
}

CMoveToBezierParticleAction* CreateMoveToBezierParticleAction(const Vector& control, const Vector& end,
                                                              float delay, particles::CEmmiterWidget* emitter,
                                                              int easing, float duration)
{
    return new CMoveToBezierParticleAction(duration, emitter, end, control, easing, delay);
}

CPlaySoundAction* CreatePlaySoundAction(const std::string& name)
{
    return new CPlaySoundAction(name);
}

CCallbackAction* CreateCallbackAction(std::function<void()> function)
{
    return new CCallbackAction(std::move(function));
}

CCallbackAction* CreateCallbackActionWithArg(std::function<void(void*)> function, void* argument)
{
    // The argument pointer is stored as given and passed to the function when the action calls it.
    return new CCallbackAction(std::move(function), argument);
}

CBaseAction* ScriptCreateBaseAction()
{
    return new CBaseAction();
}

CAlphaToAction* ScriptCreateAlphaToAction(ui::CBaseWidget* target, float duration, float alpha)
{
    return new CAlphaToAction(target, kScriptEasing, duration, alpha, kWholeDuration);
}

CShowAction* ScriptCreateShowAction(ui::CBaseWidget* target, float duration, float delay)
{
    return new CShowAction(duration, target, kScriptEasing, delay);
}

CHideAction* ScriptCreateHideAction(ui::CBaseWidget* target, float duration, float delay)
{
    return new CHideAction(duration, target, kScriptEasing, delay);
}

CMoveToAction* ScriptCreateMoveToAction(ui::CBaseWidget* target, float duration, const Vector& position)
{
    return new CMoveToAction(duration, target, position, kScriptEasing, kWholeDuration);
}

CMoveByAction* ScriptCreateMoveByAction(ui::CBaseWidget* target, float duration, const Vector& offset,
                                        float delay)
{
    return new CMoveByAction(duration, target, offset, kScriptEasing, delay);
}

CMoveToBezierAction* ScriptCreateMoveToBezierAction(ui::CBaseWidget* target, float duration,
                                                    const Vector& control, const Vector& end)
{
    return new CMoveToBezierAction(duration, target, end, control, kScriptEasing, kWholeDuration);
}

CMoveToParticleAction* ScriptCreateMoveToParticleAction(particles::CEmmiterWidget* emitter, float duration,
                                                        const Vector& position)
{
    // No easing is passed: the emission-point move constructor always uses linear easing.
    return new CMoveToParticleAction(duration, emitter, position, kWholeDuration);
}

CScaleToAction* ScriptCreateScaleToAction(ui::CBaseWidget* target, float duration, const Vector& scale)
{
    return new CScaleToAction(duration, target, scale, kScriptEasing, kWholeDuration);
}

CScaleByAction* ScriptCreateScaleByAction(ui::CBaseWidget* target, float duration, const Vector& change)
{
    return new CScaleByAction(duration, target, change, kScriptEasing, kWholeDuration);
}

} // namespace ZEL::fulcrum::helpers
