/*
 * Tests building widget trees from XML: every attribute read into a root and its children, how
 * scale, angle, hide and blend values are parsed, the order of the build hooks, anchoring of
 * children, templates and what their instances overwrite, unknown widget types, template cycles
 * and depth limits, and files that give no document. CProbeWidget is registered in the widget
 * factory under "probe" once for the whole suite, and logs every hook the builder calls together
 * with what it sees at that moment. Build feeds an in-memory string to BuildFromXml, while
 * InstallScreens copies the test screens from the source tree into the test app's resource
 * directory so that LoadFromFile can find them. RemainingCount reads a cached resource's reference
 * count, checking that building released every file it opened.
 */
#include "ui/BaseWidget.h"

#include "Color.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "TestApp.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ZEL::fulcrum::ui
{
namespace
{

using test::CConsoleCapture;
using test::CTestApp;

// Records the hooks the builder calls, and what it sees when the class reads its own attributes.
class CProbeWidget : public CBaseWidget
{
public:
    // Each hook appends its own name, so a test compares the whole sequence to check call order
    // and how many times each one ran.
    void OnBlendChanged() override { calls.push_back("blend"); }
    void OnScaleChanged() override { calls.push_back("scale"); }
    void OnRotationChanged() override { calls.push_back("rotation"); }
    void OnHotSpotChanged() override { calls.push_back("hot_spot"); }
    void OnDisabledChanged() override { calls.push_back("disabled"); }
    void ReadXmlAttributes(pugi::xml_node node) override
    {
        calls.push_back("attributes");
        // Captured here so a test can check whether the builder still counts as loading when the
        // class reads its attributes.
        loadingInAttributes = IsLoading();
        childrenInAttributes = GetChildren().size();
        // A class that switches touch on and sizes itself, as the interactive classes and images do.
        SetCatchTouch(true);
        // With class_size the widget makes itself 300 by 200, whatever width and height the file
        // gives.
        if (node.attribute("class_size"))
        {
            SetSizeF(300.0f, 200.0f, 0.0f);
        }
    }
    void OnXmlLoaded() override
    {
        calls.push_back("loaded");
        childrenInLoaded = GetChildren().size();
        // Records whether the widget had a parent yet and where it was placed when the builder
        // finished it.
        parentInLoaded = GetParent();
        placedInLoaded = GetTransform().position;
    }

    std::vector<std::string> calls;
    // These starting values are never what a run of the hooks records, so a test can tell whether
    // each hook ran and overwrote them.
    bool loadingInAttributes = true;
    std::size_t childrenInAttributes = 99;
    std::size_t childrenInLoaded = 99;
    CBaseWidget* parentInLoaded = this;
    Vector placedInLoaded;
};

class XmlBuildTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Registered once per suite, so every test can build "probe" objects from XML.
        GetWidgetFactory()->Register("probe", []() -> CBaseWidget* { return CreateWidget<CProbeWidget>(); });
    }

    ~XmlBuildTest() override
    {
        // Only roots are destroyed; their built children are not listed separately here.
        for (CBaseWidget* root : m_Roots)
        {
            root->Destroy();
        }
        // Runs inside the destructor body, while m_App, a member destroyed only after it, still
        // exists.
        GetWidgetRegistry()->DeletePending();
    }

    template <class T = CBaseWidget> T* NewRoot()
    {
        T* root = CreateWidget<T>();
        m_Roots.push_back(root);
        return root;
    }

    // In-memory screen built into the widget, as LoadFromFile does with a file's first element.
    static void Build(CBaseWidget* widget, const std::string& xml)
    {
        pugi::xml_document document;
        // A parse failure ends only this helper, as an ASSERT in a void function returns from that
        // function; the calling test still goes on.
        ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
        widget->BuildFromXml(document.document_element(), nullptr);
    }

    // The test screens: top-level files under "xml/screens/", templates under "xml/templates/".
    void InstallScreens() const
    {
        namespace fs = std::filesystem;
        // Top-level .xml files from the test sources become screens; every entry of the templates
        // subfolder becomes a template.
        const fs::path source = fs::path(ZEL_SOURCE_DIR) / "tests" / "ui" / "screens";
        const fs::path screens = m_App.ResourceDir() / "xml" / "screens";
        const fs::path templates = m_App.ResourceDir() / "xml" / "templates";
        fs::create_directories(screens);
        fs::create_directories(templates);
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
        {
            // The templates subfolder shows up in this listing too, but it is not a regular file
            // and so is skipped.
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
            {
                fs::copy_file(entry.path(), screens / entry.path().filename());
            }
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(source / "templates"))
        {
            fs::copy_file(entry.path(), templates / entry.path().filename());
        }
    }

    static std::vector<std::string> ChildNames(const CBaseWidget* widget)
    {
        std::vector<std::string> names;
        for (const CBaseWidget* child : widget->GetChildren())
        {
            names.push_back(child->GetName());
        }
        return names;
    }

    // The count left on a cached resource by everything before: it is read through one more request.
    int RemainingCount(const std::string& path) const
    {
        CResourceManager& resources = g_Application->GetResourceManager();
        // This request itself adds a reference, which is why one is subtracted and the reference
        // then released; a null result gives -1.
        IResource* resource = resources.GetResource(path);
        if (resource == nullptr)
        {
            return -1;
        }
        // For example, a reference count of 1 here means only this request holds the file, so the
        // function returns 0.
        const int count = resource->GetRefCount() - 1;
        resource->Release();
        return count;
    }

    CTestApp m_App;
    std::vector<CBaseWidget*> m_Roots;
};

TEST_F(XmlBuildTest, EveryAttribute_ReadIntoRootAndChildren)
{
    InstallScreens();
    CBaseWidget* root = NewRoot();
    root->LoadFromFile("xml/screens/common.xml");

    EXPECT_EQ(root->GetName(), "common");
    EXPECT_EQ(root->GetTag(), 42);
    EXPECT_EQ(root->GetPosition(), Vector(12.5f, -7.0f, 3.0f));
    EXPECT_EQ(root->GetSize(), Vector(200.0f, 100.0f, 0.0f));
    EXPECT_EQ(root->GetLayer(), 4);
    EXPECT_FLOAT_EQ(root->GetRotation(), 270.0f);
    EXPECT_EQ(root->GetScale(), Vector(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(root->GetOwnColor(), Color(0x80, 0xFF, 0x80, 0x00));
    EXPECT_EQ(root->GetBlendMode(), BLEND_ADD);
    EXPECT_FALSE(root->IsVisible());
    EXPECT_TRUE(root->IsScale9());
    EXPECT_EQ(root->GetHotSpot(), HS_UL);
    EXPECT_EQ(root->GetAnchor(), HS_DR);
    EXPECT_TRUE(root->IsDisabled());
    EXPECT_TRUE(root->IsCatchTouch());
    EXPECT_FALSE(root->IsUpdatable());
    EXPECT_FALSE(root->IsCascadeOpacity());
    EXPECT_TRUE(root->IsDebug());
    EXPECT_FALSE(root->IsLoading());

    // Sorted by layer; equal layers keep document order; the "note" element and its object are ignored.
    ASSERT_EQ(ChildNames(root), (std::vector<std::string>{"picture", "last", "scaled"}));
    EXPECT_EQ(root->GetChildByName("hidden", true), nullptr);
    for (std::size_t i = 0; i < root->GetChildren().size(); ++i)
    {
        // Each child's order index equals its position after sorting.
        EXPECT_EQ(root->GetChildren()[i]->GetOrderIndex(), static_cast<int>(i));
    }

    const CBaseWidget* scaled = root->GetChildByName("scaled", false);
    EXPECT_EQ(scaled->GetTag(), -3);
    EXPECT_EQ(scaled->GetScale(), Vector(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(scaled->GetBlendMode(), BLEND_MOD);
    EXPECT_TRUE(scaled->IsVisible());
    // The parent stopped cascading opacity before its children were made, so the child keeps alpha 64.
    EXPECT_EQ(scaled->GetColor(), Color(64, 255, 0, 128));
    // Anchored at the upper-left corner of a parent whose pivot is that corner.
    EXPECT_FLOAT_EQ(scaled->GetTransform().position.x, 10.0f);
    EXPECT_FLOAT_EQ(scaled->GetTransform().position.y, 20.0f);
    EXPECT_FALSE(scaled->IsDebug());

    const CBaseWidget* picture = root->GetChildByName("picture", false);
    EXPECT_NE(dynamic_cast<const CImageWidget*>(picture), nullptr);
    EXPECT_EQ(picture->GetBlendMode(), BLEND_SCREEN);
    EXPECT_FLOAT_EQ(picture->GetRotation(), 10.0f);

    const CBaseWidget* last = root->GetChildByName("last", false);
    EXPECT_EQ(last->GetBlendMode(), BLEND_NORMAL);
    EXPECT_FALSE(last->IsCatchTouch());

    // Loading the screen left no reference on the file.
    EXPECT_EQ(RemainingCount("xml/screens/common.xml"), 0);
}

struct ValueCase
{
    const char* xml;
    Vector scale;
    float rotation;
};

TEST_F(XmlBuildTest, ScaleAndAngle_Table)
{
    // Scale beats the per-axis values, a non-number scale gives 0 on all axes, and the angle is
    // reduced as tabled: -90 gives 270, 370 gives 10, 720 gives 360, -400 gives -40, a non-number
    // gives 0.
    const ValueCase cases[] = {
        {R"(<w scale="2" sx="5"/>)", {2, 2, 2}, 0},   {R"(<w sx="5"/>)", {5, 1, 1}, 0},
        {R"(<w sy="0.5" sz="3"/>)", {1, 0.5f, 3}, 0}, {R"(<w scale="wide"/>)", {0, 0, 0}, 0},
        {R"(<w angle="-90"/>)", {1, 1, 1}, 270},      {R"(<w angle="370"/>)", {1, 1, 1}, 10},
        {R"(<w angle="720"/>)", {1, 1, 1}, 360},      {R"(<w angle="-400"/>)", {1, 1, 1}, -40},
        {R"(<w angle="ninety"/>)", {1, 1, 1}, 0},
    };
    for (const ValueCase& c : cases)
    {
        CBaseWidget* widget = NewRoot();
        Build(widget, c.xml);
        EXPECT_EQ(widget->GetScale(), c.scale) << c.xml;
        EXPECT_FLOAT_EQ(widget->GetRotation(), c.rotation) << c.xml;
    }
}

TEST_F(XmlBuildTest, Hide_FirstCharacterAndAbsentKeeps)
{
    // A hide value starting with y hides the widget; "n" and an empty value show it; with no
    // attribute the widget keeps the invisible state set before the build.
    const std::pair<const char*, bool> cases[] = {
        {R"(<w hide="y"/>)", false}, {R"(<w hide="yes"/>)", false},
        {R"(<w hide="n"/>)", true},  {R"(<w hide=""/>)", true},
        {R"(<w/>)", false},
    };
    for (const auto& [xml, visible] : cases)
    {
        CBaseWidget* widget = NewRoot();
        widget->SetVisible(false);
        Build(widget, xml);
        EXPECT_EQ(widget->IsVisible(), visible) << xml;
    }
}

TEST_F(XmlBuildTest, Blend_UnknownNameKeepsModeButTellsWidget)
{
    // Unknown names and an empty value leave the normal mode, yet each row still calls
    // OnBlendChanged once; only a missing attribute skips the hook.
    const std::pair<const char*, EBlendMode> cases[] = {
        {R"(<w blend="add"/>)", BLEND_ADD},       {R"(<w blend="mod"/>)", BLEND_MOD},
        {R"(<w blend="screen"/>)", BLEND_SCREEN}, {R"(<w blend="multiply"/>)", BLEND_NORMAL},
        {R"(<w blend=""/>)", BLEND_NORMAL},
    };
    for (const auto& [xml, mode] : cases)
    {
        CProbeWidget* widget = NewRoot<CProbeWidget>();
        Build(widget, xml);
        EXPECT_EQ(widget->GetBlendMode(), mode) << xml;
        EXPECT_EQ(std::count(widget->calls.begin(), widget->calls.end(), "blend"), 1) << xml;
    }
    CProbeWidget* without = NewRoot<CProbeWidget>();
    Build(without, "<w/>");
    EXPECT_EQ(std::count(without->calls.begin(), without->calls.end(), "blend"), 0);
}

// The class reads its attributes after placement is resumed and before any child exists; touch and the
// other flags read after it override what the class set.
TEST_F(XmlBuildTest, Order_ClassAttributesBetweenPlacementAndChildren)
{
    CProbeWidget* widget = NewRoot<CProbeWidget>();
    Build(widget, R"(<w blend="x" angle="10" disable="1" touch="0"><object type="container"/></w>)");
    // Placement hooks come first, then the class's own attributes, then the disabled hook and
    // finally the loaded hook, after the child was built.
    EXPECT_EQ(widget->calls, (std::vector<std::string>{"blend", "scale", "rotation", "hot_spot", "attributes",
                                                       "disabled", "loaded"}));
    // When the class reads its attributes, loading is already over and no child exists yet; by
    // OnXmlLoaded the one child is there.
    EXPECT_FALSE(widget->loadingInAttributes);
    EXPECT_EQ(widget->childrenInAttributes, 0u);
    EXPECT_EQ(widget->childrenInLoaded, 1u);
    // touch="0" is read after the class switched touch on, so the file's value wins.
    EXPECT_FALSE(widget->IsCatchTouch());

    CProbeWidget* untouched = NewRoot<CProbeWidget>();
    Build(untouched, "<w/>");
    // With no touch attribute the value the class set stays.
    EXPECT_TRUE(untouched->IsCatchTouch());
}

// Children anchor against the size the class gave itself, not the one the file gave.
TEST_F(XmlBuildTest, Children_AnchorAgainstSizeSetByClass)
{
    CProbeWidget* widget = NewRoot<CProbeWidget>();
    // The file sizes the widget 10 by 10, but the class resizes it to 300 by 200 before the child
    // is built.
    Build(widget, R"(<w class_size="1" width="10" height="10" hot_spot="HS_UL">
                       <object type="container" anchor="HS_DR"/>
                     </w>)");
    ASSERT_EQ(widget->GetChildren().size(), 1u);
    const Vector placed = widget->GetChildren()[0]->GetTransform().position;
    // Anchored at the lower-right of a 300 by 200 box whose pivot is its upper-left corner, the
    // child lands at 300, 200.
    EXPECT_FLOAT_EQ(placed.x, 300.0f);
    EXPECT_FLOAT_EQ(placed.y, 200.0f);
}

// A child is built whole before it has a parent, so it is anchored once, when added.
TEST_F(XmlBuildTest, Children_PlacedByAnchorOnlyAfterAdded)
{
    CBaseWidget* root = NewRoot();
    Build(root, R"(<w width="200" height="100">
                     <object type="probe" name="first" anchor="HS_UL" x="10" y="20"/>
                     <object type="image" name="second"/>
                   </w>)");
    ASSERT_EQ(ChildNames(root), (std::vector<std::string>{"first", "second"}));
    auto* probe = dynamic_cast<CProbeWidget*>(root->GetChildren()[0]);
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(dynamic_cast<CImageWidget*>(root->GetChildren()[1]), nullptr);
    // When the probe finished loading it had no parent and its position was still the raw 10, 20.
    EXPECT_EQ(probe->parentInLoaded, nullptr);
    EXPECT_EQ(probe->placedInLoaded, Vector(10.0f, 20.0f, 0.0f));
    // From the upper-left corner of a 200 x 100 box whose pivot is its centre.
    EXPECT_FLOAT_EQ(probe->GetTransform().position.x, -90.0f);
    EXPECT_FLOAT_EQ(probe->GetTransform().position.y, -30.0f);
}

TEST_F(XmlBuildTest, Template_InstanceDefaultsOverwriteNestedTemplates)
{
    InstallScreens();
    CBaseWidget* root = NewRoot();
    root->LoadFromFile("xml/screens/templated.xml");
    ASSERT_EQ(root->GetChildren().size(), 2u);

    const CBaseWidget* named = root->GetChildByName("instance", false);
    ASSERT_NE(named, nullptr);
    // Each template contributes what the instance doesn't overwrite: the tag from the inner one,
    // the colour from the outer one.
    EXPECT_EQ(named->GetTag(), 7);                               // from the inner template
    EXPECT_EQ(named->GetOwnColor(), Color(0xFF, 0x00, 0xFF, 0)); // from the outer one
    EXPECT_TRUE(named->IsCatchTouch());
    EXPECT_FALSE(named->IsVisible());
    EXPECT_EQ(named->GetPosition(), Vector()); // the templates' x and y are overwritten
    EXPECT_EQ(named->GetSize(), Vector());     // so is the width
    EXPECT_EQ(named->GetHotSpot(), HS_MID);    // and the hot spot
    // Inner template's children first, then the outer template's, then the instance's own.
    EXPECT_EQ(ChildNames(named), (std::vector<std::string>{"frame_child", "panel_child", "own_child"}));

    // The order of the two children is not assumed; whichever one isn't the named instance is the
    // unnamed one.
    const CBaseWidget* unnamed =
        root->GetChildren()[0] == named ? root->GetChildren()[1] : root->GetChildren()[0];
    // With no name of its own, this instance keeps the name and position the templates give it.
    EXPECT_EQ(unnamed->GetName(), "panel");
    EXPECT_FLOAT_EQ(unnamed->GetPosition().y, 5.0f);
    EXPECT_EQ(ChildNames(unnamed), (std::vector<std::string>{"frame_child", "panel_child"}));

    // No reference to either template file is left after building.
    EXPECT_EQ(RemainingCount("xml/templates/panel.xml"), 0);
    EXPECT_EQ(RemainingCount("xml/templates/frame.xml"), 0);
}

TEST_F(XmlBuildTest, Template_UnchangedAttributesKeepTemplateValues)
{
    InstallScreens();
    CBaseWidget* root = NewRoot();
    root->LoadFromFile("xml/screens/defaults.xml");
    ASSERT_EQ(root->GetChildren().size(), 1u);
    const CBaseWidget* widget = root->GetChildren()[0];

    // Attributes with a default are overwritten although the instance does not name them.
    EXPECT_EQ(widget->GetPosition(), Vector());
    EXPECT_EQ(widget->GetSize(), Vector());
    EXPECT_EQ(widget->GetLayer(), 0);
    EXPECT_FLOAT_EQ(widget->GetRotation(), 0.0f);
    EXPECT_EQ(widget->GetScale(), Vector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(widget->GetHotSpot(), HS_MID);
    EXPECT_EQ(widget->GetAnchor(), HS_MID);
    EXPECT_FALSE(widget->IsDebug());

    // The others keep what the template set.
    EXPECT_EQ(widget->GetName(), "everything");
    EXPECT_EQ(widget->GetTag(), 9);
    EXPECT_EQ(widget->GetOwnColor(), Color(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(widget->GetBlendMode(), BLEND_SCREEN);
    EXPECT_FALSE(widget->IsVisible());
    EXPECT_TRUE(widget->IsScale9());
    EXPECT_TRUE(widget->IsDisabled());
    EXPECT_TRUE(widget->IsCatchTouch());
    EXPECT_FALSE(widget->IsUpdatable());
    EXPECT_FALSE(widget->IsCascadeOpacity());
}

TEST_F(XmlBuildTest, UnknownType_SkippedWithSubtreeAndReported)
{
    InstallScreens();
    CBaseWidget* root = NewRoot();
    // Taken after the root exists, so the count below allows for exactly the one known child.
    const std::size_t liveBefore = GetWidgetRegistry()->GetLiveCount();
    CConsoleCapture capture;
    root->LoadFromFile("xml/screens/unknown.xml");

    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"known"}));
    // Only one widget was added, so no part of a skipped element's subtree was ever created.
    EXPECT_EQ(GetWidgetRegistry()->GetLiveCount(), liveBefore + 1);
    EXPECT_TRUE(capture.Contains("ERROR: Unknown widget type 'nothing'"));
    EXPECT_TRUE(capture.Contains("ERROR: Unknown widget type ''"));
    // The type name is matched case by case: "Container" is rejected, although "container" works
    // in other tests.
    EXPECT_TRUE(capture.Contains("ERROR: Unknown widget type 'Container'"));
}

TEST_F(XmlBuildTest, TemplateCycles_RefusedRestStillBuilds)
{
    InstallScreens();
    CBaseWidget* root = NewRoot();
    CConsoleCapture capture;
    root->LoadFromFile("xml/screens/cycles.xml");

    // The cycling templates are refused but their instances still build, and so does the later
    // sibling.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"self", "cycle", "after"}));
    const CBaseWidget* self = root->GetChildByName("self", false);
    EXPECT_EQ(self->GetTag(), 11);
    EXPECT_EQ(ChildNames(self), (std::vector<std::string>{"self_child"}));
    const CBaseWidget* cycle = root->GetChildByName("cycle", false);
    EXPECT_EQ(cycle->GetTag(), 12);
    // The cycle's children come from the files that did load, the second template's before the
    // first's.
    EXPECT_EQ(ChildNames(cycle), (std::vector<std::string>{"b_child", "a_child"}));

    EXPECT_TRUE(capture.Contains("ERROR: Template includes itself - xml/templates/self.xml"));
    EXPECT_TRUE(capture.Contains("ERROR: Template includes itself - xml/templates/cycle_a.xml"));
    // Refused or not, each template file is left with no reference.
    EXPECT_EQ(RemainingCount("xml/templates/self.xml"), 0);
    EXPECT_EQ(RemainingCount("xml/templates/cycle_a.xml"), 0);
    EXPECT_EQ(RemainingCount("xml/templates/cycle_b.xml"), 0);
}

// A chain of distinct templates, each naming the next, stops at 32 files.
TEST_F(XmlBuildTest, TemplateChain_StopsAtDepthLimit)
{
    constexpr int files = 40;
    for (int i = 0; i < files; ++i)
    {
        // Each t file names t(i+1) as its template and adds one child named c(i).
        m_App.WriteResource("xml/templates/t" + std::to_string(i) + ".xml",
                            "<t template=\"xml/templates/t" + std::to_string(i + 1) +
                                ".xml\"><object type=\"container\" name=\"c" + std::to_string(i) +
                                "\"/></t>");
    }
    CBaseWidget* root = NewRoot();
    CConsoleCapture capture;
    root->LoadFromFile("xml/templates/t0.xml");

    // Files t0 to t31 load, 32 in all, and t32 is refused, so there are 32 children.
    EXPECT_EQ(root->GetChildren().size(), 32u);
    // The deepest template's child comes first and t0's own child comes last.
    EXPECT_EQ(root->GetChildren().front()->GetName(), "c31");
    EXPECT_EQ(root->GetChildren().back()->GetName(), "c0");
    EXPECT_TRUE(capture.Contains("ERROR: Templates nested deeper than 32 - xml/templates/t32.xml"));
}

// Objects nested without end in one file stop at 256 levels instead of running out of stack.
TEST_F(XmlBuildTest, DeepObjects_StopAtDepthLimit)
{
    std::string xml = "<w>";
    for (int i = 0; i < 300; ++i)
    {
        xml += "<object type=\"container\">";
    }
    for (int i = 0; i < 300; ++i)
    {
        xml += "</object>";
    }
    xml += "</w>";
    CBaseWidget* root = NewRoot();
    CConsoleCapture capture;
    Build(root, xml);

    int depth = 0;
    // Follows the first-child chain down from the root, counting one level per step.
    for (const CBaseWidget* widget = root; !widget->GetChildren().empty(); widget = widget->GetChildren()[0])
    {
        ++depth;
    }
    // 300 levels were written but only 256 were built.
    EXPECT_EQ(depth, 256);
    EXPECT_TRUE(capture.Contains("ERROR: Objects nested deeper than 256"));
}

// Files that give no document build nothing and hand back exactly the counts they took.
TEST_F(XmlBuildTest, LoadFromFile_BadFilesBuildNothing)
{
    m_App.WriteResource("xml/screens/broken.xml", R"(<screen name="broken"><object type="container">)");
    m_App.WriteResource("xml/screens/empty.xml", "<?xml version=\"1.0\"?><!-- nothing -->");
    m_App.WriteResource("xml/screens/upper.XML", R"(<screen name="upper"/>)");
    m_App.WriteResource("images/picture.png", "not a picture");
    // The flag marks whether the path ends up cached: the missing, broken and empty .xml files do;
    // the upper-case extension, the png and the empty path don't.
    const std::pair<const char*, bool> cases[] = {
        {"xml/screens/missing.xml", true}, {"xml/screens/broken.xml", true}, {"xml/screens/empty.xml", true},
        {"xml/screens/upper.XML", false},  {"images/picture.png", false},    {"", false},
    };
    for (const auto& [path, cached] : cases)
    {
        CBaseWidget* widget = NewRoot();
        CConsoleCapture capture;
        widget->LoadFromFile(path);
        EXPECT_EQ(widget->GetName(), "") << path;
        EXPECT_TRUE(widget->GetChildren().empty()) << path;
        EXPECT_EQ(widget->GetScale(), Vector(1.0f, 1.0f, 1.0f)) << path;
        // No unsubscribe complaint may reach the console while a bad file is handled.
        EXPECT_FALSE(capture.Contains("something try to unsubscribe")) << path;
        EXPECT_EQ(g_Application->GetResourceManager().IsCached(path), cached) << path;
        if (cached)
        {
            // A cached bad file still leaves no reference behind.
            EXPECT_EQ(RemainingCount(path), 0) << path;
        }
    }
}

} // namespace
} // namespace ZEL::fulcrum::ui
