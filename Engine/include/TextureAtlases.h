#pragma once

#include <map>
#include <string>

#include <pugixml.hpp>

namespace ZEL
{

// One image of an atlas: where it lies in the shared texture and how it sat in its box before trimming.
struct SAtlasImage
{
    // The atlas folder, "/" and the texture's file name.
    std::string texturePath;
    // The description file's name without its extension.
    std::string atlasName;
    // Widened by half a texel on each side.
    float u1 = 0.0f;
    float v1 = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
    // The stored (trimmed) image.
    float width = 0.0f;
    float height = 0.0f;
    // The full box before trimming.
    float bwidth = 0.0f;
    float bheight = 0.0f;
    // Only the legacy form has these.
    float cw = 0.0f;
    float ch = 0.0f;
    // Offset of the trimmed image inside its box.
    float ox = 0.0f;
    float oy = 0.0f;
};

// Image ids to atlas rectangles, filled once from every description in the atlas folder at engine load and
// read-only afterwards. A later description replaces an id an earlier one defined.
class CTextureAtlases
{
public:
    // Every listed name ending in exactly ".xml", in the listing's (sorted) order.
    void LoadAll(const std::string& folder);
    // The packer form when the document has a "ZELTexturePacker" element, else the legacy form.
    void LoadAtlas(const std::string& folder, const std::string& path, const std::string& name);
    void LoadLegacyAtlas(const pugi::xml_document& document, const std::string& folder,
                         const std::string& name);
    void LoadPackerAtlas(const pugi::xml_document& document, const std::string& folder,
                         const std::string& name);

    // Null when no atlas holds the id.
    const SAtlasImage* Find(const std::string& id) const;
    const std::map<std::string, SAtlasImage>& GetImages() const { return m_Images; }

private:
    std::map<std::string, SAtlasImage> m_Images;
};

} // namespace ZEL
