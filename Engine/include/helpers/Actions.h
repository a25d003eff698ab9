#pragma once

#include "../Vector.h"
#include "../platform/LuaHandle.h"
#include "Easing.h"

#include <cstdint>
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

// One step of an animation: changes one property of one target over a duration, shaped by an easing curve.
// The delay tells the action queue when the next action may start: 0 at once (side by side), a positive
// value that many seconds after this one started. A negative delay given at construction becomes the
// duration, so the next action waits for this one. The target is not owned; the queue owns the action.
class CBaseAction
{
public:
    // A bare action: every field zero, ended at once.
    CBaseAction();
    virtual ~CBaseAction();
    CBaseAction(const CBaseAction&) = delete;
    CBaseAction& operator=(const CBaseAction&) = delete;

    virtual void Start();
    // Applies the end state at once (the queue is stopped or the action skipped).
    virtual void Finish() {}
    // Prepares a repetition.
    virtual void Reset();
    virtual bool IsEnded() const { return true; }
    virtual void Update(float /*seconds*/) {}

    // Stores the curve of the easing type.
    void SetEasing();
    // Only the number: SetEasing picks the curve.
    void SetEasingType(int type) { m_EasingType = type; }
    int GetEasingType() const { return m_EasingType; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    float GetDuration() const { return m_Duration; }
    // Also the delay Reset restores; a negative value means the duration, so set the duration first.
    void SetDelay(float seconds);
    float GetDelay() const { return m_Delay; }
    float GetInitialDelay() const { return m_InitialDelay; }
    float GetTimer() const { return m_Timer; }
    float GetTweenTime() const { return m_TweenTime; }
    bool IsStarted() const { return m_Started; }
    bool IsDelayPassed() const { return m_DelayPassed; }
    // The queue's clock: the timer runs on and the delay is passed once the timer reached it.
    void AdvanceTimer(float seconds);

    // Who took the action from whoever made it: a queue owns it and deletes it; a widget starts it as its
    // callback, and the engine keeps it from then on. Until it is taken, a script that made it may delete it.
    enum class EHolder : uint8_t
    {
        NONE,
        QUEUE,
        WIDGET,
    };
    EHolder GetHolder() const { return m_Holder; }
    void SetHolder(EHolder holder) { m_Holder = holder; }
    bool IsTaken() const { return m_Holder != EHolder::NONE; }
    // A widget takes the action as its callback; false, with a console error, when a queue owns it, since
    // the queue deletes it when done.
    bool TakeAsCallback();

protected:
    CBaseAction(float duration, float delay, int easing);

    // Moves the tween time on, clamped to the duration; false when there is nothing to ease (duration 0).
    bool StepTween(float seconds);
    float Ease(float start, float change) const { return m_Easing(m_TweenTime, start, change, m_Duration); }

    float m_Timer = 0.0f;
    float m_Delay = 0.0f;
    float m_InitialDelay = 0.0f;
    float m_Duration = 0.0f;
    float m_TweenTime = 0.0f;
    int m_EasingType = EASING_LINEAR;
    EasingFunction m_Easing;
    bool m_DelayPassed = false;
    bool m_Started = false;
    EHolder m_Holder = EHolder::NONE;
};

// Common to the actions that ease a value: ended once the whole duration has been eased. The target is held
// weakly, since the queue that runs the action may be elsewhere in the tree: once the target is deleted it
// reads as null. A null target lets the timer run out and touches nothing.
class CTweenAction : public CBaseAction
{
public:
    bool IsEnded() const override { return m_TweenTime >= m_Duration; }

protected:
    CTweenAction() = default;
    CTweenAction(float duration, float delay, int easing) : CBaseAction(duration, delay, easing) {}
};

// Fades the target to an alpha on a 0 to 255 scale, written as SetOpacity writes it.
class CAlphaToAction : public CTweenAction
{
public:
    CAlphaToAction(ui::CBaseWidget* target, int easing, float duration, float alpha, float delay);

    void Start() override;
    void Update(float seconds) override;
    void Finish() override;
    void Reset() override;

    ui::CBaseWidget* GetTarget() const { return m_Target.Get(); }
    float GetTargetAlpha() const { return m_Alpha; }

protected:
    slb::CWeakRef<ui::CBaseWidget> m_Target;
    float m_Alpha = 0.0f;
    float m_InitialAlpha = 0.0f;
    float m_StartAlpha = 0.0f;
    float m_Change = 0.0f;
};

// Makes the target visible at once, then fades it to opaque.
class CShowAction : public CAlphaToAction
{
public:
    CShowAction(float duration, ui::CBaseWidget* target, int easing, float delay);

    void Start() override;
};

// Fades the target to transparent; the widget stays visible.
class CHideAction : public CAlphaToAction
{
public:
    CHideAction(float duration, ui::CBaseWidget* target, int easing, float delay);
};

// Turns the target to an angle in degrees, the way the increasing flag says. Filled field by field by its
// one user, which then calls SetEasing.
class CRotateToAction : public CTweenAction
{
public:
    CRotateToAction() = default;

    void Start() override;
    void Update(float seconds) override;
    void Finish() override;
    void Reset() override;

    void SetTarget(ui::CBaseWidget* target) { m_Target.Reset(target); }
    ui::CBaseWidget* GetTarget() const { return m_Target.Get(); }
    void SetTargetAngle(float degrees);
    float GetTargetAngle() const { return m_Angle; }
    void SetIncreasing(bool increasing) { m_Increasing = increasing; }
    bool IsIncreasing() const { return m_Increasing; }

private:
    slb::CWeakRef<ui::CBaseWidget> m_Target;
    float m_Angle = 0.0f;
    float m_InitialAngle = 0.0f;
    float m_StartAngle = 0.0f;
    float m_Change = 0.0f;
    bool m_Increasing = false;
};

// The actions below move a vector property of a widget; the vector given at construction is the end
// value (To) or the change (By), and Reset restores it.
class CVectorTweenAction : public CTweenAction
{
public:
    ui::CBaseWidget* GetTarget() const { return m_Target.Get(); }
    const Vector& GetVector() const { return m_Vector; }
    void Start() override;
    void Update(float seconds) override;
    void Finish() override;
    void Reset() override;

protected:
    CVectorTweenAction(float duration, ui::CBaseWidget* target, const Vector& vector, int easing, float delay,
                       bool relative);
    // The property of the target.
    virtual Vector ReadProperty(const ui::CBaseWidget& target) const = 0;
    virtual void WriteProperty(ui::CBaseWidget& target, const Vector& value) = 0;
    // x and y eased from the start by the change; z is 0.
    Vector EaseXY() const;

    slb::CWeakRef<ui::CBaseWidget> m_Target;
    Vector m_Vector;
    Vector m_InitialVector;
    Vector m_Start;
    Vector m_Change;
    // By: the vector is a change from where the action starts.
    bool m_Relative = false;
};

class CScaleToAction : public CVectorTweenAction
{
public:
    CScaleToAction(float duration, ui::CBaseWidget* target, const Vector& scale, int easing, float delay);

protected:
    Vector ReadProperty(const ui::CBaseWidget& target) const override;
    void WriteProperty(ui::CBaseWidget& target, const Vector& value) override;
};

class CScaleByAction : public CScaleToAction
{
public:
    CScaleByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing, float delay);
};

// Moves the requested position (before anchoring).
class CMoveToAction : public CVectorTweenAction
{
public:
    CMoveToAction(float duration, ui::CBaseWidget* target, const Vector& position, int easing, float delay);

protected:
    Vector ReadProperty(const ui::CBaseWidget& target) const override;
    void WriteProperty(ui::CBaseWidget& target, const Vector& value) override;
};

class CMoveByAction : public CMoveToAction
{
public:
    CMoveByAction(float duration, ui::CBaseWidget* target, const Vector& offset, int easing, float delay);
};

// Moves the requested position along the quadratic Bezier curve from where it starts through the control
// point's pull to the end point; the easing shapes the curve parameter.
class CMoveToBezierAction : public CTweenAction
{
public:
    CMoveToBezierAction(float duration, ui::CBaseWidget* target, const Vector& end, const Vector& control,
                        int easing, float delay);

    void Start() override;
    void Update(float seconds) override;
    void Finish() override;
    void Reset() override;

    ui::CBaseWidget* GetTarget() const { return m_Target.Get(); }
    const Vector& GetEndPoint() const { return m_End; }
    const Vector& GetControlPoint() const { return m_Control; }

private:
    slb::CWeakRef<ui::CBaseWidget> m_Target;
    Vector m_Control;
    Vector m_End;
    Vector m_InitialEnd;
    Vector m_Start;
    Vector m_Change;
};

// Moves an emitter's emission point; points are divided by the emitter's scale, except along an axis whose
// scale is 0, which is left undivided.
class CMoveToParticleAction : public CTweenAction
{
public:
    // Always eases linearly.
    CMoveToParticleAction(float duration, particles::CEmmiterWidget* emitter, const Vector& position,
                          float delay);

    void Start() override;
    void Update(float seconds) override;
    void Finish() override;
    void Reset() override;

    particles::CEmmiterWidget* GetTarget() const;
    const Vector& GetTargetPoint() const { return m_Point; }

private:
    // Held as the widget it is, which is what its destructor reports.
    slb::CWeakRef<ui::CBaseWidget> m_Emitter;
    Vector m_Point;
    Vector m_InitialPoint;
    Vector m_Start;
    Vector m_Change;
};

class CMoveToBezierParticleAction : public CTweenAction
{
public:
    CMoveToBezierParticleAction(float duration, particles::CEmmiterWidget* emitter, const Vector& end,
                                const Vector& control, int easing, float delay);

    void Start() override;
    void Update(float seconds) override;
    void Finish() override;
    void Reset() override;

    particles::CEmmiterWidget* GetTarget() const;
    const Vector& GetEndPoint() const { return m_End; }
    const Vector& GetControlPoint() const { return m_Control; }

private:
    slb::CWeakRef<ui::CBaseWidget> m_Emitter;
    Vector m_Control;
    Vector m_End;
    Vector m_InitialEnd;
    Vector m_Start;
    Vector m_Change;
};

// Plays a named sound when the sound manager knows the name. Finish plays it only when Start has not.
class CPlaySoundAction : public CBaseAction
{
public:
    explicit CPlaySoundAction(const std::string& name);

    void Start() override;
    void Finish() override;

    const std::string& GetSoundName() const { return m_Name; }

private:
    void PlayIfKnown() const;

    std::string m_Name;
};

// Calls a function. Finish calls it only when Start has not, so a callback that stops its own queue is
// not run twice.
class CCallbackAction : public CBaseAction
{
public:
    explicit CCallbackAction(std::function<void()> function);
    CCallbackAction(std::function<void(void*)> function, void* argument);

    void Start() override;
    void Finish() override;

private:
    void Call() const;

    std::function<void()> m_Function;
    std::function<void(void*)> m_FunctionWithArgument;
    void* m_Argument = nullptr;
};

// Holds the queue back for its seconds.
class CSleepAction : public CBaseAction
{
public:
    explicit CSleepAction(float seconds);
};

} // namespace ZEL::fulcrum::helpers
