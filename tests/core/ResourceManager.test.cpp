/*
 * Tests CResourceManager's cache through CTestApp, which writes files under a resource folder. A
 * resource's type comes from its path's last extension. Repeated requests for a path return one
 * shared object whose reference count Release lowers, while Forget, ForgetAll and ReleaseUnused
 * drop cache entries, with holders keeping their objects. A failed load still yields a cached,
 * empty resource and one console line naming what failed; a missing image shows the placeholder
 * texture. DumpStatistics output is checked line by line, and a threaded case runs requests,
 * releases and purges together.
 */
#include "ResourceManager.h"

#include "TestApp.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ZEL::test
{
namespace
{

// Counts matching lines rather than testing for presence, so a test can require a message to
// appear exactly once.
int CountContaining(const CConsoleCapture& capture, const std::string& fragment)
{
    int count = 0;
    for (const auto& line : capture.lines)
    {
        count += line.second.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Matching is by the exact, case-sensitive text after the last dot: ".PNG" and ".jpeg" are
// unregistered, "a.xml.png" is a texture, and a dot in a folder name counts for nothing.
TEST(ResourceManager, TypeByLastExtension)
{
    const std::pair<const char*, EResourceType> cases[] = {
        {"images/a.png", RESOURCE_TEXTURE},
        {"images/a.jpg", RESOURCE_TEXTURE},
        {"images/a.bmp", RESOURCE_TEXTURE},
        {"images/a.dds", RESOURCE_TEXTURE},
        {"xml/a.xml", RESOURCE_XML},
        {"music/a.ogg", RESOURCE_OGG},
        {"xml/a.b.xml", RESOURCE_XML},
        {"xml/a.xml.png", RESOURCE_TEXTURE},
        {"images/a.PNG", RESOURCE_UNREGISTERED},
        {"images/a.jpeg", RESOURCE_UNREGISTERED},
        {"images/a", RESOURCE_UNREGISTERED},
        {"images.d/a", RESOURCE_UNREGISTERED},
        {"a.", RESOURCE_UNREGISTERED},
        {"", RESOURCE_UNREGISTERED},
    };
    for (const auto& [path, type] : cases)
    {
        EXPECT_EQ(CResourceManager::GetResourceType(path), type) << path;
    }
}

TEST(ResourceManager, Unregistered_NullLoggedNotCached)
{
    CTestApp app;
    // The file exists, so the null comes from its type alone.
    app.WriteResource("images/a.PNG", "x");
    CConsoleCapture capture;
    CResourceManager& resources = app.App().GetResourceManager();
    EXPECT_EQ(resources.GetResource("images/a.PNG"), nullptr);
    EXPECT_TRUE(capture.Contains("ERROR: Resouce type don't registered - images/a.PNG"));
    EXPECT_EQ(resources.GetCachedCount(), 0u);
}

TEST(ResourceManager, Counts_TwoRequestsTwoReleasesThenUnderflow)
{
    CTestApp app;
    app.WriteResource("xml/a.xml", "<root/>");
    CResourceManager& resources = app.App().GetResourceManager();
    IResource* first = resources.GetResource("xml/a.xml");
    IResource* second = resources.GetResource("xml/a.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Both requests return the same object, so the count is 2.
    EXPECT_EQ(first->GetRefCount(), 2);

    CConsoleCapture capture;
    first->Release();
    first->Release();
    EXPECT_EQ(first->GetRefCount(), 0);
    // Releasing down to zero is silent.
    EXPECT_TRUE(capture.lines.empty());

    // A third release leaves the count at 0, logs the error, and keeps the entry cached.
    first->Release();
    EXPECT_EQ(first->GetRefCount(), 0);
    EXPECT_TRUE(capture.Contains("ERROR: xml/a.xml - something try to unsubscribe unused resource!"));
    EXPECT_TRUE(resources.IsCached("xml/a.xml"));
}

TEST(ResourceManager, ReleasedToZero_RequestedAgainReusesObject)
{
    CTestApp app;
    app.WriteResource("xml/a.xml", "<root/>");
    CResourceManager& resources = app.App().GetResourceManager();
    IResource* first = resources.GetResource("xml/a.xml");
    first->Release();
    // An entry at count 0 stays cached, so the next request returns the same object, and its count
    // goes back to 1.
    EXPECT_EQ(resources.GetResource("xml/a.xml"), first);
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(ResourceManager, Forget_NextRequestReadsTheRewrittenFileAndHoldersKeepTheOldOne)
{
    CTestApp app;
    app.WriteResource("xml/a.xml", "<old/>");
    CResourceManager& resources = app.App().GetResourceManager();
    CXMLResource* held = resources.GetXML("xml/a.xml");
    app.WriteResource("xml/a.xml", "<new/>");
    // Forget removes the entry even while it is held; the holder's object keeps the old document,
    // and the next request reads the rewritten file.
    resources.Forget("xml/a.xml");
    EXPECT_FALSE(resources.IsCached("xml/a.xml"));
    CXMLResource* fresh = resources.GetXML("xml/a.xml");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetDocument().child("new"));
    EXPECT_TRUE(held->GetDocument().child("old"));
    held->Release();
    fresh->Release();

    // An unused entry goes at once; a path never cached is no error.
    resources.Forget("xml/a.xml");
    EXPECT_FALSE(resources.IsCached("xml/a.xml"));
    resources.Forget("xml/never.xml");
}

TEST(ResourceManager, FailedLoad_CachedWithoutSecondMessage)
{
    CTestApp app;
    CResourceManager& resources = app.App().GetResourceManager();
    CConsoleCapture capture;
    CXMLResource* first = resources.GetXML("xml/missing.xml");
    // A missing file still gives a resource, with an empty document, null data and size 0.
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetDocument().first_child());
    EXPECT_EQ(first->GetData(), nullptr);
    EXPECT_EQ(first->GetSize(), 0u);
    CXMLResource* second = resources.GetXML("xml/missing.xml");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2);
    // The second request is served from the cache, so the message appears once and the count is 2.
    EXPECT_EQ(CountContaining(capture, "No such file - xml/missing.xml"), 1);
}

// A file that is there but does not load says what failed; only a missing one is "No such file".
TEST(ResourceManager, FailedLoad_LogsWhatFailed)
{
    struct SCase
    {
        const char* path;
        // Null: nothing there.
        const char* bytes;
        bool folder;
        const char* line;
    };
    const SCase cases[] = {
        {"xml/missing.xml", nullptr, false, "No such file - xml/missing.xml"},
        {"xml/folder.xml", nullptr, true, "Cannot read the file - xml/folder.xml - a folder"},
        {"xml/broken.xml", "<root><child></root>", false, "Cannot parse the XML file - xml/broken.xml - "},
        {"xml/empty.xml", "", false, "Cannot parse the XML file - xml/empty.xml - No document element found"},
        {"images/bad.png", "not an image", false, "Cannot decode the image - images/bad.png"},
    };
    CTestApp app;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        if (c.folder)
        {
            // The folder case puts a directory at the path, so the failure is in reading rather
            // than in finding it.
            std::filesystem::create_directories(app.ResourceDir() / c.path);
        }
        if (c.bytes != nullptr)
        {
            app.WriteResource(c.path, c.bytes);
        }
        CConsoleCapture capture;
        IResource* resource = app.App().GetResourceManager().GetResource(c.path);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(CountContaining(capture, c.line), 1);
        // "No such file" belongs only to the case with neither bytes nor a folder.
        EXPECT_EQ(CountContaining(capture, "No such file"), c.bytes == nullptr && !c.folder ? 1 : 0);
        // Only XML resources have a document to check; the image case is skipped here.
        if (auto* xml = dynamic_cast<CXMLResource*>(resource))
        {
            EXPECT_FALSE(xml->GetDocument().first_child());
        }
    }
}

// The bytes carry no terminating zero: a parser reading a C string would run past them.
TEST(ResourceManager, Xml_ParsedFromExactBytes)
{
    CTestApp app;
    app.WriteResource("xml/a.xml", "<root value=\"7\"/>");
    CResourceManager& resources = app.App().GetResourceManager();
    CXMLResource* resource = resources.GetXML("xml/a.xml");
    ASSERT_NE(resource, nullptr);
    // The written text `<root value="7"/>` is 17 bytes, so the size is the file's bytes with
    // nothing appended.
    EXPECT_EQ(resource->GetSize(), 17u);
    EXPECT_EQ(resource->GetName(), "xml/a.xml");
    EXPECT_EQ(resource->GetPath(), "xml/a.xml");
    EXPECT_EQ(resource->GetDocument().child("root").attribute("value").as_int(), 7);
}

TEST(ResourceManager, GetXML_OtherTypeGivesNullAndCachesNothing)
{
    CTestApp app;
    app.WriteResource("images/a.png", "x");
    CResourceManager& resources = app.App().GetResourceManager();
    // A texture path asked for as XML gives null and caches not even the texture.
    EXPECT_EQ(resources.GetXML("images/a.png"), nullptr);
    EXPECT_EQ(resources.GetCachedCount(), 0u);
}

TEST(ResourceManager, OggKeepsBytes)
{
    CTestApp app;
    // Five bytes with a zero inside; a size of 5 shows the bytes are kept whole past the zero.
    app.WriteResource("music/a.ogg", std::string("Og\0gS", 5));
    IResource* resource = app.App().GetResourceManager().GetResource("music/a.ogg");
    ASSERT_NE(dynamic_cast<COGGResource*>(resource), nullptr);
    EXPECT_EQ(resource->GetSize(), 5u);
}

TEST(ResourceManager, MissingImage_ShowsPlaceholder)
{
    CTestApp app;
    CConsoleCapture capture;
    auto* texture =
        dynamic_cast<CTextureResource*>(app.App().GetResourceManager().GetResource("images/none.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTexture(), app.App().GetTextureManager().GetPlaceholder());
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetHeight(), 32);
    EXPECT_EQ(texture->GetData(), nullptr);
    EXPECT_TRUE(capture.Contains("No such file - images/none.png"));

    // The static placeholder resource is the global one and holds no references from requests.
    CTextureResource* placeholder = CTextureResource::GetPlaceholder();
    EXPECT_EQ(placeholder, g_PlaceholderTextureResource);
    EXPECT_EQ(placeholder->GetTexture(), app.App().GetTextureManager().GetPlaceholder());
    EXPECT_EQ(placeholder->GetRefCount(), 0);
}

TEST(ResourceManager, ReleaseUnused_KeepsHeldDeletesUnheld)
{
    CTestApp app;
    app.WriteResource("xml/held.xml", "<a/>");
    app.WriteResource("xml/free.xml", "<b/>");
    CResourceManager& resources = app.App().GetResourceManager();
    IResource* held = resources.GetResource("xml/held.xml");
    // free.xml is released at once, so its count is 0 while held.xml stays at 1.
    resources.GetResource("xml/free.xml")->Release();

    // ReleaseUnused deletes only entries at count 0; a later request for free.xml loads it anew
    // with count 1.
    resources.ReleaseUnused();
    EXPECT_TRUE(resources.IsCached("xml/held.xml"));
    EXPECT_FALSE(resources.IsCached("xml/free.xml"));
    EXPECT_EQ(held->GetRefCount(), 1);

    IResource* again = resources.GetResource("xml/free.xml");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetRefCount(), 1);
}

TEST(ResourceManager, ForgetAll_HoldersKeepObjectsLaterRequestsReadAnew)
{
    CTestApp app;
    app.WriteResource("xml/a.xml", "<old/>");
    CResourceManager& resources = app.App().GetResourceManager();
    CXMLResource* old = resources.GetXML("xml/a.xml");
    // ForgetAll empties the cache without touching the objects, so old still reads "old" and can
    // still be released to 0.
    resources.ForgetAll();
    EXPECT_EQ(resources.GetCachedCount(), 0u);

    app.WriteResource("xml/a.xml", "<new/>");
    CXMLResource* fresh = resources.GetXML("xml/a.xml");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->GetDocument().child("new"));
    EXPECT_TRUE(old->GetDocument().child("old"));
    old->Release();
    EXPECT_EQ(old->GetRefCount(), 0);
}

TEST(ResourceManager, Statistics_TextureBySizeSortedWithTotal)
{
    CTestApp app;
    app.WriteResource("xml/big.xml", "<a>" + std::string(3000, 'x') + "</a>");
    CResourceManager& resources = app.App().GetResourceManager();
    resources.GetResource("xml/big.xml");
    {
        // The quiet capture takes the load messages so they stay out of the checked output.
        CConsoleCapture quiet;
        auto* image = static_cast<CTextureResource*>(resources.GetResource("images/wide.png"));
        // A texture counts by its pixels, whatever its file's size.
        image->SetTexture(image->GetTexture(), 256, 128);
        resources.GetResource("images/wide.png");
        resources.GetResource("images/missing.png");
    }

    CConsoleCapture capture;
    resources.DumpStatistics();
    std::vector<std::string> text;
    for (const auto& line : capture.lines)
    {
        text.push_back(line.second);
    }
    // big.xml is 3 + 3000 + 4 = 3007 bytes, 2kb by whole kilobytes; the missing image's 32 x 32
    // placeholder matches 4096 bytes, 4kb; 256 x 128 pixels match 131072 bytes, 128kb, so entries
    // appear smallest first. wide.png was requested twice, so Refs: 2. The total, 138175 bytes, is
    // 0mb in whole megabytes.
    const std::vector<std::string> expected = {
        "Resource: xml/big.xml", "Size: 2kb. Refs: 1",        "Resource: images/missing.png",
        "Size: 4kb. Refs: 1",    "Resource: images/wide.png", "Size: 128kb. Refs: 2",
        std::string(43, '-'),    "Total size: 0mb",
    };
    EXPECT_EQ(text, expected);
    // The total line is cyan and the first line white.
    EXPECT_EQ(capture.lines.back().first, CONSOLE_CYAN);
    EXPECT_EQ(capture.lines.front().first, CONSOLE_WHITE);
}

// Run under the sanitizer build: a loading thread and the main thread share paths while the cache is purged.
TEST(ResourceManager, Threads_RequestReleaseAndPurgeTogether)
{
    CTestApp app;
    const std::vector<std::string> paths = {"xml/t0.xml", "xml/t1.xml", "xml/t2.xml"};
    for (size_t i = 0; i < paths.size(); ++i)
    {
        app.WriteResource(paths[i], "<r n=\"" + std::to_string(i) + "\"/>");
    }
    CResourceManager& resources = app.App().GetResourceManager();

    std::atomic<int> wrong{0};
    // Each worker cycles through the three paths 300 times and releases each resource at once,
    // while the main thread purges 300 times, so an entry can be deleted between one release and
    // the next request.
    auto worker = [&]()
    {
        for (int round = 0; round < 300; ++round)
        {
            const size_t i = static_cast<size_t>(round) % paths.size();
            CXMLResource* resource = resources.GetXML(paths[i]);
            // as_int(-1) makes a missing attribute count as wrong, as does a document from another
            // path.
            if (resource == nullptr ||
                resource->GetDocument().child("r").attribute("n").as_int(-1) != static_cast<int>(i))
            {
                ++wrong;
            }
            if (resource != nullptr)
            {
                resource->Release();
            }
        }
    };
    std::thread a(worker);
    std::thread b(worker);
    for (int round = 0; round < 300; ++round)
    {
        resources.ReleaseUnused();
    }
    a.join();
    b.join();

    // After the workers finish, every count is 0, so a last purge empties the cache.
    EXPECT_EQ(wrong.load(), 0);
    resources.ReleaseUnused();
    EXPECT_EQ(resources.GetCachedCount(), 0u);
}

} // namespace
} // namespace ZEL::test
