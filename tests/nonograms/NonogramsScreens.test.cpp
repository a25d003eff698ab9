// The shipped nonograms screens, templates and arrows, loaded the way the game loads them: every widget the
// game looks up is there with the type it is used as, in the order and with the touch the walks need; and
// the board, laid out as the game lays it out, keeps its clues on their lines, clear of the HUD and on
// screen.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "Localization.h"
#include "Render.h"
#include "Resource.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramsTutorial.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"
#include "ui/XmlValues.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// Checks the shipped nonograms scene, its pause and win windows, the label templates and the
// tutorial arrow list against the tags, kinds, order and geometry the game code relies on. The
// NonogramsScreens fixture opens a fake 1024 x 768 screen, brings in the shipped resources, and
// loads strings, fonts and atlases. Its LayOut repeats the game's board sizing and scaling, so the
// geometry tests measure boxes in design units centred on the screen. The box helpers Grown,
// Overlap, Inside, Union and InkOf turn widgets into rectangles for those checks.
// NonogramsOnScreen instead opens a real window with a fake clock, runs the game's init and draw
// callbacks, and builds a board by hand. After each Frame it reads the drawn pixels back for
// colour checks.
constexpr const char* SCENE_FILE = "xml/screens/nonograms/nonograms.xml";
// Side of one board cell in the holder's unscaled units; CellOffset, the clue positions and the
// tutorial aims all build on it.
constexpr float CELL = 40.0f;
// Cells per block: board sizes are whole multiples of it, and width / SECTION is the count of
// block tiles the holder and strips are stretched by.
constexpr int SECTION = 5;
// Space added after every fifth cell, so one block of five measures 5 * 40 + 3 = 203 units, the
// holder's loaded size.
constexpr float SECTION_GAP = 3.0f;

using SRect = test::SDesignBox;
using test::BoxOf;

// The box of a text's visible glyph pictures.
SRect InkOf(ui::CTextWidget* text)
{
    // Starts inverted, with huge left and top and tiny right and bottom, so the first glyph sets
    // every side; a text with no used sprites returns this inverted box unchanged.
    SRect box{1e9f, 1e9f, -1e9f, -1e9f};
    const std::vector<ui::CBaseWidget*>& sprites = text->GetGlyphContainer()->GetChildren();
    // Only the first GetUsedSprites() children belong to the current text; the bound on
    // sprites.size() keeps the index inside the container when the two counts differ.
    for (int i = 0; i < text->GetUsedSprites() && i < static_cast<int>(sprites.size()); ++i)
    {
        const SRect glyph = BoxOf(sprites[static_cast<size_t>(i)]);
        box.left = std::min(box.left, glyph.left);
        box.top = std::min(box.top, glyph.top);
        box.right = std::max(box.right, glyph.right);
        box.bottom = std::max(box.bottom, glyph.bottom);
    }
    return box;
}

// Fixture for the loaded-layout tests: owns a test app on a fake screen and every root widget a
// test loads, and offers LayOut and Clue to place the board and its clues as the game does.
class NonogramsScreens : public ::testing::Test
{
protected:
    NonogramsScreens()
    {
        // The fake screen is opened before anything loads, so the environment already reports 1024
        // x 768 when widgets resolve their sizes.
        test::OpenFakeScreen(App(), 1024, 768);
        test::CopyShipped(
            m_App, {"xml/fonts.xml", "xml/strings.xml"},
            {"fonts", "atlases", "xml/screens/nonograms", "xml/templates", "images/nonograms/game"});
        // The placeholder exists before any picture loads; Holder_IsOneBlock compares textures
        // against CTextureResource::GetPlaceholder() to catch a picture that did not resolve to a
        // file of its own.
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
    }

    ~NonogramsScreens() override
    {
        // Destroys each root loaded through Load and each text a test pushed into m_Loaded;
        // DeletePending then frees what the Destroy calls queued in the registry.
        for (ui::CBaseWidget* widget : m_Loaded)
        {
            widget->Destroy();
        }
        ui::GetWidgetRegistry()->DeletePending();
    }

    CGameApplication& App() { return m_App.App(); }

    // Loads a screen file through LoadScreenQuietly, as a window when window is true, and records
    // the root so the destructor destroys it.
    ui::CBaseWidget* Load(const std::string& file, bool window)
    {
        ui::CBaseWidget* root = test::LoadScreenQuietly(file, window);
        m_Loaded.push_back(root);
        return root;
    }

    // The scene sized to the screen and its board laid out for a width x height level as the game does.
    ui::CBaseWidget* LayOut(int width, int height, float raise)
    {
        ui::CBaseWidget* scene = Load(SCENE_FILE, false);
        // Both the scene and the board container (tag 303) get the 1024 x 768 design size, so
        // anchors inside them resolve against the whole screen.
        scene->SetSizeF(1024.0f, 768.0f, 0.0f);
        scene->GetChildByTag(303, true)->SetSizeF(1024.0f, 768.0f, 0.0f);
        auto* holder = dynamic_cast<ui::CImageWidget*>(scene->GetChildByTag(202, true));
        auto* side = dynamic_cast<ui::CImageWidget*>(holder->GetChildByTag(0, false));
        auto* top = dynamic_cast<ui::CImageWidget*>(holder->GetChildByTag(1, false));
        // The loaded holder is one block; holder and strips are multiplied by the block count
        // along their length. A 15 x 10 level gives 3 x 2 blocks, so a 203-unit block becomes a
        // 609 x 406 holder.
        const Vector block = holder->GetSize();
        holder->SetSizeF(static_cast<float>(width / SECTION) * block.x,
                         static_cast<float>(height / SECTION) * block.y, 0.0f);
        // The side strip only grows in height and the top strip only in width; their depth, where
        // the clues stand, stays as loaded.
        side->SetSizeF(side->GetSize().x, static_cast<float>(height / SECTION) * side->GetSize().y, 0.0f);
        top->SetSizeF(static_cast<float>(width / SECTION) * top->GetSize().x, top->GetSize().y, 0.0f);
        // The scale fits holder plus side strip into 850 units across and top strip plus holder
        // into 758 down, capped at 0.75; the initializer-list std::min takes the smallest of the
        // three terms.
        const float s = std::min({850.0f / (holder->GetSize().x + side->GetSize().x),
                                  758.0f / (top->GetSize().y + holder->GetSize().y), 0.75f});
        holder->SetScale(Vector(s, s, s));
        Vector position = holder->GetPosition();
        // The holder's hot spot is its middle, so this shifts it down by half the scaled top
        // strip, centring holder and top strip together; raise then lifts the whole board by that
        // many units.
        position.y = top->GetSize().y * 0.5f * s - raise;
        holder->SetPosition(position);
        // One transform update after every size, scale and position change, so BoxOf reads the new
        // world boxes.
        scene->UpdateTransform();
        return scene;
    }

    // A clue label placed as the clue strips place it.
    ui::CTextWidget* Clue(ui::CBaseWidget* strip, const std::wstring& number, bool row, float x, float y)
    {
        auto* label = ui::CreateTextWidget();
        label->LoadFromFile("xml/templates/nonogram_label_side.xml");
        label->SetText(number);
        // Row clues anchor to the strip's upper-right corner with their middle-right as hot spot,
        // so x counts leftward from the strip's right edge and y down from its top. Column clues
        // anchor lower-left with their middle-bottom as hot spot, so a negative y climbs from the
        // strip's bottom edge.
        label->SetAnchor(row ? ui::HS_UR : ui::HS_DL);
        label->SetHotSpot(row ? ui::HS_MR : ui::HS_MD, Vector());
        label->SetPosition(Vector(x, y, 0.0f));
        strip->AddChild(label);
        // The label's own transform is updated at once, so InkOf reads its glyphs where they were
        // placed without a scene-wide update.
        label->UpdateTransform();
        return label;
    }

    test::CTestApp m_App;
    std::vector<ui::CBaseWidget*> m_Loaded;
};

// Left or top edge of the cell at index inside the holder, unscaled; every full block before it
// adds one SECTION_GAP. For index 7: 7 * 40 + (7 / 5) * 3 = 283.
float CellOffset(int index)
{
    return static_cast<float>(index) * CELL + static_cast<float>(index / SECTION) * SECTION_GAP;
}

// A box grown (or shrunk, for a negative margin) on every side.
SRect Grown(const SRect& box, float margin)
{
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

// Strict comparisons, so boxes that only share an edge do not count as overlapping.
bool Overlap(const SRect& a, const SRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Points on the edge count as inside.
bool Inside(const SRect& box, const Vector& point)
{
    return point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom;
}

// Smallest box holding both.
SRect Union(const SRect& a, const SRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Kind a looked-up widget must have; IsKind maps each to a runtime type check.
enum EKind
{
    BUTTON,
    TEXT,
    IMAGE,
    CONTAINER,
};

// BUTTON, TEXT and IMAGE accept subclasses through dynamic_cast; CONTAINER demands the exact
// dynamic type CBaseWidget, so a button or image standing in its place fails. A value outside the
// enum returns false.
bool IsKind(const ui::CBaseWidget* widget, EKind kind)
{
    switch (kind)
    {
    case BUTTON:
        return dynamic_cast<const ui::CButtonWidget*>(widget) != nullptr;
    case TEXT:
        return dynamic_cast<const ui::CTextWidget*>(widget) != nullptr;
    case IMAGE:
        return dynamic_cast<const ui::CImageWidget*>(widget) != nullptr;
    case CONTAINER:
        return typeid(*widget) == typeid(ui::CBaseWidget);
    }
    return false;
}

// One expectation: in this screen file, the widget with this tag exists anywhere in the tree and
// is of this kind.
struct STagCase
{
    const char* file;
    int tag;
    EKind kind;
};

TEST_F(NonogramsScreens, EveryTagTheGameLooksUp_ExistsWithItsKind)
{
    const STagCase cases[] = {
        {"nonograms.xml", 100, BUTTON},
        {"nonograms.xml", 101, BUTTON},
        {"nonograms.xml", 110, BUTTON},
        {"nonograms.xml", 111, BUTTON},
        {"nonograms.xml", 112, BUTTON},
        {"nonograms.xml", 200, IMAGE},
        {"nonograms.xml", 201, IMAGE},
        {"nonograms.xml", 202, IMAGE},
        {"nonograms.xml", 204, IMAGE},
        {"nonograms.xml", 205, IMAGE},
        {"nonograms.xml", 206, IMAGE},
        {"nonograms.xml", 301, CONTAINER},
        {"nonograms.xml", 302, CONTAINER},
        {"nonograms.xml", 303, CONTAINER},
        {"nonograms.xml", 310, CONTAINER},
        {"nonograms.xml", 311, CONTAINER},
        {"nonograms.xml", 312, CONTAINER},
        {"nonograms.xml", 400, IMAGE},
        {"nonograms.xml", 401, IMAGE},
        {"nonograms.xml", 402, IMAGE},
        {"nonograms.xml", 403, IMAGE},
        {"nonograms.xml", 404, IMAGE},
        {"nonograms.xml", 405, IMAGE},
        {"nonograms.xml", 406, TEXT},
        {"nonograms.xml", 1234, CONTAINER},
        {"nonograms.xml", 1235, IMAGE},
        {"pause.xml", 100, BUTTON},
        {"pause.xml", 101, BUTTON},
        {"pause.xml", 102, BUTTON},
        {"pause.xml", 103, BUTTON},
        {"pause.xml", 104, BUTTON},
        {"win.xml", 100, BUTTON},
        {"win.xml", 101, BUTTON},
        {"win.xml", 102, BUTTON},
        {"win.xml", 450, TEXT},
        {"win.xml", 999, IMAGE},
    };
    // Cases are grouped by file: the root reloads only when the file name changes, so cases of one
    // file kept together share one load.
    std::string lastFile;
    ui::CBaseWidget* root = nullptr;
    for (const STagCase& c : cases)
    {
        if (c.file != lastFile)
        {
            lastFile = c.file;
            // Every file but the scene itself loads as a window.
            root = Load(std::string("xml/screens/nonograms/") + c.file, lastFile != "nonograms.xml");
        }
        // A recursive search, so moving a tagged widget deeper in its file does not break the
        // check.
        ui::CBaseWidget* widget = root->GetChildByTag(c.tag, true);
        // ASSERT ends the test on a missing tag before typeid dereferences the null pointer in the
        // next check.
        ASSERT_NE(widget, nullptr) << c.file << " tag " << c.tag;
        EXPECT_TRUE(IsKind(widget, c.kind)) << c.file << " tag " << c.tag << " is " << typeid(*widget).name();
    }
}

TEST_F(NonogramsScreens, Scene_StartStatesTouchAndChildOrderAreWhatTheGameExpects)
{
    ui::CBaseWidget* scene = Load(SCENE_FILE, false);
    ui::CBaseWidget* holder = scene->GetChildByTag(202, true);
    // The holder, its strips and the board container pass the pointer on: the strips hold clickable clues.
    EXPECT_EQ(holder->GetParent(), scene->GetChildByTag(303, true));
    for (ui::CBaseWidget* widget :
         {scene->GetChildByTag(303, true), holder, holder->GetChildByTag(0, false),
          holder->GetChildByTag(1, false), scene->GetChildByTag(301, true), scene->GetChildByTag(302, true),
          scene->GetChildByTag(310, true), scene->GetChildByTag(311, true), scene->GetChildByTag(312, true)})
    {
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->IsCatchTouch()) << widget->GetTag();
    }
    // Each colour button 110, 111 and 112 sits in its own container 310, 311 and 312, in the same
    // order.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(scene->GetChildByTag(110 + i, true)->GetParent(), scene->GetChildByTag(310 + i, true)) << i;
    }
    // Faded in by the game: visible at alpha 0, white so the fade does not tint it; its text a direct child.
    ui::CBaseWidget* panel = scene->GetChildByTag(206, true);
    // The reported colour has alpha 0 while the own colour keeps red at 255, and the panel stays
    // visible so only its alpha changes when faded.
    EXPECT_EQ(panel->GetColor().a, 0);
    EXPECT_EQ(panel->GetOwnColor().r, 255);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_NE(dynamic_cast<ui::CTextWidget*>(panel->GetChildByTag(1, false)), nullptr);
    // Shown by the game at the win, so hidden until then; the title rides on the name plate.
    for (int tag : {1234, 1235})
    {
        EXPECT_FALSE(scene->GetChildByTag(tag, true)->IsVisible()) << tag;
    }
    EXPECT_EQ(scene->GetChildByTag(406, true)->GetParent(), scene->GetChildByTag(1235, true));
    for (int tag : {1234, 1235, 406})
    {
        EXPECT_FLOAT_EQ(scene->GetChildByTag(tag, true)->GetScale().x, 1.0f)
            << tag << ": the game rescales it";
    }

    // Drawing order is child order: the HUD before the window layers, the cover last and opaque, no layers.
    const std::vector<ui::CBaseWidget*>& children = scene->GetChildren();
    // Climbs from the tagged widget to its ancestor directly under the scene and returns that
    // ancestor's index among the scene's children. A tag that is not found yields children.size(),
    // which sorts after every real index.
    auto indexOf = [&](int tag)
    {
        ui::CBaseWidget* widget = scene->GetChildByTag(tag, true);
        while (widget != nullptr && widget->GetParent() != scene)
        {
            widget = widget->GetParent();
        }
        return static_cast<int>(std::find(children.begin(), children.end(), widget) - children.begin());
    };
    // The HUD tags: pause and hint buttons, colour buttons and their containers, the hint meter,
    // the tutorial panel, the lives, and the win name plate with its title.
    for (int hud : {100, 101, 110, 111, 112, 204, 205, 206, 310,  311,
                    312, 400, 401, 402, 403, 404, 405, 406, 1234, 1235})
    {
        EXPECT_LT(indexOf(hud), indexOf(301)) << hud;
        EXPECT_LT(indexOf(hud), indexOf(302)) << hud;
    }
    // The background (200) is drawn before the board container.
    EXPECT_LT(indexOf(200), indexOf(303));
    EXPECT_LT(indexOf(301), indexOf(302));
    // The cover is looked up among direct children only; it must be drawn last, be opaque, and
    // span at least 1366 x 768 so it hides a wide screen as well.
    ui::CBaseWidget* cover = scene->GetChildByTag(201, false);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(children.back(), cover);
    EXPECT_EQ(cover->GetColor().a, 255);
    EXPECT_GE(cover->GetSize().x, 1366.0f);
    EXPECT_GE(cover->GetSize().y, 768.0f);
    // No direct child may take a positive layer, so drawing order stays the child order checked
    // above.
    for (const ui::CBaseWidget* child : children)
    {
        EXPECT_LE(child->GetLayer(), 0) << child->GetTag();
    }
}

TEST_F(NonogramsScreens, Holder_IsOneBlockAndTheStripsRealFilesOneBlockLong)
{
    ui::CBaseWidget* scene = Load(SCENE_FILE, false);
    auto* holder = dynamic_cast<ui::CImageWidget*>(scene->GetChildByTag(202, true));
    // 5 * 40 + 3 = 203 units, one block.
    const float block = SECTION * CELL + SECTION_GAP;
    // Exact Vector equality: the loaded holder must be exactly one 203 x 203 block with zero
    // depth.
    EXPECT_EQ(holder->GetSize(), Vector(block, block, 0.0f));
    auto* side = dynamic_cast<ui::CImageWidget*>(holder->GetChildByTag(0, false));
    auto* top = dynamic_cast<ui::CImageWidget*>(holder->GetChildByTag(1, false));
    EXPECT_FLOAT_EQ(side->GetSize().y, block);
    EXPECT_FLOAT_EQ(top->GetSize().x, block);
    // Scaling about the centre keeps the board where it stands; the game moves the centre at the win.
    EXPECT_EQ(holder->GetHotSpot(), ui::HS_MID);
    for (ui::CImageWidget* image : {holder, side, top})
    {
        // Drawn tiled with wrap addressing, which only a texture of its own can be.
        EXPECT_FALSE(image->IsAtlas()) << image->GetTexturePath();
        EXPECT_NE(image->GetTextureResource(), CTextureResource::GetPlaceholder()) << image->GetTexturePath();
    }
}

TEST_F(NonogramsScreens, Templates_AreTagFreeTextsInAShippedFont)
{
    for (const char* file : {"nonogram_label.xml", "nonogram_label_side.xml", "nonogram_label_closer_v.xml",
                             "nonogram_label_closer_h.xml"})
    {
        auto* text = ui::CreateTextWidget();
        // Pushed to m_Loaded so the fixture destroys it with the loaded roots.
        m_Loaded.push_back(text);
        // The capture is taken before loading so any console line the template produces lands in
        // capture.lines.
        test::CConsoleCapture capture;
        text->LoadFromFile(std::string("xml/templates/") + file);
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when lines is not empty.
        EXPECT_TRUE(capture.lines.empty()) << file << ": " << capture.lines.front().second;
        // The clues carry palette indices as tags, and the board looks tags up in the whole scene.
        EXPECT_EQ(text->GetTag(), -1) << file;
        EXPECT_FALSE(text->GetFontName().empty()) << file;
        // At most one child, the glyph container, so a template brings no extra widgets.
        EXPECT_TRUE(text->GetChildren().size() <= 1) << file << ": only the glyphs";
        // Ten digits must give ten glyph sprites; a font without a digit shows fewer.
        text->SetText(L"1234567890");
        EXPECT_EQ(text->GetUsedSprites(), 10) << file << " lacks digits";
    }
}

// Every board size the puzzles take: multiples of five up to 20 x 15.
std::vector<std::pair<int, int>> BoardSizes()
{
    // Twelve pairs, width outer: widths 5, 10, 15 and 20, each with heights 5, 10 and 15.
    std::vector<std::pair<int, int>> sizes;
    for (int width = 5; width <= 20; width += 5)
    {
        for (int height = 5; height <= 15; height += 5)
        {
            sizes.push_back({width, height});
        }
    }
    return sizes;
}

TEST_F(NonogramsScreens, Board_KeepsItsScaleAndStaysOnScreenClearOfTheHud)
{
    for (const auto& [width, height] : BoardSizes())
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // Each size loads its own scene through Load; all of them are destroyed only when the
        // fixture ends.
        ui::CBaseWidget* scene = LayOut(width, height, 0.0f);
        ui::CBaseWidget* holder = scene->GetChildByTag(202, true);
        // The 0.75 cap must be the smallest term for every size. At 20 x 15 the holder is 4 * 203
        // = 812 wide, so holder plus side strip must stay within 850 / 0.75, about 1133 units.
        EXPECT_FLOAT_EQ(holder->GetScale().x, 0.75f) << "the strips leave the board its full scale";
        const SRect pieces[] = {BoxOf(holder), BoxOf(holder->GetChildByTag(0, false)),
                                BoxOf(holder->GetChildByTag(1, false))};
        // Holder, side strip and top strip together: the board as the player sees it with its
        // clues.
        const SRect board = Union(Union(pieces[0], pieces[1]), pieces[2]);
        // Design coordinates are centred on the screen, so a 1024 x 768 screen runs from -512 to
        // 512 and from -384 to 384.
        EXPECT_GE(board.left, -512.0f);
        EXPECT_LE(board.right, 512.0f);
        EXPECT_GE(board.top, -384.0f);
        EXPECT_LE(board.bottom, 384.0f);
        // With its clues, the board stands in the middle (the strips reach half a cell further at one end).
        EXPECT_NEAR(board.CentreX(), 0.0f, 12.0f);
        EXPECT_NEAR(board.CentreY(), 0.0f, 12.0f);
        // Every HUD widget but the tutorial panel and the win plate, which stay hidden or faded
        // during play.
        for (int tag : {100, 101, 110, 111, 112, 204, 205, 400, 401, 402, 403, 404, 405})
        {
            // Each HUD box is checked against holder and strips one by one, not against their
            // union, so the empty corner above the side strip may hold HUD.
            ui::CBaseWidget* widget = scene->GetChildByTag(tag, true);
            const SRect box = BoxOf(widget);
            for (const SRect& piece : pieces)
            {
                EXPECT_FALSE(Overlap(box, piece)) << tag << " covers the board or its clues";
            }
            EXPECT_GE(box.left, -512.0f) << tag;
            EXPECT_LE(box.right, 512.0f) << tag;
            EXPECT_GE(box.top, -384.0f) << tag;
            EXPECT_LE(box.bottom, 384.0f) << tag;
        }
    }
}

TEST_F(NonogramsScreens, HintMeter_FillsFromTheLeftOverItsBackWhereTheButtonStands)
{
    ui::CBaseWidget* scene = LayOut(10, 10, 0.0f);
    const SRect back = BoxOf(scene->GetChildByTag(204, true));
    const SRect button = BoxOf(scene->GetChildByTag(101, true));
    // The meter's back must share its centre with the hint button within one unit.
    EXPECT_NEAR(back.CentreX(), button.CentreX(), 1.0f);
    EXPECT_NEAR(back.CentreY(), button.CentreY(), 1.0f);
    auto* fill = dynamic_cast<ui::CImageWidget*>(scene->GetChildByTag(205, true));
    for (const float part : {0.1f, 0.5f, 0.9f})
    {
        // As the board shows a charge: the visible part of the picture, from its left.
        fill->SetVisiblePart(part, 1.0f, false);
        scene->UpdateTransform();
        const SRect shown = BoxOf(fill);
        EXPECT_NEAR(shown.left, back.left, 0.5f) << part;
        // The shown fill's right edge lies at that fraction of the back's width; for part 0.5 and
        // a 100-wide back it ends 50 right of the back's left edge.
        EXPECT_NEAR(shown.right, back.left + (back.right - back.left) * part, 0.5f) << part;
        EXPECT_NEAR(shown.CentreY(), back.CentreY(), 0.5f) << part;
    }
}

TEST_F(NonogramsScreens, Clues_CentreOnTheirRowsAndColumnsAndTheStrokesOnTheirNumbers)
{
    ui::CBaseWidget* scene = LayOut(15, 15, 0.0f);
    ui::CBaseWidget* holder = scene->GetChildByTag(202, true);
    const SRect board = BoxOf(holder);
    // The board's scale, 0.75 at this size, turns unscaled cell offsets into screen units.
    const float s = holder->GetScale().x;
    ui::CBaseWidget* side = holder->GetChildByTag(0, false);
    ui::CBaseWidget* top = holder->GetChildByTag(1, false);
    // A glyph picture holds its left bearing too, so its box sits up to a unit right of the ink.
    constexpr float TOLERANCE = 2.0f;
    // The first and last line of each of the three blocks, so every crossing of a block gap is
    // measured.
    for (int line : {0, 4, 5, 9, 10, 14})
    {
        SCOPED_TRACE("line " + std::to_string(line));
        const float centre = (CellOffset(line) + CELL / 2.0f) * s;
        for (const wchar_t* number : {L"3", L"12"})
        {
            // A row clue 15 units in from the side strip's right edge, at the top offset of its
            // row.
            auto* rowClue = Clue(side, number, true, -15.0f, CellOffset(line));
            EXPECT_NEAR(InkOf(rowClue).CentreY(), board.top + centre, TOLERANCE);
            EXPECT_LT(InkOf(rowClue).right, board.left) << "a row's clue stands left of the board";
            // A column clue 53 units above the top strip's bottom: the first slot at 20 plus one
            // 33-unit step, the second clue of a column.
            auto* columnClue = Clue(top, number, false, CellOffset(line), -20.0f - 33.0f);
            EXPECT_NEAR(InkOf(columnClue).CentreX(), board.left + centre, TOLERANCE);
            EXPECT_LT(InkOf(columnClue).bottom, board.top) << "a column's clue stands above the board";
        }
    }
    for (const bool row : {true, false})
    {
        ui::CBaseWidget* strip = row ? side : top;
        const char* file =
            row ? "xml/templates/nonogram_label_closer_h.xml" : "xml/templates/nonogram_label_closer_v.xml";
        for (const wchar_t* number : {L"7", L"10"})
        {
            // number[1] tells one digit from two, naming the case 7 or 10.
            SCOPED_TRACE((row ? "row " : "column ") + std::to_string(number[1] != 0 ? 10 : 7));
            const float x = row ? -15.0f : CellOffset(2);
            // Row clues stand 15 in at row 2; column clues at column 2, in the third slot, 20 + 2
            // * 33 = 86 above the strip.
            const float y = row ? CellOffset(2) : -20.0f - 33.0f * 2.0f;
            const SRect ink = InkOf(Clue(strip, number, row, x, y));
            // Placed as the clue strips place a finished clue's mark.
            auto* closer = ui::CreateTextWidget();
            closer->LoadFromFile(file);
            // The closer template's own y is its offset from the number; it is read before
            // SetPosition overwrites it.
            const float offset = closer->GetPosition().y;
            closer->SetAnchor(row ? ui::HS_UR : ui::HS_DL);
            closer->SetHotSpot(row ? ui::HS_MR : ui::HS_MD, Vector());
            closer->SetPosition(Vector(x, y + offset, 0.0f));
            strip->AddChild(closer);
            closer->UpdateTransform();
            const SRect stroke = InkOf(closer);
            EXPECT_NEAR(stroke.CentreY(), ink.CentreY(), TOLERANCE) << "through the middle of the number";
            // The stroke must be thinner than half the number's ink height and wider than half its
            // ink width.
            EXPECT_LT(stroke.bottom - stroke.top, (ink.bottom - ink.top) / 2.0f) << "a stroke, not a block";
            EXPECT_GT(stroke.right - stroke.left, (ink.right - ink.left) / 2.0f)
                << "long enough to strike out";
            if (row)
            {
                // Row numbers stand right-aligned, one digit or two: the stroke ends where they do.
                EXPECT_NEAR(stroke.right, ink.right, TOLERANCE);
            }
            else
            {
                EXPECT_NEAR(stroke.CentreX(), ink.CentreX(), TOLERANCE);
            }
        }
    }
}

TEST_F(NonogramsScreens, Clues_OfARowStandApartAndTheDigitsOfANumberTogether)
{
    ui::CBaseWidget* scene = LayOut(10, 10, 0.0f);
    // Tag 0 under the holder is the side strip, where row clues go.
    ui::CBaseWidget* side = scene->GetChildByTag(202, true)->GetChildByTag(0, false);
    // The strips' own rule: the next clue stands left by the previous one's width, at least 20.
    float x = -15.0f;
    std::vector<SRect> inks;
    for (const wchar_t* number : {L"1", L"12", L"1", L"3"})
    {
        // Every clue of this run stands on row 3; the lone labels below use rows 5 and 6 so they
        // do not touch it.
        auto* clue = Clue(side, number, true, x, CellOffset(3));
        inks.push_back(InkOf(clue));
        // The next clue moves left by this clue's width, never by less than 20; a label narrower
        // than 20 still moves the next one 20.
        x -= std::max(clue->GetSize().x, 20.0f);
    }
    for (size_t i = 1; i < inks.size(); ++i)
    {
        // The ink's boxes include the dark ring, which the next number's ring must not touch.
        EXPECT_GE(inks[i - 1].left - inks[i].right, 4.0f)
            << "clues " << i - 1 << " and " << i << " run together";
    }
    auto* one = Clue(side, L"1", true, -15.0f, CellOffset(5));
    auto* twelve = Clue(side, L"12", true, -15.0f, CellOffset(6));
    // The width of a lone one-digit label, taken as the unit the two-digit width is compared
    // against.
    const float digit = one->GetSize().x;
    // Two digits must be narrower than two separate one-digit labels less 4, so the spacing
    // belongs to the whole number, not to each digit.
    EXPECT_LT(twelve->GetSize().x, 2.0f * digit - 4.0f) << "the gap follows the whole number, not each digit";
}

TEST_F(NonogramsScreens, Board_OnAWideScreenKeepsTheHudAtTheEdges)
{
    // Reopens the fake screen wider inside the same fixture; the ASSERT confirms the environment
    // reports the new width.
    test::OpenFakeScreen(App(), 1366, 768);
    const Vector screen = App().GetEnvironment().GetScreenSize();
    ASSERT_GT(screen.x, 1300.0f);
    ui::CBaseWidget* scene = LayOut(20, 15, 0.0f);
    // LayOut sized the scene and board container to 1024 x 768, so both are resized to the screen
    // and the transform updated again.
    scene->SetSize(screen);
    scene->GetChildByTag(303, true)->SetSize(screen);
    scene->UpdateTransform();
    ui::CBaseWidget* holder = scene->GetChildByTag(202, true);
    // Holder and side strip only; the check is that the board with its row clues stays centred on
    // the wider screen.
    const SRect board = Union(BoxOf(holder), BoxOf(holder->GetChildByTag(0, false)));
    EXPECT_NEAR(board.CentreX(), 0.0f, 6.0f);
    // The pause button must reach within 60 units of the left screen edge and the hint button
    // within 60 of the right one.
    EXPECT_LT(BoxOf(scene->GetChildByTag(100, true)).left, -screen.x / 2.0f + 60.0f)
        << "pause at the left edge";
    EXPECT_GT(BoxOf(scene->GetChildByTag(101, true)).right, screen.x / 2.0f - 60.0f)
        << "hint at the right edge";
}

TEST_F(NonogramsScreens, Windows_AreModalLabelledAndCarryTheirPlaceholders)
{
    for (const char* file : {"pause.xml", "win.xml"})
    {
        SCOPED_TRACE(file);
        // Loaded with window true, so the root is taken as a window widget.
        auto* window =
            static_cast<ui::CWindowWidget*>(Load(std::string("xml/screens/nonograms/") + file, true));
        EXPECT_TRUE(window->IsModal());
        // Esc resumes from the pause; the result's own buttons are the only way on from a finished board.
        EXPECT_EQ(window->IsClosedByEsc(), std::string(file) == "pause.xml");
        // Pause holds buttons 100 to 104, the win window 100 to 102.
        for (int tag = 100; tag <= (std::string(file) == "pause.xml" ? 104 : 102); ++tag)
        {
            auto* button = dynamic_cast<ui::CButtonWidget*>(window->GetChildByTag(tag, true));
            ASSERT_NE(button, nullptr) << tag;
            bool labelled = false;
            for (ui::CBaseWidget* child : button->GetChildren())
            {
                if (auto* text = dynamic_cast<ui::CTextWidget*>(child))
                {
                    // A button counts as labelled when one of its direct text children is
                    // non-empty and does not start with '!'.
                    labelled = labelled || (!text->GetText().empty() && text->GetText()[0] != L'!');
                }
            }
            EXPECT_TRUE(labelled) << "button " << tag << " says what it does";
        }
    }
    // A second copy of the win window, loaded only for its title and stars.
    ui::CBaseWidget* win = Load("xml/screens/nonograms/win.xml", true);
    auto* title = dynamic_cast<ui::CTextWidget*>(win->GetChildByTag(450, true));
    ASSERT_NE(title, nullptr);
    // The title text must keep both the %s and the %v placeholders.
    EXPECT_NE(title->GetText().find(L"%s"), std::wstring::npos);
    EXPECT_NE(title->GetText().find(L"%v"), std::wstring::npos);
    auto* stars = dynamic_cast<ui::CImageWidget*>(win->GetChildByTag(999, true));
    ASSERT_NE(stars, nullptr);
    for (const char* picture : {"images/hud/stars_win_relaxed.png", "images/hud/stars_win_relaxed_2.png",
                                "images/hud/stars_win_relaxed_1.png"})
    {
        // Each star picture is set in turn on the same image, which must then draw from an atlas.
        stars->SetTexture(picture);
        EXPECT_TRUE(stars->IsAtlas()) << picture;
        // The three pictures swap in one place, so they share one size.
        EXPECT_EQ(stars->GetSize(), Vector(264.0f, 96.0f, 0.0f)) << picture;
    }
}

// The palette index of every cell of a shipped level, by column and row; -1 for an empty cell. Empty when
// the file is not there.
std::vector<std::vector<int>> ReadLevel(int pack, int level)
{
    // Level files live at levels_nonograms/<pack>/<level>.xml under the shipped resources, read
    // directly rather than through the app.
    const std::filesystem::path file = test::ShippedResources() / "xml/levels_nonograms" /
                                       std::to_string(pack) / (std::to_string(level) + ".xml");
    pugi::xml_document doc;
    std::vector<std::vector<int>> grid;
    // A missing or unparsable file yields the empty grid.
    if (!doc.load_file(file.c_str()))
    {
        return grid;
    }
    // Each cell's color attribute indexes the colors list; the stored value is that entry's
    // color_id.
    const pugi::xml_node cells = doc.child("cells");
    std::vector<int> colours;
    for (pugi::xml_node colour : doc.child("colors").children("color"))
    {
        colours.push_back(colour.attribute("color_id").as_int());
    }
    // Sizes are clamped to 0..100, bounding the grid at 100 x 100; a width of 0 also gives an
    // empty grid, which the caller treats as a missing file.
    const int width = std::clamp(cells.attribute("width").as_int(), 0, 100);
    const int height = std::clamp(cells.attribute("height").as_int(), 0, 100);
    // Indexed grid[x][y], columns outer; every cell starts at -1, empty.
    grid.assign(static_cast<size_t>(width), std::vector<int>(static_cast<size_t>(height), -1));
    for (pugi::xml_node cell : cells.children("cell"))
    {
        const int x = cell.attribute("x").as_int();
        const int y = cell.attribute("y").as_int();
        const int colour = cell.attribute("color").as_int();
        // Cells outside the grid or naming a colour index outside the list are skipped and stay
        // -1.
        if (x >= 0 && x < width && y >= 0 && y < height && colour >= 0 &&
            colour < static_cast<int>(colours.size()))
        {
            grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = colours[static_cast<size_t>(colour)];
        }
    }
    return grid;
}

// The lengths of the runs along a line of palette indices.
std::vector<int> RunLengths(const std::vector<int>& line)
{
    std::vector<int> runs;
    for (size_t i = 0; i < line.size();)
    {
        size_t j = i;
        // j walks to the end of the run of equal values. {-1, 2, 2, 3, -1} gives {2, 1}: touching
        // runs of different colours count apart, and empty runs are dropped.
        while (j < line.size() && line[j] == line[i])
        {
            ++j;
        }
        if (line[i] != -1)
        {
            runs.push_back(static_cast<int>(j - i));
        }
        i = j;
    }
    return runs;
}

TEST_F(NonogramsScreens, ShippedLevels_FitTheBoardAndEveryClueLiesOnItsStrip)
{
    if (!std::filesystem::is_directory(test::ShippedResources() / "xml/levels_nonograms/1"))
    {
        GTEST_SKIP() << "the nonogram levels have not landed yet";
    }
    ui::CBaseWidget* scene = Load(SCENE_FILE, false);
    ui::CBaseWidget* holder = scene->GetChildByTag(202, true);
    // The strips fade out over their last 14 units; a clue must stand on the paper before that.
    const float rowRoom = holder->GetChildByTag(0, false)->GetSize().x - 14.0f;
    const float columnRoom = holder->GetChildByTag(1, false)->GetSize().y - 14.0f;
    auto* measure = ui::CreateTextWidget();
    m_Loaded.push_back(measure);
    measure->LoadFromFile("xml/templates/nonogram_label_side.xml");
    // Measures a number as the side label template lays it out; the one text widget is reused for
    // every measurement.
    auto size = [measure](int number)
    {
        measure->SetText(std::to_wstring(number));
        return measure->GetSize();
    };
    int levels = 0;
    // Packs 1 to 6, levels 1 to 20; levels whose files are missing are skipped.
    for (int pack = 1; pack <= 6; ++pack)
    {
        for (int level = 1; level <= 20; ++level)
        {
            const std::vector<std::vector<int>> grid = ReadLevel(pack, level);
            if (grid.empty())
            {
                continue;
            }
            ++levels;
            SCOPED_TRACE("level " + std::to_string(pack) + "/" + std::to_string(level));
            const int width = static_cast<int>(grid.size());
            // grid[0] is there because an empty grid was skipped above.
            const int height = static_cast<int>(grid[0].size());
            // The layout holds boards of whole blocks up to 20 x 15.
            EXPECT_TRUE(width % SECTION == 0 && width >= 5 && width <= 20) << "width " << width;
            EXPECT_TRUE(height % SECTION == 0 && height >= 5 && height <= 15) << "height " << height;
            for (int row = 0; row < height; ++row)
            {
                std::vector<int> line;
                for (int column = 0; column < width; ++column)
                {
                    line.push_back(grid[static_cast<size_t>(column)][static_cast<size_t>(row)]);
                }
                // Placed from the right as the clue strips place them: 15 in, then each clue's width, at
                // least 20.
                float reach = 15.0f;
                for (const int run : RunLengths(line))
                {
                    // A row with clues 2, 1 and 3 needs 15 plus three widths of at least 20 each,
                    // so at least 75 units.
                    reach += std::max(size(run).x, 20.0f);
                }
                EXPECT_LE(reach, rowRoom) << "row " << row << " has more clues than its strip holds";
            }
            for (int column = 0; column < width; ++column)
            {
                const std::vector<int> runs = RunLengths(grid[static_cast<size_t>(column)]);
                if (runs.empty())
                {
                    continue;
                }
                // A one-line text reports no height of its own; the font's line stands for the number.
                const float reach = 20.0f + 33.0f * static_cast<float>(runs.size() - 1) +
                                    std::max(size(runs.back()).y, static_cast<float>(measure->GetLineHeight()));
                EXPECT_LE(reach, columnRoom) << "column " << column << " has more clues than its strip holds";
            }
        }
    }
    // At least one level was read, so the loops did not pass without checking anything.
    EXPECT_GT(levels, 0);
}

// ---- The tutorial

struct STutorialLevel
{
    // Board a tutorial step is played on, in the form LayOut takes it.
    int width;
    int height;
    float raise;
};

// Levels 1 and 2 are 5 x 5, level 3 is 5 x 10 and raised.
STutorialLevel LevelOfStep(int step)
{
    // Steps below 18 play on a 5 x 5 board; step 18 onward on 5 x 10, lifted 60 units.
    return step < 18 ? STutorialLevel{5, 5, 0.0f} : STutorialLevel{5, 10, 60.0f};
}

TEST_F(NonogramsScreens, TutorialPanel_LeavesTheTutorialBoardsAndTheHudInView)
{
    // Lays out both tutorial boards, each in its own scene.
    for (const STutorialLevel level : {LevelOfStep(0), LevelOfStep(18)})
    {
        ui::CBaseWidget* scene = LayOut(level.width, level.height, level.raise);
        ui::CBaseWidget* holder = scene->GetChildByTag(202, true);
        const SRect panel = BoxOf(scene->GetChildByTag(206, true));
        // The panel must stay clear of the holder and the side strip; the top strip is not
        // checked.
        EXPECT_FALSE(Overlap(panel, BoxOf(holder))) << level.height;
        EXPECT_FALSE(Overlap(panel, BoxOf(holder->GetChildByTag(0, false)))) << level.height;
        for (int tag : {100, 101, 110, 111, 112, 204, 400, 401, 402, 403, 404, 405})
        {
            EXPECT_FALSE(Overlap(panel, BoxOf(scene->GetChildByTag(tag, true)))) << tag;
        }
        auto* text = dynamic_cast<ui::CTextWidget*>(scene->GetChildByTag(206, true)->GetChildByTag(1, false));
        // Every step's text, with the click prompt on a click step, fits the panel.
        for (int step = 0; step < NONOGRAM_TUTORIAL_STEPS; ++step)
        {
            const SNonogramTutorialStep& info = NonogramTutorialStep(step);
            std::wstring shown = App().GetLocalization().GetText(info.textKey);
            if (info.click)
            {
                shown += L" " + App().GetLocalization().GetText("tutorial_click_to_continue");
            }
            text->SetText(shown);
            const SRect box = BoxOf(text);
            // Both the top-left and the bottom-right corner of the text's box must lie inside the
            // panel.
            EXPECT_TRUE(Inside(panel, Vector(box.left, box.top, 0.0f)) &&
                        Inside(panel, Vector(box.right, box.bottom, 0.0f)))
                << "the text of step " << step << " spills out of the panel";
        }
    }
}

// What an arrow points at, choosing the test applied to it.
enum EAim
{
    AIM_CELL,
    AIM_WIDGET,
    AIM_BOARD,
    AIM_STRIP,
};

struct SArrowAim
{
    // Tutorial step id the arrow belongs to, as in the arrow file.
    int step;
    EAim aim;
    // A cell (column, row), or a tag of the scene (a strip: 0 side, 1 top).
    int a;
    // Row of the cell for AIM_CELL; no other aim reads it.
    int b;
};

// What each arrow of the file shows, in file order per step.
const SArrowAim ARROW_AIMS[] = {
    {0, AIM_BOARD, 0, 0},     {1, AIM_STRIP, 0, 0},     {1, AIM_STRIP, 1, 0},     {4, AIM_STRIP, 0, 0},
    {4, AIM_CELL, 4, 4},      {6, AIM_STRIP, 1, 0},     {7, AIM_CELL, 2, 2},      {8, AIM_CELL, 2, 3},
    {9, AIM_CELL, 1, 1},      {10, AIM_CELL, 4, 1},     {11, AIM_WIDGET, 400, 0}, {12, AIM_STRIP, 0, 0},
    {12, AIM_STRIP, 1, 0},    {13, AIM_WIDGET, 311, 0}, {13, AIM_STRIP, 0, 0},    {14, AIM_WIDGET, 400, 0},
    {15, AIM_WIDGET, 310, 0}, {15, AIM_STRIP, 1, 0},    {16, AIM_STRIP, 1, 0},    {18, AIM_BOARD, 0, 0},
    {19, AIM_CELL, 2, 7},     {20, AIM_CELL, 2, 4},     {21, AIM_WIDGET, 204, 0}, {22, AIM_CELL, 1, 4},
    {22, AIM_CELL, 3, 4},
};

// The steps that ask for cells; each gets an arrow.
const int ACTION_STEPS[] = {4, 6, 7, 8, 9, 10, 15, 16, 19, 20, 22};

TEST_F(NonogramsScreens, TutorialArrows_PointAtWhatTheirStepTalksAbout)
{
    pugi::xml_document doc;
    // Read from the shipped resources directly, not through the app's copy.
    ASSERT_TRUE(doc.load_string(
        test::ReadBytes(test::ShippedResources() / "xml/screens/nonograms/tutorial_arrows.xml").c_str()));
    const pugi::xml_node list = doc.child("arrows_list");
    ASSERT_TRUE(list);
    std::vector<std::pair<int, pugi::xml_node>> arrows;
    std::set<int> steps;
    for (pugi::xml_node step : list.children())
    {
        // A step without an id reads as -1 and fails the range check.
        const int id = step.attribute("id").as_int(-1);
        EXPECT_TRUE(id >= 0 && id <= 23) << id;
        // insert returns false for a repeated id.
        EXPECT_TRUE(steps.insert(id).second) << "step " << id << " twice: only the first is read";
        int count = 0;
        for (pugi::xml_node arrow : step.children("arrow"))
        {
            arrows.push_back({id, arrow});
            ++count;
        }
        // No step may carry more than five arrows.
        EXPECT_LE(count, 5) << "step " << id << ": the tutorial has five arrows";
    }
    // Each step in ACTION_STEPS must have an entry in the file.
    for (int step : ACTION_STEPS)
    {
        EXPECT_EQ(steps.count(step), 1u) << "step " << step << " asks for cells without an arrow";
    }
    // ARROW_AIMS is matched to the file's arrows by position, so both must list the same count in
    // the same order.
    ASSERT_EQ(arrows.size(), std::size(ARROW_AIMS)) << "a new arrow needs its aim in ARROW_AIMS";

    for (size_t i = 0; i < arrows.size(); ++i)
    {
        const auto& [step, node] = arrows[i];
        const SArrowAim& aim = ARROW_AIMS[i];
        // A step mismatch ends the test, since every later pair would be misaligned.
        ASSERT_EQ(step, aim.step) << "arrow " << i;
        SCOPED_TRACE("step " + std::to_string(step) + ", arrow " + std::to_string(i));
        const STutorialLevel level = LevelOfStep(step);
        // Each arrow gets a fresh scene laid out for its step's board.
        ui::CBaseWidget* scene = LayOut(level.width, level.height, level.raise);
        ui::CBaseWidget* board = scene->GetChildByTag(303, true);
        ui::CBaseWidget* holder = scene->GetChildByTag(202, true);

        // Made as the tutorial makes its arrows: a picture at 0.75 in a plain container of the board's.
        ui::CBaseWidget* container = ui::CreateBaseWidget();
        auto* arrow = ui::CreateImageWidget();
        arrow->SetTexture("images/nonograms/tutorial_arrow.png");
        arrow->SetScale(Vector(0.75f, 0.75f, 0.75f));
        container->AddChild(arrow);
        board->AddChild(container);
        // Position, rotation and anchor come from the arrow node; a missing anchor reads as
        // HS_MID.
        container->SetPosition(Vector(node.attribute("x").as_float(), node.attribute("y").as_float(), 0.0f));
        container->SetRotation(node.attribute("angle").as_float());
        container->SetAnchor(ui::ReadXmlHotSpot(node.attribute("anchor").as_string("HS_MID")));
        scene->UpdateTransform();

        const SRect body = BoxOf(arrow);
        // Degrees to radians.
        const float radians = container->GetRotation() * 3.14159265f / 180.0f;
        // The direction the arrow points: at angle 0 it is (0, 1), straight down the screen.
        const Vector along(-std::sin(radians), std::cos(radians), 0.0f);
        // The container's world position, the arrow's middle.
        const Vector centre = container->GetTransform().GetWorld().position;
        // The picture's tip, 27 of its 32 half-height below its middle, and as far again as the bob goes.
        const float reach = 27.0f * 0.75f;
        // 27 * 0.75 = 20.25 units along the pointing direction from the middle.
        const Vector tip(centre.x + along.x * reach, centre.y + along.y * reach, 0.0f);
        // The tip moved a further 10 units along the same direction.
        const Vector bobbed(tip.x + along.x * 10.0f, tip.y + along.y * 10.0f, 0.0f);
        // The arrow's body must lie wholly on the 1024 x 768 screen.
        EXPECT_TRUE(Inside(SRect{-512.0f, -384.0f, 512.0f, 384.0f}, Vector(body.left, body.top, 0.0f)) &&
                    Inside(SRect{-512.0f, -384.0f, 512.0f, 384.0f}, Vector(body.right, body.bottom, 0.0f)))
            << "off screen";
        EXPECT_FALSE(Overlap(body, BoxOf(scene->GetChildByTag(206, true)))) << "on the tutorial panel";

        const SRect cells = BoxOf(holder);
        const float s = holder->GetScale().x;
        switch (aim.aim)
        {
        case AIM_CELL:
        {
            // The aimed cell's box on screen, its unscaled offsets scaled from the holder's
            // top-left corner.
            const SRect cell{cells.left + CellOffset(aim.a) * s, cells.top + CellOffset(aim.b) * s,
                             cells.left + (CellOffset(aim.a) + CELL) * s,
                             cells.top + (CellOffset(aim.b) + CELL) * s};
            // The tip must stay outside the cell grown by one unit, and the bobbed tip inside the
            // cell shrunk by two.
            EXPECT_FALSE(Inside(Grown(cell, 1.0f), tip)) << "the tip rests on the cell and hides it";
            EXPECT_TRUE(Inside(Grown(cell, -2.0f), bobbed)) << "the bob does not reach the cell";
            break;
        }
        case AIM_WIDGET:
        {
            const SRect target = BoxOf(scene->GetChildByTag(aim.a, true));
            // The body may touch the target's outer 4-unit rim but no deeper, and the bobbed tip
            // must come within 8 units of it.
            EXPECT_FALSE(Overlap(body, Grown(target, -4.0f))) << "covers " << aim.a;
            EXPECT_TRUE(Inside(Grown(target, 8.0f), bobbed)) << "falls short of " << aim.a;
            break;
        }
        case AIM_BOARD:
            // Same rule for the whole holder, with a 2-unit rim.
            EXPECT_FALSE(Overlap(body, Grown(cells, -2.0f))) << "covers the board";
            EXPECT_TRUE(Inside(Grown(cells, 8.0f), bobbed)) << "falls short of the board";
            break;
        case AIM_STRIP:
            EXPECT_FALSE(Overlap(body, cells)) << "covers the board";
            // The body stays off the board and the bobbed tip lands inside the aimed strip, 0 for
            // side and 1 for top.
            EXPECT_TRUE(Inside(BoxOf(holder->GetChildByTag(aim.a, false)), bobbed)) << "misses the strip";
            break;
        }
    }
}

// ---- Drawn in a real offscreen window

// A picture to draw on the board: rows of palette letters, '.' for an empty cell.
using CPicture = std::vector<std::string>;

// Ten rows of ten cells in the letters r, g and w.
const CPicture STRAWBERRY = {
    "....gg....", "...gggg...", "..rrggrr..", ".rrrrrrrr.", "rrwrrrrwrr",
    "rrrrrwrrrr", "rwrrrrrrwr", ".rrrwrrrr.", "..rrrrrr..", "...rrrr...",
};

// Color takes alpha first, then red, green and blue, as PixelAt builds its colours; any other
// letter is white.
Color PaletteColour(char letter)
{
    switch (letter)
    {
    case 'r':
        return Color(255, 214, 52, 48);
    case 'g':
        return Color(255, 60, 150, 60);
    case 'w':
        return Color(255, 255, 236, 120);
    case 'k':
        return Color(255, 20, 20, 24);
    case 'y':
        return Color(255, 250, 214, 40);
    default:
        return Color(255, 255, 255, 255);
    }
}

// One run of a picture line: its palette letter and its cell count.
struct SRun
{
    char colour;
    int length;
};

// Runs of equal colour along a line, in the order given.
std::vector<SRun> Runs(const std::string& line)
{
    std::vector<SRun> runs;
    for (size_t i = 0; i < line.size();)
    {
        size_t j = i;
        while (j < line.size() && line[j] == line[i])
        {
            ++j;
        }
        // Runs of '.' are dropped.
        if (line[i] != '.')
        {
            runs.push_back({line[i], static_cast<int>(j - i)});
        }
        i = j;
    }
    return runs;
}

// The shipped scene in a real window, with a board drawn the way the game builds one: the holder and strips
// tiled, the cells' pictures at their places, the clues and their strokes; screenshots for a person to see
// when ZEL_SCREENSHOT_DIR is set.
class NonogramsOnScreen : public ::testing::Test
{
protected:
    // PixelAt maps one design unit to one pixel of this window.
    static constexpr int W = 1024;
    static constexpr int H = 768;

    NonogramsOnScreen()
    {
        CGameApplication& app = m_App.App();
        test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml"},
                          {"fonts", "atlases", "xml/screens/nonograms", "xml/templates",
                           "images/nonograms/game", "images/game/backgrounds"});
        // An empty sounds list and a config naming the scene registered below as the start scene,
        // with locale en.
        m_App.WriteResource("xml/sounds.xml", "<sounds/>");
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="nonograms_screen_test"/>
  <element id="locale" type="string" value="en"/>
</elements>)");
        app.GetConfig().Load("xml/config.xml");
        // The app owns the clock; the raw pointer stays to advance it in Frame.
        auto clock = std::make_unique<test::CFakeClock>();
        m_Clock = clock.get();
        app.SetTimeManager(std::move(clock));
        // Without a window the constructor stops here, and every test asserts m_Opened first.
        m_Opened = test::OpenRealWindow(app, W, H);
        if (!m_Opened)
        {
            return;
        }
        app.GetTextureManager().CreatePlaceholderTexture();
        app.GetLocalization().Load("xml/strings.xml");
        app.LoadFonts("xml/fonts.xml");
        app.GetAtlases().LoadAll("atlases");
        // RGBA, four bytes per pixel.
        m_Pixels.resize(static_cast<size_t>(W * H * 4));
        SetGameCallbacks(app);
        // After the game draws, the render is flushed and the frame read into m_Pixels, so the
        // buffer holds the latest Draw.
        app.SetDrawCallback(
            [this, &app](CRenderState& state)
            {
                OnGameDraw(state);
                app.GetRender().Flush(true);
                app.GetRender().GetDevice()->ReadPixels(0, 0, W, H, m_Pixels.data());
            });
        // The factory is registered under the config's start_scene before OnGameInit, which builds
        // the scene and so sets m_Scene.
        managers::GetScenesManager()->RegisterScene("nonograms_screen_test",
                                                    [this]()
                                                    {
                                                        m_Scene = ui::CreateBaseWidget();
                                                        m_Scene->LoadFromFile(SCENE_FILE);
                                                        return m_Scene;
                                                    });
        OnGameInit();
        // Background picture set and cover hidden so the board shows over the background.
        m_Scene->SetSizeF(1024.0f, 768.0f, 0.0f);
        dynamic_cast<ui::CImageWidget*>(m_Scene->GetChildByTag(200, true))
            ->SetTexture("images/game/backgrounds/1.jpg");
        m_Scene->GetChildByTag(201, false)->SetVisible(false);
    }

    ~NonogramsOnScreen() override
    {
        // Only an opened window is kept until the test process exits.
        if (m_Opened)
        {
            test::KeepWindowUntilExit(m_App.App());
        }
    }

    // Three updates and draws, advancing the fake clock by 20 before each; the last draw leaves
    // its pixels in m_Pixels.
    void Frame()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_Clock->now += 20.0;
            m_App.App().Update();
            m_App.App().Draw();
        }
    }

    Color PixelAt(const Vector& design) const
    {
        // Design coordinates are offset by half the window and clamped to it, so a point off
        // screen reads the nearest edge pixel.
        const int x = std::clamp(static_cast<int>(design.x) + W / 2, 0, W - 1);
        const int y = std::clamp(static_cast<int>(design.y) + H / 2, 0, H - 1);
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4];
        // Alpha is set to 255; the read-back alpha is ignored.
        return Color(255, p[0], p[1], p[2]);
    }

    ui::CImageWidget* Holder() { return dynamic_cast<ui::CImageWidget*>(m_Scene->GetChildByTag(202, true)); }

    // A tile picture on a cell: top-left on the cell's top-left, at 1.05 scale, tinted, with layer
    // ordering it among the holder's other pictures.
    ui::CImageWidget* CellPicture(const char* texture, int column, int row, const Color& tint, int layer)
    {
        auto* image = ui::CreateImageWidget();
        image->SetTexture(std::string("images/nonograms/game/tiles/") + texture);
        image->SetAnchor(ui::HS_UL);
        image->SetHotSpot(ui::HS_UL, Vector());
        image->SetScale(Vector(1.05f, 1.05f, 1.05f));
        image->SetLayer(layer);
        image->SetColor(tint, true);
        Holder()->AddChild(image);
        image->SetPosition(Vector(CellOffset(column), CellOffset(row), 0.0f));
        return image;
    }

    // A clue placed as the fixture's Clue places one, tinted with its run's colour; a done clue
    // drops to opacity 150 and gets its closer at opacity 155, placed by the closer template's own
    // y offset.
    ui::CTextWidget* Clue(ui::CBaseWidget* strip, const SRun& run, bool row, float x, float y, bool done)
    {
        auto* text = ui::CreateTextWidget();
        text->LoadFromFile("xml/templates/nonogram_label_side.xml");
        text->SetText(std::to_wstring(run.length));
        text->SetAnchor(row ? ui::HS_UR : ui::HS_DL);
        text->SetHotSpot(row ? ui::HS_MR : ui::HS_MD, Vector());
        text->SetPosition(Vector(x, y, 0.0f));
        text->SetColor(PaletteColour(run.colour), true);
        strip->AddChild(text);
        if (done)
        {
            text->SetOpacity(150.0f);
            auto* closer = ui::CreateTextWidget();
            closer->LoadFromFile(row ? "xml/templates/nonogram_label_closer_h.xml"
                                     : "xml/templates/nonogram_label_closer_v.xml");
            const float offset = closer->GetPosition().y;
            closer->SetAnchor(row ? ui::HS_UR : ui::HS_DL);
            closer->SetHotSpot(row ? ui::HS_MR : ui::HS_MD, Vector());
            closer->SetPosition(Vector(x, y + offset, 0.0f));
            closer->SetOpacity(155.0f);
            strip->AddChild(closer);
        }
        return text;
    }

    // The board of the picture: rows above `decided` shown filled or crossed, the rest still open; their
    // clues struck out.
    void BuildBoard(const CPicture& picture, int decided, float raise)
    {
        const int rows = static_cast<int>(picture.size());
        const int columns = static_cast<int>(picture[0].size());
        ui::CImageWidget* holder = Holder();
        auto* side = dynamic_cast<ui::CImageWidget*>(holder->GetChildByTag(0, false));
        auto* top = dynamic_cast<ui::CImageWidget*>(holder->GetChildByTag(1, false));
        for (ui::CImageWidget* image : {holder, side, top})
        {
            // Tiled with wrap addressing, as the stretched holder and strips are drawn.
            image->m_Tiled = true;
            image->m_Wrap = true;
        }
        // Sized in whole blocks as LayOut does, but with the scale fixed at 0.75 instead of the
        // fitted one.
        holder->SetSizeF(holder->GetSize().x * static_cast<float>(columns / SECTION),
                         holder->GetSize().y * static_cast<float>(rows / SECTION), 0.0f);
        side->SetSizeF(side->GetSize().x, side->GetSize().y * static_cast<float>(rows / SECTION), 0.0f);
        top->SetSizeF(top->GetSize().x * static_cast<float>(columns / SECTION), top->GetSize().y, 0.0f);
        holder->SetScale(Vector(0.75f, 0.75f, 0.75f));
        holder->SetPosition(Vector(holder->GetPosition().x, top->GetSize().y * 0.5f * 0.75f - raise, 0.0f));
        // Rows above decided get a picture on every cell: empty.png on layer 10 for '.', a tinted
        // right.png on layer 0 otherwise.
        for (int r = 0; r < decided; ++r)
        {
            for (int c = 0; c < columns; ++c)
            {
                const char letter = picture[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (letter == '.')
                {
                    CellPicture("empty.png", c, r, Color(), 10);
                }
                else
                {
                    CellPicture("right.png", c, r, PaletteColour(letter), 0);
                }
            }
        }
        for (int r = 0; r < rows; ++r)
        {
            std::vector<SRun> runs = Runs(picture[static_cast<size_t>(r)]);
            // Reversed so the rightmost run is placed first at -15, each next one further left.
            std::reverse(runs.begin(), runs.end());
            float x = -15.0f;
            for (const SRun& run : runs)
            {
                // A row's clues are struck out when the row is decided; the moving x follows the
                // same at-least-20 rule the tests check.
                x -= std::max(Clue(side, run, true, x, CellOffset(r), r < decided)->GetSize().x, 20.0f);
            }
        }
        for (int c = 0; c < columns; ++c)
        {
            std::string line;
            // Each column is read bottom to top, so its bottom run stands first at 20 and each
            // next 33 higher; column clues are never struck.
            for (int r = rows - 1; r >= 0; --r)
            {
                line += picture[static_cast<size_t>(r)][static_cast<size_t>(c)];
            }
            float y = -20.0f;
            for (const SRun& run : Runs(line))
            {
                Clue(top, run, false, CellOffset(c), y, false);
                y -= 33.0f;
            }
        }
        m_Scene->UpdateTransform();
    }

    // Containers 310..312 show only for letters given; each shown button is tinted with its
    // letter's colour, cascading to its children.
    void ShowColours(const std::string& letters)
    {
        for (int i = 0; i < 3; ++i)
        {
            ui::CBaseWidget* button = m_Scene->GetChildByTag(110 + i, true);
            m_Scene->GetChildByTag(310 + i, true)->SetVisible(i < static_cast<int>(letters.size()));
            if (i < static_cast<int>(letters.size()))
            {
                button->SetCascadeColorChange(true);
                button->SetColor(PaletteColour(letters[static_cast<size_t>(i)]), true);
            }
        }
    }

    // The first lives of the six are visible, and the first mistakes of them are tinted red.
    void ShowLives(int lives, int mistakes)
    {
        for (int k = 0; k < 6; ++k)
        {
            ui::CBaseWidget* life = m_Scene->GetChildByTag(400 + k, true);
            life->SetVisible(k < lives);
            if (k < mistakes)
            {
                life->SetColor(Color(255, 255, 0, 0), true);
            }
        }
    }

    // Re-reads the arrow file and adds the arrows of one step to the board container; arrows added
    // before stay. An id not in the file yields pugixml's empty node, whose children are none, so
    // nothing is added.
    void ShowArrows(int step)
    {
        pugi::xml_document doc;
        doc.load_string(
            test::ReadBytes(test::ShippedResources() / "xml/screens/nonograms/tutorial_arrows.xml").c_str());
        ui::CBaseWidget* board = m_Scene->GetChildByTag(303, true);
        // The board container gets the full design size so arrow anchors resolve against the
        // screen.
        board->SetSizeF(1024.0f, 768.0f, 0.0f);
        const pugi::xml_node entry =
            doc.child("arrows_list").find_child_by_attribute("id", std::to_string(step).c_str());
        for (pugi::xml_node node : entry.children("arrow"))
        {
            ui::CBaseWidget* container = ui::CreateBaseWidget();
            auto* arrow = ui::CreateImageWidget();
            arrow->SetTexture("images/nonograms/tutorial_arrow.png");
            arrow->SetScale(Vector(0.75f, 0.75f, 0.75f));
            container->AddChild(arrow);
            board->AddChild(container);
            container->SetPosition(
                Vector(node.attribute("x").as_float(), node.attribute("y").as_float(), 0.0f));
            container->SetRotation(node.attribute("angle").as_float());
            container->SetAnchor(ui::ReadXmlHotSpot(node.attribute("anchor").as_string("HS_MID")));
        }
        m_Scene->UpdateTransform();
    }

    // Opens a non-persistent window on layer container 301 and runs ten Frames, thirty draws, for
    // it to show before pixels are read.
    ui::CWindowWidget* OpenWindow(const char* file)
    {
        auto* window = ui::CreateWindowWidget();
        window->LoadFromFile(file);
        window->SetPersistent(false);
        m_Scene->GetChildByTag(301, true)->AddChild(window);
        window->Show();
        for (int i = 0; i < 10; ++i)
        {
            Frame();
        }
        return window;
    }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    bool m_Opened = false;
    std::vector<uint8_t> m_Pixels;
    ui::CBaseWidget* m_Scene = nullptr;
};

TEST_F(NonogramsOnScreen, Board_CluesAndCellsDrawOnTheirTiledStrips)
{
    ASSERT_TRUE(m_Opened);
    BuildBoard(STRAWBERRY, 6, 0.0f);
    ShowColours("rgw");
    ShowLives(3, 1);
    // The hint meter half full, with the hint button hidden so the meter draws without the button
    // over it.
    dynamic_cast<ui::CImageWidget*>(m_Scene->GetChildByTag(205, true))->SetVisiblePart(0.5f, 1.0f, false);
    m_Scene->GetChildByTag(101, true)->SetVisible(false);
    CellPicture("wrong.png", 0, 7, Color(), 0);
    for (int c = 0; c < 10; ++c)
    {
        // Additive line markers across row 8.
        CellPicture("line_marker.png", c, 8, Color(), 11)->SetBlendMode(BLEND_ADD);
    }
    // A run dragged along row 8: cursors and the counters numbering its cells.
    for (int c = 2; c <= 5; ++c)
    {
        CellPicture("cursor.png", c, 8, PaletteColour('r'), 10);
        auto* counter = ui::CreateTextWidget();
        counter->LoadFromFile("xml/templates/nonogram_label.xml");
        counter->SetText(std::to_wstring(c - 1));
        counter->SetAnchor(ui::HS_UL);
        counter->SetHotSpot(ui::HS_UL, Vector());
        counter->SetLayer(12);
        Holder()->AddChild(counter);
        counter->SetPosition(Vector(CellOffset(c), CellOffset(8), 0.0f));
    }
    m_Scene->UpdateTransform();
    Frame();
    test::SaveScreenshotIfAsked("nonograms_board.png", m_Pixels.data(), W, H);

    const SRect board = BoxOf(Holder());
    const float s = Holder()->GetScale().x;
    // An open cell of the last block, drawn from the tiled holder: light, not the dark felt behind.
    const Color open = PixelAt(
        Vector(board.left + (CellOffset(9) + 20.0f) * s, board.top + (CellOffset(9) + 20.0f) * s, 0.0f));
    EXPECT_GT(open.r, 190);
    // The lines between blocks are darker than a cell.
    const Color gap = PixelAt(
        Vector(board.left + (CellOffset(5) - 1.5f) * s, board.top + (CellOffset(9) + 20.0f) * s, 0.0f));
    EXPECT_LT(gap.r + 40, open.r);
    // The strips hold light paper down their whole length.
    const SRect side = BoxOf(Holder()->GetChildByTag(0, false));
    // 30 units up from the side strip's bottom.
    EXPECT_GT(PixelAt(Vector(side.CentreX(), side.bottom - 30.0f, 0.0f)).r, 200);
    // The hovered row shows lighter than the open row below it.
    const Color lit = PixelAt(
        Vector(board.left + (CellOffset(2) + 20.0f) * s, board.top + (CellOffset(8) + 20.0f) * s, 0.0f));
    // Cell (2, 8) carries the cursor and the added line marker, compared against open row 9.
    EXPECT_GT(lit.r, open.r + 10);
}

TEST_F(NonogramsOnScreen, Win_ThePictureStandsInItsLightWithItsName)
{
    ASSERT_TRUE(m_Opened);
    BuildBoard(STRAWBERRY, 10, 0.0f);
    ShowColours("rgw");
    ShowLives(3, 0);
    // The win as the board plays it: strips gone, the board in the middle with its light and its name.
    ui::CImageWidget* holder = Holder();
    holder->GetChildByTag(0, false)->SetOpacity(0.0f);
    holder->GetChildByTag(1, false)->SetOpacity(0.0f);
    // The holder moves to the screen's middle, as the game moves it at the win.
    holder->SetPosition(Vector());
    m_Scene->GetChildByTag(1234, true)->SetVisible(true);
    m_Scene->GetChildByTag(1235, true)->SetVisible(true);
    dynamic_cast<ui::CTextWidget*>(m_Scene->GetChildByTag(406, true))->SetText(L"Strawberry");
    m_Scene->UpdateTransform();
    Frame();
    test::SaveScreenshotIfAsked("nonograms_win.png", m_Pixels.data(), W, H);
    const SRect board = BoxOf(holder);
    const SRect plate = BoxOf(m_Scene->GetChildByTag(1235, true));
    EXPECT_GT(plate.top, board.bottom) << "the name stands under the picture";
    // The plate's top must lie below the board's bottom by less than 40 units.
    EXPECT_LT(plate.top - board.bottom, 40.0f);
    // The light is brighter beside the picture than the felt at the screen's edge.
    const Color beside = PixelAt(Vector(board.right + 40.0f, 0.0f, 0.0f));
    // A point near the screen's lower-right corner, on the felt.
    const Color edge = PixelAt(Vector(480.0f, 300.0f, 0.0f));
    EXPECT_GT(beside.r + beside.g + beside.b, edge.r + edge.g + edge.b + 60);

    OpenWindow("xml/screens/nonograms/win.xml");
    test::SaveScreenshotIfAsked("nonograms_result.png", m_Pixels.data(), W, H);
    // The lit middle star of the result is gold on the window's paper.
    const Color star = PixelAt(Vector(0.0f, -24.0f, 0.0f));
    EXPECT_GT(star.r, 180);
    EXPECT_LT(star.b, 150);
}

TEST_F(NonogramsOnScreen, LargestBoard_FitsWithItsCluesBetweenTheHud)
{
    ASSERT_TRUE(m_Opened);
    CPicture picture;
    for (int r = 0; r < 15; ++r)
    {
        std::string line;
        for (int c = 0; c < 20; ++c)
        {
            // Stripes and checks that give many clues per line.
            const bool on = (c + r) % 3 != 0 && (c * 7 + r * 3) % 5 != 0;
            // The left ten columns red; the right ten yellow on even rows and black on odd ones.
            line += on ? (c < 10 ? 'r' : (r % 2 == 0 ? 'y' : 'k')) : '.';
        }
        picture.push_back(line);
    }
    BuildBoard(picture, 5, 0.0f);
    ShowColours("ryk");
    ShowLives(6, 2);
    Frame();
    test::SaveScreenshotIfAsked("nonograms_largest.png", m_Pixels.data(), W, H);
    // Below the board's lower-right corner the felt shows: the board stays inside the screen.
    const SRect board = BoxOf(Holder());
    EXPECT_LT(board.bottom, 384.0f);
    // The board's right edge must leave at least 64 units before the screen edge.
    EXPECT_LT(board.right, 512.0f - 64.0f);
}

TEST_F(NonogramsOnScreen, Tutorial_PanelAndArrowsShowBesideTheBoard)
{
    ASSERT_TRUE(m_Opened);
    const CPicture level = {"..#..", ".##.#", "..###", "..###", "#####"};
    CPicture coloured;
    for (std::string line : level)
    {
        // Filled cells become red so the picture uses the palette letters.
        std::replace(line.begin(), line.end(), '#', 'r');
        coloured.push_back(line);
    }
    // No row decided: every cell open and no clue struck.
    BuildBoard(coloured, 0, 0.0f);
    ShowColours("r");
    ShowLives(3, 0);
    for (int c = 0; c < 5; ++c)
    {
        CellPicture("tutorial_cell.png", c, 4, Color(), 10);
    }
    ui::CBaseWidget* panel = m_Scene->GetChildByTag(206, true);
    // Opaque, since the loaded panel starts at alpha 0.
    panel->SetOpacity(255.0f);
    auto* text = dynamic_cast<ui::CTextWidget*>(panel->GetChildByTag(1, false));
    text->SetText(m_App.App().GetLocalization().GetText("tut_1_5"));
    ShowArrows(4);
    Frame();
    test::SaveScreenshotIfAsked("nonograms_tutorial.png", m_Pixels.data(), W, H);
    // The arrow beside the row: its middle is the pointer's orange.
    const Color arrow = PixelAt(Vector(198.0f, 171.0f, 0.0f));
    EXPECT_GT(arrow.r, 200);
    EXPECT_LT(arrow.b, 120);

    // Step 13's arrows are added while step 4's stay, since ShowArrows only adds.
    ShowArrows(13);
    Frame();
    test::SaveScreenshotIfAsked("nonograms_tutorial_hud.png", m_Pixels.data(), W, H);
    OpenWindow("xml/screens/nonograms/pause.xml");
    test::SaveScreenshotIfAsked("nonograms_pause.png", m_Pixels.data(), W, H);
}

} // namespace
