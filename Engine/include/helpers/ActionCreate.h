#pragma once

#include "../Vector.h"
#include "Actions.h"

#include <functional>
#include <string>

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

namespace ZEL::fulcrum::particles
{
class CEmmiterWidget;
}

namespace ZEL::fulcrum::helpers
{

// Action makers for game code. Their argument orders are not the constructors': several take two vectors
// or two times side by side, so a swap compiles. A delay of -1 means the whole duration. The caller hands
// the action to a queue, which deletes it.

// The duration and the delay both take the seconds.
CSleepAction* CreateSleepAction(float seconds);
CShowAction* CreateShowAction(ui::CBaseWidget* target, int easing, float duration, float delay);
CAlphaToAction* CreateAlphaToAction(ui::CBaseWidget* target, int easing, float duration, float alpha,
                                    float delay);
CScaleToAction* CreateScaleToAction(const Vector& scale, float delay, ui::CBaseWidget* target, int easing,
                                    float duration);
CMoveToBezierAction* CreateMoveToBezierAction(const Vector& control, const Vector& end, float delay,
                                              ui::CBaseWidget* target, int easing, float duration);
CMoveToBezierParticleAction* CreateMoveToBezierParticleAction(const Vector& control, const Vector& end,
                                                              float delay, particles::CEmmiterWidget* emitter,
                                                              int easing, float duration);
CPlaySoundAction* CreatePlaySoundAction(const std::string& name);
CCallbackAction* CreateCallbackAction(std::function<void()> function);
CCallbackAction* CreateCallbackActionWithArg(std::function<void(void*)> function, void* argument);

// The constructors scripts call. The tweens ease linearly; those without a delay argument wait for their
// whole duration.
CBaseAction* ScriptCreateBaseAction();
CAlphaToAction* ScriptCreateAlphaToAction(ui::CBaseWidget* target, float duration, float alpha);
CShowAction* ScriptCreateShowAction(ui::CBaseWidget* target, float duration, float delay);
CHideAction* ScriptCreateHideAction(ui::CBaseWidget* target, float duration, float delay);
CMoveToAction* ScriptCreateMoveToAction(ui::CBaseWidget* target, float duration, const Vector& position);
CMoveByAction* ScriptCreateMoveByAction(ui::CBaseWidget* target, float duration, const Vector& offset,
                                        float delay);
CMoveToBezierAction* ScriptCreateMoveToBezierAction(ui::CBaseWidget* target, float duration,
                                                    const Vector& control, const Vector& end);
CMoveToParticleAction* ScriptCreateMoveToParticleAction(particles::CEmmiterWidget* emitter, float duration,
                                                        const Vector& position);
CScaleToAction* ScriptCreateScaleToAction(ui::CBaseWidget* target, float duration, const Vector& scale);
CScaleByAction* ScriptCreateScaleByAction(ui::CBaseWidget* target, float duration, const Vector& change);

} // namespace ZEL::fulcrum::helpers
