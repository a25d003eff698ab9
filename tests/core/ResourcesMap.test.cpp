/*
 * Tests CResourcesMap. Load reads the edition name from an edition file, using desktop_paid when
 * the file, the element or its value is missing or empty, then reads resources_map.xml from that
 * edition's folder under the editions folder. The map sends each resource element's path to its
 * real_path, and Resolve returns the mapped path or, for an unmapped one, the path itself. A map
 * loaded into the application makes the resource manager read the real file while caching it under
 * the logical path.
 */
#include "ResourcesMap.h"

#include "ResourceManager.h"
#include "TestApp.h"

#include <gtest/gtest.h>

namespace ZEL::test
{
namespace
{

TEST(ResourcesMap, EditionName_DefaultWhenEmptyOrMissing)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "desktop_paid"},
        {R"(<elements/>)", "desktop_paid"},
        {R"(<elements><element id="edition" type="string" value=""/></elements>)", "desktop_paid"},
        {R"(<elements><element id="edition" type="string" value="nonograms"/></elements>)", "nonograms"},
    };
    for (const auto& [file, edition] : cases)
    {
        CTestApp app;
        if (file != nullptr)
        {
            app.WriteResource("edition.xml", file);
        }
        CConsoleCapture capture;
        CResourcesMap map;
        // The editions folder is kept exactly as given, whatever the edition.
        map.Load("edition.xml", "xml/editions");
        EXPECT_EQ(map.GetEdition(), edition);
        EXPECT_EQ(map.GetEditionsFolder(), "xml/editions");
    }
}

TEST(ResourcesMap, NoMapFile_EveryPathResolvesToItself)
{
    CTestApp app;
    CConsoleCapture capture;
    CResourcesMap map;
    map.Load("edition.xml", "xml/editions");
    // With no map file, the default edition's map path is logged as missing and the map stays
    // empty.
    EXPECT_TRUE(capture.Contains("No such file - xml/editions/desktop_paid/resources_map.xml"));
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.Resolve("xml/config.xml"), "xml/config.xml");
    // An empty path resolves to itself as well.
    EXPECT_EQ(map.Resolve(""), "");
}

TEST(ResourcesMap, Entries_LaterWinsAppliedOnceMissingAttributeEmpty)
{
    CTestApp app;
    app.WriteResource("xml/editions/desktop_paid/resources_map.xml", R"(<map>
        <resource path="xml/config.xml" real_path="xml/first.xml"/>
        <resource path="xml/config.xml" real_path="xml/config_mahjong.xml"/>
        <resource path="a.png" real_path="b.png"/>
        <resource path="b.png" real_path="c.png"/>
        <resource path="no_real.png"/>
        <entry path="ignored.png" real_path="x.png"/>
    </map>)");
    CConsoleCapture quiet;
    CResourcesMap map;
    map.Load("edition.xml", "xml/editions");
    // The later duplicate wins; a.png maps to b.png and not on to c.png; a missing real_path maps
    // to an empty string; elements other than resource are ignored; and matching is
    // case-sensitive.
    EXPECT_EQ(map.Resolve("xml/config.xml"), "xml/config_mahjong.xml");
    EXPECT_EQ(map.Resolve("a.png"), "b.png");
    EXPECT_EQ(map.Resolve("b.png"), "c.png");
    EXPECT_EQ(map.Resolve("no_real.png"), "");
    EXPECT_EQ(map.Resolve("ignored.png"), "ignored.png");
    EXPECT_EQ(map.Resolve("XML/config.xml"), "XML/config.xml");
}

TEST(ResourcesMap, Load_ReadsEditionFolderAndReleasesFiles)
{
    CTestApp app;
    app.WriteResource("edition.xml",
                      R"(<elements><element id="edition" type="string" value="nonograms"/></elements>)");
    app.WriteResource("xml/editions/nonograms/resources_map.xml",
                      R"(<map><resource path="xml/config.xml" real_path="xml/config_nonograms.xml"/></map>)");
    CResourcesMap map;
    map.Load("edition.xml", "xml/editions");
    EXPECT_EQ(map.Resolve("xml/config.xml"), "xml/config_nonograms.xml");

    CResourceManager& resources = app.App().GetResourceManager();
    // Both the edition file and the map file stay cached, but their counts are 0, so ReleaseUnused
    // removes both.
    EXPECT_EQ(resources.GetCachedCount(), 2u);
    resources.ReleaseUnused();
    EXPECT_EQ(resources.GetCachedCount(), 0u);
}

// Every reader of the logical path gets the edition's file, while the cache still knows the logical name.
TEST(ResourcesMap, Redirect_ReadsRealPathUnderLogicalKey)
{
    CTestApp app;
    app.WriteResource("xml/editions/desktop_paid/resources_map.xml",
                      R"(<map><resource path="xml/logical.xml" real_path="xml/real.xml"/></map>)");
    app.WriteResource("xml/logical.xml", "<logical/>");
    app.WriteResource("xml/real.xml", "<real/>");
    CConsoleCapture quiet;
    // The map is loaded into the application's own CResourcesMap, the one its resource manager
    // consults.
    app.App().GetResourcesMap().Load("edition.xml", "xml/editions");

    CResourceManager& resources = app.App().GetResourceManager();
    CXMLResource* resource = resources.GetXML("xml/logical.xml");
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->GetDocument().child("real"));
    EXPECT_EQ(resource->GetName(), "xml/logical.xml");
    EXPECT_TRUE(resources.IsCached("xml/logical.xml"));
    // The real path never becomes a cache key.
    EXPECT_FALSE(resources.IsCached("xml/real.xml"));
}

} // namespace
} // namespace ZEL::test
