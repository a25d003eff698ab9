/*
 * Checks CAreaWidget's hit test for circle, polygon and rectangle areas, and how its XML
 * attributes are read. Every area comes from NewArea, under a parent that is moved and scaled, so
 * the cases show that the circle radius and the polygon points ignore the parent's scale while the
 * rectangle box takes it.
 */
#include "ui/AreaWidget.h"

#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

class AreaWidgetTest : public test::CWidgetFixture
{
protected:
    // An area whose world position is (100, 50), under a parent scaled by 2 that must not matter.
    CAreaWidget* NewArea()
    {
        // Add hands the parent to the fixture; the area is reached only through it, as its child.
        CBaseWidget* parent = Add(CreateBaseWidget());
        parent->SetPosition(Vector(100.0f, 50.0f, 0.0f));
        parent->SetScaleOne(2.0f);
        CAreaWidget* area = CreateAreaWidget();
        parent->AddChild(area);
        return area;
    }
};

// Each case uses a fresh area with the same size, radius and triangle, so only the area type
// decides which shape is tested.
TEST_F(AreaWidgetTest, HitTest_ByShape)
{
    struct SCase
    {
        const char* name;
        int type;
        Vector point;
        bool hit;
    };
    // Circle: the centre is (100, 50) and the radius is 50, so (150, 50) lies exactly on the edge
    // and counts as a hit, while (100, 101) is 51 away and misses. Triangle: (135, 55) is local
    // (35, 5), past the 30 corner, which would lie at 60 if it were scaled. Rectangle: the 10 by
    // 10 size doubles to 20, giving 90 to 110 across, so 109 hits and 111 misses. Type 7 never
    // hits, even at the centre.
    const SCase cases[] = {
        {"circle edge at 50", CAreaWidget::AREA_CIRCLE, Vector(150.0f, 50.0f), true},
        {"circle 51 away", CAreaWidget::AREA_CIRCLE, Vector(100.0f, 101.0f), false},
        {"circle centre", CAreaWidget::AREA_CIRCLE, Vector(100.0f, 50.0f), true},
        {"triangle inside", CAreaWidget::AREA_POLYGON, Vector(110.0f, 60.0f), true},
        {"triangle beyond its unscaled corner", CAreaWidget::AREA_POLYGON, Vector(135.0f, 55.0f), false},
        {"rectangle is the scaled box", CAreaWidget::AREA_RECTANGLE, Vector(109.0f, 50.0f), true},
        {"rectangle outside the box", CAreaWidget::AREA_RECTANGLE, Vector(111.0f, 50.0f), false},
        {"unknown type", 7, Vector(100.0f, 50.0f), false},
    };
    for (const SCase& c : cases)
    {
        CAreaWidget* area = NewArea();
        area->SetSizeF(10.0f, 10.0f, 0.0f);
        area->SetAreaType(c.type);
        area->SetRadius(50.0f);
        area->SetPolygon({Vector(0.0f, 0.0f), Vector(30.0f, 0.0f), Vector(0.0f, 30.0f)});
        EXPECT_EQ(area->HitTest(c.point), c.hit) << c.name;
    }
}

// Two points enclose no area, so no point hits, not even the centre or the line between the
// points.
TEST_F(AreaWidgetTest, Polygon_OfTwoPointsNeverHits)
{
    CAreaWidget* area = NewArea();
    area->SetAreaType(CAreaWidget::AREA_POLYGON);
    area->SetPolygon({Vector(-50.0f, -50.0f), Vector(50.0f, 50.0f)});
    for (const Vector& point : {Vector(100.0f, 50.0f), Vector(50.0f, 0.0f), Vector(120.0f, 70.0f)})
    {
        EXPECT_FALSE(area->HitTest(point));
    }
}

TEST_F(AreaWidgetTest, Xml_TypesRadiusAndPoints)
{
    // The polygon text gives points separated by ';' and coordinates separated by ','. "hexagon"
    // is not a known area type.
    LoadScreen(R"(<screen touch="1">
  <object type="area" tag="1" area_type="circle" radius="12.5"/>
  <object type="area" tag="2" area_type="polygon" polygon="0,0;40,0;7;40,40;0,40"/>
  <object type="area" tag="3" area_type="hexagon" width="20" height="20"/>
</screen>)");
    auto* circle = dynamic_cast<CAreaWidget*>(m_Root->GetChildByTag(1, false));
    auto* polygon = dynamic_cast<CAreaWidget*>(m_Root->GetChildByTag(2, false));
    auto* unknown = dynamic_cast<CAreaWidget*>(m_Root->GetChildByTag(3, false));
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(polygon, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(circle->GetAreaType(), CAreaWidget::AREA_CIRCLE);
    EXPECT_EQ(circle->GetRadius(), 12.5f);
    EXPECT_EQ(polygon->GetAreaType(), CAreaWidget::AREA_POLYGON);
    EXPECT_EQ(polygon->GetPolygon(), (std::vector<Vector>{Vector(0.0f, 0.0f), Vector(40.0f, 0.0f),
                                                          Vector(40.0f, 40.0f), Vector(0.0f, 40.0f)}))
        << "a point without two numbers is left out";
    // An unknown type name falls back to the rectangle, and the area still catches touch.
    EXPECT_EQ(unknown->GetAreaType(), CAreaWidget::AREA_RECTANGLE);
    EXPECT_TRUE(unknown->IsCatchTouch());
}

} // namespace
