// The atlases of the committed Resources/ tree parse with their textures and hold every image the screens
// name.
#include "ResourceTree.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "ImageDecoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace resource_check;

// Checks one image record against its texture: normalised, non-empty, and as wide as its UVs say.
void ExpectImageFits(const pugi::xml_node& image, float textureWidth, float textureHeight,
                     const std::string& where)
{
    // Every attribute is read with pugixml's defaults, so a missing id reads as an empty string
    // and a missing number as 0.0f; both then fail the checks below instead of being skipped.
    const std::string id = image.attribute("id").as_string();
    const float width = image.attribute("width").as_float();
    const float height = image.attribute("height").as_float();
    const float u1 = image.attribute("u1").as_float();
    const float u2 = image.attribute("u2").as_float();
    const float v1 = image.attribute("v1").as_float();
    const float v2 = image.attribute("v2").as_float();
    EXPECT_FALSE(id.empty()) << where << ": an image without an id";
    EXPECT_GT(width, 0.0f) << where << ": " << id;
    EXPECT_GT(height, 0.0f) << where << ": " << id;
    // Each UV range must be non-empty and lie inside 0 to 1, so u1 equal to u2 fails: the image
    // would cover no texels.
    EXPECT_TRUE(0.0f <= u1 && u1 < u2 && u2 <= 1.0f) << where << ": " << id << " u " << u1 << ".." << u2;
    EXPECT_TRUE(0.0f <= v1 && v1 < v2 && v2 <= 1.0f) << where << ": " << id << " v " << v1 << ".." << v2;
    // The UV span times the texture size must give the image's pixel size within 0.01: on a
    // 1024-wide texture, u1 0.25 and u2 0.5 span 256, so width must be 256.
    EXPECT_NEAR((u2 - u1) * textureWidth, width, 0.01f) << where << ": " << id;
    EXPECT_NEAR((v2 - v1) * textureHeight, height, 0.01f) << where << ": " << id;
    // The trimmed image lies inside its box.
    EXPECT_LE(image.attribute("ox").as_float() + width, image.attribute("bwidth").as_float())
        << where << ": " << id;
    // Example: oy 4 with height 60 needs a bheight of at least 64; a trimmed image that sticks out
    // of its untrimmed box fails.
    EXPECT_LE(image.attribute("oy").as_float() + height, image.attribute("bheight").as_float())
        << where << ": " << id;
}

// Checks the texture file an atlas description names under atlases/ against the size the
// description gives it; where only labels the failure messages.
void ExpectAtlasTexture(const std::string& file, float width, float height, const std::string& where)
{
    // Zero sizes are divisors in the half-texel widening.
    EXPECT_GT(width, 0.0f) << where << ": " << file;
    EXPECT_GT(height, 0.0f) << where << ": " << file;
    // Existence and extension are checked for every texture, but only a png texture is opened for
    // its header size; other formats pass on existence alone.
    ExpectShipped("atlases/" + file, where);
    if (ExtensionOf(file) == "png")
    {
        const std::pair<uint32_t, uint32_t> size = PngSize(RESOURCES / "atlases" / file);
        // The declared float size is truncated before the comparison, so 512.0 and 512.9 both
        // expect a 512-pixel texture.
        EXPECT_EQ(size.first, static_cast<uint32_t>(width)) << where << ": " << file;
        EXPECT_EQ(size.second, static_cast<uint32_t>(height)) << where << ": " << file;
    }
}

// Descriptions come in two forms: a ZELTexturePacker root whose texture elements each carry their
// own size and images, or a plain root whose size every image shares and whose images name their
// texture in an atlas attribute.
TEST(ResourceCheck, EveryAtlasParsesWithItsTextureAndUniqueIds)
{
    const std::vector<std::string> descriptions = AtlasDescriptions();
    // GTEST_SKIP returns from the test, so an empty atlases folder is reported as skipped, not as
    // a failure.
    if (descriptions.empty())
    {
        GTEST_SKIP() << "no atlas description in Resources/atlases/ yet";
    }
    // A repeated id silently replaces the earlier one, so whichever loads last would win.
    std::map<std::string, std::string> owners;
    // Ids are claimed across all descriptions, so a duplicate is caught even when the two copies
    // live in different files; the description met first in the list keeps ownership and is named
    // first in the message.
    auto claim = [&owners](const std::string& id, const std::string& description)
    {
        const auto [it, inserted] = owners.emplace(id, description);
        EXPECT_TRUE(inserted) << id << " is in " << it->second << " and " << description;
    };
    for (const std::string& description : descriptions)
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file((RESOURCES / description).c_str());
        // ASSERT ends the whole test at the first description that does not parse, leaving later
        // descriptions unchecked.
        ASSERT_TRUE(parsed) << description << ": " << parsed.description();
        const pugi::xml_node packer = doc.child("ZELTexturePacker");
        int images = 0;
        if (packer)
        {
            for (pugi::xml_node texture : packer.children("texture"))
            {
                const float width = texture.attribute("width").as_float();
                const float height = texture.attribute("height").as_float();
                ExpectAtlasTexture(texture.attribute("id").as_string(), width, height, description);
                for (pugi::xml_node image : texture.child("images").children("image"))
                {
                    ExpectImageFits(image, width, height, description);
                    claim(image.attribute("id").as_string(), description);
                    ++images;
                }
            }
        }
        else
        {
            const pugi::xml_node root = doc.document_element();
            const float width = root.attribute("width").as_float();
            const float height = root.attribute("height").as_float();
            for (pugi::xml_node image : root.children("image"))
            {
                // In the plain form the texture check runs once per image, so a bad texture shared
                // by several images is reported once for each of them.
                ExpectAtlasTexture(image.attribute("atlas").as_string(), width, height, description);
                ExpectImageFits(image, width, height, description);
                claim(image.attribute("id").as_string(), description);
                ++images;
            }
        }
        // A root that holds neither texture nor image children ends here with zero images and
        // fails.
        EXPECT_GT(images, 0) << description << " holds no image";
    }
}

// The files a widget type loads from the path or folder in one attribute.
struct SImageAttribute
{
    // Compared with the object's type attribute; an entry applies only to objects of exactly this
    // type.
    const char* type;
    // The attribute holding the path or folder; one widget type may appear with several
    // attributes, as slider does three times.
    const char* attribute;
    // Empty: the value is the image path; else the files read from the folder it names.
    std::vector<std::string> stateFiles;
};

// The state pictures a button loads from its folder; the slider's knob attribute reuses this list.
const std::vector<std::string> BUTTON_FILES = {"normal.png", "over.png", "clicked.png"};

const std::vector<std::string> CHECKBOX_FILES = {"normal.png", "over.png", "clicked.png", "clicked_over.png"};

// One object can match several entries: a slider is checked for its base, its fill and its knob
// folder separately.
const SImageAttribute IMAGE_ATTRIBUTES[] = {
    {"image", "texture", {}},
    {"button", "texture", BUTTON_FILES},
    {"checkbox", "texture", CHECKBOX_FILES},
    {"slider", "base", {}},
    {"slider", "fill", {}},
    {"slider", "button", BUTTON_FILES},
};

TEST(ResourceCheck, EveryImageAScreenNamesIsInAnAtlasOrAFile)
{
    const std::vector<std::string> screens = Screens();
    if (screens.empty())
    {
        GTEST_SKIP() << "no screen in Resources/xml/screens/ yet";
    }
    // Atlas ids are gathered once and reused for every path of every screen below.
    const std::set<std::string> atlasIds = AtlasIds();
    // Each distinct locale of any configuration is tried, since a path holding %LOCALE% must
    // resolve in every locale some edition runs in.
    std::set<std::string> locales;
    for (const std::string& config : Configurations())
    {
        locales.insert(ConfigString(config, "locale"));
    }
    // One path map per edition; each path is checked through every map, so it must resolve in
    // every edition.
    std::vector<std::map<std::string, std::string>> maps;
    for (const std::string& edition : Editions())
    {
        maps.push_back(PathMap(edition));
    }
    // Resolution order: replace %LOCALE%, map the result through one edition's path map, keep it
    // unchanged when the map has no entry, then accept an atlas id or a regular file under
    // Resources.
    auto expectResolves = [&](const std::string& path, const std::string& where)
    {
        for (const std::string& locale : locales)
        {
            std::string localised = path;
            const size_t marker = localised.find("%LOCALE%");
            if (marker != std::string::npos)
            {
                // Only the first %LOCALE% is replaced, and 8 is the marker's length:
                // images/%LOCALE%/logo.png with locale ru becomes images/ru/logo.png.
                localised.replace(marker, 8, locale);
            }
            for (const std::map<std::string, std::string>& map : maps)
            {
                const auto mapped = map.find(localised);
                const std::string real = mapped == map.end() ? localised : mapped->second;
                // The extension is checked on the real path after mapping, the name the file is
                // finally loaded by.
                EXPECT_TRUE(HasRegisteredExtension(real)) << where << ": " << real;
                EXPECT_TRUE(atlasIds.count(real) == 1 || fs::is_regular_file(RESOURCES / real))
                    << where << ": " << real << " is neither an atlas image nor a file";
            }
        }
    };
    for (const std::string& screen : screens)
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load_file((RESOURCES / screen).c_str());
        ASSERT_TRUE(parsed) << screen << ": " << parsed.description();
        std::vector<pugi::xml_node> objects;
        // Objects are gathered under every top-level node of the document, not only under the root
        // element.
        for (pugi::xml_node top : doc.children())
        {
            CollectObjects(top, objects);
        }
        for (const pugi::xml_node& object : objects)
        {
            const std::string type = object.attribute("type").as_string();
            for (const SImageAttribute& image : IMAGE_ATTRIBUTES)
            {
                const pugi::xml_attribute value = object.attribute(image.attribute);
                // Objects of other types, absent attributes and empty values are skipped, so a
                // widget of a listed type without a picture is no error.
                if (type != image.type || !value || std::string(value.as_string()).empty())
                {
                    continue;
                }
                // An object without a tag attribute is labelled -1 in the message.
                const std::string where = screen + " " + type + " " +
                                          object.attribute("tag").as_string("-1") + " " + image.attribute;
                if (image.stateFiles.empty())
                {
                    expectResolves(value.as_string(), where);
                    continue;
                }
                std::string folder = value.as_string();
                // Empty values were skipped above, so back() has a character to read; the slash
                // makes buttons/ok and buttons/ok/ both resolve to buttons/ok/normal.png.
                if (folder.back() != '/')
                {
                    folder += '/';
                }
                for (const std::string& file : image.stateFiles)
                {
                    expectResolves(folder + file, where);
                }
            }
        }
    }
}

} // namespace
