// The comics player on the shipped frame screen, comics files, fonts, strings and art: the fade-in in every
// calling order its callers use, the page it shows, one close and one callback however often it is closed,
// and the scene beneath it held still while it shows.
#include "shell/Comics.h"

#include "Application.h"
#include "Localization.h"
#include "SceneFixture.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "helpers/ActionQueue.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// 0.02 s per step, so 0.5 s of Run is 25 updates.
constexpr float FRAME = 0.02f;
// ASCII escape, sent as both a key press and a key release.
constexpr int ESC = 27;
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
constexpr const char* PAGE_SOUND = "comics_page";
// The page sound is loaded as a tone, so TakePlaying can report whether it started.
constexpr const char* SOUNDS[] = {PAGE_SOUND};

// Stands for the scene's content beneath the comics: counts what reaches it.
class CBeneath : public ui::CBaseWidget
{
public:
    // Counts every update, including updates made while the comics covers it.
    ui::ReturnCodes Update(float seconds) override
    {
        ++updates;
        if (onUpdate)
        {
            // The callback is moved out and cleared before it runs. It can therefore set a new
            // onUpdate without the new one being wiped.
            std::function<void()> once = std::move(onUpdate);
            onUpdate = nullptr;
            once();
        }
        return CBaseWidget::Update(seconds);
    }
    // Every input is counted and passed on with RC_CONTINUE, so any input that reaches this widget
    // shows in inputs.
    ui::ReturnCodes OnMouseMove(const Vector&) override { return Count(); }
    ui::ReturnCodes OnMouseDown(const Vector&, int) override { return Count(); }
    ui::ReturnCodes OnMouseUp(const Vector&, int) override { return Count(); }
    ui::ReturnCodes OnKeyDown(int) override { return Count(); }
    ui::ReturnCodes OnKeyUp(int) override { return Count(); }

    int updates = 0;
    int inputs = 0;
    // Runs once inside the host's update walk, where an added child waits for the post-draw step.
    std::function<void()> onUpdate;

private:
    ui::ReturnCodes Count()
    {
        ++inputs;
        return ui::RC_CONTINUE;
    }
};

using ZEL::test::CentreOf;

class Comics : public ::testing::Test
{
public:
    Comics()
    {
        test::OpenFakeScreen(App(), SCREEN_W, SCREEN_H);
        test::CopyShipped(m_App,
                          {"xml/fonts.xml", "xml/strings.xml", "xml/screens/comics/comics.xml",
                           "xml/comics/start.xml", "xml/comics/final.xml", "images/game/cover.png"},
                          {"fonts", "atlases", "images/comics"});
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        test::LoadToneSounds(m_App, SOUNDS);

        // The host covers the screen and takes touches. The widget beneath is its first child, and
        // after a comics is gone it is the only one.
        m_Host = ui::CreateBaseWidget();
        m_Host->SetCatchTouch(true);
        m_Host->SetSizeF(static_cast<float>(SCREEN_W), static_cast<float>(SCREEN_H), 0.0f);
        m_Beneath = ui::CreateWidget<CBeneath>();
        m_Beneath->SetCatchTouch(true);
        m_Host->AddChild(m_Beneath);
    }

    ~Comics() override
    {
        test::StopSounds(SOUNDS);
        // The host is destroyed first, then the pending deletions are flushed so nothing outlives
        // the fixture.
        m_Host->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // The frame loop's order: update, then the post-draw step attaches and drops children.
    void Run(float seconds)
    {
        // Unlike a full frame loop, this never flushes deleted widgets. The margin keeps float
        // drift from adding a frame.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            m_Host->Update(FRAME);
            m_Host->ProcessPending();
        }
    }

    // The calling order of the title scene, outside any walk.
    CComics* ShowAttachedFirst(const std::string& path, std::function<void()> finished = nullptr)
    {
        // Create, attach, bring to front, load, then set the callback.
        CComics* comics = CreateComics();
        m_Host->AddChild(comics);
        comics->BringToFront();
        comics->Load(path);
        comics->SetFinishCallback(std::move(finished));
        return comics;
    }

    ui::CButtonWidget* CloseButton(CComics* comics) const
    {
        return dynamic_cast<ui::CButtonWidget*>(comics->GetChildByTag(CComics::TAG_CLOSE, true));
    }

    void ClickOn(ui::CBaseWidget* widget)
    {
        // The click is sent at once, with no frames run after it.
        const Vector at = CentreOf(widget);
        m_Host->OnMouseMove(at);
        m_Host->OnMouseDown(at, 0);
        m_Host->OnMouseUp(at, 0);
    }

    // Each direct child that is an action queue counts. One fade-in means exactly one queue.
    static int FadeQueues(const CComics* comics)
    {
        int queues = 0;
        for (ui::CBaseWidget* child : comics->GetChildren())
        {
            queues += dynamic_cast<helpers::CActionQueue*>(child) != nullptr ? 1 : 0;
        }
        return queues;
    }

    test::CTestApp m_App;
    ui::CBaseWidget* m_Host = nullptr;
    CBeneath* m_Beneath = nullptr;
};

TEST_F(Comics, FadeIn_StartsOnceLoadedAndAttachedInEveryCallingOrder)
{
    struct SOrder
    {
        const char* name;
        std::function<CComics*(Comics&)> show;
    };
    const SOrder orders[] = {
        {"attached, then loaded", [](Comics& t) { return t.ShowAttachedFirst("xml/comics/start.xml"); }},
        {"loaded, then attached",
         [](Comics& t)
         {
             // Loaded and given a callback while still detached; the fade has to wait for the
             // attach.
             CComics* comics = CreateComics();
             comics->Load("xml/comics/final.xml");
             comics->SetFinishCallback([] {});
             t.m_Host->AddChild(comics);
             return comics;
         }},
        {"attached during a walk, then loaded",
         [](Comics& t)
         {
             CComics* comics = CreateComics();
             // Runs inside the beneath widget's update. The attach waits for ProcessPending, and
             // Load is called while the attach is still pending.
             t.m_Beneath->onUpdate = [&t, comics]
             {
                 t.m_Host->AddChild(comics);
                 comics->BringToFront();
                 comics->Load("xml/comics/start.xml");
             };
             // One frame is enough for the walk to run the callback and for the post-draw step to
             // attach the comics.
             t.Run(FRAME);
             return comics;
         }},
    };
    for (const SOrder& order : orders)
    {
        CComics* comics = order.show(*this);
        ASSERT_EQ(comics->GetParent(), m_Host) << order.name;
        Run(0.5f);
        EXPECT_TRUE(comics->IsVisible()) << order.name;
        EXPECT_EQ(comics->GetColor().a, 255) << order.name;
        EXPECT_FALSE(test::TakePlaying(PAGE_SOUND)) << order.name << ": the sound waits a second";
        // Only one queue after 0.5 s, whichever call came last, so the fade was started once.
        EXPECT_EQ(FadeQueues(comics), 1) << order.name;
        Run(1.0f);
        EXPECT_TRUE(test::TakePlaying(PAGE_SOUND)) << order.name;
        comics->Close();
        Run(0.5f);
        // Only the beneath widget remains once the fade-out ends.
        EXPECT_TRUE(m_Host->GetChildren().size() == 1) << order.name << ": the comics is gone";
    }
}

TEST_F(Comics, Load_ShowsTheFirstPageAtItsScaleWithTheFirstSubtitle)
{
    // Three pages, the last of them an empty image, and two subtitles listed final first. The
    // first subtitle entry is the one shown.
    m_App.WriteResource("xml/comics/three.xml", R"(<images>
  <image path="images/comics/start_1.jpg" audio="comics_page" time="4.5"/>
  <image path="images/comics/final_1.jpg"/>
  <image/>
</images>
<subtitles>
  <subtitle id="comics_final_1"/>
  <subtitle id="comics_start_1"/>
</subtitles>)");
    struct SCase
    {
        const char* path;
        size_t pages;
        // Empty for no subtitle.
        const char* subtitle;
    };
    // none.xml is never written, which makes the last case a load with no pages and no subtitle.
    for (const SCase& c :
         {SCase{"xml/comics/start.xml", 1, "comics_start_1"},
          SCase{"xml/comics/final.xml", 1, "comics_final_1"},
          SCase{"xml/comics/three.xml", 3, "comics_final_1"}, SCase{"xml/comics/none.xml", 0, ""}})
    {
        CComics* comics = ShowAttachedFirst(c.path);
        ui::CBaseWidget* container = comics->GetChildByTag(CComics::TAG_PAGES, true);
        ASSERT_NE(container, nullptr) << c.path;
        ASSERT_EQ(comics->GetPages().size(), c.pages) << c.path;
        EXPECT_EQ(container->GetChildren().size(), c.pages) << c.path;
        for (size_t i = 0; i < c.pages; ++i)
        {
            ui::CImageWidget* page = comics->GetPages()[i];
            EXPECT_EQ(page->GetParent(), container) << c.path << " page " << i;
            // Every page, shown or not, takes the same 0.76 scale.
            EXPECT_FLOAT_EQ(page->GetScale().x, 0.76f) << c.path << " page " << i;
            EXPECT_FLOAT_EQ(page->GetScale().y, 0.76f) << c.path << " page " << i;
            EXPECT_EQ(page->IsVisible(), i == 0) << c.path << " page " << i;
            // Own colour, so the check ignores the parent's fade.
            EXPECT_EQ(page->GetOwnColor().a, i == 0 ? 255 : 0) << c.path << " page " << i;
        }
        if (c.pages > 0)
        {
            // The drawn page, not the placeholder.
            EXPECT_GT(comics->GetPages().front()->GetSize().x, 500.0f) << c.path;
        }
        auto* subtitle = dynamic_cast<ui::CTextWidget*>(comics->GetChildByTag(CComics::TAG_SUBTITLE, true));
        ASSERT_NE(subtitle, nullptr) << c.path;
        // The expected subtitle text comes from the loaded strings, keyed by the subtitle id.
        const std::wstring expected =
            *c.subtitle == '\0' ? std::wstring() : App().GetLocalization().GetText(c.subtitle);
        EXPECT_EQ(subtitle->GetShownText(), expected) << c.path;
        EXPECT_EQ(comics->GetCurrentPage(), 0) << c.path;

        // Even without pages the frame can be closed.
        int finished = 0;
        // Set after Load, replacing whatever ShowAttachedFirst left.
        comics->SetFinishCallback([&finished] { ++finished; });
        Run(0.5f);
        ClickOn(CloseButton(comics));
        Run(0.5f);
        EXPECT_EQ(finished, 1) << c.path;
    }
}

TEST_F(Comics, Close_TwiceClosesOnceAndRunsTheFinishCallbackOnce)
{
    int finished = 0;
    CComics* comics = ShowAttachedFirst("xml/comics/start.xml", [&finished] { ++finished; });
    Run(0.5f);
    ui::CButtonWidget* close = CloseButton(comics);
    ASSERT_NE(close, nullptr);
    ClickOn(close);
    EXPECT_TRUE(comics->IsClosing());
    // The first click both starts the close and disables the button.
    EXPECT_TRUE(close->IsShowingDisabled());
    // The disabled button still reports the second click, with its disabled code; then a close from code.
    ClickOn(close);
    comics->Close();
    Run(0.2f);
    EXPECT_EQ(finished, 0) << "the callback waits for the fade-out";
    Run(0.3f);
    // By 0.5 s the fade-out is over: the callback has run once and the comics is gone.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(m_Host->GetChildren().size(), 1u);
    Run(1.0f);
    // A further second of frames brings no second call.
    EXPECT_EQ(finished, 1);
}

TEST_F(Comics, FinishCallback_IsMovedOutBeforeItRuns)
{
    // The callback replaces itself while it runs: its own captures must live until it returns.
    auto token = std::make_shared<int>(7);
    // watch sees the token only through the callback's capture once token is moved in.
    std::weak_ptr<int> watch = token;
    int seen = 0;
    int replaced = 0;
    CComics* comics = ShowAttachedFirst("xml/comics/start.xml");
    comics->SetFinishCallback(
        [comics, token = std::move(token), &seen, &replaced, &watch]
        {
            comics->SetFinishCallback([&replaced] { ++replaced; });
            // Reads 7 only if the callback's own captures still live after it was replaced.
            seen = watch.expired() ? -1 : *token;
        });
    Run(0.5f);
    comics->Close();
    Run(0.5f);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(replaced, 0) << "a callback set during the finish never runs";
    EXPECT_TRUE(watch.expired()) << "the finished callback is let go";
}

TEST_F(Comics, WhileItShows_NothingBeneathGetsInputOrUpdates)
{
    CComics* comics = ShowAttachedFirst("xml/comics/start.xml");
    // Mouse at (10, 10), Esc pressed and released, then 0.1 s of frames. That is five inputs and
    // some updates for the widget beneath.
    auto poke = [this]
    {
        const Vector at(10.0f, 10.0f, 0.0f);
        m_Host->OnMouseMove(at);
        m_Host->OnMouseDown(at, 0);
        m_Host->OnMouseUp(at, 0);
        m_Host->OnKeyDown(ESC);
        m_Host->OnKeyUp(ESC);
        Run(0.1f);
    };
    // Invisible during the first frames of the fade-in, too.
    poke();
    Run(0.5f);
    poke();
    EXPECT_EQ(m_Beneath->updates, 0);
    EXPECT_EQ(m_Beneath->inputs, 0);
    EXPECT_FALSE(comics->IsClosing()) << "Esc does not close the comics";

    comics->Close();
    poke();
    EXPECT_EQ(m_Beneath->inputs, 0) << "not during the fade-out either";
    Run(0.5f);
    poke();
    EXPECT_GT(m_Beneath->updates, 0);
    // Once the comics is gone, one poke delivers all five inputs.
    EXPECT_EQ(m_Beneath->inputs, 5);
}

TEST_F(Comics, NeverLoaded_StaysOutOfTheWay)
{
    CComics* comics = CreateComics();
    m_Host->AddChild(comics);
    comics->BringToFront();
    // Without Load the comics stays disabled, so its Update returns RC_CONTINUE and the host's
    // walk reaches the widget beneath.
    EXPECT_TRUE(comics->IsDisabled());
    EXPECT_EQ(comics->Update(FRAME), ui::RC_CONTINUE);
    Run(0.1f);
    m_Host->OnKeyUp(ESC);
    EXPECT_GT(m_Beneath->updates, 0);
    // The Esc release alone gets through as the one input.
    EXPECT_EQ(m_Beneath->inputs, 1);
    // No fade is ever started for a comics that was never loaded.
    EXPECT_EQ(FadeQueues(comics), 0);
}

} // namespace
