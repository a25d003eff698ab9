// The clue strips of a loaded board: the runs of columns and rows with their places, the strips' sizes,
// choosing a colour from a clue, and how finished clues look under the pointer.
#include "NonogramsFixture.h"

#include "nonograms/NonogramRules.h"
#include "ui/TextWidget.h"

#include <algorithm>

using namespace nonograms_test;

namespace
{

// 5 x 10, level colours blue, green, red. Column 0 from the top: four empty, then empty, red, red, blue,
// empty, red. Row 2 is blue, red, red in columns 1 to 3. Row 0 and column 4 hold nothing.
const Picture CLUE_PICTURE = {".....", ".....", ".022.", ".....", ".....",
                              "2....", "2....", "0....", ".....", "2...."};

struct SExpectedClue
{
    int length;
    int color;
    float x;
    float y;
};

} // namespace

class NonogramsNumbersTest : public NonogramsTest
{
protected:
    void SetUp() override
    {
        NonogramsTest::SetUp();
        AddLevel(1, LevelText(CLUE_PICTURE, {BLUE, GREEN, RED}), 3);
        m_Numbers = Load(1)->GetNumbers();
        ASSERT_NE(m_Numbers, nullptr);
    }

    const SNonogramClue& ColumnClue(int column, int k)
    {
        return m_Numbers->GetColumnClues()[static_cast<size_t>(column)][static_cast<size_t>(k)];
    }
    const SNonogramClue& RowClue(int row, int k)
    {
        return m_Numbers->GetRowClues()[static_cast<size_t>(row)][static_cast<size_t>(k)];
    }
    static int Alpha(const ui::CBaseWidget* widget) { return widget->GetOwnColor().a; }

    void ExpectClues(const std::vector<SNonogramClue>& clues, const std::vector<SExpectedClue>& expected,
                     ui::CBaseWidget* strip, float closerOffset)
    {
        ASSERT_EQ(clues.size(), expected.size());
        for (size_t k = 0; k < clues.size(); ++k)
        {
            SCOPED_TRACE(k);
            const SNonogramClue& clue = clues[k];
            EXPECT_EQ(clue.label->GetShownText(), std::to_wstring(expected[k].length));
            EXPECT_EQ(clue.label->GetTag(), expected[k].color);
            ZEL::Color tint = m_Field->GetPalette()[static_cast<size_t>(expected[k].color)];
            EXPECT_EQ(clue.label->GetOwnColor(), tint);
            EXPECT_EQ(clue.label->GetPosition(), ZEL::Vector(expected[k].x, expected[k].y, 0.0f));
            EXPECT_EQ(clue.label->GetParent(), strip);
            EXPECT_TRUE(clue.label->IsCatchTouch());
            EXPECT_TRUE(clue.label->HasInputHandler());
            EXPECT_EQ(clue.cells.size(), static_cast<size_t>(expected[k].length));
            EXPECT_EQ(clue.closer->GetParent(), strip);
            EXPECT_EQ(clue.closer->GetAnchor(), clue.label->GetAnchor());
            EXPECT_EQ(clue.closer->GetHotSpot(), clue.label->GetHotSpot());
            EXPECT_EQ(clue.closer->GetPosition(),
                      ZEL::Vector(expected[k].x, expected[k].y + closerOffset, 0.0f));
            EXPECT_FALSE(clue.closer->IsVisible());
            EXPECT_FALSE(clue.finished);
        }
    }

    CNonogramsNumbers* m_Numbers = nullptr;
};

TEST_F(NonogramsNumbersTest, ColumnCluesFromTheBottomUp)
{
    ExpectClues(m_Numbers->GetColumnClues()[0],
                {{1, RED, 0.0f, -20.0f}, {1, BLUE, 0.0f, -53.0f}, {2, RED, 0.0f, -86.0f}},
                m_Field->GetTopStrip(), -2.0f);
    EXPECT_EQ(ColumnClue(0, 0).label->GetAnchor(), ui::HS_DL);
    EXPECT_EQ(ColumnClue(0, 0).label->GetHotSpot(), ui::HS_MD);
    EXPECT_EQ(ColumnClue(0, 0).cells, std::vector<SNonogramCell*>{&Cell(0, 9)});
    EXPECT_EQ(ColumnClue(0, 2).cells, (std::vector<SNonogramCell*>{&Cell(0, 6), &Cell(0, 5)}));
    // Column 3 sits past no section gap; an empty column has no clue.
    ExpectClues(m_Numbers->GetColumnClues()[3], {{1, RED, 120.0f, -20.0f}}, m_Field->GetTopStrip(), -2.0f);
    EXPECT_TRUE(m_Numbers->GetColumnClues()[4].empty());
}

TEST_F(NonogramsNumbersTest, RowCluesFromTheRightLeftward)
{
    // A change of colour ends a run without a gap; each number stands at least 20 units left of the last.
    ExpectClues(m_Numbers->GetRowClues()[2], {{2, RED, -15.0f, 80.0f}, {1, BLUE, -35.0f, 80.0f}},
                m_Field->GetSideStrip(), 3.0f);
    EXPECT_EQ(RowClue(2, 0).label->GetAnchor(), ui::HS_UR);
    EXPECT_EQ(RowClue(2, 0).label->GetHotSpot(), ui::HS_MR);
    EXPECT_EQ(RowClue(2, 1).cells, std::vector<SNonogramCell*>{&Cell(1, 2)});
    // Row 5 lies past the first section's gap.
    ExpectClues(m_Numbers->GetRowClues()[5], {{1, RED, -15.0f, 203.0f}}, m_Field->GetSideStrip(), 3.0f);
    EXPECT_TRUE(m_Numbers->GetRowClues()[0].empty());
    EXPECT_TRUE(m_Numbers->GetRowClues()[8].empty());
}

TEST_F(NonogramsNumbersTest, StripsSizedToTheBoardWithTheMarksOverTheNumbers)
{
    // A block per block of the board, less the 20 units each strip starts into it: both end with the grid.
    EXPECT_EQ(m_Field->GetSideStrip()->GetSize(), ZEL::Vector(120.0f, 386.0f, 0.0f));
    EXPECT_EQ(m_Field->GetTopStrip()->GetSize(), ZEL::Vector(183.0f, 120.0f, 0.0f));
    EXPECT_TRUE(m_Field->GetSideStrip()->m_Tiled);
    EXPECT_TRUE(m_Field->GetTopStrip()->m_Wrap);
    for (ui::CImageWidget* strip : {m_Field->GetSideStrip(), m_Field->GetTopStrip()})
    {
        const std::vector<ui::CBaseWidget*>& children = strip->GetChildren();
        const auto firstCloser = std::find_if(children.begin(), children.end(),
                                              [](ui::CBaseWidget* child) { return !child->IsVisible(); });
        ASSERT_NE(firstCloser, children.end());
        EXPECT_TRUE(std::all_of(firstCloser, children.end(),
                                [](ui::CBaseWidget* child) { return !child->IsVisible(); }));
    }
}

TEST_F(NonogramsNumbersTest, RedClueSelectsTheButtonShowingRed)
{
    ASSERT_EQ(m_Field->GetCurrentColor(), 0);
    EXPECT_EQ(m_Numbers->OnLabelEvent(ColumnClue(0, 0).label, ui::WE_CLICK), ui::RC_STOP);
    EXPECT_EQ(m_Field->GetCurrentColor(), 2);
    EXPECT_EQ(m_Numbers->OnLabelEvent(RowClue(2, 1).label, ui::WE_CLICK), ui::RC_STOP);
    EXPECT_EQ(m_Field->GetCurrentColor(), 0);
    EXPECT_EQ(m_Numbers->OnLabelEvent(RowClue(2, 1).label, ui::WE_MOUSE_DOWN), ui::RC_CONTINUE);
    EXPECT_EQ(m_Numbers->OnLabelEvent(Holder(), ui::WE_CLICK), ui::RC_CONTINUE);
}

TEST_F(NonogramsNumbersTest, FinishedClueLooksUnderThePointer)
{
    Player().SetCurrentMode(GAME_MODE_NORMAL);
    m_Field->SelectColor(2, false);
    Click(0, 9, NONOGRAM_BUTTON_LEFT);
    EXPECT_EQ(Player().GetCurrentMode(), GAME_MODE_RELAXED);
    const SNonogramClue& finished = ColumnClue(0, 0);
    const SNonogramClue& open = ColumnClue(0, 1);
    EXPECT_TRUE(finished.finished);
    EXPECT_TRUE(finished.closer->IsVisible());
    EXPECT_EQ(Alpha(finished.label), 150);
    EXPECT_TRUE(RowClue(9, 0).finished);
    EXPECT_FALSE(open.finished);
    EXPECT_EQ(Alpha(open.label), 255);

    // Hovering its column stands it out; hovering elsewhere or leaving the board rests it.
    Move(1, 8);
    EXPECT_EQ(Alpha(finished.closer), 155);
    EXPECT_EQ(Alpha(finished.label), 155);
    Move(0, 8);
    EXPECT_EQ(Alpha(finished.closer), 60);
    EXPECT_EQ(Alpha(finished.label), 200);
    EXPECT_EQ(Alpha(open.label), 255);
    m_Field->OnMouseMove(ZEL::Vector(-1000.0f, -1000.0f, 0.0f));
    EXPECT_EQ(Alpha(finished.closer), 155);
    EXPECT_EQ(Alpha(finished.label), 155);

    // The pointer on the number itself.
    struct SCase
    {
        const SNonogramClue* clue;
        ui::CBaseWidget_EventType type;
        int label;
        int closer;
    };
    const std::vector<SCase> cases = {{&finished, ui::WE_ENTER, 200, 70},
                                      {&finished, ui::WE_LEAVE, 155, 155},
                                      {&open, ui::WE_ENTER, 200, 255},
                                      {&open, ui::WE_LEAVE, 255, 255}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_Numbers->OnLabelEvent(c.clue->label, c.type), ui::RC_STOP);
        EXPECT_EQ(Alpha(c.clue->label), c.label);
        EXPECT_EQ(Alpha(c.clue->closer), c.closer);
    }
    EXPECT_FALSE(open.closer->IsVisible());
}
