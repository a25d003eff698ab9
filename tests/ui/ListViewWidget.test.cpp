/*
 * Exercises CListViewWidget on a fixture root. NewList builds a 100 x 100 list whose container is
 * sized to the content height, and AddItem puts a button on the container's first row that counts
 * its clicks in m_Clicks. The container's y position, read by ContentY, is the scroll offset: with
 * content 300 high it stays between 0 and -200. Tests feed pointer presses, moves and releases,
 * wheel steps, set velocities and timed Update calls, then check the clicks, the offset, the
 * velocity, a linked slider, XML attributes and clipped rendering.
 */
#include "ui/ListViewWidget.h"

#include "InputState.h"
#include "QuadMesh.h"
#include "Transform.h"
#include "WidgetFixture.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/SliderWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// A vertical 100 x 100 list centred on the root's origin with content 300 high: it scrolls from 0 to -200.
class ListViewWidgetTest : public test::CWidgetFixture
{
protected:
    ListViewWidgetTest()
    {
        // SetTextures looks for one image per button state under images/ui/item. The strip image
        // serves the clip test.
        for (const char* state : {"normal", "over", "clicked"})
        {
            m_App.WriteResource(std::string("images/ui/item/") + state + ".png", test::SolidPng(100, 30));
        }
        m_App.WriteResource("images/strip.png", test::SolidPng(64, 4));
    }

    CListViewWidget* NewList(float contentHeight)
    {
        CListViewWidget* list = Add(CreateListViewWidget());
        list->SetSizeF(100.0f, 100.0f, 0.0f);
        // The scroll range comes from the container's height: 300 minus the list's 100 gives the
        // -200 end.
        list->GetContainer()->SetSizeF(100.0f, contentHeight, 0.0f);
        return list;
    }

    // A button on the content's first row; counts its clicks.
    CButtonWidget* AddItem(CListViewWidget* list)
    {
        CButtonWidget* item = CreateButtonWidget();
        item->SetTextures("images/ui/item");
        item->SetAnchor(HS_UL);
        item->SetHotSpot(HS_UL);
        list->GetContainer()->AddChild(item);
        // Only BUTTON_CLICK events count, so hovering or pressing the button adds nothing.
        item->SetCallback([this](CButtonWidget*, CButtonWidget_EventType type)
                          { m_Clicks += type == BUTTON_CLICK ? 1 : 0; });
        return item;
    }

    static Vector Centre(CBaseWidget* widget)
    {
        // Bounds are refreshed first so the quad reflects any layout just set. Corners 0 and 2 are
        // taken as opposite corners.
        widget->UpdateBounds();
        const auto& quad = widget->GetWorldQuad();
        return Vector((quad[0].x + quad[2].x) * 0.5f, (quad[0].y + quad[2].y) * 0.5f, 0.0f);
    }

    float ContentY(CListViewWidget* list) const { return list->GetContainer()->GetPosition().y; }

    int m_Clicks = 0;
};

TEST_F(ListViewWidgetTest, PressMoveRelease_ShortMovesClickLongerOnesScrollAndSwallowTheRelease)
{
    struct SCase
    {
        const char* name;
        std::vector<Vector> moves;
        int clicks;
        float contentY;
    };
    // A move that ends no more than 10 from the press still clicks; a longer one starts a drag but
    // does not scroll yet. The diagonal (8, -8) is about 11.3 long, so it drags. Scrolling counts
    // from where the drag began: -11 then -31 scrolls by 20, while -600 clamps at -200. A drag
    // swallows the release, so the button hears no click.
    const SCase cases[] = {
        {"ten units still click", {Vector(0.0f, -10.0f)}, 1, 0.0f},
        {"eleven start a drag where they end", {Vector(0.0f, -11.0f)}, 0, 0.0f},
        {"a diagonal counts its length", {Vector(8.0f, -8.0f)}, 0, 0.0f},
        {"the drag scrolls from where it began", {Vector(0.0f, -11.0f), Vector(0.0f, -31.0f)}, 0, -20.0f},
        {"and clamps at the end", {Vector(0.0f, -11.0f), Vector(0.0f, -600.0f)}, 0, -200.0f},
    };
    for (const SCase& c : cases)
    {
        m_Clicks = 0;
        CListViewWidget* list = NewList(300.0f);
        CButtonWidget* item = AddItem(list);
        const Vector start = Centre(item);
        Move(start);
        Press(start);
        for (const Vector& offset : c.moves)
        {
            Move(start + offset);
        }
        // Every case has at least one move, so back() is the last point the pointer reached.
        Release(start + c.moves.back());
        EXPECT_EQ(m_Clicks, c.clicks) << c.name;
        EXPECT_EQ(ContentY(list), c.contentY) << c.name;
        EXPECT_FALSE(list->IsDragging()) << c.name;
        list->Destroy();
    }
}

TEST_F(ListViewWidgetTest, SmallerContent_NeverScrolls)
{
    CListViewWidget* list = NewList(50.0f);
    // Content of 50 under a list of 100 leaves no range. ScrollTo, the drag, the wheel and the
    // following Update all leave the offset at 0.
    list->ScrollTo(-30.0f);
    EXPECT_EQ(ContentY(list), 0.0f);
    Press(Vector(0.0f, 0.0f, 0.0f));
    Move(Vector(0.0f, -40.0f, 0.0f));
    Move(Vector(0.0f, -45.0f, 0.0f));
    Release(Vector(0.0f, -45.0f, 0.0f));
    // The wheel acts where the input state's mouse is, so the mouse is first placed over the list.
    App().GetInputState().SetMousePosition(0.0f, 0.0f, false);
    m_Root->OnMouseWheel(-2);
    list->Update(0.5f);
    EXPECT_EQ(ContentY(list), 0.0f);
}

TEST_F(ListViewWidgetTest, ScrollTo_StopsAtBothEnds)
{
    CListViewWidget* list = NewList(300.0f);
    // Pairs of requested and resulting offsets: a value inside the range is kept, and one past
    // either end is clamped to -200 or 0.
    const std::pair<float, float> cases[] = {{-50.0f, -50.0f}, {-1000.0f, -200.0f}, {40.0f, 0.0f}};
    for (const auto& [to, at] : cases)
    {
        list->ScrollTo(to);
        EXPECT_EQ(ContentY(list), at) << to;
    }
}

TEST_F(ListViewWidgetTest, Glide_StopsAtTheEndWhileTheVelocityDecays)
{
    CListViewWidget* list = NewList(300.0f);
    // Gliding at -500 units a second over sixty steps of 0.1 s, the offset must never pass -200
    // and the speed must never grow. The list must end stopped at the end of its range.
    list->SetVelocity(-500.0f);
    float previous = list->GetVelocity();
    for (int step = 0; step < 60; ++step)
    {
        list->Update(0.1f);
        EXPECT_GE(ContentY(list), -200.0f) << step;
        EXPECT_LE(std::fabs(list->GetVelocity()), std::fabs(previous)) << step;
        previous = list->GetVelocity();
    }
    EXPECT_EQ(ContentY(list), -200.0f);
    EXPECT_EQ(list->GetVelocity(), 0.0f) << "100 a second off 500 is gone after five seconds, not below zero";
}

TEST_F(ListViewWidgetTest, ReleaseVelocity_ByElapsedTimeAndZeroWithinOneTick)
{
    struct SCase
    {
        double elapsedMs;
        float velocity;
    };
    // 50 units in 0.1 s, times the inertia power 0.5 and 0.05.
    const SCase cases[] = {{0.0, 0.0f}, {100.0, -12.5f}};
    for (const SCase& c : cases)
    {
        CListViewWidget* list = NewList(300.0f);
        Press(Vector(0.0f, 0.0f, 0.0f));
        Move(Vector(0.0f, -11.0f, 0.0f));
        m_Clock->now += c.elapsedMs;
        Move(Vector(0.0f, -61.0f, 0.0f));
        Release(Vector(0.0f, -61.0f, 0.0f));
        EXPECT_FLOAT_EQ(list->GetVelocity(), c.velocity) << c.elapsedMs;
        list->Update(0.01f);
        EXPECT_TRUE(std::isfinite(ContentY(list))) << c.elapsedMs;
        list->Destroy();
    }
}

TEST_F(ListViewWidgetTest, Wheel_OneStepIsAQuarterOfTheListWhileThePointerIsOver)
{
    CListViewWidget* list = NewList(300.0f);
    // One wheel step over the list cancels the glide and scrolls a quarter of the list's height of
    // 100, which is 25; +1 brings the content back. With the pointer at x 300, outside the list,
    // the step passes on as RC_CONTINUE and nothing moves.
    list->SetVelocity(-100.0f);
    App().GetInputState().SetMousePosition(10.0f, 10.0f, false);
    EXPECT_EQ(m_Root->OnMouseWheel(-1), RC_STOP);
    EXPECT_EQ(ContentY(list), -25.0f);
    EXPECT_EQ(list->GetVelocity(), 0.0f);
    m_Root->OnMouseWheel(1);
    EXPECT_EQ(ContentY(list), 0.0f);

    App().GetInputState().SetMousePosition(300.0f, 10.0f, false);
    EXPECT_EQ(m_Root->OnMouseWheel(-1), RC_CONTINUE);
    EXPECT_EQ(ContentY(list), 0.0f);
}

TEST_F(ListViewWidgetTest, LinkedSlider_FollowsAndReadsZeroForContentOfTheListsSize)
{
    // With content 300, scrolling to -100 is halfway through the range of 200, so the slider reads
    // 0.5. With content 100 there is no range, and the slider reads 0.
    const std::pair<float, float> cases[] = {{300.0f, 0.5f}, {100.0f, 0.0f}};
    for (const auto& [content, percent] : cases)
    {
        CListViewWidget* list = NewList(content);
        CSliderWidget* slider = Add(CreateSliderWidget());
        list->SetLinkedSlider(slider);
        list->ScrollTo(-100.0f);
        EXPECT_EQ(slider->GetPercent(), percent) << content;
        list->Destroy();
        slider->Destroy();
    }
}

TEST_F(ListViewWidgetTest, Xml_AttributesAndTheCatcherSize)
{
    // List 1 sets every attribute. List 2 gives an unknown direction, which reads as vertical, and
    // it keeps the defaults of 0.5, 100 and 10. The input catcher takes the list's own size.
    LoadScreen(R"(<screen touch="1">
  <object type="list" tag="1" width="80" height="40" direction="horizontal" inertion_power="2"
          inertion_stopage="30" items_distance="12"/>
  <object type="list" tag="2" width="10" height="10" direction="sideways"/>
</screen>)");
    auto* horizontal = dynamic_cast<CListViewWidget*>(m_Root->GetChildByTag(1, false));
    auto* other = dynamic_cast<CListViewWidget*>(m_Root->GetChildByTag(2, false));
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(horizontal->GetDirection(), CListViewWidget::HORIZONTAL);
    EXPECT_EQ(horizontal->GetInertionPower(), 2.0f);
    EXPECT_EQ(horizontal->GetInertionStopage(), 30.0f);
    EXPECT_EQ(horizontal->GetItemsDistance(), 12.0f);
    EXPECT_EQ(horizontal->GetInputCatcher()->GetSize(), Vector(80.0f, 40.0f, 0.0f));
    EXPECT_EQ(other->GetDirection(), CListViewWidget::VERTICAL);
    EXPECT_EQ(other->GetInertionPower(), 0.5f);
    EXPECT_EQ(other->GetInertionStopage(), 100.0f);
    EXPECT_EQ(other->GetItemsDistance(), 10.0f);
}

TEST_F(ListViewWidgetTest, Clip_NestsInTheScreenMaskWhichHoldsAfterTheList)
{
    const Color red(255, 255, 0, 0);
    const Color green(255, 0, 255, 0);
    // The list covers x 0 to 20, its content and a later sibling run to the right edge.
    CListViewWidget* list = Add(CreateListViewWidget());
    list->SetHotSpot(HS_ML);
    list->SetSizeF(20.0f, 20.0f, 0.0f);
    // The 64-wide content is wider than the 20-wide list, so only the list's own clip keeps it
    // inside x 0 to 20.
    list->GetContainer()->SetSizeF(64.0f, 20.0f, 0.0f);
    CImageWidget* content = CreateImageWidget();
    content->SetTexture("images/strip.png");
    content->SetAnchor(HS_UL);
    content->SetHotSpot(HS_UL);
    content->SetColor(red, true);
    list->GetContainer()->AddChild(content);
    CImageWidget* sibling = Add(CreateImageWidget());
    sibling->SetTexture("images/strip.png");
    sibling->SetHotSpot(HS_ML);
    sibling->SetPosition(Vector(30.0f, 0.0f, 0.0f));
    sibling->SetColor(green, true);

    CRender& render = App().GetRender();
    CRenderState& state = App().GetRenderState();
    // The render state is reset and the screen mask is set up before the root renders, as in a
    // frame.
    state.Reset();
    render.BeginFrame();
    // The frame's design-screen mask, here x 8 to 56.
    render.BeginStencilMask();
    Transform screen;
    screen.position = Vector(32.0f, 0.0f, 0.0f);
    CQuadMesh mask;
    mask.DrawRect(screen, Vector(48.0f, 100.0f, 0.0f));
    render.ApplyStencilMask();
    m_Root->Render(state);
    render.EndStencilMask();
    render.EndFrame();

    const std::map<uint32_t, char> letters{{0xFFFF0000u, 'r'}, {0xFF00FF00u, 'g'}};
    // Reading the row from left to right: x 0 to 7 are blank, outside the screen mask. x 8 to 19
    // are red, where the list's clip and the mask overlap. x 20 to 29 are blank, past the list. x
    // 30 to 55 are green, the sibling cut off at 56 by the screen mask. The sibling stopping at 56
    // shows that the screen mask still holds after the list's clip.
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(12, 'r') + std::string(10, '.') +
                                          std::string(26, 'g') + std::string(8, '.'));
}

} // namespace
