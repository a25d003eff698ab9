/*
 * Runs the in-game lesson of the first three levels as a fixed table of 24 steps, each either a
 * click step or an action step that asks for fills or a cross on listed cells. Start builds five
 * bobbing arrows in the board container and shows the level's first step. ShowStep sets board
 * input, marks target cells, writes the text and places arrows from an XML file keyed by step
 * index. The scene reports clicks and accepted board actions through OnFieldAction, which calls
 * NextStep once the step is satisfied. NextStep records completion, hides arrows, clears marks and
 * either shows the next step or hands back to the owner via EndTutorial.
 */
#include "nonograms/NonogramsTutorial.h"

#include "Application.h"
#include "Localization.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "nonograms/NonogramsField.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/XmlValues.h"

#include <pugixml.hpp>

#include <string>

using ZEL::Vector;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CImageWidget;
namespace helpers = ZEL::fulcrum::helpers;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr const char* ARROW_FILE = "xml/screens/nonograms/tutorial_arrows.xml";
constexpr const char* ARROW_IMAGE = "images/nonograms/tutorial_arrow.png";
constexpr const char* CLICK_TO_CONTINUE = "tutorial_click_to_continue";
constexpr float ARROW_SCALE = 0.75f;
constexpr float ARROW_BOB = 10.0f;
constexpr float ARROW_BOB_TIME = 0.45f;
constexpr int EASING_QUAD_IN_OUT = 3;
// Waits for the action before it.
constexpr float AFTER_PREVIOUS = -1.0f;

using Cell = std::pair<int, int>;
// Arrays are named by the zero-based index of the step that uses them, and pairs are (column,
// row): STEP_4 serves index 4 ("tut_1_5") and is row 4, columns 0 to 4.
constexpr Cell STEP_4[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
constexpr Cell STEP_6[] = {{3, 3}, {3, 2}, {3, 1}};
constexpr Cell STEP_7[] = {{2, 2}};
constexpr Cell STEP_8[] = {{2, 3}};
constexpr Cell STEP_9[] = {{1, 1}};
constexpr Cell STEP_10[] = {{4, 1}};
constexpr Cell STEP_15[] = {{1, 0}, {1, 1}, {1, 2}, {1, 4}};
constexpr Cell STEP_16[] = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
constexpr Cell STEP_19[] = {{2, 7}, {2, 8}, {2, 9}};
constexpr Cell STEP_20[] = {{2, 4}, {2, 5}, {2, 6}};
constexpr Cell STEP_22[] = {{1, 4}, {1, 5}, {1, 6}, {3, 4}, {3, 5}, {3, 6}};

// A click step keeps the defaults: no targets and needed 0, so any reported action completes it.
SNonogramTutorialStep Click(const char* key, bool last = false)
{
    SNonogramTutorialStep step;
    step.textKey = key;
    step.lastOfLevel = last;
    return step;
}

// needed is the target count, so STEP_22 with six cells needs six accepted actions; fill false
// asks for a cross instead, as index 9 does.
SNonogramTutorialStep Action(const char* key, std::span<const Cell> targets, bool fill = true)
{
    SNonogramTutorialStep step;
    step.textKey = key;
    step.click = false;
    step.targets = targets;
    step.expectFill = fill;
    step.needed = static_cast<int>(targets.size());
    return step;
}

// Built once on first call; the spans point into the static arrays above, so they stay valid.
// Indices 11, 17 and 23 end levels 1, 2 and 3, and FirstNonogramTutorialStep and the arrow file's
// ids depend on this order.
const std::array<SNonogramTutorialStep, NONOGRAM_TUTORIAL_STEPS>& Steps()
{
    static const std::array<SNonogramTutorialStep, NONOGRAM_TUTORIAL_STEPS> steps = {
        Click("tut_1_1"),
        Click("tut_1_2"),
        Click("tut_1_3"),
        Click("tut_1_4"),
        Action("tut_1_5", STEP_4),
        Click("tut_1_6"),
        Action("tut_1_7", STEP_6),
        Action("tut_1_8", STEP_7),
        Action("tut_1_9", STEP_8),
        Action("tut_1_10", STEP_9, false),
        Action("tut_1_11", STEP_10),
        Click("tut_1_12", true),
        Click("tut_2_1"),
        Click("tut_2_2"),
        Click("tut_2_3"),
        Action("tut_2_4", STEP_15),
        Action("tut_2_5", STEP_16),
        Click("tut_2_6", true),
        Click("tut_3_1"),
        Action("tut_3_2", STEP_19),
        Action("tut_3_3", STEP_20),
        Click("tut_3_4"),
        Action("tut_3_5", STEP_22),
        Click("tut_3_6", true),
    };
    return steps;
}

// Turns touch on or off for the board and, when present, its hint button together.
void SetBoardInput(CNonogramsField* field, bool on)
{
    if (field == nullptr)
    {
        return;
    }
    field->SetCatchTouch(on);
    if (field->GetHintButton() != nullptr)
    {
        field->GetHintButton()->SetCatchTouch(on);
    }
}

} // namespace

const SNonogramTutorialStep& NonogramTutorialStep(int step)
{
    static const SNonogramTutorialStep none;
    if (step < 0 || step >= NONOGRAM_TUTORIAL_STEPS)
    {
        return none;
    }
    return Steps()[static_cast<size_t>(step)];
}

// 0, 12 and 18 are the steps right after each lastOfLevel step in the table.
int FirstNonogramTutorialStep(int level)
{
    switch (level)
    {
    case 1:
        return 0;
    case 2:
        return 12;
    case 3:
        return 18;
    default:
        return -1;
    }
}

CNonogramsTutorial::~CNonogramsTutorial() = default;

bool CNonogramsTutorial::IsStepDone(int step) const
{
    return step >= 0 && step < NONOGRAM_TUTORIAL_STEPS && m_Done[static_cast<size_t>(step)];
}

CImageWidget* CNonogramsTutorial::GetArrow(int index) const
{
    return index >= 0 && index < ARROW_COUNT ? m_Arrows[static_cast<size_t>(index)] : nullptr;
}

// Clears marks left on the board before new ones are set.
void CNonogramsTutorial::Start(int level)
{
    if (m_Owner == nullptr)
    {
        return;
    }
    if (CNonogramsField* field = m_Owner->GetField())
    {
        field->ClearTutorialMarks();
    }
    m_Arrows = {};
    CBaseWidget* board = m_Owner->GetBoardContainer();
    // Each arrow sits in its own holder: PlaceArrows moves and rotates the holder, while the bob
    // moves the arrow inside it, so the bob stays relative to the placed position. Without a board
    // container the holders stay unattached.
    for (CImageWidget*& arrow : m_Arrows)
    {
        arrow = ui::CreateImageWidget();
        arrow->SetTexture(ARROW_IMAGE);
        arrow->SetVisible(false);
        arrow->SetScaleOne(ARROW_SCALE);
        CBaseWidget* holder = ui::CreateBaseWidget();
        holder->AddChild(arrow);
        if (board != nullptr)
        {
            board->AddChild(holder);
        }
        // Two moves of 10 up then 10 down, the second waiting for the first, repeated without end.
        helpers::CActionQueue* bob = helpers::CreateActionQueue();
        bob->AddAction(new helpers::CMoveByAction(ARROW_BOB_TIME, arrow, Vector(0.0f, ARROW_BOB, 0.0f),
                                                  EASING_QUAD_IN_OUT, AFTER_PREVIOUS));
        bob->AddAction(new helpers::CMoveByAction(ARROW_BOB_TIME, arrow, Vector(0.0f, -ARROW_BOB, 0.0f),
                                                  EASING_QUAD_IN_OUT, AFTER_PREVIOUS));
        bob->SetRepeatType(helpers::REPEAT_UNLIMITED, 0);
        arrow->AddChild(bob);
    }
    m_Active = true;
    m_Done = {};
    // Levels other than 1 to 3 give -1; the lesson is then active but no step is shown and m_Step
    // keeps its value.
    const int first = FirstNonogramTutorialStep(level);
    if (first >= 0)
    {
        ShowStep(first);
    }
}

void CNonogramsTutorial::ShowStep(int step)
{
    if (!m_Active || m_Owner == nullptr)
    {
        return;
    }
    m_Step = step;
    // An out-of-range step yields the default: a click step with an empty text key.
    const SNonogramTutorialStep& info = NonogramTutorialStep(step);
    CNonogramsField* field = m_Owner->GetField();
    if (info.click)
    {
        // During a click step the board and hint button take no touches.
        SetBoardInput(field, false);
    }
    else
    {
        if (field != nullptr)
        {
            // Only the board is turned back on; the hint button keeps whatever state the last
            // click step left it in.
            field->SetCatchTouch(true);
        }
        MarkTargets(info.targets, info.expectFill);
    }

    const ZEL::CLocalization& texts = ZEL::g_Application->GetLocalization();
    std::wstring text = texts.GetText(info.textKey);
    // Click steps append a space and the "click to continue" text to their own text.
    if (info.click)
    {
        text += L" " + texts.GetText(CLICK_TO_CONTINUE);
    }
    if (ui::CTextWidget* panelText = m_Owner->GetTutorialText())
    {
        panelText->SetText(text);
    }
    PlaceArrows(step);
}

// Looks up the arrows_list child whose id is the step index in decimal, e.g. "4"; a missing entry
// yields an empty node and no arrows shown.
void CNonogramsTutorial::PlaceArrows(int step)
{
    ZEL::CXMLResource* file = ZEL::g_Application->GetResourceManager().GetXML(ARROW_FILE);
    if (file == nullptr)
    {
        return;
    }
    const std::string id = std::to_string(step);
    const pugi::xml_node entry = file->GetDocument().child("arrows_list").find_child_by_attribute("id", id.c_str());
    size_t index = 0;
    // Arrows are filled in order; entries beyond five are ignored and unused arrows stay hidden
    // from the last NextStep or their creation.
    for (pugi::xml_node arrow : entry.children("arrow"))
    {
        if (index >= m_Arrows.size())
        {
            break;
        }
        CImageWidget* image = m_Arrows[index++];
        CBaseWidget* holder = image != nullptr ? image->GetParent() : nullptr;
        if (holder == nullptr)
        {
            continue;
        }
        // x and y are read as integers; angle and anchor go to the holder, and UpdateTransform
        // applies them before the arrow is shown.
        holder->SetPositionF(static_cast<float>(ui::ReadXmlInt(arrow.attribute("x").as_string())),
                             static_cast<float>(ui::ReadXmlInt(arrow.attribute("y").as_string())), 0.0f);
        // One step into [0, 360), as the widget's rotation does.
        holder->SetRotation(ui::ReadXmlFloat(arrow.attribute("angle").as_string()));
        holder->SetAnchor(ui::ReadXmlHotSpot(arrow.attribute("anchor").as_string()));
        holder->UpdateTransform();
        image->SetVisible(true);
    }
    file->Release();
}

// Cells that exist and carry a mark show it at full opacity; the field is put into tutorial mode
// with the fill-or-cross expectation.
void CNonogramsTutorial::MarkTargets(std::span<const std::pair<int, int>> targets, bool expectFill)
{
    CNonogramsField* field = m_Owner != nullptr ? m_Owner->GetField() : nullptr;
    if (field == nullptr)
    {
        return;
    }
    for (const auto& [column, row] : targets)
    {
        SNonogramCell* cell = field->GetCell(column, row);
        if (cell != nullptr && cell->tutorialMark != nullptr)
        {
            cell->tutorialMark->SetVisible(true);
            cell->tutorialMark->SetOpacity(255.0f);
        }
    }
    field->SetTutorialMode(true);
    field->SetTutorialExpectFill(expectFill);
    // Resetting the count lets OnFieldAction compare it against needed from zero.
    field->SetTutorialActionCount(0);
}

// Click steps advance on any report; action steps only when the field's count equals needed
// exactly, e.g. the third accepted action of the three-cell index 6.
void CNonogramsTutorial::OnFieldAction()
{
    if (!m_Active || m_Owner == nullptr)
    {
        return;
    }
    const SNonogramTutorialStep& info = NonogramTutorialStep(m_Step);
    if (info.click)
    {
        NextStep();
        return;
    }
    const CNonogramsField* field = m_Owner->GetField();
    if (field != nullptr && field->GetTutorialActionCount() == info.needed)
    {
        NextStep();
    }
}

void CNonogramsTutorial::NextStep()
{
    if (!m_Active || m_Owner == nullptr)
    {
        return;
    }
    if (m_Step >= 0 && m_Step < NONOGRAM_TUTORIAL_STEPS)
    {
        m_Done[static_cast<size_t>(m_Step)] = true;
    }
    for (CImageWidget* arrow : m_Arrows)
    {
        if (arrow != nullptr)
        {
            arrow->SetVisible(false);
        }
    }
    // Marks were set only by action steps, so only those clear them.
    const SNonogramTutorialStep& info = NonogramTutorialStep(m_Step);
    if (!info.click)
    {
        if (CNonogramsField* field = m_Owner->GetField())
        {
            field->ClearTutorialMarks();
        }
    }
    // The last step of a level ends the lesson's part without showing the next step; m_Step stays
    // on it.
    if (info.lastOfLevel)
    {
        m_Owner->EndTutorial();
        return;
    }
    ShowStep(m_Step + 1);
}
