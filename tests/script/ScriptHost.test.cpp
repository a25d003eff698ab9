/*
 * Checks what the script host exposes after Init: the standard Lua libraries, the SLB class table,
 * engine globals and enum constants, value types, widget methods, the published scene, and how
 * misused calls behave. Most tests run table rows of Lua snippets through the fixture and compare
 * the joined return values as text. Script errors come back as "error: ..." strings. Widgets a
 * script makes are added to g_Root, so the fixture destroys them. Some tests then drive g_Root
 * with Update so that queues and animations actually run.
 */
#include "script/ScriptManager.h"

#include "LuaRun.h"
#include "ScriptFixture.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "managers/ScenesManager.h"
#include "platform/LuaKit.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

using ScriptHostTest = test::CScriptFixture;

// One Lua snippet and the exact text Run must return for it; several return values come back
// joined by ", ".
struct SSnippet
{
    const char* code;
    const char* result;
};

TEST_F(ScriptHostTest, GlobalsAndLibrariesAreThereAfterInit)
{
    // g_Scene stays nil until a scene is published. RepeatType_Unlimited and
    // AnimationType_ForwardLoop are both 2, so the two enums overlap in value.
    const SSnippet snippets[] = {
        {"return type(string), type(table), type(math), type(io), type(os)",
         "table, table, table, table, table"},
        {"return type(coroutine), type(package), type(bit32), type(debug)", "table, table, table, table"},
        {"return type(SLB), type(g_Cast), type(g_SoundManager), g_Scene", "table, userdata, userdata, nil"},
        {"return RepeatType_Unlimited, AnimationType_ForwardOnce, AnimationType_BackwardOnce", "2, 0, 1"},
        {"return AnimationType_ForwardLoop, AnimationType_BackwardLoop, AnimationType_PingPong", "2, 3, 4"},
        // Classes stand in "SLB" only.
        {"return Vector, SLB.Vector ~= nil", "nil, true"},
    };
    for (const SSnippet& snippet : snippets)
    {
        EXPECT_EQ(Run(snippet.code), snippet.result) << snippet.code;
    }
}

TEST_F(ScriptHostTest, ValueTypesAnswerTheirMethodsAndProperties)
{
    // Vector takes exactly two arguments, and z starts at 0. (3, 4) has length 5, and its dot
    // product with (1, 1) is 7. Normalize on FloatColor leaves 10 20 30 40 unchanged.
    // GetPackedColor puts alpha in the top byte, then red, green and blue: a=255, g=1 gives
    // 255·2^24 + 1·2^8 = 4278190336, and 1, 2, 3, 5 gives 16909061. The too-short string '#12'
    // packs to 4294967295, with every byte 255.
    const SSnippet snippets[] = {
        {"local v = SLB.Vector(1, 2) return v.x, v.y, v.z", "1, 2, 0"},
        {"return SLB.Vector(1, 2, 3)", "error: snippet:1: Error number of arguments (given 3 -> expected 2)"},
        {"return SLB.Vector(1)", "error: snippet:1: Error number of arguments (given 1 -> expected 2)"},
        {"local v = SLB.Vector(3, 4) return v:GetLength(), v:DotProduct(SLB.Vector(1, 1))", "5, 7"},
        {"local v = SLB.Vector(0, 5) v:Normalize() v.z = 2 return v.x, v.y, v.z", "0, 1, 2"},
        {"local c = SLB.FloatColor('10 20 30 40') c:Normalize() return c.a, c.r, c.g, c.b", "10, 20, 30, 40"},
        {"local c = SLB.FloatColor('255 0 0 0') c.g = 1 return c:GetPackedColor()", "4278190336"},
        {"local c = SLB.FloatColor('0 0 0 0') c:SetColor(1, 2, 3, 4) return c.a, c.r, c.g, c.b",
         "1, 2, 3, 4"},
        {"return SLB.FloatColor()", "error: snippet:1: Error number of arguments (given 0 -> expected 1)"},
        {"local c = SLB.Color('#80102030') c:Normalize() return c:GetA(), c:GetR(), c:GetG(), c:GetB()",
         "128, 16, 32, 48"},
        {"local c = SLB.Color('#00000000') c:SetColor(1, 2, 3, 4) c:SetB(5) return c:GetPackedColor()",
         "16909061"},
        {"local c = SLB.Color('#00000000') c:SetA(9) c:SetR(8) c:SetG(7) return c:GetA(), c:GetR(), c:GetG()",
         "9, 8, 7"},
        {"return SLB.Color('#12'):GetPackedColor()", "4294967295"},
    };
    for (const SSnippet& snippet : snippets)
    {
        test::CConsoleCapture quiet;
        EXPECT_EQ(Run(snippet.code), snippet.result) << snippet.code;
    }
}

TEST_F(ScriptHostTest, AScriptMadeSoundManagerKnowsNoSound)
{
    test::CConsoleCapture quiet;
    EXPECT_EQ(
        Run("local s = SLB.CSoundManager() s:Play('click') s:Stop('click') return s:IsPlaying('click')"),
        "false");
    EXPECT_FALSE(App().GetSoundManager().HasDevice());
}

TEST_F(ScriptHostTest, TheSceneIsPublishedAsABaseWidget)
{
    // An image widget is published as a base widget: g_Scene.SetTexture is nil, so only base
    // methods reach it.
    CBaseWidget* scene = Add(CreateImageWidget());
    scene->SetTag(7);
    m_Host->PublishScene(scene);
    EXPECT_EQ(Run("return g_Scene:GetTag(), g_Scene.SetTexture"), "7, nil");
    // Publishing nullptr sets g_Scene back to nil.
    m_Host->PublishScene(nullptr);
    EXPECT_EQ(Run("return g_Scene"), "nil");
}

TEST_F(ScriptHostTest, WithoutAStateTheSceneIsOnlyRemembered)
{
    // A manager that was never given Init has no Lua state, so PublishScene only stores the
    // pointer, and the fixture's state keeps g_Scene nil.
    CScriptManager bare;
    CBaseWidget* scene = Add(CreateBaseWidget());
    bare.PublishScene(scene);
    EXPECT_EQ(bare.GetPublishedScene(), scene);
    EXPECT_EQ(bare.GetState(), nullptr);
    EXPECT_EQ(Run("return g_Scene"), "nil");
}

TEST_F(ScriptHostTest, WidgetsAnswerTheBaseMethods)
{
    // GetPosition and GetColor hand out copies, so changing p.x or c leaves the widget as it was.
    // A recursive GetChildByTag for a missing tag still gives nil. MoveToParent(nil, true)
    // detaches the widget, and it is added back so the fixture still destroys it. In the last row
    // every setter runs once, and the final position setters decide the result 6, 7.
    const SSnippet snippets[] = {
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) w:SetTag(5) w:SetLayer(2) "
         "return w:GetTag(), w:GetLayer(), w:GetParent() == g_Root",
         "5, 2, true"},
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) w:SetPositionF(1, 2, 0) local p = w:GetPosition() "
         "p.x = 9 return w:GetPosition().x, w:GetPosition().y, p.x",
         "1, 2, 9"},
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) w:SetColor(SLB.Color('#80102030'), false) "
         "local c = w:GetColor() c:SetA(1) return w:GetColor():GetA(), c:GetA()",
         "128, 1"},
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) w:SetRotation(90) return w:GetRotation()", "90"},
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) w:SetTag(41) "
         "return g_Root:GetChildByTag(41, false):GetTag(), g_Root:GetChildByTag(42, true), "
         "g_Root:GetChildByName('none', true)",
         "41, nil, nil"},
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) w:MoveToParent(nil, true) "
         "local orphan = w:GetParent() == nil g_Root:AddChild(w) return orphan",
         "true"},
        {"local w = SLB.CBaseWidget() g_Root:AddChild(w) g_Root:RemoveChild(w) g_Root:AddChild(w) "
         "w:SetScaleF(2, 3, 1) w:SetScaleOne(1) w:SetScale(SLB.Vector(1, 1)) w:SetScaleX(2) w:SetScaleY(2) "
         "w:SetPosition(SLB.Vector(4, 5)) w:SetPositionX(6) w:SetPositionY(7) w:SetOpacity(10) "
         "w:SetVisible(false) w:SetCatchTouch(true) w:SetDisabled(true) w:SetCascadeColorChange(true) "
         "return w:GetPosition().x, w:GetPosition().y",
         "6, 7"},
    };
    for (const SSnippet& snippet : snippets)
    {
        test::CConsoleCapture quiet;
        EXPECT_EQ(Run(snippet.code), snippet.result) << snippet.code;
    }
}

TEST_F(ScriptHostTest, ADestroyedWidgetLeavesItsValueInvalid)
{
    // After Destroy and DeletePending, the script value points at a deleted widget: its methods
    // raise "Invalid object", and AddChild ignores it the way it ignores nil.
    test::CConsoleCapture quiet;
    EXPECT_EQ(Run("gone = SLB.CBaseWidget() g_Root:AddChild(gone) gone:Destroy()"), "");
    GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(Run("return gone:GetTag()"), "error: snippet:1: Invalid object for this method");
    EXPECT_EQ(Run("g_Root:AddChild(gone) gone = nil return 'nil child ignored'"), "nil child ignored");
}

TEST_F(ScriptHostTest, TheCastHelperGivesTheSameWidgetAsItsOwnClass)
{
    m_App.WriteResource("images/part.png", test::SolidPng(20, 10));
    // GetChildByTag hands out a base widget value with no SetTexture. g_Cast:ToImage returns the
    // same object as an image, and it compares equal to the original value. ToClip on an image
    // gives nil, and so does ToImage(nil) on a newly made helper.
    EXPECT_EQ(Run("local i = SLB.CImageWidget() g_Root:AddChild(i) i:SetTag(3) "
                  "local b = g_Root:GetChildByTag(3, false) local image = g_Cast:ToImage(b) "
                  "image:SetTexture('images/part.png') "
                  "return b.SetTexture, image == i, g_Cast:ToClip(b), SLB.CCastHelper():ToImage(nil)"),
              "nil, true, nil, nil");
    auto* image = Newest<CImageWidget>();
    ASSERT_NE(image, nullptr);
    // The texture set through the cast value reached the C++ image widget.
    EXPECT_EQ(image->GetTexturePath(), "images/part.png");
}

TEST_F(ScriptHostTest, MisuseDoesNotCrash)
{
    // Covered here: an empty queue's SkipAction, a sprite with 0 frames, emitters with negative,
    // huge or negative-shot counts, actions with nil targets, a nil action and a short argument
    // list. Each of these either returns normally or fails with an argument-count error.
    const SSnippet snippets[] = {
        {"local q = SLB.CActionQueue() g_Root:AddChild(q) return q:SkipAction()", "nil"},
        {"local s = SLB.CSpriteAnimationWidget('fx/none.png', 0, 0.1, AnimationType_ForwardLoop, 0) "
         "g_Root:AddChild(s) s:RandomFrame() s:Play() s:Stop() return 'ok'",
         "ok"},
        {"local e = SLB.CEmmiterWidget(-5, 'fx/p.png') g_Root:AddChild(e) e:Shoot(3) e:Play(1) e:Stop() "
         "local f = SLB.CEmmiterWidget(1000000, 'fx/p.png') g_Root:AddChild(f) f:Shoot(-1) return 'ok'",
         "ok"},
        {"local q = SLB.CActionQueue() g_Root:AddChild(q) q:AddAction(SLB.CAlphaToAction(nil, 0.1, 10)) "
         "q:AddAction(SLB.CMoveToAction(nil, 0.1, SLB.Vector(1, 1))) "
         "q:AddAction(SLB.CMoveByAction(nil, 0.1, SLB.Vector(1, 1), 0)) "
         "q:AddAction(SLB.CMoveToBezierAction(nil, 0.1, SLB.Vector(1, 1), SLB.Vector(2, 2))) "
         "q:AddAction(SLB.CMoveToParticleAction(nil, 0.1, SLB.Vector(1, 1))) "
         "q:AddAction(SLB.CHideAction(nil, 0.1, 0)) q:AddAction(SLB.CShowAction(nil, 0.1, 0)) "
         "q:AddAction(SLB.CScaleToAction(nil, 0.1, SLB.Vector(2, 2))) "
         "q:AddAction(SLB.CScaleByAction(nil, 0.1, SLB.Vector(2, 2))) q:AddAction(SLB.CBaseAction()) "
         "q:AddAction(nil) return 'ok'",
         "ok"},
        {"local w = SLB.CWindowWidget() g_Root:AddChild(w) w:Show() w:Hide() return 'ok'", "ok"},
        {"return g_SoundManager:IsPlaying('none')", "false"},
        {"return SLB.CMoveToAction(nil, 0.1)",
         "error: snippet:1: Error number of arguments (given 2 -> expected 3)"},
    };
    for (const SSnippet& snippet : snippets)
    {
        test::CConsoleCapture quiet;
        EXPECT_EQ(Run(snippet.code), snippet.result) << snippet.code;
        // Three 0.1 s updates after each row run whatever the snippet queued or started, so a
        // crash shows up under the row that caused it.
        for (int step = 0; step < 3; ++step)
        {
            m_ScriptRoot->Update(0.1f);
        }
    }
}

TEST_F(ScriptHostTest, AQueueTweensTheWidgetItWasGiven)
{
    // MoveTo and then ScaleTo, 0.1 s each, on the same widget, run one after the other by the
    // queue.
    EXPECT_EQ(Run("moved = SLB.CBaseWidget() g_Root:AddChild(moved) local q = SLB.CActionQueue() "
                  "g_Root:AddChild(q) q:AddAction(SLB.CMoveToAction(moved, 0.1, SLB.Vector(10, 20))) "
                  "q:AddAction(SLB.CScaleToAction(moved, 0.1, SLB.Vector(2, 2))) q:SetRepeatType(0, 0)"),
              "");
    // Four 0.1 s steps cover both 0.1 s actions, so the widget ends exactly on the MoveTo target
    // 10, 20.
    for (int step = 0; step < 4; ++step)
    {
        m_ScriptRoot->Update(0.1f);
    }
    EXPECT_EQ(Run("return moved:GetPosition().x, moved:GetPosition().y"), "10, 20");
}

} // namespace
