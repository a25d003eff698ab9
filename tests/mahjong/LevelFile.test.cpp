/*
 * Tests the level-file functions: path mapping, parsing a pugixml document into SLevelData,
 * formatting it back and reading and writing through the application's resource folder. Parsing
 * accepts loose numbers, fills defaults, and skips cells that are off the board or already taken,
 * with a console line for each. Formatting writes floors bottom-up, in a fixed diagonal order
 * within a floor, with a fixed order of root attributes. Writing goes through a .tmp file that is
 * gone afterwards. A failed write reports and leaves what was there. A failed read returns false
 * with an emptied level.
 */
#include "mahjong/LevelFile.h"
#include "Application.h"
#include "ResourceManager.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

namespace
{

// The result of load_string is ignored, so broken text gives an empty document. The second
// argument is the minStepTask used when the root has no min_step_task.
SLevelData Parse(const std::string& text, int missingStepTask = 0)
{
    pugi::xml_document document;
    document.load_string(text.c_str());
    return ParseLevelDocument(document, missingStepTask);
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream stream;
    stream << file.rdbuf();
    return stream.str();
}

} // namespace

TEST(LevelFile, Path_TempForScratchLevel)
{
    // A negative pack or a negative level maps to the one scratch file.
    EXPECT_EQ(LevelFilePath(2, 15), "xml/levels/2/15.xml");
    EXPECT_EQ(LevelFilePath(-1, 3), "xml/levels/temp.xml");
    EXPECT_EQ(LevelFilePath(3, -1), "xml/levels/temp.xml");
}

TEST(LevelFile, Parse_ValuesAndDefaults)
{
    // The hex '0x0A' reads as 10 and ' 3' as 3. For '12abc' the leading digits give 12. A missing
    // suit is 0, and a negative suit such as -3 is kept.
    const SLevelData data = Parse("<tiles distance='200' max_step_task='55'>"
                                  "<object x='0x0A' y=' 3' floor='1' type='3' suit='-3'/>"
                                  "<object x='12abc'/>"
                                  "</tiles>");
    EXPECT_EQ(data.distance, 200);
    EXPECT_EQ(data.minStepTask, 0);
    EXPECT_EQ(data.maxStepTask, 55);
    ASSERT_EQ(data.objects.size(), 2u);
    EXPECT_EQ(data.objects[0].x, 10);
    EXPECT_EQ(data.objects[0].y, 3);
    EXPECT_EQ(data.objects[0].floor, 1);
    EXPECT_EQ(data.objects[0].type, 3);
    EXPECT_EQ(data.objects[0].suit, -3);
    EXPECT_EQ(data.objects[1].x, 12);
    EXPECT_EQ(data.objects[1].suit, 0);
    EXPECT_EQ(Parse("<tiles/>", -1).minStepTask, -1);
}

TEST(LevelFile, Parse_SkipsBadCellsWithErrorLine)
{
    struct SCase
    {
        const char* object = "";
        const char* error = "";
    };
    // The board takes x 0..30, y 0..18 and floor 0..19. A second object on a cell already used (4,
    // 4, 0) is dropped, so the first one's suit 7 stays. In every case the object after the bad
    // one is still read.
    const std::vector<SCase> cases = {
        {"<object x='31' y='0' floor='0'/>", "off the board"},
        {"<object x='-1' y='0' floor='0'/>", "off the board"},
        {"<object x='0' y='19' floor='0'/>", "off the board"},
        {"<object x='0' y='0' floor='20'/>", "off the board"},
        {"<object x='0' y='0' floor='-1'/>", "off the board"},
        {"<object x='4' y='4' floor='0' suit='9'/>", "occupied"},
    };
    for (const SCase& c : cases)
    {
        ZEL::test::CConsoleCapture console;
        const SLevelData data = Parse(std::string("<tiles><object x='4' y='4' floor='0' suit='7'/>") +
                                      c.object + "<object x='6' y='4' floor='0'/></tiles>");
        ASSERT_EQ(data.objects.size(), 2u) << c.object;
        EXPECT_EQ(data.objects[0].suit, 7) << c.object;
        EXPECT_EQ(data.objects[1].x, 6) << c.object;
        EXPECT_TRUE(console.Contains(c.error)) << c.object;
    }
}

TEST(LevelFile, Write_DiagonalOrderFloorsBottomUp)
{
    SLevelData data;
    // Each object is {x, y, floor, type, suit}.
    data.objects = {{0, 18, 0, 1, 0}, {5, 5, 1, 1, 0},  {0, 0, 0, 1, 0}, {30, 18, 0, 1, 0},
                    {30, 0, 0, 1, 0}, {29, 0, 0, 1, 0}, {30, 1, 0, 1, 0}};
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(FormatLevelDocument(data).c_str()));
    std::vector<std::pair<int, int>> order;
    std::vector<int> floors;
    for (const pugi::xml_node node : document.child("tiles").children("object"))
    {
        order.emplace_back(node.attribute("x").as_int(), node.attribute("y").as_int());
        floors.push_back(node.attribute("floor").as_int());
    }
    // Within a floor, objects go by x minus y, highest first: 30, 29, 29, 12, 0, -18. At the tie,
    // (29, 0) comes before (30, 1). The floor-1 tile comes after every floor-0 tile even though
    // its difference is 0.
    const std::vector<std::pair<int, int>> expected = {{30, 0}, {29, 0}, {30, 1}, {30, 18},
                                                       {0, 0},  {0, 18}, {5, 5}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(floors, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    // Attribute order is part of the format.
    const pugi::xml_node root = document.child("tiles");
    std::vector<std::string> names;
    for (const pugi::xml_attribute attribute : root.attributes())
    {
        names.emplace_back(attribute.name());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"pack", "level", "distance", "min_step_task", "max_step_task"}));
}

TEST(LevelFile, Write_ThenReadBack_NewPackFolder)
{
    ZEL::test::CTestApp app;
    SLevelData data;
    data.pack = 7;
    data.level = 3;
    data.distance = 300;
    data.minStepTask = 40;
    data.maxStepTask = 55;
    // The pack folder 7 does not exist yet and must be made by the write.
    data.objects = {{28, 0, 0, 3, 0}, {30, 0, 0, 1, 44}, {10, 6, 1, 2, 47}, {29, 1, 0, 3, 12}};
    ASSERT_TRUE(WriteLevelFile(data));
    EXPECT_TRUE(std::filesystem::exists(app.ResourceDir() / "xml/levels/7/3.xml"));
    EXPECT_FALSE(std::filesystem::exists(app.ResourceDir() / "xml/levels/7/3.xml.tmp"));

    SLevelData read;
    ASSERT_TRUE(ReadLevelFile(7, 3, &read, 0));
    EXPECT_EQ(read.pack, 7);
    EXPECT_EQ(read.distance, 300);
    EXPECT_EQ(read.minStepTask, 40);
    EXPECT_EQ(read.maxStepTask, 55);
    ASSERT_EQ(read.objects.size(), 4u);
    // Objects read back in the written order. (30, 0) comes first with x minus y 30. Then (28, 0)
    // and (29, 1) tie at 28, with (28, 0) first as in the diagonal test. The floor-1 tile comes
    // last.
    EXPECT_EQ(read.objects[0].x, 30);
    EXPECT_EQ(read.objects[0].suit, 44);
    EXPECT_EQ(read.objects[1].x, 28);
    EXPECT_EQ(read.objects[1].type, 3);
    EXPECT_EQ(read.objects[2].x, 29);
    EXPECT_EQ(read.objects[2].suit, 12);
    EXPECT_EQ(read.objects[3].floor, 1);
    EXPECT_EQ(read.objects[3].suit, 47);
}

TEST(LevelFile, Write_ScratchLevelGoesToTemp)
{
    ZEL::test::CTestApp app;
    SLevelData data;
    // A default SLevelData counts as the scratch level and is written with pack -1.
    data.objects = {{2, 2, 0, 1, 0}};
    ASSERT_TRUE(WriteLevelFile(data));
    const std::string text = ReadText(app.ResourceDir() / "xml/levels/temp.xml");
    EXPECT_NE(text.find("pack=\"-1\""), std::string::npos);
    SLevelData read;
    ASSERT_TRUE(ReadLevelFile(-1, -1, &read, -1));
    EXPECT_EQ(read.objects.size(), 1u);
}

TEST(LevelFile, Write_FailureKeepsOldFileAndReports)
{
    ZEL::test::CTestApp app;
    // A file where the pack folder should be: the folder cannot be made.
    app.WriteResource("xml/levels/9", "not a folder");
    ZEL::test::CConsoleCapture console;
    SLevelData data;
    data.pack = 9;
    data.level = 1;
    EXPECT_FALSE(WriteLevelFile(data));
    EXPECT_FALSE(console.lines.empty());
    EXPECT_EQ(ReadText(app.ResourceDir() / "xml/levels/9"), "not a folder");
}

TEST(LevelFile, Read_BrokenOrMissingFileGivesEmptyLevel)
{
    struct SCase
    {
        const char* name = "";
        const char* bytes = nullptr;
    };
    const std::vector<SCase> cases = {
        {"missing", nullptr},
        {"truncated", "<tiles distance='100'><object x='2' y='2' floor='0'/><object x='4' y"},
        {"not xml", "\x01\x02garbage"},
        {"other root", "<level><object x='2' y='2' floor='0'/></level>"},
    };
    // Each case gets a fresh application and its own level number.
    int level = 1;
    for (const SCase& c : cases)
    {
        ZEL::test::CTestApp app;
        if (c.bytes != nullptr)
        {
            app.WriteResource(LevelFilePath(1, level), c.bytes);
        }
        SLevelData read;
        // The 5 set here must be reset to 0, showing that a failed read clears the output level.
        // The wrong root <level> is refused like the broken files.
        read.distance = 5;
        EXPECT_FALSE(ReadLevelFile(1, level, &read, 0)) << c.name;
        EXPECT_TRUE(read.objects.empty()) << c.name;
        EXPECT_EQ(read.distance, 0) << c.name;
        ++level;
    }
}
