// The nonograms board on a 20 x 15 puzzle in three colours: building the level into its holder, one frame
// (update and render walk) with a row and a column lit and some clues finished, and one pointer move that
// takes the highlight from one cell to another far from it. The board's screen, puzzle and palette are
// written here, with stand-in pictures and the shipped fonts; the device draws nothing, so the figures are
// the game's and the engine's CPU cost without a GL driver.
#include "AppEnvironment.h"
#include "Application.h"
#include "Log.h"
#include "NullDevice.h"
#include "PlayersManager.h"
#include "Render.h"
#include "RenderState.h"
#include "ScratchFolder.h"
#include "StringUtils.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramsField.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace
{

namespace fs = std::filesystem;
namespace ui = ZEL::fulcrum::ui;

// One sixtieth of a second, the step every Frame passes to Update, so the 60 frames in Play cover
// one second of game time.
constexpr float FRAME = 1.0f / 60.0f;
// Puzzle writes a board of WIDTH by HEIGHT cells, and Play and BM_NonogramsLoadLevel compare the
// loaded field against these sizes to tell a failed load from a good one.
constexpr int WIDTH = 20;
constexpr int HEIGHT = 15;

// Drops every line the engine logs; the SBench constructor installs it and the destructor removes
// it again.
class CNullConsole : public ZEL::IConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& /*text*/) override {}
};

// Written as xml/config.xml before PreInit reads the resources; the cell size and offsets here
// decide where cells land on screen, which CellPoint then measures from the widgets rather than
// computing.
const char* CONFIG = R"(<elements>
  <element id="game_type" type="string" value="nonograms"/>
  <element id="company_name" type="string" value="Bench"/>
  <element id="product_name" type="string" value="NonogramsBoard"/>
  <element id="locale" type="string" value="en"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="40"/>
  <element id="cell_width" type="float" value="40.0"/>
  <element id="cell_height" type="float" value="40.0"/>
  <element id="field_offset_x" type="int" value="0"/>
  <element id="field_offset_y" type="int" value="0"/>
  <element id="one_section_count" type="int" value="5"/>
  <element id="one_section_offset_x" type="int" value="3"/>
  <element id="one_section_offset_y" type="int" value="3"/>
</elements>)";

// Written as xml/screens/bench.xml: Prepare returns the image tagged 202 as the level's holder and
// adds the field to the container tagged 303, while the other tagged widgets are reachable by tag
// through CScene::FindSceneWidget.
const char* SCREEN = R"(<elements>
  <object type="image" tag="202" texture="images/bench/block.png" width="203" height="203" touch="1">
    <object type="image" tag="0" texture="images/bench/block.png" width="160" height="203" anchor="HS_UL"
      hot_spot="HS_UR" y="20" touch="1"/>
    <object type="image" tag="1" texture="images/bench/block.png" width="203" height="200" anchor="HS_UL"
      hot_spot="HS_DL" x="20" touch="1"/>
  </object>
  <object type="container" tag="303" touch="1"/>
  <object type="container" tag="310" x="-450" y="-100" touch="1">
    <object type="button" tag="110" width="50" height="50"/></object>
  <object type="container" tag="311" x="-450" y="0" touch="1">
    <object type="button" tag="111" width="50" height="50"/></object>
  <object type="container" tag="312" x="-450" y="100" touch="1">
    <object type="button" tag="112" width="50" height="50"/></object>
  <object type="image" tag="400" texture="images/bench/block.png" width="20" height="20" x="300" y="-330"/>
  <object type="image" tag="401" texture="images/bench/block.png" width="20" height="20" x="330" y="-330"/>
  <object type="image" tag="402" texture="images/bench/block.png" width="20" height="20" x="360" y="-330"/>
  <object type="text" tag="406" font="main" text="Bench" y="-350"/>
  <object type="image" tag="204" texture="images/bench/block.png" width="100" height="20" x="450" y="200"/>
  <object type="image" tag="205" texture="images/bench/block.png" width="100" height="20" x="450" y="200"/>
  <object type="button" tag="101" x="450" y="300" width="60" height="60"/>
</elements>)";

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Three colours in diagonal bands, about three cells in five coloured.
std::string Puzzle()
{
    // Cells are written column by column, and only coloured cells get an element, so a blank cell
    // is simply absent.
    std::string text =
        "<cells width=\"" + std::to_string(WIDTH) + "\" height=\"" + std::to_string(HEIGHT) + "\">";
    for (int x = 0; x < WIDTH; ++x)
    {
        for (int y = 0; y < HEIGHT; ++y)
        {
            // The band picks the colour: x=2, y=1 gives (14 + 3) % 5 = 2, colour 2; x=0, y=1 gives
            // 3 and stays blank, so three of the five band values are coloured.
            const int band = (x * 7 + y * 3) % 5;
            if (band < 3)
            {
                text += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" color=\"" +
                        std::to_string(band) + "\"/>";
            }
        }
    }
    // The colour ids 0 to 2 match the band values written above and the three entries of the
    // palette.
    return text +
           "</cells><colors><color color_id=\"0\"/><color color_id=\"1\"/><color color_id=\"2\"/></colors>";
}

// The field's owner: pack 1 and level 2 match the level file, balance entry and LoadLevel
// arguments written by SBench, and root must be set by Prepare before FindSceneWidget is called.
class CScene : public INonogramsFieldOwner
{
public:
    int GetPack() const override { return 1; }
    int GetLevel() const override { return 2; }
    void SetStars(int) override {}
    void ShowDeadlockDialog() override {}
    void ShowWinWindow() override {}
    ui::CBaseWidget* FindSceneWidget(int tag) override { return root->GetChildByTag(tag, true); }
    void OnTutorialAction() override {}

    ui::CBaseWidget* root = nullptr;
};

// One shared application and scratch resource tree for all three benchmarks; each benchmark builds
// its own widget tree with Prepare or Play and tears it down with Drop.
struct SBench
{
    std::mutex engineMutex;
    CNullConsole silence;
    // Declared before app, so the resource folder exists before the constructor body creates the
    // application that reads from it.
    ZEL::bench::CScratchFolder folder{"nonograms-board"};
    std::unique_ptr<ZEL::CGameApplication> app;
    CScene scene;
    // Points into root's widget tree; Drop clears it together with root, so it is valid only
    // between Prepare and Drop.
    CNonogramsField* field = nullptr;

    // Every resource is written and every environment variable set before the application is
    // created, since the application and its managers read them during their set-up below.
    SBench()
    {
        ZEL::SetConsoleSink(&silence);
        // Selects OpenAL Soft's null backend, so sound set-up needs no audio hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        const fs::path resources = folder.Path() / "Resources";
        // The build compiles this file by its full path, so the shipped Resources folder is found
        // one level above the benchmarks folder.
        const fs::path shipped = fs::path(__FILE__).parent_path().parent_path() / "Resources";
        Put("xml/config.xml", CONFIG);
        Put("xml/strings.xml",
            "<strings version=\"KVR\"><languages><language name=\"en\"/></languages><strings/></strings>");
        Put("localization/en/README", "en");
        Put("xml/fonts.xml", ReadFile(shipped / "xml/fonts.xml"));
        for (const auto& entry : fs::directory_iterator(shipped / "fonts"))
        {
            Put("fonts" / entry.path().filename(), ReadFile(entry.path()));
        }
        Put("xml/effects/nonograms_fly_emmiter.xml",
            ReadFile(shipped / "xml/effects/nonograms_fly_emmiter.xml"));
        Put("images/effects/star.png", ReadFile(shipped / "images/effects/star.png"));
        // One picture serves for every tile image and for the screen's block image.
        const std::string picture = ReadFile(shipped / "images/effects/star.png");
        for (const char* tile : {"right", "line_marker", "cursor", "wrong", "empty", "tutorial_cell"})
        {
            Put(std::string("images/nonograms/game/tiles/") + tile + ".png", picture);
        }
        Put("images/bench/block.png", picture);
        Put("xml/templates/nonogram_label.xml", "<label font=\"numbers\" text=\"0\"/>");
        Put("xml/templates/nonogram_label_side.xml", "<label font=\"numbers\" text=\"0\"/>");
        Put("xml/templates/nonogram_label_closer_v.xml", "<label font=\"main\" text=\"/\"/>");
        Put("xml/templates/nonogram_label_closer_h.xml", "<label font=\"main\" text=\"/\"/>");
        Put("xml/screens/bench.xml", SCREEN);
        // Three palette colours, one for each colour id the puzzle uses.
        Put(NONOGRAM_PALETTE_PATH, "<colors><color color=\"#FFE04040\"/><color color=\"#FF4060E0\"/>"
                                   "<color color=\"#FF40C060\"/></colors>");
        // The balance entry for pack 1, level 2, the level CScene reports and Play loads.
        Put(NONOGRAM_BALANCE_PATH, "<packs><pack id=\"1\"><level id=\"2\" start_life=\"3\"/></pack></packs>");
        Put(NonogramLevelPath(1, 2), Puzzle());
        // Points the per-user data directory into the scratch folder, so the player created below
        // is kept out of the real one.
        setenv("XDG_DATA_HOME", (folder.Path() / "data").c_str(), 1);

        // The engine globals are set before the application exists and cleared only after it is
        // destroyed.
        ZEL::g_EngineMutex = &engineMutex;
        app = std::make_unique<ZEL::CGameApplication>();
        ZEL::g_Application = app.get();
        app->GetEnvironment().SetResourceDir(ZEL::Utf8ToWide(resources.string() + "/"));
        app->PreInit();
        app->GetPlayersManager().InitNonogramsPlayers();
        ZEL::Vector size(1366.0f, 768.0f, 0.0f);
        app->GetEnvironment().FitScreen(size);
        // The null device is handed to the renderer before Create, so the renderer is created on
        // it and no GL context is needed.
        app->GetRender().SetDevice(std::make_unique<ZEL::bench::CNullDevice>());
        app->GetRender().Create();
        app->LoadEngine();
        app->GetPlayersManager().CreatePlayer(L"Bench");
        app->GetPlayersManager().SetCurrentIndex(0);
    }

    // Drop runs first, while the application that the widgets use is still alive; only then is the
    // application destroyed and the globals cleared.
    ~SBench()
    {
        Drop();
        app.reset();
        ZEL::g_Application = nullptr;
        ZEL::g_EngineMutex = nullptr;
        ZEL::SetConsoleSink(nullptr);
    }

    // One of the board's resources.
    void Put(const fs::path& relative, const std::string& bytes)
    {
        // Paths are relative to the Resources folder that the constructor gives the environment as
        // its resource directory.
        folder.Write(fs::path("Resources") / relative, bytes);
    }

    // The screen and a board made as the scene makes them, not loaded yet.
    ui::CImageWidget* Prepare()
    {
        // Drop first, so each call starts from an empty scene with no widgets left from an earlier
        // run.
        Drop();
        scene.root = ui::CreateBaseWidget();
        scene.root->SetCatchTouch(true);
        scene.root->LoadFromFile("xml/screens/bench.xml");
        field = CreateNonogramsField();
        field->SetOwner(&scene);
        scene.root->GetChildByTag(303, true)->AddChild(field);
        // The holder LoadLevel is given; nullptr if the widget tagged 202 is not an image.
        return dynamic_cast<ui::CImageWidget*>(scene.root->GetChildByTag(202, true));
    }

    // Destroys the current tree if there is one; DeletePending runs even when there is none, to
    // flush widgets already queued for deletion.
    void Drop()
    {
        if (scene.root != nullptr)
        {
            scene.root->Destroy();
            scene.root = nullptr;
            field = nullptr;
        }
        ui::GetWidgetRegistry()->DeletePending();
    }

    // One frame as the game runs it: update, reset the render state, draw the tree between
    // BeginFrame and EndFrame, then apply pending changes and delete destroyed widgets.
    void Frame()
    {
        scene.root->Update(FRAME);
        ZEL::CRenderState& state = app->GetRenderState();
        state.Reset();
        ZEL::CRender& render = app->GetRender();
        render.BeginFrame();
        scene.root->Render(state);
        render.EndFrame();
        scene.root->ProcessPending();
        ui::GetWidgetRegistry()->DeletePending();
    }

    // Returns the centre of a cell on screen as the mean of its fill's four world corners, after
    // UpdateBounds brings them up to date; corners (0,0), (40,0), (40,40) and (0,40) give (20,20).
    ZEL::Vector CellPoint(int column, int row)
    {
        ui::CBaseWidget* fill = field->GetCell(column, row)->fill;
        fill->UpdateBounds();
        ZEL::Vector sum;
        for (const ZEL::Vector& corner : fill->GetWorldQuad())
        {
            sum = sum + corner;
        }
        return ZEL::Vector(sum.x / 4.0f, sum.y / 4.0f, 0.0f);
    }

    // A board in play: the first rows solved, their clues struck out, and the pointer over a cell.
    bool Play()
    {
        // Play builds the board from scratch on each call.
        ui::CImageWidget* holder = Prepare();
        field->LoadLevel(1, 2, holder);
        if (field->GetWidth() != WIDTH || field->GetHeight() != HEIGHT)
        {
            // A size mismatch means the puzzle did not load, and the caller skips the benchmark.
            return false;
        }
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < WIDTH; ++column)
            {
                SNonogramCell* cell = field->GetCell(column, row);
                // Opens only cells not yet opened whose solution is zero or more, that is, the
                // coloured ones; opening all the coloured cells of rows 0 to 3 is what strikes out
                // those rows' clues.
                if (!cell->opened && cell->solution >= 0)
                {
                    field->OpenCell(*cell, true, 0.0f);
                }
            }
        }
        // Sixty frames let the opening settle before anything is measured.
        for (int i = 0; i < 60; ++i)
        {
            Frame();
        }
        field->OnMouseMove(CellPoint(7, 9));
        // True only if the pointer lit cell (7, 9) and opening the first four rows did not finish
        // the puzzle.
        return field->GetCell(7, 9)->cursor->IsVisible() && !field->IsFinished();
    }
};

// One set-up for every run: the application holds what the widgets use.
SBench& Bench()
{
    // Made once and never deleted, so ~SBench never runs and the application lives until the
    // process exits.
    static SBench* bench = new SBench();
    return *bench;
}

void BM_NonogramsLoadLevel(benchmark::State& state)
{
    SBench& bench = Bench();
    if (!bench.folder.Check(state))
    {
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        // Building the screen and the empty field is kept out of the timing; only LoadLevel is
        // measured.
        ui::CImageWidget* holder = bench.Prepare();
        state.ResumeTiming();
        bench.field->LoadLevel(1, 2, holder);
    }
    // Checks the field the last iteration loaded before Drop discards it.
    if (bench.field == nullptr || bench.field->GetWidth() != WIDTH)
    {
        state.SkipWithError("the puzzle did not load");
    }
    bench.Drop();
}
BENCHMARK(BM_NonogramsLoadLevel)->Unit(benchmark::kMillisecond);

void BM_NonogramsFrame(benchmark::State& state)
{
    SBench& bench = Bench();
    if (!bench.folder.Check(state))
    {
        return;
    }
    if (!bench.Play())
    {
        state.SkipWithError("the board did not come into play");
        return;
    }
    for (auto _ : state)
    {
        bench.Frame();
    }
    // The renderer's draw call count after the last measured frame.
    state.counters["draw_calls"] = bench.app->GetRender().GetDrawCalls();
    bench.Drop();
}
BENCHMARK(BM_NonogramsFrame)->Unit(benchmark::kMicrosecond);

void BM_NonogramsPointerMove(benchmark::State& state)
{
    SBench& bench = Bench();
    if (!bench.folder.Check(state))
    {
        return;
    }
    if (!bench.Play())
    {
        state.SkipWithError("the board did not come into play");
        return;
    }
    // Far apart: every move puts out one row and column and lights another.
    const ZEL::Vector at[2] = {bench.CellPoint(2, 5), bench.CellPoint(17, 12)};
    // Flipped with XOR after every move, so the moves alternate between the two points.
    size_t next = 0;
    for (auto _ : state)
    {
        bench.field->OnMouseMove(at[next]);
        next ^= 1;
    }
    // After the loop the pointer rests on one of the two cells, so the run fails only if neither
    // cursor is lit.
    if (!bench.field->GetCell(2, 5)->cursor->IsVisible() &&
        !bench.field->GetCell(17, 12)->cursor->IsVisible())
    {
        state.SkipWithError("the pointer lit no cell");
    }
    bench.Drop();
}
BENCHMARK(BM_NonogramsPointerMove)->Unit(benchmark::kMicrosecond);

} // namespace
