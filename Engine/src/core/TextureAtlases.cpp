/*
 * Loads texture atlas descriptions from the XML files of a folder into one map from image id to an
 * SAtlasImage record, which Find looks up. LoadAll picks out each .xml file, and LoadAtlas fetches
 * it through the resource manager and hands it to one of two readers. The packer form's root holds
 * several texture elements, each with its own image list. In the legacy form, each image under the
 * root element names its own texture. Both readers pass every image through ReadImage, which
 * widens its UV rectangle by half a texel of its texture. An image from a later file or texture
 * replaces an earlier one with the same id.
 */
#include "TextureAtlases.h"

#include "Application.h"
#include "FileSystem.h"
#include "Log.h"
#include "ResourceManager.h"
#include "StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ZEL
{
namespace
{

float ReadFloat(const pugi::xml_node& node, const char* name)
{
    return ParseFloatC(node.attribute(name).as_string());
}

// A side of less than one texel (0 above all) would widen by an infinite or absurd amount.
bool IsTextureSide(float side)
{
    return side >= 1.0f;
}

float HalfTexel(float side)
{
    // Half a texel in UV units: a 256-texel side gives 0.5 / 256 = 0.001953125. A side that fails
    // IsTextureSide gives 0, which leaves the coordinates as read.
    return IsTextureSide(side) ? 0.5f / side : 0.0f;
}

void CheckTextureSize(float width, float height, const std::string& texture)
{
    // This only logs; loading goes on, and the images of this texture stay unwidened.
    if (!IsTextureSide(width) || !IsTextureSide(height))
    {
        g_Application->GetLog().Error(
            "Atlas texture without a width or height, its images are not widened - " + texture);
    }
}

// The fields both forms share; the texture and the cw and ch fields differ.
SAtlasImage ReadImage(const pugi::xml_node& image, float halfU, float halfV, const std::string& texturePath,
                      const std::string& name)
{
    SAtlasImage result;
    result.texturePath = texturePath;
    result.atlasName = name;
    // The rectangle grows outward on every side: u1 and v1 move down and u2 and v2 move up, each
    // by half a texel.
    result.u1 = ReadFloat(image, "u1") - halfU;
    result.v1 = ReadFloat(image, "v1") - halfV;
    result.u2 = ReadFloat(image, "u2") + halfU;
    result.v2 = ReadFloat(image, "v2") + halfV;
    result.width = ReadFloat(image, "width");
    result.height = ReadFloat(image, "height");
    result.bwidth = ReadFloat(image, "bwidth");
    result.bheight = ReadFloat(image, "bheight");
    result.ox = ReadFloat(image, "ox");
    result.oy = ReadFloat(image, "oy");
    return result;
}

} // namespace

void CTextureAtlases::LoadAll(const std::string& folder)
{
    for (const std::string& file : g_Application->GetFileSystem().ListDirectory(folder))
    {
        // A name without a dot has no extension at all, even when it reads "xml".
        if (file.find('.') != std::string::npos && GetExtension(file) == "xml")
        {
            // The atlas name is the file name without its extension, so a file sprites.xml loads
            // as sprites.
            LoadAtlas(folder, folder + "/" + file, RemoveExtension(file));
        }
    }
}

void CTextureAtlases::LoadAtlas(const std::string& folder, const std::string& path, const std::string& name)
{
    CXMLResource* resource = g_Application->GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        return;
    }
    const pugi::xml_document& document = resource->GetDocument();
    // A ZELTexturePacker element directly under the document marks the packer form; any other
    // document is read as the legacy form.
    if (document.child("ZELTexturePacker"))
    {
        LoadPackerAtlas(document, folder, name);
    }
    else
    {
        LoadLegacyAtlas(document, folder, name);
    }
    // Released only after the reader is done, because both readers read straight from the
    // resource's document.
    resource->Release();
}

void CTextureAtlases::LoadLegacyAtlas(const pugi::xml_document& document, const std::string& folder,
                                      const std::string& name)
{
    const pugi::xml_node root = document.document_element();
    if (!root)
    {
        return;
    }
    const float width = ReadFloat(root, "width");
    const float height = ReadFloat(root, "height");
    // The size belongs to the root element, so size problems are reported under the atlas file's
    // own path.
    CheckTextureSize(width, height, folder + "/" + name + ".xml");
    const float halfU = HalfTexel(width);
    const float halfV = HalfTexel(height);
    for (const pugi::xml_node& image : root.children("image"))
    {
        SAtlasImage record =
            ReadImage(image, halfU, halfV, folder + "/" + image.attribute("atlas").as_string(), name);
        record.cw = ReadFloat(image, "cw");
        record.ch = ReadFloat(image, "ch");
        // operator[] means a repeated id overwrites the earlier record.
        m_Images[image.attribute("id").as_string()] = std::move(record);
    }
}

void CTextureAtlases::LoadPackerAtlas(const pugi::xml_document& document, const std::string& folder,
                                      const std::string& name)
{
    for (const pugi::xml_node& texture : document.child("ZELTexturePacker").children("texture"))
    {
        const float width = ReadFloat(texture, "width");
        const float height = ReadFloat(texture, "height");
        // A texture's id is its file name within the folder.
        const std::string texturePath = folder + "/" + texture.attribute("id").as_string();
        CheckTextureSize(width, height, texturePath);
        const float halfU = HalfTexel(width);
        const float halfV = HalfTexel(height);
        for (const pugi::xml_node& image : texture.child("images").children("image"))
        {
            m_Images[image.attribute("id").as_string()] = ReadImage(image, halfU, halfV, texturePath, name);
        }
    }
}

const SAtlasImage* CTextureAtlases::Find(const std::string& id) const
{
    const auto found = m_Images.find(id);
    // A null result means no atlas loaded so far has that id.
    return found != m_Images.end() ? &found->second : nullptr;
}

} // namespace ZEL
