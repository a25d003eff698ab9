// The moving widgets on one screen in a real offscreen window: a key-frame clip, a frame-by-frame
// animation and a playing video, drawn by the application's own frame.
#include "Application.h"
#include "Colours.h"
#include "FakeWindow.h"
#include "PngWrite.h"
#include "Render.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "TextureManager.h"
#include "TheoraFixture.h"
#include "managers/ScenesManager.h"
#include "platform/GraphicsDevice.h"
#include "ui/BaseWidget.h"
#include "ui/ClipWidget.h"
#include "ui/SpriteAnimationWidget.h"
#include "ui/VideoWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// The offscreen window's size. PixelAt places the design origin at its middle, so x runs from -512
// to 511.
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;
// Eight frames a second, each its own flat colour.
const std::vector<uint32_t> COLOURS = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020,
                                       0x20E0E0, 0xE020E0, 0xF0F0F0, 0x303030};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class MediaScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The video is encoded during set up with one flat colour per frame taken from COLOURS, so
        // a pixel's colour tells which frame is on screen.
        test::STheoraClipOptions options;
        options.colours = COLOURS;
        const std::vector<uint8_t> video = test::EncodeTheoraClip(options);
        m_App.WriteResource("video/flags.ogv", std::string(video.begin(), video.end()));
        // Four sprite frames, each filled with 0x40 times its number plus one, so consecutive
        // frames differ.
        for (int frame = 0; frame < 4; ++frame)
        {
            m_App.WriteResource("fx/spark/" + std::to_string(frame) + ".png",
                                test::FlatColourPng(16, 16, 0x40 * (frame + 1)));
        }
        m_App.WriteResource("images/arm.png", test::FlatColourPng(60, 12, 0xD0A040));
        m_App.WriteResource("images/hand.png", test::FlatColourPng(16, 16, 0x40C0D0));
        // An arm that swings half a turn, and a hand on its end that turns on its own.
        m_App.WriteResource("clips/swing.xml", R"(<clips>
  <swing time="1">
    <arm centerX="0" centerY="6" texture="images/arm.png" moving_type="line">
      <k time="0" x="0" y="0" angle="0" alpha="1"/>
      <k time="1" x="0" y="0" angle="3.1415927" alpha="1"/>
      <movingPart centerX="8" centerY="8" texture="images/hand.png" moving_type="sine">
        <k time="0" x="60" y="6" angle="0" alpha="1"/>
        <k time="1" x="60" y="6" angle="6.2831853" alpha="1"/>
      </movingPart>
    </arm>
  </swing>
</clips>)");
        // The screen layout is read from the source tree and written into the app's resources like
        // the generated files.
        m_App.WriteResource("xml/screens/media.xml",
                            ReadFile(std::filesystem::path(ZEL_SOURCE_DIR) / "tests/ui/media/media.xml"));
    }

    void TearDown() override
    {
        // The root exists only once the test has loaded it. Pending deletions are flushed
        // afterwards so that destroyed widgets are actually deleted.
        if (m_Root != nullptr)
        {
            m_Root->Destroy();
        }
        ui::GetWidgetRegistry()->DeletePending();
        test::KeepWindowUntilExit(App());
    }

    CGameApplication& App() { return m_App.App(); }

    // Frames of 25 ms until the time has passed; the decoder is given the time it needs between them.
    void Run(float seconds)
    {
        // Each frame is 25 ms. The 0.001 margin stops float rounding from adding a frame, so 0.3 s
        // runs 12 frames and the following 0.25 s runs 10.
        for (float done = 0.0f; done < seconds - 0.001f; done += 0.025f)
        {
            m_Clock->now += 25.0;
            App().Update();
            App().Draw();
        }
    }

    // The window pixel at design-screen coordinates (origin in the middle, y down), as 0xRRGGBB.
    uint32_t PixelAt(int x, int y) const
    {
        // Four bytes per pixel, with the first three read as red, green and blue. For example, (0,
        // 0) reads from byte (384 * 1024 + 512) * 4.
        const size_t at =
            (static_cast<size_t>(y + WINDOW_H / 2) * WINDOW_W + static_cast<size_t>(x + WINDOW_W / 2)) * 4;
        return (uint32_t{m_Pixels[at]} << 16) | (uint32_t{m_Pixels[at + 1]} << 8) | m_Pixels[at + 2];
    }

    // The middle of the pixels of that colour in the box around (300, 0) where the clip swings; x is -1e9
    // when there are none.
    std::pair<double, double> Centroid(uint32_t colour) const
    {
        double sx = 0.0;
        double sy = 0.0;
        int count = 0;
        // The box spans x 180 to 420 and y -120 to 120. Fewer than 50 matching pixels count as
        // none, so a few stray near-matches give no centroid.
        for (int y = -120; y <= 120; ++y)
        {
            for (int x = 180; x <= 420; ++x)
            {
                if (Near(PixelAt(x, y), colour))
                {
                    sx += x;
                    sy += y;
                    ++count;
                }
            }
        }
        return count < 50 ? std::make_pair(-1e9, -1e9) : std::make_pair(sx / count, sy / count);
    }

    // Colours count as equal when test::RgbNear finds them within 20.
    static bool Near(uint32_t a, uint32_t b) { return test::RgbNear(a, b, 20); }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    ui::CBaseWidget* m_Root = nullptr;
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

} // namespace

TEST_F(MediaScreen, ClipSpriteAndVideoMoveOnOneScreen)
{
    CGameApplication& app = App();
    // The application owns the fake clock, and the raw pointer kept here lets Run move its time
    // on.
    auto clock = std::make_unique<test::CFakeClock>();
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.StartVideo();

    managers::GetScenesManager();
    m_Root = ui::CreateBaseWidget();
    m_Root->LoadFromFile("xml/screens/media.xml");
    auto* video = dynamic_cast<ui::CVideoWidget*>(m_Root->GetChildByName("video", false));
    auto* sprite = dynamic_cast<ui::CSpriteAnimationWidget*>(m_Root->GetChildByName("sprite", false));
    auto* clip = dynamic_cast<ui::CClipWidget*>(m_Root->GetChildByName("clip", false));
    ASSERT_TRUE(video && sprite && clip);
    ASSERT_NE(video->GetClip(), nullptr);

    // Each update moves the widgets on by the frame time, then waits for the video clip's cache,
    // bounded by the time the test has left.
    app.SetUpdateCallback(
        [&]()
        {
            m_Root->Update(static_cast<float>(app.GetFrameTime()));
            video->GetClip()->WaitForCache(0.5f, test::TestSecondsLeft());
        });
    // Each draw renders the root, flushes, and reads the whole window into m_Pixels, which the
    // checks read after Run returns.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            m_Root->Render(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });
    m_Clock->now = 1000.0;
    app.GetTimeManager().Init();

    // Each moment: the video's frame by its time, and the other two moved on.
    struct SMoment
    {
        float until;
        int frame;
        const char* screenshot;
    };
    // At eight frames a second, 0.3 s gives 0.3 * 8 = 2.4, so frame 2 is shown, and 0.55 s gives
    // 4.4, so frame 4.
    const SMoment moments[] = {{0.3f, 2, "media_screen_1.png"}, {0.55f, 4, "media_screen_2.png"}};
    float elapsed = 0.0f;
    int spriteFrame = -1;
    std::pair<double, double> arm(-1e9, -1e9);
    for (const SMoment& moment : moments)
    {
        Run(moment.until - elapsed);
        elapsed = moment.until;
        test::SaveScreenshotIfAsked(moment.screenshot, m_Pixels.data(), WINDOW_W, WINDOW_H);
        // The video stands 128 x 64 around (-300, 0).
        EXPECT_TRUE(Near(PixelAt(-300, 0), COLOURS[static_cast<size_t>(moment.frame)]))
            << moment.screenshot << ": 0x" << std::hex << PixelAt(-300, 0);
        EXPECT_TRUE(Near(PixelAt(-300 - 50, -20), COLOURS[static_cast<size_t>(moment.frame)]))
            << moment.screenshot;
        // 80 left of the centre lies past the video's half width of 64, so the pixel there must
        // read 0.
        EXPECT_EQ(PixelAt(-300 - 80, 0), 0u) << "nothing beyond the video's edge";
        // The sprite's frame and the arm's centroid must both change between moments. At the first
        // moment they are compared with -1 and a far-off point, so any drawn value passes.
        EXPECT_NE(sprite->GetFrameIndex(), spriteFrame) << moment.screenshot;
        spriteFrame = sprite->GetFrameIndex();
        const std::pair<double, double> shownArm = Centroid(0xD0A040);
        ASSERT_GT(shownArm.first, -1e8) << "the clip's arm is drawn in " << moment.screenshot;
        EXPECT_GT(std::abs(shownArm.first - arm.first) + std::abs(shownArm.second - arm.second), 5.0)
            << "and has swung on";
        arm = shownArm;
    }
    // The clip has played past its start, and the video is still running after 0.55 s.
    EXPECT_GT(clip->GetClipPosition(), 0.0f);
    EXPECT_FALSE(video->GetClip()->IsDone()) << "a looping video never ends";
}
