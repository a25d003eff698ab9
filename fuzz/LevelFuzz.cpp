// libFuzzer target: any bytes as a mahjong level file, the way the editor reads and writes it and the level
// tester plays it. The editor loads the file into its layout and saves it as its scratch file; reading that
// file back must give the same tiles and numbers, and loading it again must give the same layout. The
// tester then plays the saved file through, as after the editor's test button.
#include "Application.h"
#include "Config.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"
#include "mahjong/LevelFile.h"
#include "mahjong/editor/EditorLayout.h"
#include "mahjong/editor/LevelTester.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace
{

std::filesystem::path g_ScratchFile;

auto Key(const SLevelObject& object)
{
    return std::tuple(object.floor, object.x, object.y, object.type, object.suit);
}

std::vector<SLevelObject> Sorted(std::vector<SLevelObject> objects)
{
    std::sort(objects.begin(), objects.end(),
              [](const SLevelObject& a, const SLevelObject& b) { return Key(a) < Key(b); });
    return objects;
}

bool SameTiles(const SLevelData& a, const SLevelData& b)
{
    const std::vector<SLevelObject> left = Sorted(a.objects);
    const std::vector<SLevelObject> right = Sorted(b.objects);
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](const SLevelObject& l, const SLevelObject& r) { return Key(l) == Key(r); });
}

// The editor's load: every object through the layout, as CEditorGrid::LoadLevel does.
void LoadIntoLayout(const SLevelData& data, CEditorLayout* layout)
{
    layout->Clear();
    for (const SLevelObject& object : data.objects)
    {
        layout->CreateTileAt(object.x, object.y, object.floor, object.type, object.suit, false);
    }
    layout->UpdateShading();
}

SLevelData ReadScratch(int missingStepTask)
{
    ZEL::g_Application->GetResourceManager().Forget(LevelFilePath(-1, -1));
    SLevelData data;
    ReadLevelFile(-1, -1, &data, missingStepTask);
    return data;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    // A resource folder of real files only: the scratch level is written into it.
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("level-fuzz");
    std::filesystem::create_directories(resources / "xml" / "levels");
    std::filesystem::copy_file(ZEL_FUZZ_SOURCE_DIR "/Resources/xml/config.xml",
                               resources / "xml" / "config.xml");
    g_ScratchFile = resources / LevelFilePath(-1, -1);
    ZEL::CGameApplication& app = ZEL::fuzz::StartApplication(resources);
    app.GetConfig().Load((resources / "xml" / "config.xml").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::fuzz::WriteBytes(g_ScratchFile, data, size);
    const SLevelData read = ReadScratch(-1);

    CEditorLayout layout;
    LoadIntoLayout(read, &layout);
    std::string message;
    layout.CheckPairs(&message);
    SLevelData saved = layout.ToLevelData();
    saved.distance = read.distance;
    saved.minStepTask = read.minStepTask;
    saved.maxStepTask = read.maxStepTask;
    if (static_cast<int>(saved.objects.size()) != layout.GetTileCount())
    {
        std::abort();
    }

    ZEL::fuzz::WriteBytes(g_ScratchFile, FormatLevelDocument(saved));
    const SLevelData reread = ReadScratch(-1);
    if (!SameTiles(saved, reread) || saved.distance != reread.distance ||
        saved.minStepTask != reread.minStepTask || saved.maxStepTask != reread.maxStepTask)
    {
        std::abort();
    }
    CEditorLayout again;
    LoadIntoLayout(reread, &again);
    if (!SameTiles(saved, again.ToLevelData()) || again.GetGoldCount() != layout.GetGoldCount())
    {
        std::abort();
    }

    CSceneMahjongLevelTester tester;
    tester.Init();
    std::vector<STestResult> results;
    tester.RunTests(-1, -1, 1, &results, false, (size & 1) != 0);
    if (results.size() != 1)
    {
        std::abort();
    }
    return 0;
}
