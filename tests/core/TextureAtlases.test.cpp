/*
 * Checks that the atlas reader loads both description forms from a folder into one table of images
 * keyed by id, and what it stores for each image. Each test writes XML files through the test
 * application, loads the folder with LoadAll and looks up ids with Find. Texture coordinates are
 * widened by half a texel on each side, one axis at a time. An axis of zero size keeps its
 * coordinates and logs an error. Files load in listing order and later ids replace earlier ones;
 * unreadable files add nothing yet give back their hold on the resource.
 */
#include "TextureAtlases.h"

#include "ResourceManager.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEL::test
{
namespace
{

// Builds a document in the packer form, with one texture named ui.png whose size attributes and
// image elements the caller passes in.
std::string PackerAtlas(const std::string& textureAttributes, const std::string& images)
{
    return "<ZELTexturePacker><texture id=\"ui.png\" " + textureAttributes + "><images>" + images +
           "</images></texture></ZELTexturePacker>";
}

TEST(TextureAtlases, PackerForm_WidenedByHalfATexel)
{
    CTestApp app;
    app.WriteResource(
        "atlases/ui.xml",
        PackerAtlas("width=\"256\" height=\"128\"",
                    "<image id=\"images/button.png\" x=\"5\" y=\"6\" width=\"120\" height=\"30\" "
                    "u1=\"0\" u2=\"0.5\" v1=\"0.25\" v2=\"0.5\" ox=\"2\" oy=\"3\" bwidth=\"124\" "
                    "bheight=\"36\" cw=\"9\" ch=\"9\"/>"));
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    const SAtlasImage* image = atlases.Find("images/button.png");
    ASSERT_NE(image, nullptr);
    // The texture path joins the folder to the texture id, and the atlas name is the description
    // file's name without its extension.
    EXPECT_EQ(image->texturePath, "atlases/ui.png");
    EXPECT_EQ(image->atlasName, "ui");
    // Half a texel on the 256-wide texture is 0.5 / 256 = 0.001953125, taken off u1 and added to
    // u2. The 128-high texture gives 0.5 / 128 = 0.00390625 for v.
    EXPECT_EQ(image->u1, -0.001953125f);
    EXPECT_EQ(image->u2, 0.501953125f);
    EXPECT_EQ(image->v1, 0.25f - 0.00390625f);
    EXPECT_EQ(image->v2, 0.5f + 0.00390625f);
    EXPECT_EQ(image->width, 120.0f);
    EXPECT_EQ(image->height, 30.0f);
    EXPECT_EQ(image->ox, 2.0f);
    EXPECT_EQ(image->oy, 3.0f);
    EXPECT_EQ(image->bwidth, 124.0f);
    EXPECT_EQ(image->bheight, 36.0f);
    // Only the legacy form knows these.
    EXPECT_EQ(image->cw, 0.0f);
    EXPECT_EQ(image->ch, 0.0f);
    EXPECT_EQ(atlases.Find("images/other.png"), nullptr);
}

TEST(TextureAtlases, LegacyForm_TextureFromEachImage)
{
    CTestApp app;
    app.WriteResource(
        "atlases/tiles.xml",
        "<atlas width=\"512\" height=\"256\">"
        "<image id=\"a\" atlas=\"tiles0.png\" width=\"64\" u1=\"0.5\" u2=\"1\" v1=\"0\" v2=\"0.25\" "
        "cw=\"3.5\" ch=\"4\" ox=\"1\" bwidth=\"66\"/>"
        "<image id=\"b\" atlas=\"tiles1.png\"/>"
        "</atlas>");
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    const SAtlasImage* a = atlases.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->texturePath, "atlases/tiles0.png");
    EXPECT_EQ(a->atlasName, "tiles");
    // Here the 512 by 256 texture gives 0.5 / 512 = 0.0009765625 for u and 0.5 / 256 = 0.001953125
    // for v.
    EXPECT_EQ(a->u1, 0.5f - 0.0009765625f);
    EXPECT_EQ(a->u2, 1.0f + 0.0009765625f);
    EXPECT_EQ(a->v1, -0.001953125f);
    EXPECT_EQ(a->width, 64.0f);
    EXPECT_EQ(a->cw, 3.5f);
    EXPECT_EQ(a->ch, 4.0f);
    EXPECT_EQ(a->ox, 1.0f);
    EXPECT_EQ(a->bwidth, 66.0f);
    // Missing numbers are 0.
    const SAtlasImage* b = atlases.Find("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->texturePath, "atlases/tiles1.png");
    EXPECT_EQ(b->height, 0.0f);
    // The widening still applies to a u1 that defaulted to 0, giving -0.0009765625.
    EXPECT_EQ(b->u1, -0.0009765625f);
}

TEST(TextureAtlases, SameIdInTwoFiles_LaterFileWins)
{
    CTestApp app;
    // Written in the opposite order to the listing's.
    app.WriteResource("atlases/b.xml",
                      "<atlas width=\"2\" height=\"2\"><image id=\"x\" atlas=\"b.png\"/></atlas>");
    app.WriteResource("atlases/a.xml",
                      PackerAtlas("width=\"2\" height=\"2\"", "<image id=\"x\"/><image id=\"only_a\"/>"));
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    // If files loaded in the order they were written, a.xml would load last and its x would win.
    // Instead b.xml's x replaces a's, while a's other image stays.
    ASSERT_NE(atlases.Find("x"), nullptr);
    EXPECT_EQ(atlases.Find("x")->atlasName, "b");
    EXPECT_EQ(atlases.Find("x")->texturePath, "atlases/b.png");
    EXPECT_NE(atlases.Find("only_a"), nullptr);
}

TEST(TextureAtlases, OnlyExactXmlExtension_Loaded)
{
    CTestApp app;
    const std::string atlas = "<atlas width=\"2\" height=\"2\"><image id=\"x\"/></atlas>";
    // Upper-case and mixed-case extensions, a name that is only "xml", and an extra extension
    // after .xml are all skipped.
    for (const char* name : {"atlases/upper.XML", "atlases/mixed.Xml", "atlases/xml", "atlases/old.xml.bak"})
    {
        app.WriteResource(name, atlas);
    }
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    EXPECT_TRUE(atlases.GetImages().empty());

    app.WriteResource("atlases/two.dots.xml", atlas);
    // The same object loads the folder again and now finds the new file. Its atlas name drops only
    // the last extension.
    atlases.LoadAll("atlases");
    ASSERT_NE(atlases.Find("x"), nullptr);
    EXPECT_EQ(atlases.Find("x")->atlasName, "two.dots");
}

TEST(TextureAtlases, ZeroTextureSize_ErrorAndNoWidening)
{
    CTestApp app;
    app.WriteResource("atlases/flat.xml", PackerAtlas("width=\"0\" height=\"256\"",
                                                      "<image id=\"x\" u1=\"0\" u2=\"0.5\" v1=\"0\"/>"));
    app.WriteResource("atlases/legacy.xml", "<atlas width=\"64\"><image id=\"y\" v2=\"1\"/></atlas>");
    CConsoleCapture capture;
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    const SAtlasImage* x = atlases.Find("x");
    ASSERT_NE(x, nullptr);
    // With width 0 the u coordinates stay as written, while v is still widened by 0.5 / 256. The
    // error names the texture, not the description file.
    EXPECT_EQ(x->u1, 0.0f);
    EXPECT_EQ(x->u2, 0.5f);
    EXPECT_EQ(x->v1, -0.001953125f);
    EXPECT_TRUE(
        capture.Contains("ERROR: Atlas texture without a width or height, its images are not widened - "
                         "atlases/ui.png"));
    const SAtlasImage* y = atlases.Find("y");
    ASSERT_NE(y, nullptr);
    // The legacy file has no height, so v2 stays 1, while u is widened by 0.5 / 64 = 0.0078125.
    EXPECT_EQ(y->v2, 1.0f);
    EXPECT_EQ(y->u1, -0.0078125f);
    EXPECT_TRUE(capture.Contains("atlases/legacy.xml"));
}

TEST(TextureAtlases, BrokenOrMissingDescription_AddsNothingAndIsReleased)
{
    CTestApp app;
    app.WriteResource("atlases/broken.xml", "<atlas width=\"2\"><image id=\"x\"></atlas>");
    CConsoleCapture capture;
    CTextureAtlases atlases;
    atlases.LoadAll("atlases");
    // A broken description, a file that does not exist and a folder that does not exist each add
    // nothing to the table.
    atlases.LoadAtlas("atlases", "atlases/missing.xml", "missing");
    atlases.LoadAll("no_such_folder");
    EXPECT_TRUE(atlases.GetImages().empty());

    CResourceManager& resources = app.App().GetResourceManager();
    for (const char* path : {"atlases/broken.xml", "atlases/missing.xml"})
    {
        // Both files stay in the resource cache even though neither could be read.
        ASSERT_TRUE(resources.IsCached(path)) << path;
        // Asked for once more: a count of 1 means the atlas reader gave its hold back.
        EXPECT_EQ(resources.GetResource(path)->GetRefCount(), 1) << path;
    }
}

} // namespace
} // namespace ZEL::test
