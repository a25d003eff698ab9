/*
 * Implements a popup window widget that fades and scales in on Show and out on Hide, can swallow
 * all input while modal, closes on Escape and darkens the screen behind itself while open. Show
 * and Hide flip m_Open and the disabled state at once, call the OnShow or OnHide hook, then start
 * an action queue that is added as a child named ANIMATION_NAME. Each queue ends with a callback
 * that carries the generation number current when it started. StopAnimation bumps that number and
 * destroys every such child, so a callback from an interrupted queue finds a newer generation and
 * does nothing. Only a queue that runs to its end calls OnShown or OnHidden.
 */
#include "ui/WindowWidget.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Color.h"
#include "InputState.h"
#include "Render.h"
#include "SoundManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "helpers/Easing.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZEL::fulcrum::ui
{

namespace
{

// The fade and the scale of one transition both use this duration, for showing and for hiding
// alike.
constexpr float ANIMATION_SECONDS = 0.2f;
constexpr float SHOWN_FROM_SCALE = 0.4f;
constexpr float HIDDEN_TO_SCALE = 1.3f;
// A little more than the widest design screen of 16:9; wider windows darken their whole visible width.
constexpr float DARKEN_HALF_WIDTH = 684.0f;
constexpr float DARKEN_HALF_HEIGHT = 385.0f;
// Added to half the screen size so that the darkened area reaches one unit past each screen edge.
constexpr float DARKEN_MARGIN = 1.0f;
// Marks the window's own animation queue among its children.
constexpr const char* ANIMATION_NAME = "window_animation";

bool IsAnimationQueue(const CBaseWidget* child)
{
    // A destroyed child no longer counts, so a queue already marked for destruction is skipped by
    // both the lookup and StopAnimation.
    return child != nullptr && !child->IsDestroyed() && child->GetName() == ANIMATION_NAME;
}

} // namespace

CWindowWidget::~CWindowWidget() = default;

void CWindowWidget::Init()
{
    CBaseWidget::Init();
    // Clears any animation queue among the children and advances the generation before the window
    // is put in its closed state: disabled, transparent and not open.
    StopAnimation();
    SetKeyInput(true);
    SetCatchTouch(true);
    SetUpdatable(true);
    SetDisabled(true);
    SetOpacity(0.0f);
    m_Modal = false;
    m_Open = false;
    m_Darker = true;
    m_ShowSound = "open_window";
    m_HideSound = "close_window";
    m_ClosedByEsc = true;
}

void CWindowWidget::ReadXmlAttributes(pugi::xml_node node)
{
    CBaseWidget::ReadXmlAttributes(node);
    // Absent means not modal, also over what a template or the code set before.
    m_Modal = ReadXmlBool(node.attribute("is_modal").value());
    if (const pugi::xml_attribute darker = node.attribute("is_darker"))
    {
        SetDarker(ReadXmlBool(darker.value()));
    }
    if (const pugi::xml_attribute esc = node.attribute("esc"))
    {
        SetClosedByEsc(ReadXmlBool(esc.value()));
    }
}

ReturnCodes CWindowWidget::OnMouseMove(const Vector& position)
{
    const ReturnCodes answer = CBaseWidget::OnMouseMove(position);
    // A modal window answers RC_STOP whatever its children answered, so the event goes no further
    // for any position.
    return m_Modal ? RC_STOP : answer;
}

ReturnCodes CWindowWidget::OnMouseDown(const Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseDown(position, button);
    return m_Modal ? RC_STOP : answer;
}

ReturnCodes CWindowWidget::OnMouseUp(const Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseUp(position, button);
    return m_Modal ? RC_STOP : answer;
}

ReturnCodes CWindowWidget::OnKeyDown(int key)
{
    const ReturnCodes answer = CBaseWidget::OnKeyDown(key);
    if (!m_Modal)
    {
        return answer;
    }
    // The key's character goes with it: left pending, a field below would take it with its next key that
    // types none (a Shift), once the window has closed.
    if (g_Application != nullptr)
    {
        g_Application->GetInputState().SetTypedChar(L'\0');
    }
    return RC_STOP;
}

ReturnCodes CWindowWidget::OnKeyUp(int key)
{
    const ReturnCodes answer = CBaseWidget::OnKeyUp(key);
    // Escape closes the window only when no child already answered RC_STOP for it, so a child can
    // keep the key. The key is reported as handled even if the window was already closed, because
    // Hide then returns early.
    if (m_ClosedByEsc && key == KEY_ESCAPE && answer != RC_STOP)
    {
        Hide();
        return RC_STOP;
    }
    return m_Modal ? RC_STOP : answer;
}

ReturnCodes CWindowWidget::Update(float seconds)
{
    CBaseWidget::Update(seconds);
    // A modal window answers RC_STOP only while open; during and after its hide animation it
    // answers RC_CONTINUE like a non-modal one.
    return m_Modal && m_Open ? RC_STOP : RC_CONTINUE;
}

ReturnCodes CWindowWidget::Draw(CRenderState& /*state*/)
{
    // Nothing is darkened once Hide has run, even while the hide animation is still fading the
    // window out.
    if (!m_Darker || !IsVisible() || !m_Open || g_Application == nullptr)
    {
        return RC_CONTINUE;
    }
    const Vector& screen = g_Application->GetEnvironment().GetScreenSize();
    // Each half extent is the larger of the fixed size and half the screen plus the margin. On a
    // 1920 by 1080 screen that is max(684, 961) = 961 wide and max(385, 541) = 541 high; on 1024
    // by 768 the fixed 684 and 385 win.
    const float halfWidth = std::max(DARKEN_HALF_WIDTH, screen.x / 2.0f + DARKEN_MARGIN);
    const float halfHeight = std::max(DARKEN_HALF_HEIGHT, screen.y / 2.0f + DARKEN_MARGIN);
    // The shade has half the window's color alpha: 255 gives 127 and 0 gives 0.
    const auto alpha = static_cast<uint8_t>(GetColor().a / 2);
    // In screen units, not the window's: the scale animation does not shrink the darkening.
    g_Application->GetRender().DrawLine(halfHeight, -halfWidth, 0.0f, halfWidth, 0.0f, Color(alpha, 0, 0, 0));
    return RC_CONTINUE;
}

void CWindowWidget::Show()
{
    // Show does not check m_Open, so calling it on an open window runs OnShow again and restarts
    // the show animation from transparent and small.
    m_Open = true;
    SetDisabled(false);
    OnShow();
    PlayShowAnimation();
    PlaySound(m_ShowSound);
}

void CWindowWidget::Hide()
{
    // Hide on a closed window does nothing, so a repeated call plays no second sound or animation.
    if (!m_Open)
    {
        return;
    }
    m_Open = false;
    SetDisabled(true);
    OnHide();
    PlayHideAnimation();
    PlaySound(m_HideSound);
}

void CWindowWidget::PlayShowAnimation()
{
    // The start state is set here rather than taken from the current one, so a show that
    // interrupts a hide still starts transparent at 0.4 scale.
    SetOpacity(0.0f);
    SetScaleOne(SHOWN_FROM_SCALE);
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    queue->AddAction(new helpers::CShowAction(ANIMATION_SECONDS, this, helpers::EASING_SINE_IN, 0.0f));
    queue->AddAction(new helpers::CScaleToAction(ANIMATION_SECONDS, this, Vector(1.0f, 1.0f, 1.0f),
                                                 helpers::EASING_SINE_IN, -1.0f));
    StartAnimation(queue, true);
}

void CWindowWidget::PlayHideAnimation()
{
    // Unlike the show, the hide starts from whatever opacity and scale the window has, so hiding
    // midway through a show carries on from there.
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    queue->AddAction(new helpers::CHideAction(ANIMATION_SECONDS, this, helpers::EASING_SINE_OUT, 0.0f));
    queue->AddAction(new helpers::CScaleToAction(ANIMATION_SECONDS, this,
                                                 Vector(HIDDEN_TO_SCALE, HIDDEN_TO_SCALE, HIDDEN_TO_SCALE),
                                                 helpers::EASING_SINE_OUT, -1.0f));
    StartAnimation(queue, false);
}

helpers::CActionQueue* CWindowWidget::GetAnimationQueue() const
{
    // Searches the live children first, then those added but not yet attached; the parent check
    // passes over a child with this name whose parent is another widget.
    for (CBaseWidget* child : m_Children)
    {
        if (IsAnimationQueue(child) && child->GetParent() == this)
        {
            return static_cast<helpers::CActionQueue*>(child);
        }
    }
    for (CBaseWidget* child : GetPendingChildren())
    {
        if (IsAnimationQueue(child) && child->GetParent() == this)
        {
            return static_cast<helpers::CActionQueue*>(child);
        }
    }
    return nullptr;
}

void CWindowWidget::StopAnimation()
{
    // The generation changes before any queue is destroyed, so the end callback of every queue
    // started earlier is ignored if it still runs.
    ++m_AnimationGeneration;
    // Found by name rather than kept as a pointer: content reloads destroy children behind the window's back.
    std::vector<CBaseWidget*> queues;
    for (CBaseWidget* child : m_Children)
    {
        if (IsAnimationQueue(child) && child->GetParent() == this)
        {
            queues.push_back(child);
        }
    }
    for (CBaseWidget* child : GetPendingChildren())
    {
        if (IsAnimationQueue(child) && child->GetParent() == this)
        {
            queues.push_back(child);
        }
    }
    // Queues are collected first and destroyed afterwards, so no Destroy call runs while the child
    // lists are being iterated.
    for (CBaseWidget* queue : queues)
    {
        queue->Destroy();
    }
}

void CWindowWidget::StartAnimation(helpers::CActionQueue* queue, bool showing)
{
    StopAnimation();
    // Read after StopAnimation has advanced it, so this queue's callback holds the newest
    // generation until the next start or stop.
    const unsigned generation = m_AnimationGeneration;
    queue->SetName(ANIMATION_NAME);
    // The callback is added after the fade and scale actions, as the last action of the queue.
    queue->AddAction(
        helpers::CreateCallbackAction([this, generation, showing] { EndAnimation(generation, showing); }));
    AddChild(queue);
}

void CWindowWidget::EndAnimation(unsigned generation, bool showing)
{
    if (generation != m_AnimationGeneration)
    {
        return;
    }
    // A finished queue is dropped, or a window that lives for the whole run would collect them.
    StopAnimation();
    // m_Open is checked as well, so the hook fires only when the window is still in the state the
    // animation led to.
    if (showing && m_Open)
    {
        OnShown();
    }
    else if (!showing && !m_Open)
    {
        OnHidden();
    }
}

void CWindowWidget::PlaySound(const std::string& name) const
{
    PlayKnownSound(name);
}

CWindowWidget* CreateWindowWidget()
{
    return CreateWidget<CWindowWidget>();
}

} // namespace ZEL::fulcrum::ui
