/*
 * Checks CSliderWidget as NewSlider builds it: a 100 x 10 bar with a fill image and a 10 x 10
 * knob, set to 0.5 without notifying, and a listener that appends each event type and percent to
 * m_Heard. Count tallies the heard events of one type. The pointer tests run for each hot spot in
 * HOT_SPOTS and measure from where the bar's left edge falls, so the percent is always taken from
 * that edge whatever the alignment.
 */
#include "ui/SliderWidget.h"

#include "WidgetFixture.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// One listener call: the event type and the percent it carried.
struct SHeard
{
    CSliderWidget_EventType type;
    float percent;
};

// A 100 x 10 bar with a 10 x 10 knob, at the root's origin.
class SliderWidgetTest : public test::CWidgetFixture
{
protected:
    SliderWidgetTest()
    {
        m_App.WriteResource("images/ui/slider/base.png", test::SolidPng(100, 10));
        m_App.WriteResource("images/ui/slider/fill.png", test::SolidPng(100, 10));
        for (const char* state : {"normal", "over", "clicked"})
        {
            m_App.WriteResource(std::string("images/ui/slider/knob/") + state + ".png",
                                test::SolidPng(10, 10));
        }
    }

    CSliderWidget* NewSlider(EHotSpot hotSpot, const std::string& knob = "images/ui/slider/knob")
    {
        CSliderWidget* slider = Add(CreateSliderWidget());
        slider->SetHotSpot(hotSpot);
        slider->SetImages("images/ui/slider/base.png", "images/ui/slider/fill.png", knob);
        // The start value is set without notifying, so m_Heard begins each test empty.
        slider->SetPercent(0.5f, false);
        slider->SetListener(
            [this](CSliderWidget*, CSliderWidget_EventType type, float percent) {
                m_Heard.push_back({type, percent});
            });
        return slider;
    }

    int Count(CSliderWidget_EventType type) const
    {
        int count = 0;
        for (const SHeard& heard : m_Heard)
        {
            count += heard.type == type ? 1 : 0;
        }
        return count;
    }

    std::vector<SHeard> m_Heard;
};

// Where the bar's left edge lies for each hot spot the tests use.
const std::pair<EHotSpot, float> HOT_SPOTS[] = {{HS_MID, -50.0f}, {HS_ML, 0.0f}, {HS_UL, 0.0f}};

TEST_F(SliderWidgetTest, SetPercent_ClampsAndCutsTheFill)
{
    struct SCase
    {
        float value;
        float stored;
    };
    // NaN is stored as 0, like a value below the range. The fill's width is the bar's 100 times
    // the stored value, so 0.25 gives 25. Each set with notify sends SLIDER_CHANGED carrying the
    // stored value, not the value asked for.
    const SCase cases[] = {
        {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    CSliderWidget* slider = NewSlider(HS_MID);
    for (const SCase& c : cases)
    {
        slider->SetPercent(c.value, true);
        EXPECT_EQ(slider->GetPercent(), c.stored) << c.value;
        EXPECT_FLOAT_EQ(slider->GetFillImage()->GetSize().x, 100.0f * c.stored) << c.value;
        ASSERT_FALSE(m_Heard.empty());
        EXPECT_EQ(m_Heard.back().type, SLIDER_CHANGED);
        EXPECT_EQ(m_Heard.back().percent, c.stored);
    }
    slider->SetPercent(0.75f, false);
    EXPECT_EQ(m_Heard.size(), std::size(cases)) << "without notify the listener hears nothing";
}

TEST_F(SliderWidgetTest, KnobDraggedPastEitherEnd_ClampsAndReleasesOnce)
{
    for (const auto& [hotSpot, left] : HOT_SPOTS)
    {
        m_Heard.clear();
        CSliderWidget* slider = NewSlider(hotSpot);
        // With HS_UL the bar hangs below the origin, so its middle row is at y 5.
        const float y = hotSpot == HS_UL ? 5.0f : 0.0f;
        // With the percent at 0.5, the knob sits 50 from the left edge.
        const Vector knob(left + 50.0f, y, 0.0f);
        ASSERT_TRUE(slider->GetKnob()->HitTest(knob)) << hotSpot;

        Press(knob);
        EXPECT_TRUE(slider->IsDragging()) << hotSpot;
        Move(Vector(left + 500.0f, y, 0.0f));
        EXPECT_EQ(slider->GetPercent(), 1.0f) << hotSpot;
        // While dragging, the pointer may leave the bar's height. 40 below the bar, x alone still
        // sets 25 / 100 = 0.25.
        Move(Vector(left + 25.0f, y + 40.0f, 0.0f));
        EXPECT_FLOAT_EQ(slider->GetPercent(), 0.25f) << "measured from the left edge, hot spot " << hotSpot;
        Move(Vector(left - 500.0f, y, 0.0f));
        EXPECT_EQ(slider->GetPercent(), 0.0f) << hotSpot;
        Release(Vector(left - 500.0f, y, 0.0f));

        EXPECT_FALSE(slider->IsDragging());
        // Three moves give three SLIDER_CHANGED events, then a single SLIDER_RELEASED carrying the
        // final 0.
        EXPECT_EQ(Count(SLIDER_CHANGED), 3) << hotSpot;
        EXPECT_EQ(Count(SLIDER_RELEASED), 1) << hotSpot;
        EXPECT_EQ(m_Heard.back().type, SLIDER_RELEASED);
        EXPECT_EQ(m_Heard.back().percent, 0.0f);
        Move(Vector(left + 80.0f, y, 0.0f));
        EXPECT_EQ(slider->GetPercent(), 0.0f) << "the drag is over";
        slider->Destroy();
    }
}

TEST_F(SliderWidgetTest, ClickOnTheBar_SetsThePercentFromTheLeftEdge)
{
    for (const auto& [hotSpot, left] : HOT_SPOTS)
    {
        m_Heard.clear();
        CSliderWidget* slider = NewSlider(hotSpot);
        // Pressing the bar away from the knob starts no drag. The release sets 20 / 100 = 0.2 and
        // sends one change and one release.
        const Vector at(left + 20.0f, hotSpot == HS_UL ? 5.0f : 0.0f, 0.0f);
        Press(at);
        EXPECT_FALSE(slider->IsDragging()) << "the bar is not the knob";
        Release(at);
        EXPECT_FLOAT_EQ(slider->GetPercent(), 0.2f) << hotSpot;
        EXPECT_EQ(Count(SLIDER_CHANGED), 1) << hotSpot;
        EXPECT_EQ(Count(SLIDER_RELEASED), 1) << hotSpot;
        slider->Destroy();
    }
}

TEST_F(SliderWidgetTest, PressElsewhereReleasedOverTheBar_ChangesNothing)
{
    CSliderWidget* slider = NewSlider(HS_MID);
    // The press began 200 below the bar, so releasing over the bar changes nothing and sends
    // nothing.
    Press(Vector(-30.0f, 200.0f, 0.0f));
    Move(Vector(-30.0f, 0.0f, 0.0f));
    Release(Vector(-30.0f, 0.0f, 0.0f));
    EXPECT_EQ(slider->GetPercent(), 0.5f);
    EXPECT_TRUE(m_Heard.empty());
}

TEST_F(SliderWidgetTest, ZeroWidth_DragIsIgnored)
{
    CSliderWidget* slider = NewSlider(HS_ML);
    // Dragging across a bar of width 0 leaves the percent at 0.5 and sends no change. The release
    // is still reported once.
    slider->SetSizeF(0.0f, 10.0f, 0.0f);
    const Vector knob = slider->GetKnob()->GetTransform().GetWorld().position;
    Press(knob);
    ASSERT_TRUE(slider->IsDragging());
    Move(knob + Vector(30.0f, 0.0f, 0.0f));
    EXPECT_EQ(slider->GetPercent(), 0.5f);
    Release(knob);
    EXPECT_EQ(Count(SLIDER_CHANGED), 0);
    EXPECT_EQ(Count(SLIDER_RELEASED), 1);
}

TEST_F(SliderWidgetTest, WithoutKnob_TakesNoPointerInput)
{
    // An empty knob path gives no knob, and without a knob neither the press nor the release on
    // the bar changes the percent or calls the listener.
    CSliderWidget* slider = NewSlider(HS_MID, "");
    EXPECT_EQ(slider->GetKnob(), nullptr);
    Press(Vector(-30.0f, 0.0f, 0.0f));
    Release(Vector(-30.0f, 0.0f, 0.0f));
    EXPECT_EQ(slider->GetPercent(), 0.5f);
    EXPECT_TRUE(m_Heard.empty());
}

TEST_F(SliderWidgetTest, Xml_ImagesOffsetsAndPercent)
{
    // Slider 1 takes its size of 100 x 10 from the base image, the fill offsets place the fill at
    // (3, 2), and button names the knob's image folder. Slider 2 has no button and no percent, so
    // it has no knob and reads 0.
    LoadScreen(R"(<screen touch="1">
  <object type="slider" tag="1" hot_spot="HS_ML" base="images/ui/slider/base.png"
          fill="images/ui/slider/fill.png" button="images/ui/slider/knob" fill_offset_x="3"
          fill_offset_y="2" percent="0.3"/>
  <object type="slider" tag="2" base="images/ui/slider/base.png" fill="images/ui/slider/fill.png"/>
</screen>)");
    auto* full = dynamic_cast<CSliderWidget*>(m_Root->GetChildByTag(1, false));
    auto* bare = dynamic_cast<CSliderWidget*>(m_Root->GetChildByTag(2, false));
    ASSERT_NE(full, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(full->GetPercent(), 0.3f);
    EXPECT_EQ(full->GetSize(), Vector(100.0f, 10.0f, 0.0f));
    EXPECT_EQ(full->GetFillImage()->GetPosition(), Vector(3.0f, 2.0f, 0.0f));
    EXPECT_NE(full->GetKnob(), nullptr);
    EXPECT_EQ(bare->GetPercent(), 0.0f) << "no percent reads as 0";
    EXPECT_EQ(bare->GetKnob(), nullptr);
}

} // namespace
