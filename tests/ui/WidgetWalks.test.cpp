/*
 * Tests the order and the stopping rules of the widget walks. Pointer and key input go to the
 * top-most child first. Updates visit children from last to first, each subtree right after its
 * widget. Drawing runs from first to last and ends with an after-children pass. CActor logs every
 * event, update and draw into a shared log, and can run a hook or return a chosen answer, so each
 * test compares the log with the expected sequence. Several tests change the child list from
 * inside a walk and check that each remaining child is reached at most once. Others check that
 * additions and reorders wait for the post-draw step. The last two tests cover the event
 * dispatcher's priority order and listeners added during a dispatch.
 */
#include "ui/BaseWidget.h"

#include "AppEnvironment.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "TestApp.h"
#include "ui/EventDispatcher.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// The table is indexed by the event type's value, so its order must match the order of
// CBaseWidget_EventType.
const char* EventName(CBaseWidget_EventType type)
{
    static const char* const names[] = {"key-down", "key-up", "down",       "click", "inside",
                                        "outside",  "wheel",  "up-outside", "enter", "leave"};
    return names[type];
}

// Logs what it is offered and drawn; act runs inside its input handler and its update.
class CActor : public CBaseWidget
{
public:
    CActor(const std::string& name, std::vector<std::string>& log) : m_Log(log)
    {
        SetName(name);
        SetCatchTouch(true);
        SetSizeF(20.0f, 20.0f, 0.0f);
        // Each input handler logs the name and the event, adding the key or wheel value. It then
        // runs act and returns answer, and that result decides whether the walk goes on.
        SetInputHandler(
            [this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data)
            {
                std::string line = GetName() + ":" + EventName(type);
                if (type == WE_KEY_DOWN || type == WE_KEY_UP)
                {
                    line += " " + std::to_string(data.key);
                }
                if (type == WE_WHEEL)
                {
                    line += " " + std::to_string(data.wheel);
                }
                m_Log.push_back(line);
                if (act)
                {
                    act();
                }
                return answer;
            });
    }

    ReturnCodes Update(float seconds) override
    {
        m_Log.push_back(GetName() + ":update");
        if (act)
        {
            act();
        }
        const ReturnCodes walked = CBaseWidget::Update(seconds);
        // Any updateAnswer other than RC_CONTINUE replaces the walk's result, which lets a test
        // make a child stop the update walk.
        return updateAnswer != RC_CONTINUE ? updateAnswer : walked;
    }
    ReturnCodes Draw(CRenderState& state) override
    {
        m_Log.push_back(GetName() + ":draw");
        if (onDraw)
        {
            onDraw();
        }
        return CBaseWidget::Draw(state);
    }
    ReturnCodes DrawAfterChildren(CRenderState& state) override
    {
        // Only actors with logAfter log the after-children pass, which keeps most expected logs
        // short.
        if (logAfter)
        {
            m_Log.push_back(GetName() + ":after");
        }
        return CBaseWidget::DrawAfterChildren(state);
    }
    ReturnCodes Render(CRenderState& state) override
    {
        const ReturnCodes walked = CBaseWidget::Render(state);
        // Works like updateAnswer, but for the draw walk.
        return renderAnswer != RC_CONTINUE ? renderAnswer : walked;
    }

    ReturnCodes answer = RC_CONTINUE;
    ReturnCodes updateAnswer = RC_CONTINUE;
    ReturnCodes renderAnswer = RC_CONTINUE;
    bool logAfter = false;
    std::function<void()> act;
    std::function<void()> onDraw;

private:
    std::vector<std::string>& m_Log;
};

using Log = std::vector<std::string>;

class WidgetWalksTest : public ::testing::Test
{
protected:
    // A parent without a handler over children that all cover the origin; the last is the top-most.
    CActor& Parent()
    {
        // Made on first use with its handler removed, so the parent logs updates and draws but
        // never input. With logAfter set, its entry marks where its children's drawing ends.
        if (!m_Parent)
        {
            m_Parent = std::make_unique<CActor>("P", m_Log);
            m_Parent->SetInputHandler(nullptr);
            m_Parent->logAfter = true;
        }
        return *m_Parent;
    }
    CActor& Child(const std::string& name)
    {
        m_Children.push_back(std::make_unique<CActor>(name, m_Log));
        // Each new child goes last, on top of the earlier ones. The deque of unique_ptr keeps
        // every returned reference valid as more children are added.
        Parent().AddChild(m_Children.back().get());
        return *m_Children.back();
    }

    test::CTestApp m_App;
    Log m_Log;
    // Children go after the parent: a parent's destructor must not outlive them in the test.
    std::unique_ptr<CActor> m_Parent;
    std::deque<std::unique_ptr<CActor>> m_Children;
};

// Actors are 20 x 20, so the origin hits every child and (500, 500) hits none.
const Vector kInside(0.0f, 0.0f);
const Vector kOutside(500.0f, 500.0f);

TEST_F(WidgetWalksTest, PointerWalk_TopMostFirstAndStopEndsIt)
{
    Child("A");
    CActor& b = Child("B");
    // B was added last, so it is top-most and is asked first. Both answer continue, so the walk
    // reaches A and returns RC_CONTINUE.
    EXPECT_EQ(Parent().OnMouseDown(kInside, 0), RC_CONTINUE);
    EXPECT_EQ(m_Log, (Log{"B:down", "A:down"}));

    m_Log.clear();
    b.answer = RC_STOP;
    // B's RC_STOP ends the walk before A and is returned by the parent.
    EXPECT_EQ(Parent().OnMouseDown(kInside, 0), RC_STOP);
    EXPECT_EQ(m_Log, (Log{"B:down"}));
}

TEST_F(WidgetWalksTest, PointerWalk_SkipsDisabledUntouchableAndInvisibleSubtrees)
{
    Child("N");
    Child("D").SetDisabled(true);
    Child("U").SetCatchTouch(false);
    CActor& invisible = Child("I");
    invisible.SetVisible(false);
    CActor inner("J", m_Log);
    invisible.AddChild(&inner);

    // Only N is offered the outside move. The disabled, untouchable and invisible children are
    // skipped, along with the invisible child's subtree.
    Parent().OnMouseMove(kOutside);
    EXPECT_EQ(m_Log, (Log{"N:outside"})) << "a disabled child gets not even WE_MOVE_OUTSIDE";
    // Asked directly, the invisible widget answers RC_CONTINUE. A widget that does not catch touch
    // answers RC_SKIPPED.
    EXPECT_EQ(invisible.OnMouseMove(kInside), RC_CONTINUE);
    CBaseWidget untouchable;
    EXPECT_EQ(untouchable.OnMouseMove(kInside), RC_SKIPPED);

    // Still updated and drawn.
    m_Log.clear();
    Parent().Update(0.1f);
    // The update walk ignores all these flags. It goes from the last child to the first, each
    // subtree right after its widget, so J follows I.
    EXPECT_EQ(m_Log, (Log{"P:update", "I:update", "J:update", "U:update", "D:update", "N:update"}));
    m_Log.clear();
    CRenderState state;
    Parent().Render(state);
    EXPECT_EQ(m_Log, (Log{"P:draw", "N:draw", "D:draw", "U:draw", "P:after"}));
}

TEST_F(WidgetWalksTest, MoveWalk_EnterOnceThenLeave)
{
    Parent().SetCatchTouch(true);
    CActor& a = Child("A");
    std::vector<int> events;
    a.AddEventListener(EVENT_ENTER, 0, [&](const CEvent& e) { events.push_back(e.type); });
    a.AddEventListener(EVENT_LEAVE, 0,
                       [&](const CEvent& e)
                       {
                           events.push_back(e.type);
                           EXPECT_EQ(e.sender, &a);
                       });

    // The first move is outside and the second enters. A third move that stays inside does not
    // raise enter again, and the move out raises leave with a as sender.
    Parent().OnMouseMove(kOutside);
    Parent().OnMouseMove(kInside);
    EXPECT_TRUE(a.IsHovered());
    Parent().OnMouseMove(Vector(2.0f, 2.0f));
    Parent().OnMouseMove(kOutside);
    EXPECT_FALSE(a.IsHovered());
    EXPECT_EQ(m_Log, (Log{"A:outside", "A:inside", "A:enter", "A:inside", "A:outside", "A:leave"}));
    // The listeners record event types. The test expects enter and leave to carry 5 and 6.
    EXPECT_EQ(events, (std::vector<int>{5, 6}));
}

TEST_F(WidgetWalksTest, MoveWalk_AnswerOtherThanContinueSuppressesEnterButHovers)
{
    CActor& a = Child("A");
    // RC_SKIPPED still marks a as hovered but keeps the walk from raising enter.
    a.answer = RC_SKIPPED;
    int events = 0;
    a.AddEventListener(EVENT_ENTER, 0, [&](const CEvent&) { ++events; });
    Parent().SetCatchTouch(true);
    Parent().OnMouseMove(kInside);
    EXPECT_TRUE(a.IsHovered());
    EXPECT_EQ(m_Log, (Log{"A:inside"}));
    EXPECT_EQ(events, 0);
}

TEST_F(WidgetWalksTest, Buttons_DownInsideUpOutsideLeavesNotPressed)
{
    CActor& a = Child("A");
    std::vector<CEvent> events;
    for (int type : {0, 1})
    {
        a.AddEventListener(type, 0, [&](const CEvent& e) { events.push_back(e); });
    }
    // A press at (3, 4) with button 2 lands inside a. It raises a listener event that carries this
    // position and button.
    Parent().OnMouseDown(Vector(3.0f, 4.0f), 2);
    EXPECT_TRUE(a.IsPressed());
    // Releasing outside gives up-outside and clears the pressed state. It raises no click event,
    // so only one event is recorded.
    Parent().OnMouseUp(kOutside, 2);
    EXPECT_FALSE(a.IsPressed());
    EXPECT_EQ(m_Log, (Log{"A:down", "A:up-outside"}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 0);
    EXPECT_EQ(events[0].sender, &a);
    EXPECT_EQ(events[0].position, Vector(3.0f, 4.0f));
    EXPECT_EQ(events[0].button, 2);

    // A click needs no button-down before it; a miss on the way down answers the children's answer.
    m_Log.clear();
    EXPECT_EQ(Parent().OnMouseDown(kOutside, 0), RC_CONTINUE);
    // Released inside with button 2, and the click event carries that button.
    Parent().OnMouseUp(kInside, 2);
    EXPECT_EQ(m_Log, (Log{"A:click"}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, 1);
    EXPECT_EQ(events[1].button, 2);
}

TEST_F(WidgetWalksTest, NoHandler_NeverHoveredOrPressedButChildrenGetInput)
{
    Parent().SetCatchTouch(true);
    // The parent catches touch and is big enough to be hit. With no input handler it is never
    // hovered or pressed and its four listeners never fire, while child A still gets the whole
    // sequence.
    Parent().SetSizeF(50.0f, 50.0f, 0.0f);
    int events = 0;
    for (int type : {0, 1, 5, 6})
    {
        Parent().AddEventListener(type, 0, [&](const CEvent&) { ++events; });
    }
    Child("A");
    Parent().OnMouseMove(kInside);
    Parent().OnMouseDown(kInside, 0);
    Parent().OnMouseUp(kInside, 0);
    EXPECT_FALSE(Parent().IsHovered());
    EXPECT_FALSE(Parent().IsPressed());
    EXPECT_EQ(events, 0);
    EXPECT_EQ(m_Log, (Log{"A:inside", "A:enter", "A:down", "A:click"}));
}

TEST_F(WidgetWalksTest, Keys_InvisibleStillGetsThemDisabledAndKeylessDoNot)
{
    Parent().SetVisible(false);
    Child("A");
    Child("D").SetDisabled(true);
    Child("K").SetKeyInput(false);
    CActor& top = Child("T");
    // The parent is invisible, yet its children get keys, top-most first. The disabled D and the
    // keyless K are skipped.
    Parent().OnKeyDown(65);
    Parent().OnKeyUp(66);
    EXPECT_EQ(m_Log, (Log{"T:key-down 65", "A:key-down 65", "T:key-up 66", "A:key-up 66"}));

    m_Log.clear();
    top.answer = RC_STOP;
    // T's RC_STOP ends the key walk before A and is returned. A widget with key input turned off
    // answers RC_SKIPPED.
    EXPECT_EQ(Parent().OnKeyDown(13), RC_STOP);
    EXPECT_EQ(m_Log, (Log{"T:key-down 13"}));
    CBaseWidget keyless;
    keyless.SetKeyInput(false);
    EXPECT_EQ(keyless.OnKeyDown(13), RC_SKIPPED);
}

TEST_F(WidgetWalksTest, Wheel_OnlyWhileHovered)
{
    CActor& a = Child("A");
    Parent().SetCatchTouch(true);
    // No move has happened yet, so nothing is hovered and the wheel reaches no one.
    Parent().OnMouseWheel(1);
    EXPECT_TRUE(m_Log.empty());
    Parent().OnMouseMove(kInside);
    m_Log.clear();
    // After the move over A, the wheel goes to the hovered child with its value.
    Parent().OnMouseWheel(-2);
    EXPECT_EQ(m_Log, (Log{"A:wheel -2"}));
    EXPECT_TRUE(a.IsHovered());
}

TEST_F(WidgetWalksTest, Update_SkipsDestroyedAndSelfDestroyedDoesNotStop)
{
    CActor& a = Child("A");
    CActor& b = Child("B");
    CActor& c = Child("C");
    // A is destroyed before the walk and is skipped. C returns RC_STOP but destroyed itself in its
    // own update, so the walk goes on to B.
    a.Destroy();
    c.updateAnswer = RC_STOP;
    c.act = [&c] { c.Destroy(); };
    Parent().Update(0.1f);
    EXPECT_EQ(m_Log, (Log{"P:update", "C:update", "B:update"}));

    // Still drawn in this frame, dropped by the post-draw step.
    m_Log.clear();
    CRenderState state;
    Parent().Render(state);
    EXPECT_EQ(m_Log, (Log{"P:draw", "A:draw", "B:draw", "C:draw", "P:after"}));
    // ProcessPending drops both destroyed children, which leaves only B.
    Parent().ProcessPending();
    EXPECT_EQ(Parent().GetChildren(), (std::vector<CBaseWidget*>{&b}));

    m_Log.clear();
    b.updateAnswer = RC_STOP;
    // A live child's RC_STOP is returned by the parent's walk.
    EXPECT_EQ(Parent().Update(0.1f), RC_STOP);
    CBaseWidget bare;
    EXPECT_EQ(bare.Update(0.1f), RC_CONTINUE);
    bare.SetUpdatable(false);
    // A bare widget answers RC_CONTINUE, and RC_SKIPPED once updates are turned off.
    EXPECT_EQ(bare.Update(0.1f), RC_SKIPPED);
}

TEST_F(WidgetWalksTest, Update_ChildAddedDuringWalkIsDrawnAfterPostDraw)
{
    CActor& a = Child("A");
    CActor late("L", m_Log);
    // A child added during the update gets its parent at once. It stays off the drawn list until
    // ProcessPending, so L appears only in the second render.
    a.act = [&] { Parent().AddChild(&late); };
    Parent().Update(0.1f);
    a.act = nullptr;
    EXPECT_TRUE(late.GetParent() == &Parent());
    m_Log.clear();
    CRenderState state;
    Parent().Render(state);
    EXPECT_EQ(m_Log, (Log{"P:draw", "A:draw", "P:after"}));
    Parent().ProcessPending();
    m_Log.clear();
    Parent().Render(state);
    EXPECT_EQ(m_Log, (Log{"P:draw", "A:draw", "L:draw", "P:after"}));
    // Detached because late is a local that is destroyed before the fixture's parent.
    Parent().RemoveChild(&late);
}

TEST_F(WidgetWalksTest, Render_StopSkipsTheRestAndTransparentIsNotDrawn)
{
    // Zero opacity and SetDrawable(false) each keep a child from drawing. After the walk, the
    // render state's depth is back to 1.
    Child("A").SetOpacity(0.0f);
    CActor& b = Child("B");
    Child("C");
    Child("D").SetDrawable(false);
    CRenderState state;
    Parent().Render(state);
    EXPECT_EQ(m_Log, (Log{"P:draw", "B:draw", "C:draw", "P:after"}));
    EXPECT_EQ(state.GetDepth(), 1);

    m_Log.clear();
    b.renderAnswer = RC_STOP;
    b.logAfter = true;
    // B's RC_STOP ends the walk after B's own after-children pass. C and the parent's after pass
    // are skipped, and the parent is no longer marked as walking.
    EXPECT_EQ(Parent().Render(state), RC_STOP);
    EXPECT_EQ(m_Log, (Log{"P:draw", "B:draw", "B:after"}));
    EXPECT_FALSE(Parent().IsWalking());
}

TEST_F(WidgetWalksTest, Render_TooDeepTreeSkipsChildrenWithOneError)
{
    // A chain of 200 nested actors. The deque keeps the addresses stable while it grows.
    std::deque<CActor> chain;
    chain.emplace_back("0", m_Log);
    for (int i = 1; i < 200; ++i)
    {
        chain.emplace_back(std::to_string(i), m_Log);
        chain[chain.size() - 2].AddChild(&chain.back());
    }
    CRenderState state;
    test::CConsoleCapture console;
    chain.front().Render(state);
    chain.front().Render(state);
    // Two renders print one red console line in all. Each render draws MAX_ENTRIES - 1 levels
    // before children are skipped, and the depth is back to 1 afterwards.
    EXPECT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines.at(0).first, CONSOLE_RED);
    std::size_t draws = 0;
    for (const std::string& line : m_Log)
    {
        draws += line.find(":draw") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(draws, 2u * (CRenderState::MAX_ENTRIES - 1));
    EXPECT_EQ(state.GetDepth(), 1);
    // Unlinked from the deepest up, before the deque frees its elements.
    for (std::size_t i = chain.size() - 1; i > 0; --i)
    {
        chain[i - 1].RemoveChild(&chain[i]);
    }
}

TEST_F(WidgetWalksTest, Render_DebugOutlineIsFourLinesAlongTheWorldQuad)
{
    // Sets up a 1024 x 768 window and a recording device so that the outline's vertices can be
    // read after Flush.
    auto window = std::make_unique<test::CFakeWindow>();
    window->drawable = {1024, 768};
    m_App.App().GetOS().SetPlatformWindow(std::move(window));
    Vector size(1024.0f, 768.0f, 0.0f);
    m_App.App().GetEnvironment().FitScreen(size);
    auto device = std::make_unique<test::CRecordingDevice>();
    test::CRecordingDevice* recorded = device.get();
    CRender& render = m_App.App().GetRender();
    render.SetDevice(std::move(device));
    {
        test::CConsoleCapture quiet;
        ASSERT_TRUE(render.Create());
    }
    CBaseWidget w;
    w.SetSizeF(100.0f, 50.0f, 0.0f);
    // With size 100 x 50 at (200, 100), the edges fall at x 150 to 250 and y 75 to 125. The checks
    // below expect these values plus 0.5.
    w.SetPosition(Vector(200.0f, 100.0f));
    w.SetDebug(true);
    CRenderState state;
    w.Render(state);
    render.Flush(false);
    // All four outline lines go out in one draw of 16 vertices, four per line, and every vertex
    // has the same colour.
    ASSERT_EQ(recorded->draws.size(), 1u);
    const auto& vertices = recorded->draws[0].vertices;
    ASSERT_EQ(vertices.size(), 16u);
    for (const SVertex& v : vertices)
    {
        EXPECT_EQ(v.colour, 0xB4FFFFFFu);
    }
    // The first line runs along the top edge, 3 either side of y = 75; its corners carry the half unit.
    EXPECT_NEAR(vertices[0].x, 150.5f, 1e-3f);
    EXPECT_NEAR(std::abs(vertices[0].y - 75.5f), 3.0f, 1e-3f);
    EXPECT_NEAR(vertices[2].x, 250.5f, 1e-3f);
}

// A handler on the top-most child changes the list being walked. Every remaining child is asked at most once,
// and only while it is still a live child of the walked widget.
TEST_F(WidgetWalksTest, Walks_SurviveHandlersThatChangeTheList)
{
    struct Case
    {
        const char* what;
        std::function<void(CActor& parent, CActor& c0, CActor& c1, CBaseWidget& elsewhere)> change;
        Log walked;
    };
    // c2 is the top-most child, so every walk asks it first. Its act applies the case's change,
    // and the expected list is what the walk reaches after that.
    const Case cases[] = {
        {"RemoveChild", [](CActor& p, CActor&, CActor& c1, CBaseWidget&) { p.RemoveChild(&c1); }, {"2", "0"}},
        {"Destroy sibling", [](CActor&, CActor&, CActor& c1, CBaseWidget&) { c1.Destroy(); }, {"2", "0"}},
        {"RemoveAllChildren",
         [](CActor& p, CActor&, CActor&, CBaseWidget&) { p.RemoveAllChildren(); },
         {"2"}},
        {"Destroy parent", [](CActor& p, CActor&, CActor&, CBaseWidget&) { p.Destroy(); }, {"2"}},
        {"SetLayer", [](CActor&, CActor& c0, CActor&, CBaseWidget&) { c0.SetLayer(100); }, {"2", "1", "0"}},
        {"BringChildToFront",
         [](CActor& p, CActor& c0, CActor&, CBaseWidget&) { p.BringChildToFront(&c0); },
         {"2", "1", "0"}},
        {"moved away", [](CActor&, CActor&, CActor& c1, CBaseWidget& e) { e.AddChild(&c1); }, {"2", "0"}},
    };
    for (const Case& c : cases)
    {
        for (const char* walk : {"down", "key", "update"})
        {
            Log log;
            // Every run builds fresh locals, so a change made in one case cannot leak into the
            // next.
            CBaseWidget elsewhere;
            CActor parent("P", log);
            parent.SetInputHandler(nullptr);
            CActor c0("0", log), c1("1", log), c2("2", log);
            for (CActor* child : {&c0, &c1, &c2})
            {
                parent.AddChild(child);
            }
            // Removing or destroying c1, or moving it under another parent, drops c1 from the
            // walk. Clearing or destroying the parent ends the walk after c2. A layer change or a
            // bring-to-front leaves all three walked.
            c2.act = [&] { c.change(parent, c0, c1, elsewhere); };
            const std::string w = walk;
            if (w == "down")
            {
                parent.OnMouseDown(kInside, 0);
            }
            else if (w == "key")
            {
                parent.OnKeyDown(32);
            }
            else
            {
                parent.Update(0.1f);
            }
            Log walked;
            for (const std::string& line : log)
            {
                // The parent's own lines are left out, and the first character of each line is the
                // child's name.
                if (line[0] != 'P')
                {
                    walked.push_back(line.substr(0, 1));
                }
            }
            EXPECT_EQ(walked, c.walked) << c.what << " during " << walk;
            EXPECT_FALSE(parent.IsWalking());
            // After the render, c0 sits last, behind c1 and c2.
            if (std::string(c.what) == "SetLayer" || std::string(c.what) == "BringChildToFront")
            {
                EXPECT_EQ(parent.GetChildren(), (std::vector<CBaseWidget*>{&c0, &c1, &c2}))
                    << "reordered only when the parent is drawn next";
                c2.act = nullptr;
                CRenderState state;
                parent.Render(state);
                EXPECT_EQ(parent.GetChildren(), (std::vector<CBaseWidget*>{&c1, &c2, &c0})) << c.what;
            }
            c2.act = nullptr;
            // In the moved-away case, this detaches c1 before the locals are destroyed.
            elsewhere.RemoveAllChildren();
        }
    }
}

TEST_F(WidgetWalksTest, Render_ChildRemovingSiblingsWhileDrawn)
{
    CActor& a = Child("A");
    Child("B");
    CActor& c = Child("C");
    a.logAfter = true;
    // A's draw clears the parent's list. A still finishes its after pass, B and C are not drawn,
    // and C is left destroyed.
    a.onDraw = [&] { Parent().RemoveAllChildren(); };
    CRenderState state;
    Parent().Render(state);
    EXPECT_EQ(m_Log, (Log{"P:draw", "A:draw", "A:after", "P:after"}));
    EXPECT_TRUE(c.IsDestroyed());
    EXPECT_EQ(state.GetDepth(), 1);
}

// The second child's drawing changes the list being drawn: every child still in it is drawn once, in order.
TEST_F(WidgetWalksTest, Render_DrawsEachRemainingChildOnceWhenADrawChangesTheList)
{
    struct Case
    {
        const char* what;
        std::function<void(CActor& parent, std::vector<CActor*>& c, CBaseWidget& elsewhere)> change;
        Log drawn;
    };
    // Child 1's draw applies the change. Removing or moving it or an earlier sibling still draws
    // all four. Removing or moving a later sibling skips that sibling. A destroyed later sibling
    // is still drawn in this frame.
    const Case cases[] = {
        {"removes itself",
         [](CActor& p, std::vector<CActor*>& c, CBaseWidget&) { p.RemoveChild(c[1]); },
         {"0", "1", "2", "3"}},
        {"removes an earlier sibling",
         [](CActor& p, std::vector<CActor*>& c, CBaseWidget&) { p.RemoveChild(c[0]); },
         {"0", "1", "2", "3"}},
        {"moves an earlier sibling away",
         [](CActor&, std::vector<CActor*>& c, CBaseWidget& e) { e.AddChild(c[0]); },
         {"0", "1", "2", "3"}},
        {"removes a later sibling",
         [](CActor& p, std::vector<CActor*>& c, CBaseWidget&) { p.RemoveChild(c[2]); },
         {"0", "1", "3"}},
        {"moves a later sibling away",
         [](CActor&, std::vector<CActor*>& c, CBaseWidget& e) { e.AddChild(c[2]); },
         {"0", "1", "3"}},
        {"destroys a later sibling",
         [](CActor&, std::vector<CActor*>& c, CBaseWidget&) { c[2]->Destroy(); },
         {"0", "1", "2", "3"}},
    };
    for (const Case& c : cases)
    {
        Log log;
        CBaseWidget elsewhere;
        CActor parent("P", log);
        // The deque keeps the addresses in c4 valid while more children are added.
        std::deque<CActor> children;
        std::vector<CActor*> c4;
        for (const char* name : {"0", "1", "2", "3"})
        {
            children.emplace_back(name, log);
            c4.push_back(&children.back());
            parent.AddChild(c4.back());
        }
        c4[1]->onDraw = [&] { c.change(parent, c4, elsewhere); };
        CRenderState state;
        parent.Render(state);
        Log drawn;
        for (const std::string& line : log)
        {
            if (line[0] != 'P')
            {
                drawn.push_back(line.substr(0, 1));
            }
        }
        EXPECT_EQ(drawn, c.drawn) << c.what;
        EXPECT_EQ(state.GetDepth(), 1) << c.what;
        EXPECT_FALSE(parent.IsWalking()) << c.what;
        // Both lists are emptied before the locals go out of scope.
        elsewhere.RemoveAllChildren();
        parent.RemoveAllChildren();
    }
}

TEST_F(WidgetWalksTest, ProcessPending_AttachesInOrderAndLeavesSkippedSubtrees)
{
    CActor& a = Child("A");
    CActor late1("L1", m_Log);
    CActor late2("L2", m_Log);
    // late1 gets layer 3, while late2 keeps the default.
    late1.SetLayer(3);
    a.act = [&]
    {
        Parent().AddChild(&late1);
        Parent().AddChild(&late2);
    };
    Parent().Update(0.1f);
    a.act = nullptr;
    // While pending processing is skipped, both late children stay pending.
    Parent().SetSkipPending(true);
    Parent().ProcessPending();
    EXPECT_EQ(Parent().GetPendingChildren().size(), 2u);
    Parent().SetSkipPending(false);
    Parent().ProcessPending();
    // late1 ends up after late2, at order index 2, even though it was added first.
    EXPECT_EQ(Parent().GetChildren(), (std::vector<CBaseWidget*>{&a, &late2, &late1}));
    EXPECT_EQ(late1.GetOrderIndex(), 2);
    Parent().RemoveChild(&late1);
    Parent().RemoveChild(&late2);
}

// A reorder asked for during a walk must not reach a child that was deleted before the parent was drawn
// again.
TEST_F(WidgetWalksTest, ReorderRequest_ForDeletedChildIsDropped)
{
    for (bool invisibleParent : {false, true})
    {
        CBaseWidget* parent = CreateBaseWidget();
        parent->SetCatchTouch(true);
        CBaseWidget* child = CreateBaseWidget();
        CBaseWidget* trigger = CreateBaseWidget();
        trigger->SetCatchTouch(true);
        trigger->SetSizeF(10.0f, 10.0f, 0.0f);
        parent->AddChild(child);
        parent->AddChild(trigger);
        // During the pointer walk, the trigger's handler asks for two reorders of child and then
        // destroys it.
        trigger->SetInputHandler(
            [child](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
            {
                child->BringToFront();
                child->SetLayer(4);
                child->Destroy();
                return RC_CONTINUE;
            });
        parent->OnMouseDown(kInside, 0);
        if (invisibleParent)
        {
            // Not drawn, so the requests wait; the post-draw step purges them.
            parent->SetVisible(false);
            parent->ProcessPending();
        }
        // Frees the destroyed child. The render after this must find no request for it and must
        // leave only the trigger.
        GetWidgetRegistry()->DeletePending();
        CRenderState state;
        parent->SetVisible(true);
        parent->Render(state);
        EXPECT_EQ(parent->GetChildren(), (std::vector<CBaseWidget*>{trigger}));
        parent->Destroy();
        GetWidgetRegistry()->DeletePending();
    }
}

TEST(EventDispatcher, PrioritiesHighestFirstInsertionOrderWithin)
{
    CEventDispatcher dispatcher;
    std::vector<std::string> calls;
    // Listeners run from the highest priority down and, within one priority, in the order they
    // were added.
    dispatcher.AddEventListener(3, 5, [&](const CEvent&) { calls.push_back("5"); });
    dispatcher.AddEventListener(3, 0, [&](const CEvent&) { calls.push_back("0a"); });
    dispatcher.AddEventListener(3, 10, [&](const CEvent&) { calls.push_back("10"); });
    dispatcher.AddEventListener(3, 0, [&](const CEvent&) { calls.push_back("0b"); });
    dispatcher.DispatchEvent(CEvent(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"10", "5", "0a", "0b"}));

    dispatcher.DispatchEvent(CEvent(4));
    // Dispatching a type that has no listeners adds no entry for it. A new event's positions start
    // at zero.
    EXPECT_FALSE(dispatcher.HasListeners(4)) << "no entry for a type nobody listens to";
    const CEvent event(7);
    EXPECT_EQ(event.position, Vector());
    EXPECT_EQ(event.pointerPosition, Vector());
}

TEST(EventDispatcher, ListenerAddedWhileDispatchingWaitsForTheNextEvent)
{
    CEventDispatcher dispatcher;
    std::vector<std::string> calls;
    int added = 0;
    dispatcher.AddEventListener(1, 0,
                                [&](const CEvent&)
                                {
                                    calls.push_back("first");
                                    // Enough to move the list's storage, at this and at a lower priority.
                                    for (int i = 0; i < 16; ++i)
                                    {
                                        // These listeners are added while the dispatch is running
                                        // and grow the list under it, yet none of them runs in
                                        // this dispatch.
                                        dispatcher.AddEventListener(1, 0, [&](const CEvent&) { ++added; });
                                    }
                                    dispatcher.AddEventListener(1, -1, [&](const CEvent&) { ++added; });
                                });
    dispatcher.DispatchEvent(CEvent(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(added, 0);
    dispatcher.DispatchEvent(CEvent(1));
    // The second dispatch runs first again, plus the 17 listeners added the first time. The ones
    // first adds now wait in turn.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(added, 17);
}

} // namespace
