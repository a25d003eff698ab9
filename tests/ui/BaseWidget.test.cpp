/*
 * Checks CBaseWidget: its defaults, rotation wrapping, hot spots and anchoring, world geometry and
 * point mapping, colour and opacity cascading, child ordering by layer, parenting rules, the
 * waiting list for children added during an input walk, destruction through the widget registry,
 * and the local matrix cache used by Render. Most widgets live on the stack under the CTestApp
 * fixture. Tests of Destroy make them with CreateBaseWidget so the registry can queue them and
 * later free them with DeletePending. A child added from an input handler during OnMouseDown is
 * held in a pending list until ProcessPending attaches it.
 */
#include "ui/BaseWidget.h"

#include "RenderState.h"
#include "TestApp.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// Tolerance for float positions that pass through rotation and scaling.
constexpr float kEps = 1e-3f;

void ExpectNear(const Vector& actual, const Vector& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// Turns a child list into names, so that a test can compare order in a single expectation.
std::vector<std::string> Names(const std::vector<CBaseWidget*>& widgets)
{
    std::vector<std::string> names;
    for (const CBaseWidget* w : widgets)
    {
        names.push_back(w->GetName());
    }
    return names;
}

// Records what its children were drawn under.
class CMatrixProbe : public CBaseWidget
{
public:
    // The probe sits at the origin with no rotation or scale, so the top matrix it records is the
    // one its parent set up.
    ReturnCodes Draw(CRenderState& state) override
    {
        top = state.GetTop();
        return RC_CONTINUE;
    }
    AffineMatrix top;
};

class BaseWidgetTest : public ::testing::Test
{
protected:
    test::CTestApp m_App;
};

TEST_F(BaseWidgetTest, Defaults_NewWidget)
{
    CBaseWidget w;
    EXPECT_FALSE(w.IsCatchTouch());
    EXPECT_TRUE(w.IsKeyInput());
    EXPECT_TRUE(w.IsUpdatable());
    EXPECT_TRUE(w.IsDrawable());
    EXPECT_TRUE(w.IsVisible());
    EXPECT_FALSE(w.IsDestroyed());
    EXPECT_TRUE(w.IsCascadeOpacity());
    EXPECT_FALSE(w.IsCascadeColorChange());
    EXPECT_EQ(w.GetColor(), Color(255, 255, 255, 255));
    EXPECT_EQ(w.GetOwnColor(), Color(255, 255, 255, 255));
    EXPECT_EQ(w.GetTag(), -1);
    EXPECT_EQ(w.GetLayer(), 0);
    EXPECT_EQ(w.GetHotSpot(), HS_MID);
    EXPECT_EQ(w.GetAnchor(), HS_MID);
    EXPECT_EQ(w.GetChildOrder(), CO_BY_LAYER);
    EXPECT_EQ(w.GetBlendMode(), BLEND_NORMAL);
    EXPECT_EQ(w.GetScale(), Vector(1.0f, 1.0f, 1.0f));
}

// Wrapping adds or subtracts 360 only once: 720 becomes 360, not 0, and -400 becomes -40. The
// transform holds the same angle in radians.
TEST_F(BaseWidgetTest, SetRotation_WrapsOnce)
{
    const struct
    {
        float degrees;
        float stored;
    } cases[] = {{370.0f, 10.0f},   {720.0f, 360.0f}, {-30.0f, 330.0f},
                 {-400.0f, -40.0f}, {0.0f, 0.0f},     {360.0f, 0.0f}};
    for (const auto& c : cases)
    {
        CBaseWidget w;
        w.SetRotation(c.degrees);
        EXPECT_FLOAT_EQ(w.GetRotation(), c.stored) << c.degrees;
        EXPECT_FLOAT_EQ(w.GetTransform().rotation, c.stored * 3.1415927f / 180.0f) << c.degrees;
    }
}

// Offsets are measured from the upper-left corner of the 40 by 20 box: middle-right is (40, 10)
// and middle-down is (20, 20). An unknown hot spot value gives the zero vector.
TEST_F(BaseWidgetTest, HotSpotOffset_FromUpperLeftCorner)
{
    CBaseWidget w;
    w.SetSizeF(40.0f, 20.0f, 0.0f);
    EXPECT_EQ(w.GetHotSpotOffset(HS_UL), Vector(0.0f, 0.0f));
    EXPECT_EQ(w.GetHotSpotOffset(HS_MR), Vector(40.0f, 10.0f));
    EXPECT_EQ(w.GetHotSpotOffset(HS_MD), Vector(20.0f, 20.0f));
    EXPECT_EQ(w.GetHotSpotOffset(42), Vector());
    // A custom hot spot takes the given offset as the pivot of the transform.
    w.SetHotSpot(HS_CUSTOM, Vector(3.0f, 4.0f));
    EXPECT_EQ(w.GetTransform().pivot, Vector(3.0f, 4.0f));
}

// Anchor and parent hot spot decide where a child's position is measured from.
TEST_F(BaseWidgetTest, Anchoring_PlacesAgainstParentContentBox)
{
    // The parent is 200 by 100. The placed value is the point the anchor names, measured from the
    // parent's hot spot, plus the set position. For example, with the parent's hot spot in the
    // middle and the anchor upper-left, (-100, -50) + (10, 20) gives (-90, -30). With a custom
    // parent offset of (50, 25), the same anchor gives (-50 + 10, -25 + 20) = (-40, -5).
    const struct
    {
        EHotSpot parentHotSpot;
        Vector parentOffset;
        EHotSpot anchor;
        Vector position;
        Vector placed;
    } cases[] = {
        {HS_UL, {}, HS_DR, {0, 0}, {200, 100}},   {HS_MID, {}, HS_DR, {0, 0}, {100, 50}},
        {HS_UL, {}, HS_UL, {10, 20}, {10, 20}},   {HS_MID, {}, HS_UL, {10, 20}, {-90, -30}},
        {HS_DR, {}, HS_MID, {0, 0}, {-100, -50}}, {HS_CUSTOM, {50, 25}, HS_UL, {10, 20}, {-40, -5}},
        {HS_MID, {}, HS_MU, {0, 5}, {0, -45}},
    };
    for (const auto& c : cases)
    {
        CBaseWidget parent;
        parent.SetSizeF(200.0f, 100.0f, 0.0f);
        parent.SetHotSpot(c.parentHotSpot, c.parentOffset);
        CBaseWidget child;
        child.SetAnchor(c.anchor);
        child.SetPosition(c.position);
        parent.AddChild(&child);
        ExpectNear(child.GetTransform().position, c.placed,
                   "parent hot spot " + std::to_string(c.parentHotSpot) + " anchor " +
                       std::to_string(c.anchor));
        // Placement writes only the transform; the position that was set is kept unchanged.
        EXPECT_EQ(child.GetPosition(), c.position);
    }
}

// A 0 by 0 parent takes the 1000 by 600 screen as its box. Seen from its middle hot spot, the
// lower-right corner is then (500, 300).
TEST_F(BaseWidgetTest, Anchoring_EmptyContentSizeUsesScreenSize)
{
    m_App.App().m_CurrentSize = Vector(1000.0f, 600.0f);
    CBaseWidget parent;
    CBaseWidget child;
    child.SetAnchor(HS_DR);
    parent.AddChild(&child);
    ExpectNear(child.GetTransform().position, Vector(500.0f, 300.0f), "0 x 0 parent");
}

// A custom anchor adds nothing to the position, so placing the child twice must leave it at (7, 8)
// rather than adding an offset again.
TEST_F(BaseWidgetTest, Anchoring_RepeatedPlacementDoesNotDrift)
{
    CBaseWidget parent;
    parent.SetSizeF(200.0f, 100.0f, 0.0f);
    parent.SetHotSpot(HS_UL);
    CBaseWidget child;
    child.SetAnchor(HS_CUSTOM);
    child.SetPosition(Vector(7.0f, 8.0f));
    parent.AddChild(&child);
    parent.UpdateTransform();
    parent.UpdateTransform();
    EXPECT_EQ(child.GetTransform().position, Vector(7.0f, 8.0f));
}

// While loading, AddChild leaves the transform at zero. After loading ends, UpdateTransform places
// the child at the lower-right corner measured from the parent's middle: (100, 50).
TEST_F(BaseWidgetTest, Loading_SuspendsPlacement)
{
    CBaseWidget parent;
    parent.SetSizeF(200.0f, 100.0f, 0.0f);
    CBaseWidget child;
    child.SetAnchor(HS_DR);
    child.SetLoading(true);
    parent.AddChild(&child);
    EXPECT_EQ(child.GetTransform().position, Vector());
    child.SetLoading(false);
    child.UpdateTransform();
    EXPECT_EQ(child.GetTransform().position, Vector(100.0f, 50.0f));
}

// A child anchored to the upper-left corner of a rotated, scaled parent: the hot spot, the anchor and the
// parent's transform all show in the world quad, the hit test and the point mapping.
TEST_F(BaseWidgetTest, WorldQuad_AnchorAndHotSpotUnderScaleAndRotation)
{
    // The child's local corners in the parent are (-90, -30) to (-70, -20). Scaling by 2 and
    // turning by 90 degrees maps (x, y) to (-2y, 2x). Adding (500, 300) then turns the upper-left
    // corner (-90, -30) into (560, 120).
    CBaseWidget parent;
    parent.SetSizeF(200.0f, 100.0f, 0.0f);
    parent.SetPosition(Vector(500.0f, 300.0f));
    parent.SetRotation(90.0f);
    parent.SetScaleOne(2.0f);
    CBaseWidget child;
    child.SetSizeF(20.0f, 10.0f, 0.0f);
    child.SetHotSpot(HS_UL);
    child.SetAnchor(HS_UL);
    child.SetPosition(Vector(10.0f, 20.0f));
    parent.AddChild(&child);

    child.UpdateBounds();
    const auto& quad = child.GetWorldQuad();
    ExpectNear(quad[0], Vector(560.0f, 120.0f), "upper-left");
    ExpectNear(quad[1], Vector(560.0f, 160.0f), "upper-right");
    ExpectNear(quad[2], Vector(540.0f, 160.0f), "lower-right");
    ExpectNear(quad[3], Vector(540.0f, 120.0f), "lower-left");

    // The quad spans 540 to 560 in x and 120 to 160 in y: (565, 140) lies to its right and (550,
    // 115) lies above it.
    EXPECT_TRUE(child.HitTest(Vector(550.0f, 140.0f)));
    EXPECT_FALSE(child.HitTest(Vector(565.0f, 140.0f)));
    EXPECT_FALSE(child.HitTest(Vector(550.0f, 115.0f)));
    // With the child's hot spot at its upper-left, the world lower-right corner maps back to the
    // child's full size, (20, 10).
    ExpectNear(child.WorldToLocal(Vector(540.0f, 160.0f)), Vector(20.0f, 10.0f), "local corner");
}

// A zero scale cannot be inverted; mapping then yields the zero vector.
TEST_F(BaseWidgetTest, WorldToLocal_ScaledToNothingGivesZero)
{
    CBaseWidget w;
    w.SetScaleOne(0.0f);
    const Vector local = w.WorldToLocal(Vector(5.0f, 5.0f));
    EXPECT_EQ(local, Vector());
}

// The first colour component is the one the opacity cases carry. Colour cascading multiplies the
// other three and opacity cascading multiplies the first, each only where the parent enables it.
// In "both halves", 128 times 128 over 255 is about 64, and 255 times 128 over 255 is 128.
TEST_F(BaseWidgetTest, ColorCascade_ColourOpacityAndIgnore)
{
    const struct
    {
        const char* what;
        Color parent;
        bool cascadeColour;
        bool cascadeOpacity;
        Color child;
        bool ignoreParent;
        Color effective;
    } cases[] = {
        {"colour", Color(255, 255, 128, 0), true, true, Color(255, 255, 255, 255), false,
         Color(255, 255, 128, 0)},
        {"ignored", Color(255, 255, 128, 0), true, true, Color(255, 255, 255, 255), true,
         Color(255, 255, 255, 255)},
        {"colour off", Color(255, 255, 128, 0), false, true, Color(255, 255, 255, 255), false,
         Color(255, 255, 255, 255)},
        {"opacity", Color(128, 255, 255, 255), false, true, Color(255, 255, 255, 255), false,
         Color(128, 255, 255, 255)},
        {"opacity off", Color(128, 255, 255, 255), false, false, Color(255, 255, 255, 255), false,
         Color(255, 255, 255, 255)},
        {"both halves", Color(128, 128, 128, 128), true, true, Color(128, 255, 255, 255), false,
         Color(64, 128, 128, 128)},
    };
    for (const auto& c : cases)
    {
        // Parent coloured before and after the child joins: both orders give the same colour.
        for (bool colourFirst : {true, false})
        {
            CBaseWidget parent;
            parent.SetCascadeColorChange(c.cascadeColour);
            parent.SetCascadeOpacity(c.cascadeOpacity);
            CBaseWidget child;
            child.SetIgnoreParentColor(c.ignoreParent);
            child.SetColor(c.child, true);
            if (colourFirst)
            {
                parent.SetColor(c.parent, true);
                parent.AddChild(&child);
            }
            else
            {
                parent.AddChild(&child);
                parent.SetColor(c.parent, true);
            }
            if (colourFirst)
            {
                // Joining turns the own colour into the former effective one; it was the set one here.
                EXPECT_EQ(child.GetOwnColor(), c.child) << c.what;
            }
            EXPECT_EQ(child.GetColor(), c.effective)
                << c.what << (colourFirst ? " parent first" : " child first");
        }
    }
}

// Setting the root's opacity reaches the leaf through the middle widget. Setting the middle to 128
// afterwards still gives 128 for both, not 64.
TEST_F(BaseWidgetTest, ColorCascade_ReachesGrandchildren)
{
    CBaseWidget root;
    CBaseWidget middle;
    CBaseWidget leaf;
    root.AddChild(&middle);
    middle.AddChild(&leaf);
    root.SetOpacity(128);
    EXPECT_EQ(middle.GetColor().a, 128);
    EXPECT_EQ(leaf.GetColor().a, 128);
    middle.SetOpacity(128);
    EXPECT_EQ(middle.GetColor().a, 128) << "the parent's alpha is not applied to the new value";
    EXPECT_EQ(leaf.GetColor().a, 128);
}

// A child added during a walk joins twice (queued, then attached): the parent's share is applied once.
TEST_F(BaseWidgetTest, ColorCascade_ChildWaitingForAttachIsFadedOnce)
{
    CBaseWidget parent;
    parent.SetCatchTouch(true);
    parent.SetOpacity(128);
    CBaseWidget trigger;
    trigger.SetCatchTouch(true);
    trigger.SetSizeF(10.0f, 10.0f, 0.0f);
    parent.AddChild(&trigger);
    CBaseWidget late;
    trigger.SetInputHandler(
        [&](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
        {
            parent.AddChild(&late);
            return RC_CONTINUE;
        });
    // The press at the origin falls inside the 10 by 10 trigger. The trigger's handler adds late
    // while the parent is walking its children, so late waits in the pending list until
    // ProcessPending attaches it.
    parent.OnMouseDown(Vector(), 0);
    parent.ProcessPending();
    ASSERT_EQ(late.GetParent(), &parent);
    // The effective alpha carries the parent's 128 once, and the own colour stays the full 255.
    EXPECT_EQ(late.GetColor().a, 128);
    EXPECT_EQ(late.GetOwnColor().a, 255);
    parent.RemoveChild(&late);
}

// The value is clamped to an integer range and then cut to its low byte. 300 gives 44, which is
// 300 minus 256, and -1 gives 255. 1e20 and infinity clamp to a top whose low byte is 255, while
// -1e20 clamps to a bottom whose low byte is 0. NaN gives 0.
TEST_F(BaseWidgetTest, SetOpacity_KeepsLowEightBitsOfClampedValue)
{
    const struct
    {
        float alpha;
        uint8_t stored;
    } cases[] = {{300.0f, 44},
                 {255.9f, 255},
                 {-1.0f, 255},
                 {1e20f, 255},
                 {-1e20f, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& c : cases)
    {
        CBaseWidget w;
        w.SetOpacity(c.alpha);
        EXPECT_EQ(w.GetColor().a, c.stored) << c.alpha;
        EXPECT_EQ(w.GetOwnColor().a, c.stored) << c.alpha;
    }
}

// On removal the effective colour becomes the own colour, so the child looks the same without its
// parent. Its transform is unlinked too.
TEST_F(BaseWidgetTest, RemoveChild_KeepsTheLook)
{
    CBaseWidget parent;
    parent.SetCascadeColorChange(true);
    parent.SetColor(Color(128, 255, 128, 0), true);
    CBaseWidget child;
    parent.AddChild(&child);
    const Color look = child.GetColor();
    parent.RemoveChild(&child);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetTransform().parent, nullptr);
    EXPECT_EQ(child.GetOwnColor(), look);
    EXPECT_EQ(child.GetColor(), look);
    EXPECT_TRUE(parent.GetChildren().empty());
}

// Children are kept sorted by layer. Layer-0 children added after b go in front of it, and setting
// an unchanged layer does not reorder. The order index is zero-based, so d is at 2.
TEST_F(BaseWidgetTest, Layers_EqualLayersKeepOrderAndFrontGoesOnTop)
{
    CBaseWidget parent;
    CBaseWidget a, b, c, d;
    a.SetName("a");
    b.SetName("b");
    c.SetName("c");
    d.SetName("d");
    b.SetLayer(5);
    parent.AddChild(&a);
    parent.AddChild(&b);
    parent.AddChild(&c);
    parent.AddChild(&d);
    c.SetLayer(0);
    d.SetLayer(0);
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(d.GetOrderIndex(), 2);

    // Bringing a child to the front sets its layer one above the highest, 5 + 1 = 6, and moves it
    // to the end. BringToFront on the child itself does the same through its parent.
    parent.BringChildToFront(&a);
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"c", "d", "b", "a"}));
    EXPECT_EQ(a.GetLayer(), 6);
    c.BringToFront();
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"d", "b", "a", "c"}));
}

// Under insertion order, layers do not sort the children. Bringing a child to the front only moves
// it to the end and leaves its layer at 9.
TEST_F(BaseWidgetTest, Layers_InsertionOrderMovesChildToTheEnd)
{
    CBaseWidget parent;
    parent.SetChildOrder(CO_INSERTION);
    CBaseWidget a, b, c;
    a.SetName("a");
    b.SetName("b");
    c.SetName("c");
    a.SetLayer(9);
    parent.AddChild(&a);
    parent.AddChild(&b);
    parent.AddChild(&c);
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"a", "b", "c"}));
    parent.BringChildToFront(&a);
    EXPECT_EQ(Names(parent.GetChildren()), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(a.GetLayer(), 9);
}

// Null, self and a descendant's own ancestor are each refused, with one red console line and no
// change to the tree. Only the text of the third message is left unchecked.
TEST_F(BaseWidgetTest, AddChild_RefusesNullSelfAndAncestor)
{
    CBaseWidget parent;
    parent.SetName("top");
    CBaseWidget child;
    parent.AddChild(&child);
    test::CConsoleCapture console;
    parent.AddChild(nullptr);
    parent.AddChild(&parent);
    child.AddChild(&parent);
    ASSERT_EQ(console.lines.size(), 3u);
    EXPECT_EQ(console.lines[0], std::make_pair(int(CONSOLE_RED), std::string("ERROR: Child is NULL!")));
    EXPECT_EQ(
        console.lines[1],
        std::make_pair(int(CONSOLE_RED), std::string("ERROR: You try to add object as his child! top")));
    EXPECT_EQ(console.lines[2].first, CONSOLE_RED);
    EXPECT_EQ(parent.GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildren().size(), 1u);
    EXPECT_TRUE(child.GetChildren().empty());
}

// A widget lives in one list only: adding it elsewhere takes it out of the former parent's lists, and adding
// it twice lists it once.
TEST_F(BaseWidgetTest, AddChild_DetachesFromFormerParentAndNeverListsTwice)
{
    CBaseWidget first;
    CBaseWidget second;
    CBaseWidget child;
    first.AddChild(&child);
    first.AddChild(&child);
    EXPECT_EQ(first.GetChildren().size(), 1u);

    // Adding the child to a second parent removes it from the first list and relinks its
    // transform, so the new parent's (40, 0) shows in the child's world position.
    second.AddChild(&child);
    EXPECT_TRUE(first.GetChildren().empty());
    EXPECT_EQ(second.GetChildren().size(), 1u);
    EXPECT_EQ(child.GetParent(), &second);
    second.SetPosition(Vector(40.0f, 0.0f));
    EXPECT_EQ(child.GetTransform().GetWorld().position, Vector(40.0f, 0.0f)) << "linked to the new parent";

    // From a waiting list too.
    CBaseWidget walking;
    CBaseWidget trigger;
    walking.AddChild(&trigger);
    CBaseWidget moved;
    walking.SetCatchTouch(true);
    trigger.SetCatchTouch(true);
    trigger.SetInputHandler(
        [&](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
        {
            walking.AddChild(&moved);
            walking.AddChild(&moved);
            return RC_CONTINUE;
        });
    trigger.SetSizeF(10.0f, 10.0f, 0.0f);
    // The handler adds moved twice during the walk, but the pending list holds it once. Adding it
    // elsewhere then clears it from that list, so ProcessPending leaves only the trigger.
    walking.OnMouseDown(Vector(), 0);
    EXPECT_EQ(walking.GetPendingChildren().size(), 1u);
    second.AddChild(&moved);
    EXPECT_TRUE(walking.GetPendingChildren().empty());
    walking.ProcessPending();
    EXPECT_EQ(walking.GetChildren().size(), 1u);
    EXPECT_EQ(moved.GetParent(), &second);
}

TEST_F(BaseWidgetTest, RemoveChild_AlsoFromWaitingList)
{
    CBaseWidget parent;
    parent.SetCatchTouch(true);
    CBaseWidget trigger;
    trigger.SetCatchTouch(true);
    trigger.SetSizeF(10.0f, 10.0f, 0.0f);
    CBaseWidget late;
    parent.AddChild(&trigger);
    trigger.SetInputHandler(
        [&](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
        {
            parent.AddChild(&late);
            // During the walk, the lookup by tag still finds the trigger by its default tag of -1.
            EXPECT_EQ(parent.GetChildByTag(-1, false), &trigger);
            return RC_CONTINUE;
        });
    late.SetTag(7);
    parent.OnMouseDown(Vector(), 0);
    EXPECT_EQ(parent.GetChildByTag(7, false), &late) << "a waiting child is found";
    parent.RemoveChild(&late);
    EXPECT_EQ(late.GetParent(), nullptr);
    parent.ProcessPending();
    EXPECT_EQ(parent.GetChildren().size(), 1u) << "a removed waiting child does not come back";
}

// The non-recursive search finds b, the direct child with tag 2. The recursive search goes into a
// before reaching b, so it finds a1 first. Name matching is case-sensitive, and a missing tag
// gives null.
TEST_F(BaseWidgetTest, GetChildByTagAndName_SearchChildrenThenSubtreesInOrder)
{
    CBaseWidget root;
    CBaseWidget a, a1, b;
    a.SetTag(1);
    a.SetName("a");
    a1.SetTag(2);
    a1.SetName("x");
    b.SetTag(2);
    b.SetName("x");
    root.AddChild(&a);
    a.AddChild(&a1);
    root.AddChild(&b);
    EXPECT_EQ(root.GetChildByTag(2, false), &b);
    EXPECT_EQ(root.GetChildByTag(2, true), &a1) << "a's subtree comes before b";
    EXPECT_EQ(root.GetChildByName("x", true), &a1);
    EXPECT_EQ(root.GetChildByName("X", true), nullptr);
    EXPECT_EQ(root.GetChildByTag(3, true), nullptr);
    EXPECT_EQ(root.GetTypedChildByTag<CBaseWidget>(1), &a);
}

// A second Destroy queues nothing more: three widgets add exactly three entries. The subtree is
// marked as destroyed and leaves the registry's live set. DeletePending frees it at the end.
TEST_F(BaseWidgetTest, Destroy_NormalMarksSubtreeAndQueuesEachOnce)
{
    CWidgetRegistry& registry = *GetWidgetRegistry();
    const std::size_t queued = registry.GetPendingCount();
    CBaseWidget* parent = CreateBaseWidget();
    CBaseWidget* child = CreateBaseWidget();
    CBaseWidget* grandchild = CreateBaseWidget();
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->Destroy();
    parent->Destroy();
    EXPECT_TRUE(parent->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_TRUE(grandchild->IsDestroyed());
    EXPECT_TRUE(parent->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), parent) << "a destroyed widget keeps its parent until it is deleted";
    EXPECT_EQ(registry.GetPendingCount(), queued + 3);
    EXPECT_FALSE(registry.IsLive(child));
    registry.DeletePending();
}

// Destroying the scene detaches the persistent window instead of destroying it. The window keeps
// its own child, which stays live. Only the window drops out of the registry's live set.
TEST_F(BaseWidgetTest, Destroy_PersistentOnlyDetaches)
{
    CWidgetRegistry& registry = *GetWidgetRegistry();
    CBaseWidget* scene = CreateBaseWidget();
    CBaseWidget* window = CreateBaseWidget();
    CBaseWidget* button = CreateBaseWidget();
    window->SetPersistent(true);
    window->AddChild(button);
    scene->AddChild(window);
    scene->Destroy();
    EXPECT_FALSE(window->IsDestroyed());
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(window->GetTransform().parent, nullptr);
    EXPECT_EQ(button->GetParent(), window);
    EXPECT_FALSE(button->IsDestroyed());
    EXPECT_FALSE(registry.IsLive(window));
    EXPECT_TRUE(registry.IsLive(button));
    registry.DeletePending();

    // Re-used by the next scene: listed there only.
    CBaseWidget* next = CreateBaseWidget();
    next->AddChild(window);
    EXPECT_EQ(next->GetChildren().size(), 1u);
    window->SetPersistent(false);
    // It left the registry when it was let go: back in, so that it is deleted with the next scene.
    registry.Register(window);
    next->Destroy();
    registry.DeletePending();
}

// Destroying a persistent widget directly also takes it out of its parent's list, so adding it
// back lists it once.
TEST_F(BaseWidgetTest, Destroy_PersistentLeavesParentLists)
{
    CBaseWidget* scene = CreateBaseWidget();
    CBaseWidget* window = CreateBaseWidget();
    window->SetPersistent(true);
    scene->AddChild(window);
    window->Destroy();
    EXPECT_TRUE(scene->GetChildren().empty()) << "it would be walked in two places once re-added";
    window->SetPersistent(false);
    scene->AddChild(window);
    scene->Destroy();
    GetWidgetRegistry()->DeletePending();
}

// A child still waiting to attach is destroyed with its parent and removed from the pending list,
// so it is queued for deletion along with the rest.
TEST_F(BaseWidgetTest, Destroy_AlsoDestroysWaitingChildren)
{
    CBaseWidget* parent = CreateBaseWidget();
    CBaseWidget* trigger = CreateBaseWidget();
    CBaseWidget* late = CreateBaseWidget();
    parent->SetCatchTouch(true);
    trigger->SetCatchTouch(true);
    trigger->SetSizeF(10.0f, 10.0f, 0.0f);
    parent->AddChild(trigger);
    trigger->SetInputHandler(
        [parent, late](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
        {
            parent->AddChild(late);
            return RC_CONTINUE;
        });
    parent->OnMouseDown(Vector(), 0);
    ASSERT_EQ(parent->GetPendingChildren().size(), 1u);
    parent->Destroy();
    EXPECT_TRUE(late->IsDestroyed());
    EXPECT_FALSE(GetWidgetRegistry()->IsLive(late)) << "it would stay alive for ever";
    EXPECT_TRUE(parent->GetPendingChildren().empty());
    GetWidgetRegistry()->DeletePending();
}

// A parent deleted before its children (the delete queue holds it first) must not leave them pointing at
// freed memory; a child that moved on keeps its new parent.
TEST_F(BaseWidgetTest, Destructor_ClearsOnlyParentPointersThatPointAtIt)
{
    // The inner parent's destructor clears the parent pointer and transform link of stays only.
    // moves already belongs to other and keeps it. UpdateBounds on stays then has no parent to
    // follow.
    CBaseWidget other;
    CBaseWidget stays;
    CBaseWidget moves;
    {
        CBaseWidget parent;
        parent.AddChild(&stays);
        parent.AddChild(&moves);
        other.AddChild(&moves);
    }
    EXPECT_EQ(stays.GetParent(), nullptr);
    EXPECT_EQ(stays.GetTransform().parent, nullptr);
    EXPECT_EQ(moves.GetParent(), &other);
    stays.UpdateBounds();
}

// The name, the input handler and the destroy callback share one record made on first use: an empty value
// given first, or one of them cleared later, leaves the others as they were.
TEST_F(BaseWidgetTest, RareValues_ClearingOneKeepsTheOthers)
{
    enum EValue
    {
        NAME,
        HANDLER,
        CALLBACK,
    };
    for (const EValue cleared : {NAME, HANDLER, CALLBACK})
    {
        // The destroy callback runs when w leaves the inner scope, unless it was the value
        // cleared.
        int destroyed = 0;
        {
            CBaseWidget w;
            // Empty values go first so that the shared record starts from nothing. The real values
            // are set afterwards, and one of them is cleared.
            w.SetName("");
            w.SetDestroyCallback({});
            w.SetInputHandler([](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
                              { return RC_CONTINUE; });
            w.SetName("kept");
            w.SetDestroyCallback([&destroyed] { ++destroyed; });
            if (cleared == NAME)
            {
                w.SetName("");
            }
            else if (cleared == HANDLER)
            {
                w.SetInputHandler({});
            }
            else
            {
                w.SetDestroyCallback({});
            }
            EXPECT_EQ(w.GetName(), cleared == NAME ? "" : "kept") << cleared;
            EXPECT_EQ(w.HasInputHandler(), cleared != HANDLER) << cleared;
        }
        EXPECT_EQ(destroyed, cleared == CALLBACK ? 0 : 1) << cleared;
    }
}

TEST_F(BaseWidgetTest, MoveToParent_KeepWorldUnderScaledRotatedParent)
{
    CBaseWidget oldParent;
    oldParent.SetPosition(Vector(100.0f, 50.0f));
    CBaseWidget newParent;
    newParent.SetPosition(Vector(300.0f, 200.0f));
    newParent.SetScaleOne(2.0f);
    newParent.SetRotation(90.0f);
    CBaseWidget child;
    child.SetSizeF(10.0f, 10.0f, 0.0f);
    child.SetPosition(Vector(20.0f, 30.0f));
    child.SetScaleOne(3.0f);
    child.SetRotation(45.0f);
    oldParent.AddChild(&child);
    // In the world, the child sits at the old parent's position plus its own, with rotation 45 and
    // scale 3.
    const Transform before = child.GetTransform().GetWorld();

    // Keeping the world values under a parent at scale 2 and rotation 90 gives a local rotation of
    // 45 - 90 = -45, stored after wrapping as 315. The local scale must then be 3 divided by 2 for
    // the world scale to stay at 3.
    child.MoveToParent(&newParent, true);
    ASSERT_EQ(child.GetParent(), &newParent);
    const Transform after = child.GetTransform().GetWorld();
    ExpectNear(after.position, before.position, "world position");
    // World angles are compared modulo a full turn, since the stored local angle wrapped.
    EXPECT_NEAR(std::remainder(after.rotation - before.rotation, 2.0f * 3.1415927f), 0.0f, kEps);
    EXPECT_NEAR(after.scale.x, before.scale.x, kEps) << "differences of scale would give 3 - 6 + 3 = 0";
    EXPECT_NEAR(after.scale.y, before.scale.y, kEps);
    EXPECT_NEAR(child.GetRotation(), 315.0f, 1e-2f);

    // A later placement keeps it there.
    newParent.UpdateTransform();
    ExpectNear(child.GetTransform().GetWorld().position, before.position, "after re-placement");
}

TEST_F(BaseWidgetTest, MoveToParent_WithoutKeepWorldKeepsLocalValues)
{
    CBaseWidget a;
    CBaseWidget b;
    b.SetPosition(Vector(50.0f, 0.0f));
    CBaseWidget child;
    child.SetPosition(Vector(5.0f, 6.0f));
    a.AddChild(&child);
    // Without keeping the world values, the local position (5, 6) is carried over as it is, and
    // the child leaves a's list. A widget with no parent can also be moved while keeping its world
    // values.
    child.MoveToParent(&b, false);
    EXPECT_TRUE(a.GetChildren().empty());
    EXPECT_EQ(child.GetParent(), &b);
    EXPECT_EQ(child.GetTransform().position, Vector(5.0f, 6.0f));
    CBaseWidget orphan;
    orphan.MoveToParent(&a, true);
    EXPECT_EQ(orphan.GetParent(), &a);
}

// The cached local matrix must be built on the first frame wherever the widget stands.
TEST_F(BaseWidgetTest, MatrixCache_BuiltOnFirstFrameEvenAtOldSentinelPosition)
{
    // The parent is placed at -9999, and the probe at the origin below it.
    CBaseWidget parent;
    parent.SetPosition(Vector(-9999.0f, 0.0f));
    CMatrixProbe probe;
    parent.AddChild(&probe);
    probe.SetPosition(Vector());
    CRenderState state;
    parent.Render(state);
    // The probe's first frame already shows the parent's translation, so the cache was built even
    // though nothing about the probe changed.
    EXPECT_FLOAT_EQ(probe.top.tx, -9999.0f);
    // After the render, the state is back at a depth of one.
    EXPECT_EQ(state.GetDepth(), 1);

    parent.Render(state);
    EXPECT_FLOAT_EQ(probe.top.tx, -9999.0f) << "cached";
    // Moving the parent must replace the cached matrix on the next frame.
    parent.SetPosition(Vector(10.0f, 20.0f));
    parent.Render(state);
    EXPECT_FLOAT_EQ(probe.top.tx, 10.0f);
    EXPECT_FLOAT_EQ(probe.top.ty, 20.0f);
}

TEST_F(BaseWidgetTest, MatrixCache_FollowsParentMatrixChanges)
{
    CBaseWidget root;
    CBaseWidget middle;
    middle.SetPosition(Vector(5.0f, 0.0f));
    CMatrixProbe probe;
    root.AddChild(&middle);
    middle.AddChild(&probe);
    CRenderState state;
    root.Render(state);
    // The probe under middle sees middle's 5. Moving only the root shifts the probe to 105,
    // although neither middle nor the probe changed.
    EXPECT_FLOAT_EQ(probe.top.tx, 5.0f);
    root.SetPosition(Vector(100.0f, 0.0f));
    root.Render(state);
    EXPECT_FLOAT_EQ(probe.top.tx, 105.0f) << "the parent's new world matrix is picked up";
}

} // namespace
