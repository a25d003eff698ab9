#include "ui/BaseWidget.h"

#include "AppLog.h"
#include "Application.h"
#include "Color.h"
#include "Log.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "Vector.h"
#include "ui/WidgetFactory.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace ZEL::fulcrum::ui
{

namespace
{

// Files that include each other would recurse until the stack runs out; so would objects nested without
// end in one file.
constexpr std::size_t kMaxFileDepth = 32;
constexpr int kMaxObjectDepth = 256;

// Per thread: the loading thread builds windows while the main thread builds screens.
thread_local std::vector<std::string> t_FilesBeingLoaded;
thread_local int t_ObjectDepth = 0;

float FloatAttribute(pugi::xml_node node, const char* name, float absent)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ReadXmlFloat(attribute.value()) : absent;
}

} // namespace

void CBaseWidget::LoadFromFile(const std::string& path)
{
    if (g_Application == nullptr)
    {
        return;
    }
    if (std::find(t_FilesBeingLoaded.begin(), t_FilesBeingLoaded.end(), path) != t_FilesBeingLoaded.end())
    {
        LogError("Template includes itself - " + path);
        return;
    }
    if (t_FilesBeingLoaded.size() >= kMaxFileDepth)
    {
        LogError("Templates nested deeper than " + std::to_string(kMaxFileDepth) + " - " + path);
        return;
    }

    // Null takes no count (an unregistered extension, or a file that is not XML), so nothing is released.
    CXMLResource* resource = g_Application->GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        const EResourceType type = CResourceManager::GetResourceType(path);
        if (type != RESOURCE_UNREGISTERED)
        {
            LogError("Not an XML file - " + path);
        }
        return;
    }

    t_FilesBeingLoaded.push_back(path);
    // A broken or missing file has an empty document: nothing is built.
    BuildFromXml(resource->GetDocument().document_element(), nullptr);
    t_FilesBeingLoaded.pop_back();
    resource->Release();
}

void CBaseWidget::BuildFromXml(pugi::xml_node node, CBaseWidget* parent)
{
    if (!node)
    {
        return;
    }

    if (parent != nullptr)
    {
        for (pugi::xml_node element = node; element; element = element.next_sibling())
        {
            if (std::strcmp(element.name(), "object") != 0)
            {
                continue;
            }
            const std::string type = element.attribute("type").value();
            if (t_ObjectDepth >= kMaxObjectDepth)
            {
                LogError("Objects nested deeper than " + std::to_string(kMaxObjectDepth) + " - '" + type +
                         "' skipped");
                continue;
            }
            CBaseWidget* child = GetWidgetFactory()->Create(type);
            if (child == nullptr)
            {
                LogError("Unknown widget type '" + type + "'");
                continue;
            }
            // Built before it has a parent, so it is anchored once, by AddChild.
            ++t_ObjectDepth;
            child->BuildFromXml(element, nullptr);
            --t_ObjectDepth;
            parent->AddChild(child);
        }
        return;
    }

    // Anchor placement waits until every attribute is in.
    SetLoading(true);

    // The template's root attributes and children come first; the instance's attributes follow.
    const pugi::xml_attribute templ = node.attribute("template");
    if (templ)
    {
        LoadFromFile(templ.value());
        // The template's own build ended its loading state.
        SetLoading(true);
    }

    if (const pugi::xml_attribute name = node.attribute("name"))
    {
        SetName(name.value());
    }
    if (const pugi::xml_attribute tag = node.attribute("tag"))
    {
        SetTag(ReadXmlInt(tag.value()));
    }

    // These overwrite what a template set, also when absent.
    const Vector position(FloatAttribute(node, "x", 0.0f), FloatAttribute(node, "y", 0.0f),
                          FloatAttribute(node, "z", 0.0f));
    const float width = FloatAttribute(node, "width", 0.0f);
    const float height = FloatAttribute(node, "height", 0.0f);
    const int layer = ReadXmlInt(node.attribute("layer").value());
    const float angle = FloatAttribute(node, "angle", 0.0f);
    Vector scale(1.0f, 1.0f, 1.0f);
    if (const pugi::xml_attribute one = node.attribute("scale"))
    {
        const float value = ReadXmlFloat(one.value());
        scale = Vector(value, value, value);
    }
    else
    {
        scale = Vector(FloatAttribute(node, "sx", 1.0f), FloatAttribute(node, "sy", 1.0f),
                       FloatAttribute(node, "sz", 1.0f));
    }

    if (const pugi::xml_attribute color = node.attribute("color"))
    {
        SetColor(Color(std::string(color.value())), true);
    }

    // A blend name that is not known still tells the widget.
    if (const pugi::xml_attribute blend = node.attribute("blend"))
    {
        SetBlendMode(ReadXmlBlend(blend.value(), GetBlendMode()));
        OnBlendChanged();
    }
    if (const pugi::xml_attribute hide = node.attribute("hide"))
    {
        SetVisible(!ReadXmlBool(hide.value()));
    }

    SetPosition(position);
    SetSizeF(width, height, 0.0f);
    SetScale(scale);
    SetRotation(angle);
    SetLayer(layer);

    if (const pugi::xml_attribute scale9 = node.attribute("scale9"))
    {
        SetScale9(ReadXmlBool(scale9.value()));
    }

    SetHotSpot(ReadXmlHotSpot(node.attribute("hot_spot").value()), Vector());
    SetAnchor(ReadXmlHotSpot(node.attribute("anchor").value()));

    SetLoading(false);
    UpdateTransform();

    // The class may size itself here; its children are anchored against that size.
    ReadXmlAttributes(node);

    // After the class attributes, so the file overrides a class's defaults.
    if (const pugi::xml_attribute disable = node.attribute("disable"))
    {
        SetDisabled(ReadXmlBool(disable.value()));
    }
    if (const pugi::xml_attribute touch = node.attribute("touch"))
    {
        SetCatchTouch(ReadXmlBool(touch.value()));
    }
    if (const pugi::xml_attribute updatable = node.attribute("updatable"))
    {
        SetUpdatable(ReadXmlBool(updatable.value()));
    }
    if (const pugi::xml_attribute cascade = node.attribute("cascade_opacity"))
    {
        SetCascadeOpacity(ReadXmlBool(cascade.value()));
    }
    SetDebug(ReadXmlBool(node.attribute("debug").value()));

    BuildFromXml(node.first_child(), this);

    OnXmlLoaded();

    // Equal layers keep document order. During a walk the new children are still waiting and are sorted
    // in when attached, and layer changes were deferred by SetLayer.
    if (GetChildOrder() == CO_BY_LAYER && !IsWalking())
    {
        SortChildren(nullptr);
    }

    UpdateTransform();
}

} // namespace ZEL::fulcrum::ui
