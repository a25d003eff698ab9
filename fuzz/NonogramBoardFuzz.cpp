// libFuzzer target: any bytes as a level of a shipped pack, loaded by the nonograms board on the shipped
// nonograms screen with the shipped palette and balance, and played: cells filled and crossed, runs dragged,
// colours picked, the hint used, every cell opened and the win window asked for.
#include "FuzzSupport.h"
#include "PlayersManager.h"
#include "ResourceManager.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramRules.h"
#include "nonograms/NonogramsField.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace ui = ZEL::fulcrum::ui;

// The scene reports this pack and level, the board loads them, and the input is written to their
// path, so all three stay in step.
constexpr int BOARD_PACK = 2;
constexpr int BOARD_LEVEL = 5;
constexpr float FRAME = 0.05f;
std::filesystem::path g_LevelFile;

// The owner the field calls back into. Only FindSceneWidget does work, searching the loaded screen
// by tag, and root must be set before the field is given this owner.
class CScene : public INonogramsFieldOwner
{
public:
    int GetPack() const override { return BOARD_PACK; }
    int GetLevel() const override { return BOARD_LEVEL; }
    void SetStars(int /*stars*/) override {}
    void ShowDeadlockDialog() override {}
    void ShowWinWindow() override {}
    ui::CBaseWidget* FindSceneWidget(int tag) override { return root->GetChildByTag(tag, true); }
    void OnTutorialAction() override {}

    ui::CBaseWidget* root = nullptr;
};

// UpdateBounds comes first so that the quad is current. The four corners are then averaged, so
// corners (0,0), (10,0), (10,20) and (0,20) give (5,10).
ZEL::Vector CentreOf(ui::CBaseWidget* widget)
{
    widget->UpdateBounds();
    ZEL::Vector sum;
    for (const ZEL::Vector& corner : widget->GetWorldQuad())
    {
        sum = sum + corner;
    }
    return ZEL::Vector(sum.x / 4.0f, sum.y / 4.0f, 0.0f);
}

void Run(ui::CBaseWidget* root, float seconds)
{
    ZEL::fuzz::RunFrames(root, seconds, FRAME);
}

void PlayOnBoard()
{
    CScene scene;
    scene.root = ui::CreateBaseWidget();
    scene.root->SetCatchTouch(true);
    scene.root->LoadFromFile("xml/screens/nonograms/nonograms.xml");
    // The field needs the image widget under tag 202 and the widget under tag 303. A shipped
    // screen without either aborts rather than playing nothing.
    auto* holder = dynamic_cast<ui::CImageWidget*>(scene.root->GetChildByTag(202, true));
    ui::CBaseWidget* board = scene.root->GetChildByTag(303, true);
    if (holder == nullptr || board == nullptr)
    {
        std::abort();
    }
    CNonogramsField* field = CreateNonogramsField();
    field->SetOwner(&scene);
    board->AddChild(field);
    field->LoadLevel(BOARD_PACK, BOARD_LEVEL, holder);
    Run(scene.root, FRAME);

    const int width = field->GetWidth();
    const int height = field->GetHeight();
    // At most eight moves, each on cell (n*7 % width, n*3 % height): on a 5 x 5 board, n = 2 gives
    // (4,1). A 0 x 0 board ends the loop at once, so the modulo never divides by zero.
    for (int n = 0; n < width * height && n < 8; ++n)
    {
        SNonogramCell* cell = field->GetCell((n * 7) % width, (n * 3) % height);
        if (cell == nullptr || cell->fill == nullptr)
        {
            std::abort();
        }
        // Moves 0, 3 and 6 use the right button and the rest use the left.
        const int button = n % 3 == 0 ? NONOGRAM_BUTTON_RIGHT : NONOGRAM_BUTTON_LEFT;
        field->OnMouseMove(CentreOf(cell->fill));
        field->OnMouseDown(ZEL::Vector(), button);
        // Moves 1 and 5 drag to the last column of the same row before release.
        if (n % 4 == 1)
        {
            field->OnMouseMove(CentreOf(field->GetCell(width - 1, (n * 3) % height)->fill));
        }
        field->OnMouseUp(ZEL::Vector(), button);
        // The tags 110 to 112 take turns, and each is clicked only if the screen has it.
        if (ui::CBaseWidget* colour = scene.root->GetChildByTag(110 + n % 3, true))
        {
            const ZEL::Vector at = CentreOf(colour);
            scene.root->OnMouseMove(at);
            scene.root->OnMouseDown(at, 0);
            scene.root->OnMouseUp(at, 0);
        }
        Run(scene.root, FRAME);
    }
    // Cell (0,0) exists only on a board with cells, so the hint, the opening and the last click
    // need this test.
    if (width > 0 && height > 0)
    {
        field->UseHint();
        field->OpenAllCells();
        // Twelve frames of 0.05 seconds.
        Run(scene.root, 0.6f);
        field->OnMouseMove(CentreOf(field->GetCell(0, 0)->fill));
        field->OnMouseUp(ZEL::Vector(), NONOGRAM_BUTTON_LEFT);
        Run(scene.root, 0.2f);
    }
    // Destroyed widgets are deleted here, so none of them outlive this input.
    scene.root->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path root = ZEL::fuzz::ProcessFolder("nonogram-fuzz");
    const std::filesystem::path resources = root / "Resources";
    std::filesystem::create_directories(resources);
    ZEL::fuzz::LinkShippedResources(resources);
    // The level folder holds the input: a real folder, with the shipped palette and balance linked in.
    const std::filesystem::path levels = resources / "xml" / "levels_nonograms";
    // This removes the shipped entry here so the level can be written into a real folder.
    std::filesystem::remove(levels);
    std::filesystem::create_directories(levels / std::to_string(BOARD_PACK));
    for (const char* file : {"balance.xml", "colors.xml"})
    {
        std::filesystem::create_symlink(
            ZEL_FUZZ_SOURCE_DIR "/Resources/xml/levels_nonograms/" + std::string(file), levels / file);
    }
    g_LevelFile = resources / NonogramLevelPath(BOARD_PACK, BOARD_LEVEL);

    // The user's data goes into this process's folder, and it must be set before the application
    // starts.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ZEL::CGameApplication& app = ZEL::fuzz::StartApplication(resources);
    ZEL::fuzz::LoadShippedConfigAndText(app);
    ZEL::fulcrum::managers::GetScenesManager();
    ZEL::CPlayersManager& players = app.GetPlayersManager();
    players.SetSaveDirectory("Fuzz", "Nonograms", "");
    players.InitNonogramsPlayers();
    // A current player exists before any level is loaded.
    players.CreatePlayer(L"Fuzz");
    players.SetCurrentIndex(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::fuzz::WriteBytes(g_LevelFile, data, size);
    // Without this, the resource manager could hand back the previous input's level.
    ZEL::g_Application->GetResourceManager().Forget(NonogramLevelPath(BOARD_PACK, BOARD_LEVEL));
    PlayOnBoard();
    return 0;
}
