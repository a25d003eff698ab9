/*
 * Tests CAppEnvironment::FitScreen over many window sizes, the pointer conversion in CInputState
 * that reads the fitted values, and BuildUserDataPath under a temporary XDG_DATA_HOME. Each
 * fixture owns its own CTestApp, so every case starts from a fresh application. The fit tests
 * check that the caller always gets the 1024 by 768 design size back, while the scale, visible
 * size and offsets change. Sizes that cannot be used must leave the previous fit in place. The
 * pointer tests call FitScreen first, because the conversion depends on the fit. The path tests
 * set the variable just around the call and unset it right after.
 */
#include "AppEnvironment.h"

#include "Application.h"
#include "Config.h"
#include "InputState.h"
#include "StringUtils.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace ZEL;

namespace
{

// One window size and the fit it must give: the scale on each axis, the visible area in design
// units, and the offsets in window pixels.
struct FitCase
{
    const char* name;
    float width, height;
    float scaleX, scaleY;
    float visibleX, visibleY;
    float offsetX, offsetY;
};

class ScreenFit : public ::testing::TestWithParam<FitCase>
{
protected:
    test::CTestApp m_App;
};

TEST_P(ScreenFit, FitsTheDesignScreen)
{
    const FitCase& c = GetParam();
    CAppEnvironment& env = m_App.App().GetEnvironment();
    Vector size(c.width, c.height, 0.0f);
    env.FitScreen(size);

    EXPECT_EQ(size, Vector(1024.0f, 768.0f, 0.0f)) << "the caller gets the design size back";
    EXPECT_NEAR(env.GetScale().x, c.scaleX, 1e-4);
    EXPECT_NEAR(env.GetScale().y, c.scaleY, 1e-4);
    EXPECT_NEAR(env.GetScreenSize().x, c.visibleX, 0.01);
    EXPECT_NEAR(env.GetScreenSize().y, c.visibleY, 0.01);
    EXPECT_NEAR(env.GetOffsetX(), c.offsetX, 0.01);
    EXPECT_NEAR(env.GetOffsetY(), c.offsetY, 0.01);
}

// A click at the middle of the window converts to (0,0) for every fit, so the converted
// coordinates are centred.
TEST_P(ScreenFit, CentreClickIsTheOrigin)
{
    const FitCase& c = GetParam();
    Vector size(c.width, c.height, 0.0f);
    m_App.App().GetEnvironment().FitScreen(size);
    CInputState& input = m_App.App().GetInputState();
    input.SetMousePosition(c.width / 2.0f, c.height / 2.0f, true);
    EXPECT_NEAR(input.GetMouseX(), 0.0f, 1e-3);
    EXPECT_NEAR(input.GetMouseY(), 0.0f, 1e-3);
}

// Pointers above or below the window are clamped to half the visible height, for example to plus
// or minus 384 when 768 units are visible.
TEST_P(ScreenFit, PointerBelowTheScreenIsClampedToItsEdge)
{
    const FitCase& c = GetParam();
    Vector size(c.width, c.height, 0.0f);
    m_App.App().GetEnvironment().FitScreen(size);
    CInputState& input = m_App.App().GetInputState();
    input.SetMousePosition(c.width / 2.0f, c.height + 500.0f, true);
    EXPECT_FLOAT_EQ(input.GetMouseY(), c.visibleY / 2.0f);
    input.SetMousePosition(c.width / 2.0f, -500.0f, true);
    EXPECT_FLOAT_EQ(input.GetMouseY(), -c.visibleY / 2.0f);
}

// The offset is minus half the window room left beside the scaled design area. For 1920x1080 the
// scale is 1080/768 = 1.40625, the 1024 design width takes 1440 pixels, and the offset is -(1920 -
// 1440)/2 = -240. The visible width is 1920/1.40625 = 1365.33. The 5:4 case scales each axis on
// its own, 1280/1024 and 1024/768, with no band. The 800x800 case gets bands above and below:
// -(800 - 600)/2 = -100.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenFit,
    ::testing::Values(FitCase{"Wide1920x1080", 1920, 1080, 1.40625f, 1.40625f, 1365.33f, 768, -240, 0},
                      FitCase{"Wide1366x768", 1366, 768, 1, 1, 1366, 768, -171, 0},
                      FitCase{"FiveByFour1280x1024", 1280, 1024, 1.25f, 1.33333f, 1024, 768, 0, 0},
                      FitCase{"Square800x800", 800, 800, 0.78125f, 0.78125f, 1024, 768, 0, -100},
                      FitCase{"Design1024x768", 1024, 768, 1, 1, 1024, 768, 0, 0},
                      FitCase{"FourByThree1600x1200", 1600, 1200, 1.5625f, 1.5625f, 1024, 768, 0, 0},
                      // Beyond 16:9 the screens show their 16:9 picture, with bands left and right.
                      FitCase{"Wider1511x433", 1511, 433, 0.563802f, 0.563802f, 1366, 768, -466.83f, 0},
                      FitCase{"Wider2560x1080", 2560, 1080, 1.40625f, 1.40625f, 1366, 768, -560, 0},
                      FitCase{"Wider3840x1080", 3840, 1080, 1.40625f, 1.40625f, 1366, 768, -1200, 0}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A window size that a failed desktop query might report: zero or negative on one or both axes.
struct UnusableSizeCase
{
    const char* name;
    float width, height;
};

class ScreenFitOfNoSize : public ::testing::TestWithParam<UnusableSizeCase>
{
protected:
    test::CTestApp m_App;
};

// First fits to 1920x1080, then an unusable size must leave that fit fully in force: window size,
// scale, visible width and offset. The console capture starts after the good fit, so only the
// refused call's output is checked.
TEST_P(ScreenFitOfNoSize, KeepsTheLastFitAndSaysSo)
{
    CAppEnvironment& env = m_App.App().GetEnvironment();
    Vector wide(1920.0f, 1080.0f, 0.0f);
    env.FitScreen(wide);
    test::CConsoleCapture console;

    Vector size(GetParam().width, GetParam().height, 0.0f);
    env.FitScreen(size);

    EXPECT_EQ(size, Vector(1024.0f, 768.0f, 0.0f));
    EXPECT_EQ(env.GetWindowSize(), Vector(1920.0f, 1080.0f, 0.0f));
    EXPECT_FLOAT_EQ(env.GetScale().x, 1.40625f);
    EXPECT_FLOAT_EQ(env.GetScale().y, 1.40625f);
    EXPECT_NEAR(env.GetScreenSize().x, 1365.33f, 0.01);
    EXPECT_FLOAT_EQ(env.GetOffsetX(), -240.0f);
    EXPECT_TRUE(console.Contains("Screen fit refused")) << "the refusal has its error line";
    CInputState& input = m_App.App().GetInputState();
    input.SetMousePosition(960.0f, 540.0f, true);
    EXPECT_NEAR(input.GetMouseX(), 0.0f, 1e-3) << "the pointer still converts";
}

INSTANTIATE_TEST_SUITE_P(
    FailedDesktopQueries, ScreenFitOfNoSize,
    ::testing::Values(UnusableSizeCase{"Nothing", 0, 0}, UnusableSizeCase{"NoHeight", 1366, 0},
                      UnusableSizeCase{"NoWidth", 0, 768}, UnusableSizeCase{"Negative", -1, -1}),
    [](const ::testing::TestParamInfo<UnusableSizeCase>& info) { return std::string(info.param.name); });

// The window's top-left pixel converts to half the visible area, -1365.33/2 and -384. That lies
// beyond the -512 edge of the design width.
TEST(PointerConversion, WideWindowEdgesMapBeyondTheDesignWidth)
{
    test::CTestApp app;
    Vector size(1920.0f, 1080.0f, 0.0f);
    app.App().GetEnvironment().FitScreen(size);
    CInputState& input = app.App().GetInputState();
    input.SetMousePosition(0.0f, 0.0f, true);
    EXPECT_NEAR(input.GetMouseX(), -1365.33f / 2.0f, 0.05);
    EXPECT_NEAR(input.GetMouseY(), -384.0f, 0.05);
}

struct BandCase
{
    const char* name;
    float width, height;
};

class PointerOnABand : public ::testing::TestWithParam<BandCase>
{
protected:
    test::CTestApp m_App;
};

// The picture's edge is where a button at the screen's edge stands; a pointer on the band beside it must not
// reach that button.
TEST_P(PointerOnABand, MapsOutsideThePicture)
{
    const BandCase& c = GetParam();
    Vector size(c.width, c.height, 0.0f);
    const CAppEnvironment& env = m_App.App().GetEnvironment();
    m_App.App().GetEnvironment().FitScreen(size);
    CInputState& input = m_App.App().GetInputState();
    // The masked picture the layouts use, and where it stands in the window.
    ASSERT_FLOAT_EQ(env.GetScreenSize().x, 1366.0f);
    // The 1366 visible units, scaled and centred in the window. For 2560x1080 this gives 1280 -
    // 683 * 1.40625 = 319.53.
    const float pictureLeft = c.width / 2.0f - env.GetScreenSize().x / 2.0f * env.GetScale().x;

    input.SetMousePosition(pictureLeft, c.height / 2.0f, true);
    EXPECT_NEAR(input.GetMouseX(), -683.0f, 0.01f) << "the picture's left edge";
    input.SetMousePosition(c.width - pictureLeft, c.height / 2.0f, true);
    EXPECT_NEAR(input.GetMouseX(), 683.0f, 0.01f) << "the picture's right edge";

    // Two pixels left of the picture, and both window corners on the bands, must convert past plus
    // or minus 683.
    input.SetMousePosition(pictureLeft - 2.0f, 0.0f, true);
    EXPECT_LT(input.GetMouseX(), -683.0f) << "just left of the picture";
    input.SetMousePosition(0.0f, c.height - 1.0f, true);
    EXPECT_LT(input.GetMouseX(), -683.0f) << "the window's left edge";
    input.SetMousePosition(c.width - 1.0f, 0.0f, true);
    EXPECT_GT(input.GetMouseX(), 683.0f) << "the window's right edge";
    // The last position set had y = 0, the window's top row, which still maps to the top of the
    // visible area.
    EXPECT_FLOAT_EQ(input.GetMouseY(), -384.0f);
}

INSTANTIATE_TEST_SUITE_P(WiderThanSixteenByNine, PointerOnABand,
                         ::testing::Values(BandCase{"W1511x433", 1511, 433},
                                           BandCase{"W2560x1080", 2560, 1080},
                                           BandCase{"W3840x1080", 3840, 1080}),
                         [](const ::testing::TestParamInfo<BandCase>& info)
                         { return std::string(info.param.name); });

// With the conversion flag off, the raw window pixels are stored without any fit applied.
TEST(PointerConversion, WithoutConversionThePixelsAreStored)
{
    test::CTestApp app;
    CInputState& input = app.App().GetInputState();
    input.SetMousePosition(12.0f, 34.0f, false);
    EXPECT_EQ(input.GetMouseX(), 12.0f);
    EXPECT_EQ(input.GetMouseY(), 34.0f);
}

// Company and product make share/Studio/Game/, and a publisher adds a folder above them. Both
// calls create their folders, and the returned paths end with a slash.
TEST(UserDataPath, BuildsAndCreatesEveryFolder)
{
    test::CTestApp app;
    test::CTempDir data;
    setenv("XDG_DATA_HOME", (data.Path() / "share").c_str(), 1);
    std::wstring path = BuildUserDataPath("Studio", "Game", "");
    std::wstring withPublisher = BuildUserDataPath("Studio", "Game", "House");
    unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(path, Utf8ToWide((data.Path() / "share/Studio/Game/").string()));
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "share/Studio/Game"));
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "share/House/Studio/Game"));
    EXPECT_EQ(withPublisher, Utf8ToWide((data.Path() / "share/House/Studio/Game/").string()));
}

// A configured game type, the three names passed to BuildUserDataPath, and the folder expected
// below the data folder.
struct DamagedNamesCase
{
    const char* name;
    const char* gameType;
    const char* company;
    const char* product;
    const char* publisher;
    const char* folder; // below the data folder
};

class UserDataPathOfADamagedConfiguration : public ::testing::TestWithParam<DamagedNamesCase>
{
protected:
    test::CTestApp m_App;
};

// The game type is spliced into a one-element configuration document, because the fallback names
// depend on it. Every row holds at least one refused name, so each must log the refusal line.
TEST_P(UserDataPathOfADamagedConfiguration, TakesTheShippedNamesAndSaysSo)
{
    const DamagedNamesCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(
        document.load_string((std::string(R"(<elements><element id="game_type" type="string" value=")") +
                              c.gameType + R"("/></elements>)")
                                 .c_str()));
    m_App.App().GetConfig().Parse(document.child("elements"));
    test::CTempDir data;
    test::CConsoleCapture console;
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    std::wstring path = BuildUserDataPath(c.company, c.product, c.publisher);
    unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(path, Utf8ToWide((data.Path() / c.folder).string() + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / c.folder));
    EXPECT_TRUE(console.Contains("Folder name refused")) << "every refusal has its error line";
}

// Empty names, "..", "." and a name holding a slash are refused. A refused company or product is
// replaced by the game type's name, while an accepted name is kept. A refused publisher is simply
// left out of the path.
INSTANTIATE_TEST_SUITE_P(
    Names, UserDataPathOfADamagedConfiguration,
    ::testing::Values(
        DamagedNamesCase{"BothEmpty", "mahjong", "", "", "", "Tidewater Games/Mahjong"},
        DamagedNamesCase{"LeavingTheFolder", "mahjong", "..", "a/b", "", "Tidewater Games/Mahjong"},
        DamagedNamesCase{"ProductOnly", "mahjong", "Studio", ".", "", "Studio/Mahjong"},
        DamagedNamesCase{"NonogramsKeepTheirOwn", "nonograms", "", "", "", "Tidewater Games/Nonograms"},
        DamagedNamesCase{"PublisherLeftOut", "mahjong", "Studio", "Game", "..", "Studio/Game"}),
    [](const ::testing::TestParamInfo<DamagedNamesCase>& info) { return std::string(info.param.name); });

} // namespace
