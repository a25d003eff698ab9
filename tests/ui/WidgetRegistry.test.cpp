/*
 * Checks how the widget registry tracks a widget from creation to deletion. Creating a widget
 * registers it as live. Destroy moves it to a pending queue at most once. DeletePending frees the
 * queue in the post-draw step and asks the scenes manager for one resource release per non-empty
 * batch. The tests also cover persistent widgets, which are dropped but not freed, parents that
 * still list a freed widget, the order of a whole frame, and creation on a second thread. Counts
 * are always compared with the state the fixture leaves, because the fixture empties the queue
 * before and after each test.
 */
#include "ui/WidgetRegistry.h"

#include "RenderState.h"
#include "TestApp.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;
using ZEL::fulcrum::managers::GetScenesManager;

namespace
{

// Counts Init calls, so the test can see that CreateWidget runs it exactly once.
class CCountedWidget : public CBaseWidget
{
public:
    void Init() override { ++inits; }
    int inits = 0;
};

class WidgetRegistryTest : public ::testing::Test
{
protected:
    WidgetRegistryTest()
    {
        // Made before counting: the manager's own widgets are not the test's.
        GetScenesManager();
        Registry().DeletePending();
    }
    ~WidgetRegistryTest() override { Registry().DeletePending(); }

    static CWidgetRegistry& Registry() { return *GetWidgetRegistry(); }
    // Counts the release requests made so far. Tests compare this before and after a DeletePending
    // call and never check absolute values.
    static std::size_t Releases() { return GetScenesManager()->GetReleaseRequestCount(); }

    // A widget that reports its deletion.
    static CBaseWidget* Watched(int& deleted)
    {
        CBaseWidget* widget = CreateBaseWidget();
        // The callback holds a reference to the caller's counter, so it must be cleared or fired
        // before that counter goes out of scope.
        widget->SetDestroyCallback([&deleted] { ++deleted; });
        return widget;
    }

    test::CTestApp m_App;
};

TEST_F(WidgetRegistryTest, Create_InitsOnceAndRegistersLive)
{
    // Read first because other widgets may already be live, so only the difference is checked.
    const std::size_t live = Registry().GetLiveCount();
    CCountedWidget* widget = CreateWidget<CCountedWidget>();
    EXPECT_EQ(widget->inits, 1);
    EXPECT_TRUE(Registry().IsLive(widget));
    EXPECT_EQ(Registry().GetLiveCount(), live + 1);
    // Destroy lowers the live count at once, before any deletion. The widget stays queued until
    // the fixture's DeletePending.
    widget->Destroy();
    EXPECT_EQ(Registry().GetLiveCount(), live);
    EXPECT_EQ(GetWidgetRegistry(), g_WidgetRegistry);
}

TEST_F(WidgetRegistryTest, Destroy_QueuedOnceDeletedByDeletePendingWithOneReleaseRequest)
{
    int deleted = 0;
    CBaseWidget* a = Watched(deleted);
    CBaseWidget* b = Watched(deleted);
    a->Destroy();
    // The second Destroy on the same widget is ignored, so three calls queue only two widgets.
    a->Destroy();
    b->Destroy();
    EXPECT_EQ(Registry().GetPendingCount(), 2u);
    EXPECT_EQ(deleted, 0) << "nothing is deleted before the post-draw step";

    const std::size_t releases = Releases();
    Registry().DeletePending();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Registry().GetPendingCount(), 0u);
    EXPECT_EQ(Releases(), releases + 1) << "one request for the whole batch";

    Registry().DeletePending();
    EXPECT_EQ(Releases(), releases + 1) << "a frame without deletions asks for nothing";
}

TEST_F(WidgetRegistryTest, DeletePending_DeletesWhatDestructorsReleaseInTheSameCall)
{
    int deleted = 0;
    CBaseWidget* parent = Watched(deleted);
    parent->Destroy();
    // The child is attached after its parent is already queued. Deleting the parent releases the
    // child, and the same DeletePending call frees it, so the counter reaches 2 with one release
    // request.
    CBaseWidget* lateChild = Watched(deleted);
    parent->AddChild(lateChild);
    const std::size_t releases = Releases();
    Registry().DeletePending();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(Registry().GetPendingCount(), 0u);
    EXPECT_EQ(Releases(), releases + 1);
}

TEST_F(WidgetRegistryTest, DeletePending_DropsPersistentWithoutDeleting)
{
    int deleted = 0;
    CBaseWidget* window = Watched(deleted);
    // A persistent widget leaves the registry when its Destroy is processed but is not freed. Its
    // callback never fires, and a second Destroy queues nothing.
    window->SetPersistent(true);
    window->Destroy();
    Registry().DeletePending();
    EXPECT_EQ(deleted, 0);
    EXPECT_FALSE(Registry().IsLive(window));
    window->Destroy();
    EXPECT_EQ(Registry().GetPendingCount(), 0u);

    // Even after leaving the registry, it can still be attached to a scene and detached again.
    CBaseWidget* scene = CreateBaseWidget();
    scene->AddChild(window);
    EXPECT_EQ(window->GetParent(), scene);
    scene->RemoveChild(window);
    scene->Destroy();
    // Handed back so that the widget does not outlive the test.
    window->SetPersistent(false);
    // Clearing the callback keeps the fixture's later deletion from writing to this test's stack
    // counter. Register makes the widget live again so that Destroy queues it.
    window->SetDestroyCallback(nullptr);
    Registry().Register(window);
    window->Destroy();
}

// A parent the post-draw step never visits (here: not in any drawn tree) still lists the widget; deleting
// it must take it out of the parent's lists first.
TEST_F(WidgetRegistryTest, DeletePending_ErasesFromParentThatStillListsIt)
{
    CBaseWidget* parent = CreateBaseWidget();
    parent->SetCatchTouch(true);
    CBaseWidget* listed = CreateBaseWidget();
    CBaseWidget* trigger = CreateBaseWidget();
    trigger->SetCatchTouch(true);
    // A 10 x 10 trigger at the origin is hit by the press at Vector(). Its handler adds a child
    // during the walk, so that child lands in the pending list.
    trigger->SetSizeF(10.0f, 10.0f, 0.0f);
    parent->AddChild(listed);
    parent->AddChild(trigger);
    CBaseWidget* waiting = CreateBaseWidget();
    trigger->SetInputHandler(
        [parent, waiting](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)
        {
            parent->AddChild(waiting);
            return RC_CONTINUE;
        });
    parent->OnMouseDown(Vector(), 0);
    ASSERT_EQ(parent->GetPendingChildren().size(), 1u);

    // One widget is destroyed from the live list and one from the pending list, so DeletePending
    // has to clean both lists.
    listed->Destroy();
    waiting->Destroy();
    Registry().DeletePending();
    EXPECT_EQ(parent->GetChildren(), (std::vector<CBaseWidget*>{trigger}));
    EXPECT_TRUE(parent->GetPendingChildren().empty());

    // The next frame walks and draws the parent without touching freed memory.
    parent->Update(0.1f);
    CRenderState state;
    parent->Render(state);
    parent->ProcessPending();
    parent->Destroy();
}

// The frame order: destroyed during the update, still drawn, dropped after drawing, deleted in the same
// post-draw step; its resources are asked for once, for the next one.
TEST_F(WidgetRegistryTest, Frame_DestroyedInUpdateDeletedAfterDrawing)
{
    int deleted = 0;
    // The root lives on the stack. Only the three watched widgets add to the deletion counter.
    CBaseWidget root;
    CBaseWidget* scene = Watched(deleted);
    root.AddChild(scene);
    CBaseWidget* button = Watched(deleted);
    scene->AddChild(button);
    int drawnWhileDestroyed = 0;

    class CSelfDestroying : public CBaseWidget
    {
    public:
        ReturnCodes Update(float seconds) override
        {
            // Destroys itself on every update, then still walks its own children.
            Destroy();
            return CBaseWidget::Update(seconds);
        }
        ReturnCodes Draw(CRenderState& state) override
        {
            *drawn += IsDestroyed() ? 1 : 0;
            return CBaseWidget::Draw(state);
        }
        int* drawn = nullptr;
    };
    CSelfDestroying* self = CreateWidget<CSelfDestroying>();
    self->drawn = &drawnWhileDestroyed;
    self->SetDestroyCallback([&deleted] { ++deleted; });
    scene->AddChild(self);

    root.Update(0.1f);
    // The destroyed widget is still listed after the update, so the scene has two children.
    EXPECT_EQ(scene->GetChildren().size(), 2u);
    CRenderState state;
    root.Render(state);
    EXPECT_EQ(drawnWhileDestroyed, 1);
    const std::size_t releases = Releases();
    // ProcessPending takes the widget out of the scene's list but does not free it. Freeing waits
    // for DeletePending.
    root.ProcessPending();
    EXPECT_EQ(scene->GetChildren(), (std::vector<CBaseWidget*>{button}));
    EXPECT_EQ(deleted, 0);
    Registry().DeletePending();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(Releases(), releases + 1);

    // Destroying the scene takes its remaining child with it. Scene and button raise the total
    // from 1 to 3.
    scene->Destroy();
    root.ProcessPending();
    Registry().DeletePending();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(root.GetChildren().empty());
}

// The loading thread creates widgets while the main thread destroys others.
TEST_F(WidgetRegistryTest, Registry_CreationOnAnotherThreadWhileDestroying)
{
    constexpr int kCount = 400;
    std::vector<CBaseWidget*> mine;
    for (int i = 0; i < kCount; ++i)
    {
        mine.push_back(CreateBaseWidget());
    }
    // Taken after the main thread's widgets exist. The loader adds 400 while the main thread
    // destroys 400, so the live count ends where it started.
    const std::size_t live = Registry().GetLiveCount();
    std::vector<CBaseWidget*> theirs;
    std::thread loader(
        [&theirs]
        {
            for (int i = 0; i < kCount; ++i)
            {
                theirs.push_back(CreateBaseWidget());
            }
        });
    for (CBaseWidget* widget : mine)
    {
        widget->Destroy();
    }
    loader.join();
    EXPECT_EQ(Registry().GetLiveCount(), live);
    EXPECT_EQ(Registry().GetPendingCount(), static_cast<std::size_t>(kCount));
    for (CBaseWidget* widget : theirs)
    {
        EXPECT_TRUE(Registry().IsLive(widget));
        // Queued here and freed by the fixture's destructor.
        widget->Destroy();
    }
}

} // namespace
