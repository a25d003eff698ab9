/*
 * Builds the script state and exposes engine types to it. Init creates the state once, then
 * registers math types, widgets, actions, the sound manager and the cast helper, in that order,
 * through one bindings manager. Widgets and queues are registered as engine-owned, while the
 * action classes pass CBaseAction::IsTaken to their constructors. Scripts reach shared objects
 * through the globals g_Scene, g_SoundManager and g_Cast. The destructor closes the state, then
 * deletes the bindings and the helper.
 */
#include "script/ScriptManager.h"

#include "AppLog.h"
#include "Application.h"
#include "Color.h"
#include "SoundManager.h"
#include "Vector.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "particles/EmmiterWidget.h"
#include "platform/LuaKit.h"
#include "script/CallbackLuaAction.h"
#include "script/CastHelper.h"
#include "ui/BaseWidget.h"
#include "ui/ClipWidget.h"
#include "ui/ImageWidget.h"
#include "ui/SpriteAnimationWidget.h"
#include "ui/VideoWidget.h"
#include "ui/WindowWidget.h"

#include <string>

namespace ZEL
{

CScriptManager* g_ScriptManager = nullptr;

namespace
{

using namespace fulcrum;
using helpers::CActionQueue;
using helpers::CBaseAction;
using ui::CBaseWidget;

// A getter that hands out a reference, given to scripts as a copy of its own: a script keeping the
// widget's colour must not see it change, nor outlive the widget with it.
template <class C, class R> class CCopyResult final : public slb::CFuncCall
{
public:
    using Member = const R& (C::*)() const;

    // m_ResultId, held by the base call, gets R's type id, since the result is pushed as an R.
    explicit CCopyResult(Member member) : m_Member(member) { m_ResultId = slb::GetTypeId<R>(); }

    // The object is in stack slot 1, and extra arguments are rejected by checking the count above
    // it against zero. For example, widget:GetColor() has top 1, so 1 - 1 = 0 passes, while a call
    // with one argument has top 2 and fails. The method returns 1 for one pushed value, or -1
    // after any failure.
    int Call(slb::CStack& stack) noexcept override
    {
        void* self = nullptr;
        // When slot 1 is not a C, GetObject's result ends the call. Only a null object gets this
        // method's own message.
        if (!stack.GetObject(1, slb::GetTypeId<C>(), slb::TypeName<C>(), false, &self))
        {
            return -1;
        }
        if (self == nullptr)
        {
            stack.Fail("Invalid object for this method");
            return -1;
        }
        if (!slb::detail::CheckCount(stack, stack.GetTop() - 1, 0))
        {
            return -1;
        }
        // The reference points into the object, and it is used only within this call, by the push
        // below.
        const R& value = (static_cast<const C*>(self)->*m_Member)();
        return stack.PushCopy(slb::GetTypeId<R>(), slb::TypeName<R>(), &value) ? 1 : -1;
    }

private:
    Member m_Member;
};

// Script constructor for CEmmiterWidget(count, texture). The widget comes from the engine factory,
// and its particles are allocated before the script sees it.
particles::CEmmiterWidget* ScriptCreateEmmiterWidget(int count, const std::string& texture)
{
    particles::CEmmiterWidget* emitter = particles::CreateEmmiterWidget();
    // The pool clamps a negative or huge count itself, with its console line.
    emitter->AllocateParticles(count, texture);
    return emitter;
}

// Routes every bindings report to the error log. Init installs it before creating the state, so
// any report made while the state is created already reaches the log.
void ReportToLog(const char* text)
{
    LogError(text);
}

} // namespace

// When Init never ran or failed, m_State is null and is not closed. The bindings and helper
// pointers are then null too, and deleting null does nothing.
CScriptManager::~CScriptManager()
{
    if (m_State != nullptr)
    {
        slb::CloseState(m_State);
    }
    delete m_Bindings;
    delete m_Cast;
}

// Init runs once while a state exists. If creation fails, m_State stays null, so a later Init
// tries again, and m_Bindings stays null, which PublishScene checks.
void CScriptManager::Init()
{
    if (m_State != nullptr)
    {
        return;
    }
    slb::SetReporter(&ReportToLog);
    // All ten standard libraries; the state is never handed a chunk to load.
    m_State = slb::NewState();
    if (m_State == nullptr)
    {
        LogError("The script state could not be created; scripts stay off");
        return;
    }
    m_Bindings = new slb::CManager(m_State);
    // Widgets are registered before actions, because CActionQueue names CBaseWidget as its base.
    // RegisterWidgets itself also looks up CBaseWidget right after declaring it.
    RegisterMathTypes();
    RegisterWidgets();
    RegisterActions();
    RegisterSoundManager();
    RegisterCastHelper();
}

// The scene is kept even when there are no bindings. Scripts see g_Scene only if Init has already
// succeeded, because Init does not publish a scene given to it earlier.
void CScriptManager::PublishScene(CBaseWidget* scene)
{
    m_PublishedScene = scene;
    if (m_Bindings != nullptr)
    {
        slb::SetGlobal(*m_Bindings, "g_Scene", scene);
    }
}

void CScriptManager::RegisterMathTypes()
{
    // Scripts build a Vector from x and y only; z is still reachable as a property.
    slb::CClass<Vector>(*m_Bindings, "Vector")
        .Constructor<float, float>()
        .Set("Normalize", &Vector::Normalize)
        .Set("DotProduct", &Vector::DotProduct)
        .Set("GetLength", &Vector::GetLength)
        .Property("x", &Vector::x)
        .Property("y", &Vector::y)
        .Property("z", &Vector::z);

    // FloatColor and Color are both built from a string. FloatColor exposes its channels as
    // properties, while Color offers getters and setters instead.
    slb::CClass<FloatColor>(*m_Bindings, "FloatColor")
        .Constructor<std::string>()
        .Set("SetColor", &FloatColor::SetColor)
        .Set("Normalize", &FloatColor::Normalize)
        .Set("GetPackedColor", &FloatColor::GetPackedColor)
        .Property("a", &FloatColor::a)
        .Property("r", &FloatColor::r)
        .Property("g", &FloatColor::g)
        .Property("b", &FloatColor::b);

    slb::CClass<Color>(*m_Bindings, "Color")
        .Constructor<std::string>()
        .Set("SetColor", &Color::SetColor)
        .Set("Normalize", &Color::Normalize)
        .Set("GetPackedColor", &Color::GetPackedColor)
        .Set("GetA", &Color::GetA)
        .Set("GetR", &Color::GetR)
        .Set("GetG", &Color::GetG)
        .Set("GetB", &Color::GetB)
        .Set("SetA", &Color::SetA)
        .Set("SetR", &Color::SetR)
        .Set("SetG", &Color::SetG)
        .Set("SetB", &Color::SetB);
}

void CScriptManager::RegisterWidgets()
{
    // Widgets belong to the registry: scripts end them with Destroy, never by dropping their values.
    slb::CClass<CBaseWidget> base(*m_Bindings, "CBaseWidget");
    base.Constructor(&ui::CreateBaseWidget, slb::EOwner::ENGINE)
        .Set("Destroy", &CBaseWidget::Destroy)
        .Set("AddChild", &CBaseWidget::AddChild)
        .Set("RemoveChild", &CBaseWidget::RemoveChild)
        .Set("MoveToParent", &CBaseWidget::MoveToParent)
        .Set("GetParent", &CBaseWidget::GetParent)
        .Set("GetChildByTag", &CBaseWidget::GetChildByTag)
        .Set("GetChildByName", &CBaseWidget::GetChildByName)
        .Set("SetDisabled", &CBaseWidget::SetDisabled)
        .Set("SetVisible", &CBaseWidget::SetVisible)
        .Set("SetCatchTouch", &CBaseWidget::SetCatchTouch)
        .Set("SetCascadeColorChange", &CBaseWidget::SetCascadeColorChange)
        .Set("SetTag", &CBaseWidget::SetTag)
        .Set("GetTag", &CBaseWidget::GetTag)
        .Set("SetLayer", &CBaseWidget::SetLayer)
        .Set("GetLayer", &CBaseWidget::GetLayer)
        .Set("SetColor", &CBaseWidget::SetColor);
    // FindClass finds the CBaseWidget class declared just above. GetColor returns a reference, so
    // it is bound through CCopyResult instead of Set.
    m_Bindings->FindClass(slb::GetTypeId<CBaseWidget>())
        ->SetMethod("GetColor", new CCopyResult<CBaseWidget, Color>(&CBaseWidget::GetColor));
    base.Set("SetRotation", &CBaseWidget::SetRotation)
        .Set("GetRotation", &CBaseWidget::GetRotation)
        .Set("SetOpacity", &CBaseWidget::SetOpacity)
        .Set("SetScale", &CBaseWidget::SetScale)
        .Set("SetScaleOne", &CBaseWidget::SetScaleOne)
        .Set("SetScaleF", &CBaseWidget::SetScaleF)
        .Set("SetScaleX", &CBaseWidget::SetScaleX)
        .Set("SetScaleY", &CBaseWidget::SetScaleY)
        .Set("SetPositionX", &CBaseWidget::SetPositionX)
        .Set("SetPositionY", &CBaseWidget::SetPositionY)
        .Set("SetPositionF", &CBaseWidget::SetPositionF)
        .Set("SetPosition", &CBaseWidget::SetPosition)
        .Set("GetPosition", &CBaseWidget::GetPosition);

    slb::CClass<ui::CImageWidget>(*m_Bindings, "CImageWidget")
        .Constructor(&ui::CreateImageWidget, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("SetTexture", &ui::CImageWidget::SetTexture);

    slb::CClass<ui::CSpriteAnimationWidget>(*m_Bindings, "CSpriteAnimationWidget")
        .Constructor(&ui::ScriptCreateSpriteAnimationWidget, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("Play", &ui::CSpriteAnimationWidget::Play)
        .Set("RandomFrame", &ui::CSpriteAnimationWidget::RandomFrame)
        .Set("Stop", &ui::CSpriteAnimationWidget::Stop)
        .Set("SetCallback", &ui::CSpriteAnimationWidget::SetCallback)
        .Set("SetFramesMap", &ui::CSpriteAnimationWidget::SetFramesMap)
        .Set("SetTexture", &ui::CSpriteAnimationWidget::SetTexture);

    // Scripts know this class as CVideoObject. The cast picks the Init overload that takes a name
    // and four bools.
    slb::CClass<ui::CVideoWidget>(*m_Bindings, "CVideoObject")
        .Constructor(&ui::ScriptCreateVideoWidget, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("Init", static_cast<void (ui::CVideoWidget::*)(const std::string&, bool, bool, bool, bool)>(
                         &ui::CVideoWidget::Init))
        .Set("Play", &ui::CVideoWidget::Play)
        .Set("Stop", &ui::CVideoWidget::Stop)
        .Set("SetCallback", &ui::CVideoWidget::SetCallback);

    slb::CClass<ui::CWindowWidget>(*m_Bindings, "CWindowWidget")
        .Constructor(&ui::CreateWindowWidget, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("Show", &ui::CWindowWidget::Show)
        .Set("Hide", &ui::CWindowWidget::Hide);

    // Construction goes through ScriptCreateEmmiterWidget, so a script passes a particle count and
    // a texture name.
    slb::CClass<particles::CEmmiterWidget>(*m_Bindings, "CEmmiterWidget")
        .Constructor(&ScriptCreateEmmiterWidget, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("Play", &particles::CEmmiterWidget::Play)
        .Set("Stop", &particles::CEmmiterWidget::Stop)
        .Set("Shoot", &particles::CEmmiterWidget::Shoot);

    slb::CClass<ui::CClipWidget>(*m_Bindings, "CClipWidget")
        .Constructor(&ui::CreateClipWidget, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("LoadFromXML", &ui::CClipWidget::LoadFromXML)
        .Set("Play", &ui::CClipWidget::Play)
        .Set("SetAnimationType", &ui::CClipWidget::SetAnimationType)
        .Set("Stop", &ui::CClipWidget::Stop);
}

void CScriptManager::RegisterActions()
{
    // A script-made action is the script's until a queue or a widget takes it: a queue deletes what it was
    // given, and a widget's callback must outlive the script value that set it. Widgets are the registry's.
    slb::CClass<CBaseAction>(*m_Bindings, "CBaseAction")
        .Constructor(&helpers::ScriptCreateBaseAction, &CBaseAction::IsTaken);

    // Enumeration values become global numbers, such as AnimationType_PingPong, which scripts can
    // pass to the queue's and the clip's setters.
    m_Bindings->SetGlobalNumber("RepeatType_Unlimited", helpers::REPEAT_UNLIMITED);
    m_Bindings->SetGlobalNumber("AnimationType_ForwardOnce", ui::ANIMATION_FORWARD_ONCE);
    m_Bindings->SetGlobalNumber("AnimationType_BackwardOnce", ui::ANIMATION_BACKWARD_ONCE);
    m_Bindings->SetGlobalNumber("AnimationType_ForwardLoop", ui::ANIMATION_FORWARD_LOOP);
    m_Bindings->SetGlobalNumber("AnimationType_BackwardLoop", ui::ANIMATION_BACKWARD_LOOP);
    m_Bindings->SetGlobalNumber("AnimationType_PingPong", ui::ANIMATION_PING_PONG);

    // Like the widgets, the queue is engine-owned, and it is declared as inheriting CBaseWidget.
    slb::CClass<CActionQueue>(*m_Bindings, "CActionQueue")
        .Constructor(&helpers::CreateActionQueue, slb::EOwner::ENGINE)
        .Inherits<CBaseWidget>()
        .Set("AddAction", &CActionQueue::AddAction)
        .Set("Stop", &CActionQueue::Stop)
        .Set("SkipAction", &CActionQueue::SkipAction)
        .Set("Pause", &CActionQueue::Pause)
        .Set("SetRepeatType", &CActionQueue::SetRepeatType);

    slb::CClass<helpers::CAlphaToAction>(*m_Bindings, "CAlphaToAction")
        .Constructor(&helpers::ScriptCreateAlphaToAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CMoveToParticleAction>(*m_Bindings, "CMoveToParticleAction")
        .Constructor(&helpers::ScriptCreateMoveToParticleAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CMoveToAction>(*m_Bindings, "CMoveToAction")
        .Constructor(&helpers::ScriptCreateMoveToAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CMoveByAction>(*m_Bindings, "CMoveByAction")
        .Constructor(&helpers::ScriptCreateMoveByAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CMoveToBezierAction>(*m_Bindings, "CMoveToBezierAction")
        .Constructor(&helpers::ScriptCreateMoveToBezierAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CSleepAction>(*m_Bindings, "CSleepAction")
        .Constructor(&helpers::CreateSleepAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CHideAction>(*m_Bindings, "CHideAction")
        .Constructor(&helpers::ScriptCreateHideAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CShowAction>(*m_Bindings, "CShowAction")
        .Constructor(&helpers::ScriptCreateShowAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CScaleToAction>(*m_Bindings, "CScaleToAction")
        .Constructor(&helpers::ScriptCreateScaleToAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();
    slb::CClass<helpers::CScaleByAction>(*m_Bindings, "CScaleByAction")
        .Constructor(&helpers::ScriptCreateScaleByAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>();

    // Scripts know this class as CCallbackAction. Unlike the other actions, it also offers
    // CBaseAction's IsEnded and Start, so a script can run it directly.
    slb::CClass<helpers::CCallbackLUAAction>(*m_Bindings, "CCallbackAction")
        .Constructor(&helpers::ScriptCreateCallbackLUAAction, &CBaseAction::IsTaken)
        .Inherits<CBaseAction>()
        .Set("IsEnded", &CBaseAction::IsEnded)
        .Set("Start", &CBaseAction::Start);
}

void CScriptManager::RegisterSoundManager()
{
    // A script-made manager has no device and no thread until someone calls Init, which scripts cannot.
    slb::CClass<CSoundManager>(*m_Bindings, "CSoundManager")
        .Constructor<>()
        .Set("Play", &CSoundManager::Play)
        .Set("IsPlaying", &CSoundManager::IsPlaying)
        .Set("Stop", &CSoundManager::Stop);
    // Without an application, null is published as g_SoundManager.
    CSoundManager* sounds = g_Application != nullptr ? &g_Application->GetSoundManager() : nullptr;
    slb::SetGlobal(*m_Bindings, "g_SoundManager", sounds);
}

void CScriptManager::RegisterCastHelper()
{
    using helpers::CCastHelper;
    // Each To method is Cast instantiated for one widget class; for example, ToVideo uses
    // Cast<ui::CVideoWidget>, the class scripts call CVideoObject.
    slb::CClass<CCastHelper>(*m_Bindings, "CCastHelper")
        .Constructor<>()
        .Set("ToVideo", &CCastHelper::Cast<ui::CVideoWidget>)
        .Set("ToClip", &CCastHelper::Cast<ui::CClipWidget>)
        .Set("ToSpriteAnimation", &CCastHelper::Cast<ui::CSpriteAnimationWidget>)
        .Set("ToImage", &CCastHelper::Cast<ui::CImageWidget>)
        .Set("ToEmmiter", &CCastHelper::Cast<particles::CEmmiterWidget>);
    // The manager owns this one helper and deletes it in its destructor. Scripts can still
    // construct more helpers through the registered constructor.
    m_Cast = new CCastHelper();
    slb::SetGlobal(*m_Bindings, "g_Cast", m_Cast);
}

} // namespace ZEL
