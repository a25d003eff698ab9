/*
 * Implements the actions that queues and widgets drive: a base with a delay timer, a tween clock
 * clamped to the duration and an easing function; tweens of opacity, rotation, scale, position,
 * Bezier paths and an emitter's emission point; and sound, callback and sleep steps. Start resets
 * the timer and captures the start value and change, or, with zero duration, writes the end value
 * at once. Update advances the tween clock and writes the eased value, Finish jumps to the end
 * value, and Reset restores the construction targets and delay for a repeat. Targets are weak
 * references, so each step first checks that the target still exists.
 */
#include "helpers/Actions.h"

#include "Application.h"
#include "Log.h"
#include "SoundManager.h"
#include "Transform.h"
#include "particles/EmmiterWidget.h"
#include "platform/LuaManager.h"
#include "ui/BaseWidget.h"

#include <algorithm>
#include <utility>

namespace ZEL::fulcrum::helpers
{
namespace
{

// A zero scale component would turn the point into inf or NaN: that axis stays undivided.
Vector DivideByScale(const Vector& point, const Vector& scale)
{
    return {scale.x != 0.0f ? point.x / scale.x : point.x, scale.y != 0.0f ? point.y / scale.y : point.y,
            scale.z != 0.0f ? point.z / scale.z : point.z};
}

void SetEmission(particles::CEmmiterWidget& emitter, const Vector& point)
{
    // With emitter scale (2, 2, 1) a requested point (10, 4, 0) is stored as (5, 2, 0).
    emitter.SetEmissionPoint(DivideByScale(point, emitter.GetScale()));
}

// The emitter an emission action was given, while it lives.
particles::CEmmiterWidget* EmitterOf(const slb::CWeakRef<ui::CBaseWidget>& held)
{
    // The static cast checks no type; both emission constructors below fill the reference from an
    // emitter pointer.
    return static_cast<particles::CEmmiterWidget*>(held.Get());
}

} // namespace

// ---- CBaseAction

CBaseAction::CBaseAction()
{
    // Fills m_Easing for the default easing type, so an action built without arguments still has
    // an easing function.
    SetEasing();
}

CBaseAction::~CBaseAction()
{
    // Script values of this action now pull as null instead of reaching freed memory.
    slb::CManager::ObjectDestroyed(this);
}

// A queue-held action is refused and stays with its queue; any other action, even one already
// taken as a callback, becomes widget-held and returns true.
bool CBaseAction::TakeAsCallback()
{
    if (m_Holder == EHolder::QUEUE)
    {
        ConsolePrint(CONSOLE_RED, "ERROR: Action belongs to a queue and cannot be a callback!");
        return false;
    }
    m_Holder = EHolder::WIDGET;
    return true;
}

CBaseAction::CBaseAction(float duration, float delay, int easing) : m_Duration(duration), m_EasingType(easing)
{
    // Runs in the body, after m_Duration is set, so a negative delay resolves to this action's
    // duration; the easing is looked up after m_EasingType is set for the same reason.
    SetDelay(delay);
    SetEasing();
}

void CBaseAction::Start()
{
    // The timer measures the delay from this call, so a restarted action waits its full delay
    // again.
    m_Timer = 0.0f;
    m_Started = true;
}

void CBaseAction::Reset()
{
    m_DelayPassed = false;
    m_Started = false;
    m_Timer = 0.0f;
    m_TweenTime = 0.0f;
    // Clears the started and delay flags so a refilled queue starts the action afresh, and
    // restores the delay SetDelay resolved at construction.
    m_Delay = m_InitialDelay < 0.0f ? m_Duration : m_InitialDelay;
}

void CBaseAction::SetEasing()
{
    m_Easing = GetEasingFunction(m_EasingType);
}

void CBaseAction::SetDelay(float seconds)
{
    // Duration 0.5 and delay -1 give 0.5 for both the delay and the initial delay that Reset goes
    // back to.
    m_Delay = seconds < 0.0f ? m_Duration : seconds;
    m_InitialDelay = m_Delay;
}

void CBaseAction::AdvanceTimer(float seconds)
{
    m_Timer += seconds;
    // With delay 0.5 and frames of 0.2 seconds the flag is set on the third call, at 0.6.
    if (m_Timer >= m_Delay)
    {
        m_DelayPassed = true;
    }
}

bool CBaseAction::StepTween(float seconds)
{
    // Zero-duration actions wrote their end value in Start, so their Update writes nothing.
    if (m_Duration == 0.0f)
    {
        return false;
    }
    // Clamped so the clock stops at the duration: duration 1.0, clock 0.9 and a 0.25 frame give
    // 1.0, not 1.15.
    m_TweenTime = std::min(m_TweenTime + seconds, m_Duration);
    return true;
}

// ---- Alpha

CAlphaToAction::CAlphaToAction(ui::CBaseWidget* target, int easing, float duration, float alpha, float delay)
    : CTweenAction(duration, delay, easing), m_Target(target), m_Alpha(alpha), m_InitialAlpha(alpha)
{
}

void CAlphaToAction::Start()
{
    CBaseAction::Start();
    ui::CBaseWidget* target = m_Target.Get();
    if (target == nullptr)
    {
        return;
    }
    // An instant fade writes the final opacity and leaves the start and change unused.
    if (m_Duration == 0.0f)
    {
        target->SetOpacity(m_Alpha);
        return;
    }
    m_StartAlpha = static_cast<float>(target->GetColor().a);
    // Current alpha 100 and target 255 give a change of 155, spread over the duration by Ease.
    m_Change = m_Alpha - m_StartAlpha;
}

void CAlphaToAction::Update(float seconds)
{
    ui::CBaseWidget* target = m_Target.Get();
    // StepTween runs before the null check, so the clock keeps advancing even after the target is
    // gone.
    if (StepTween(seconds) && target != nullptr)
    {
        target->SetOpacity(Ease(m_StartAlpha, m_Change));
    }
}

void CAlphaToAction::Finish()
{
    // Called when a queue stops or skips the action, it sets the final opacity whatever the
    // progress.
    if (ui::CBaseWidget* target = m_Target.Get())
    {
        target->SetOpacity(m_Alpha);
    }
}

void CAlphaToAction::Reset()
{
    CBaseAction::Reset();
    // Restores the opacity given at construction for the next repetition.
    m_Alpha = m_InitialAlpha;
}

CShowAction::CShowAction(float duration, ui::CBaseWidget* target, int easing, float delay)
    : CAlphaToAction(target, easing, duration, 255.0f, delay)
{
}

void CShowAction::Start()
{
    if (ui::CBaseWidget* target = m_Target.Get())
    {
        // Made visible before the fade starts, so a fade-in from zero is seen, and an instant show
        // both appears and becomes opaque.
        target->SetVisible(true);
    }
    CAlphaToAction::Start();
}

CHideAction::CHideAction(float duration, ui::CBaseWidget* target, int easing, float delay)
    : CAlphaToAction(target, easing, duration, 0.0f, delay)
{
}

// ---- Rotation

void CRotateToAction::SetTargetAngle(float degrees)
{
    // Both are set so a later Reset keeps this angle rather than an earlier one.
    m_Angle = degrees;
    m_InitialAngle = degrees;
}

void CRotateToAction::Start()
{
    CBaseAction::Start();
    ui::CBaseWidget* target = m_Target.Get();
    if (target == nullptr)
    {
        return;
    }
    if (m_Duration == 0.0f)
    {
        target->SetRotation(m_Angle);
        return;
    }
    m_StartAngle = target->GetRotation();
    if (m_Increasing)
    {
        // Turning forward through 0: start 350 and target 10 give 360 - 350 + 10 = 20 degrees;
        // start 10 and target 90 give 80.
        m_Change = m_StartAngle <= m_Angle ? m_Angle - m_StartAngle : 360.0f - m_StartAngle + m_Angle;
    }
    else
    {
        // Turning backward: start 10 and target 350 give -(10 + 360 - 350) = -20; start 90 and
        // target 10 give -80.
        m_Change = m_StartAngle >= m_Angle ? m_Angle - m_StartAngle : -(m_StartAngle + 360.0f - m_Angle);
    }
}

void CRotateToAction::Update(float seconds)
{
    ui::CBaseWidget* target = m_Target.Get();
    if (StepTween(seconds) && target != nullptr)
    {
        target->SetRotation(Ease(m_StartAngle, m_Change));
    }
}

void CRotateToAction::Finish()
{
    if (ui::CBaseWidget* target = m_Target.Get())
    {
        target->SetRotation(m_Angle);
    }
}

void CRotateToAction::Reset()
{
    CBaseAction::Reset();
    m_Angle = m_InitialAngle;
}

// ---- Scale and position

CVectorTweenAction::CVectorTweenAction(float duration, ui::CBaseWidget* target, const Vector& vector,
                                       int easing, float delay, bool relative)
    : CTweenAction(duration, delay, easing), m_Target(target), m_Vector(vector), m_InitialVector(vector),
      m_Relative(relative)
{
}

void CVectorTweenAction::Start()
{
    CBaseAction::Start();
    ui::CBaseWidget* target = m_Target.Get();
    if (target == nullptr)
    {
        return;
    }
    if (m_Relative)
    {
        // Kept for the instant case too, so that a later Finish lands where Start did.
        m_Start = ReadProperty(*target);
        // The vector itself is the change: a move-by (10, -5) from (100, 50) ends at (110, 45).
        m_Change = m_Vector;
        if (m_Duration == 0.0f)
        {
            WriteProperty(*target, m_Start + m_Change);
        }
        return;
    }
    if (m_Duration == 0.0f)
    {
        WriteProperty(*target, m_Vector);
        return;
    }
    m_Start = ReadProperty(*target);
    // Position (100, 50) and target (160, 50) give a change of (60, 0).
    m_Change = m_Vector - m_Start;
}

void CVectorTweenAction::Update(float seconds)
{
    ui::CBaseWidget* target = m_Target.Get();
    if (StepTween(seconds) && target != nullptr)
    {
        WriteProperty(*target, EaseXY());
    }
}

void CVectorTweenAction::Finish()
{
    // Before Start a relative start is zero, so a move-by lands on the offset itself.
    if (ui::CBaseWidget* target = m_Target.Get())
    {
        WriteProperty(*target, m_Relative ? m_Start + m_Vector : m_Vector);
    }
}

void CVectorTweenAction::Reset()
{
    CBaseAction::Reset();
    m_Vector = m_InitialVector;
}

Vector CVectorTweenAction::EaseXY() const
{
    // Only x and y are eased; z is always written as 0, whatever the target's z was.
    return {Ease(m_Start.x, m_Change.x), Ease(m_Start.y, m_Change.y), 0.0f};
}

CScaleToAction::CScaleToAction(float duration, ui::CBaseWidget* target, const Vector& scale, int easing,
                               float delay)
    : CVectorTweenAction(duration, target, scale, easing, delay, false)
{
}

Vector CScaleToAction::ReadProperty(const ui::CBaseWidget& target) const
{
    return target.GetScale();
}

void CScaleToAction::WriteProperty(ui::CBaseWidget& target, const Vector& value)
{
    target.SetScale(value);
}

CScaleByAction::CScaleByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing,
                               float delay)
    : CScaleToAction(duration, target, change, easing, delay)
{
    // The vector is added to the current scale, not multiplied: scale (1, 1) with change (0.5,
    // 0.5) ends at (1.5, 1.5).
    m_Relative = true;
}

CMoveToAction::CMoveToAction(float duration, ui::CBaseWidget* target, const Vector& position, int easing,
                             float delay)
    : CVectorTweenAction(duration, target, position, easing, delay, false)
{
}

Vector CMoveToAction::ReadProperty(const ui::CBaseWidget& target) const
{
    return target.GetPosition();
}

void CMoveToAction::WriteProperty(ui::CBaseWidget& target, const Vector& value)
{
    target.SetPosition(value);
}

CMoveByAction::CMoveByAction(float duration, ui::CBaseWidget* target, const Vector& offset, int easing,
                             float delay)
    : CMoveToAction(duration, target, offset, easing, delay)
{
    m_Relative = true;
}

CMoveToBezierAction::CMoveToBezierAction(float duration, ui::CBaseWidget* target, const Vector& end,
                                         const Vector& control, int easing, float delay)
    : CTweenAction(duration, delay, easing), m_Target(target), m_Control(control), m_End(end),
      m_InitialEnd(end)
{
}

void CMoveToBezierAction::Start()
{
    CBaseAction::Start();
    ui::CBaseWidget* target = m_Target.Get();
    if (target == nullptr)
    {
        return;
    }
    if (m_Duration == 0.0f)
    {
        target->SetPosition(m_End);
        return;
    }
    m_Start = target->GetPosition();
    m_Change = m_End - m_Start;
}

void CMoveToBezierAction::Update(float seconds)
{
    ui::CBaseWidget* target = m_Target.Get();
    if (StepTween(seconds) && target != nullptr)
    {
        // The easing is asked for a value from 0 to 1 over the duration rather than a position,
        // and that fraction picks the point on the curve.
        const float k = m_Easing(m_TweenTime, 0.0f, 1.0f, m_Duration);
        target->SetPosition(QuadraticBezier(m_Start, m_Control, m_Start + m_Change, k));
    }
}

void CMoveToBezierAction::Finish()
{
    // The end point rather than start + change: before Start both are zero, which would send the widget
    // to the origin.
    if (ui::CBaseWidget* target = m_Target.Get())
    {
        target->SetPosition(m_End);
    }
}

void CMoveToBezierAction::Reset()
{
    CBaseAction::Reset();
    // Restores the end point; the start and change are read again at the next Start.
    m_End = m_InitialEnd;
}

// ---- Emission point

CMoveToParticleAction::CMoveToParticleAction(float duration, particles::CEmmiterWidget* emitter,
                                             const Vector& position, float delay)
    : CTweenAction(duration, delay, EASING_LINEAR), m_Emitter(emitter), m_Point(position),
      m_InitialPoint(position)
{
}

void CMoveToParticleAction::Start()
{
    CBaseAction::Start();
    particles::CEmmiterWidget* emitter = EmitterOf(m_Emitter);
    if (emitter == nullptr)
    {
        return;
    }
    // An instant move sets the emission point at once, divided by the emitter's scale like every
    // other write here.
    if (m_Duration == 0.0f)
    {
        SetEmission(*emitter, m_Point);
        return;
    }
    m_Start = emitter->GetEmissionPoint();
    m_Change = m_Point - m_Start;
}

void CMoveToParticleAction::Update(float seconds)
{
    particles::CEmmiterWidget* emitter = EmitterOf(m_Emitter);
    if (StepTween(seconds) && emitter != nullptr)
    {
        // Same x and y easing as the widget moves, with z written as 0.
        SetEmission(*emitter, {Ease(m_Start.x, m_Change.x), Ease(m_Start.y, m_Change.y), 0.0f});
    }
}

void CMoveToParticleAction::Finish()
{
    if (particles::CEmmiterWidget* emitter = EmitterOf(m_Emitter))
    {
        SetEmission(*emitter, m_Point);
    }
}

particles::CEmmiterWidget* CMoveToParticleAction::GetTarget() const
{
    // Null once the emitter is gone.
    return EmitterOf(m_Emitter);
}

void CMoveToParticleAction::Reset()
{
    CBaseAction::Reset();
    m_Point = m_InitialPoint;
}

CMoveToBezierParticleAction::CMoveToBezierParticleAction(float duration, particles::CEmmiterWidget* emitter,
                                                         const Vector& end, const Vector& control, int easing,
                                                         float delay)
    : CTweenAction(duration, delay, easing), m_Emitter(emitter), m_Control(control), m_End(end),
      m_InitialEnd(end)
{
}

void CMoveToBezierParticleAction::Start()
{
    CBaseAction::Start();
    particles::CEmmiterWidget* emitter = EmitterOf(m_Emitter);
    if (emitter == nullptr)
    {
        return;
    }
    if (m_Duration == 0.0f)
    {
        SetEmission(*emitter, m_End);
        return;
    }
    m_Start = emitter->GetEmissionPoint();
    m_Change = m_End - m_Start;
}

void CMoveToBezierParticleAction::Update(float seconds)
{
    particles::CEmmiterWidget* emitter = EmitterOf(m_Emitter);
    if (StepTween(seconds) && emitter != nullptr)
    {
        const float k = m_Easing(m_TweenTime, 0.0f, 1.0f, m_Duration);
        SetEmission(*emitter, QuadraticBezier(m_Start, m_Control, m_Start + m_Change, k));
    }
}

void CMoveToBezierParticleAction::Finish()
{
    if (particles::CEmmiterWidget* emitter = EmitterOf(m_Emitter))
    {
        // Sets the end point, so a queue that stops the action leaves the emission point at its
        // destination.
        SetEmission(*emitter, m_End);
    }
}

particles::CEmmiterWidget* CMoveToBezierParticleAction::GetTarget() const
{
    return EmitterOf(m_Emitter);
}

void CMoveToBezierParticleAction::Reset()
{
    CBaseAction::Reset();
    m_End = m_InitialEnd;
}

// ---- Sound, callbacks, sleep

CPlaySoundAction::CPlaySoundAction(const std::string& name) : m_Name(name) {}

void CPlaySoundAction::Start()
{
    CBaseAction::Start();
    PlayIfKnown();
}

void CPlaySoundAction::Finish()
{
    // A sound skipped or stopped before it started still plays once; one that already started is
    // not played again.
    if (!m_Started)
    {
        PlayIfKnown();
    }
}

void CPlaySoundAction::PlayIfKnown() const
{
    PlayKnownSound(m_Name);
}

CCallbackAction::CCallbackAction(std::function<void()> function) : m_Function(std::move(function)) {}

CCallbackAction::CCallbackAction(std::function<void(void*)> function, void* argument)
    : m_FunctionWithArgument(std::move(function)), m_Argument(argument)
{
}

void CCallbackAction::Start()
{
    CBaseAction::Start();
    // The call happens at Start, so its place in the queue decides when it runs.
    Call();
}

void CCallbackAction::Finish()
{
    // Once started, the call has been made; a second one would also run while the first is on the stack
    // when the callback stops its own queue.
    if (!m_Started)
    {
        Call();
    }
}

void CCallbackAction::Call() const
{
    // When both are set only the function without an argument is called; each constructor sets
    // just one of them.
    if (m_Function)
    {
        m_Function();
    }
    else if (m_FunctionWithArgument)
    {
        m_FunctionWithArgument(m_Argument);
    }
}

// Delay and duration are both seconds and no target is touched, so in a queue it only holds back
// the actions behind it.
CSleepAction::CSleepAction(float seconds) : CBaseAction(seconds, seconds, EASING_LINEAR) {}

} // namespace ZEL::fulcrum::helpers
