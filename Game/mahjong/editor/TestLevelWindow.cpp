/*
 * The level tester's window and the report it shows. Init loads the screen layout, binds the run
 * and close buttons and two check boxes, and keeps the result text fields. Run parses the play
 * count field, plays the level through the shared tester and turns the results into a summary with
 * ReportTestResults. It writes that summary into the fields and shows the result group only when
 * some play was won. One shared instance is used: OpenTestLevelWindow moves it onto the caller
 * with a pack and level, and hiding it detaches it again.
 */
#include "mahjong/editor/TestLevelWindow.h"

#include "AppLog.h"
#include "Log.h"
#include "StringUtils.h"
#include "ui/BaseWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

using ZEL::ToWString;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CCheckboxWidget;
using ZEL::fulcrum::ui::CInputTextWidget;
using ZEL::fulcrum::ui::CTextWidget;

CTestLevelWindow* g_TestLevelWindow = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/mahjong/editor/test_level_window.xml";
// At most this many move counts are listed, the most frequent first.
constexpr size_t FREQUENT_LINES = 3;

void ReportMissing(const char* kind, int tag)
{
    ZEL::LogError(std::string("Test level window: no ") + kind + " with tag " + std::to_string(tag) + " in " +
                  SCREEN_FILE);
}

// Computed in float and cut toward zero: 2 of 3 is 66.
int Percent(int part, int whole)
{
    // Callers pass whole > 0: ReportTestResults returns before any call when there are no wins.
    return static_cast<int>(static_cast<float>(part) / static_cast<float>(whole) * 100.0f);
}

void SetText(CTextWidget* widget, const std::wstring& text)
{
    if (widget != nullptr)
    {
        widget->SetText(text);
    }
}

} // namespace

STestReport ReportTestResults(const std::vector<STestResult>& results)
{
    STestReport report;
    report.plays = static_cast<int>(results.size());
    // Starting values lie past any real count, so the first win sets both; a run without wins
    // resets them to 0.
    report.fewest = 999999;
    report.most = -999999;
    for (const STestResult& result : results)
    {
        if (!result.won)
        {
            continue;
        }
        ++report.wins;
        report.fewest = std::min(report.fewest, result.moves);
        report.most = std::max(report.most, result.moves);
        // A linear search keeps one (moves, count) entry per distinct winning move count, in
        // first-seen order.
        auto entry =
            std::find_if(report.distribution.begin(), report.distribution.end(),
                         [&result](const std::pair<int, int>& e) { return e.first == result.moves; });
        if (entry != report.distribution.end())
        {
            ++entry->second;
        }
        else
        {
            report.distribution.emplace_back(result.moves, 1);
        }
    }
    // Stable, so tied counts keep the order their move counts first won. Example: wins of 36, 38
    // and 36 moves give (36, 2), (38, 1); fewest is 36 at 2 of 3 wins, 66%.
    std::stable_sort(report.distribution.begin(), report.distribution.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b)
                     { return a.second > b.second; });

    report.played = ToWString(report.wins) + L"/" + ToWString(report.plays);
    if (report.wins == 0)
    {
        report.fewest = 0;
        report.most = 0;
        // With no wins only played is filled; the other strings stay as constructed.
        return report;
    }
    const size_t lines = std::min(report.distribution.size(), FREQUENT_LINES);
    for (size_t i = 0; i < lines; ++i)
    {
        const auto& [moves, count] = report.distribution[i];
        if (i > 0)
        {
            report.frequentMoves += L"\n";
        }
        report.frequentMoves += L"steps " + ToWString(moves) + L": " + ToWString(count) + L" (" +
                                ToWString(Percent(count, report.wins)) + L"%)";
    }
    int fewestCount = 0;
    for (const auto& [moves, count] : report.distribution)
    {
        // fewest is the smallest winning move count, so its entry always exists once wins > 0.
        if (moves == report.fewest)
        {
            fewestCount = count;
        }
    }
    report.fewestMoves = ToWString(report.fewest);
    report.mostMoves = ToWString(report.most);
    report.fewestShare = report.fewestMoves + L" (" + ToWString(Percent(fewestCount, report.wins)) + L"%)";
    return report;
}

int ParsePlayCount(const std::wstring& text)
{
    // Anything but an ASCII digit spoils the number: it becomes a byte the conversion stops at.
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text)
    {
        // For example "12a" becomes "12?", and a minus sign also becomes '?', so negative input
        // fails.
        narrow.push_back(c >= L'0' && c <= L'9' ? static_cast<char>(c) : '?');
    }
    if (narrow.empty())
    {
        return -1;
    }
    int count = 0;
    const char* end = narrow.data() + narrow.size();
    const auto [stop, error] = std::from_chars(narrow.data(), end, count);
    // Trailing leftovers and values too large for int both give -1. Leading zeros are accepted:
    // "007" gives 7, and "0" gives 0 plays.
    if (error != std::errc() || stop != end)
    {
        return -1;
    }
    // Capped here as well as by the tester's own clamp.
    return std::min(count, CSceneMahjongLevelTester::MAX_PLAYS);
}

CTestLevelWindow::~CTestLevelWindow() = default;

void CTestLevelWindow::Init()
{
    m_Relaxed = false;
    m_NoRedeals = false;
    // Also on a developer reload: nothing of the old content may stay pointed at.
    m_RunButton = nullptr;
    // Children are removed before reloading, so a second Init does not add the layout a second
    // time.
    RemoveAllChildren();
    CWindowWidget::Init();
    LoadFromFile(SCREEN_FILE);
    for (const int tag : {BUTTON_RUN, BUTTON_CLOSE})
    {
        // Each missing widget is logged and skipped; the rest of the window still binds.
        auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true));
        if (button == nullptr)
        {
            ReportMissing("button", tag);
            continue;
        }
        button->SetCallback([this](CButtonWidget* sender, ZEL::fulcrum::ui::CButtonWidget_EventType type)
                            { OnButton(sender, type); });
        if (tag == BUTTON_RUN)
        {
            m_RunButton = button;
        }
    }
    for (const int tag : {CHECKBOX_RELAXED, CHECKBOX_NO_REDEALS})
    {
        auto* checkbox = dynamic_cast<CCheckboxWidget*>(GetChildByTag(tag, true));
        if (checkbox == nullptr)
        {
            ReportMissing("check box", tag);
            continue;
        }
        checkbox->SetCallback(
            [this](CCheckboxWidget* sender, ZEL::fulcrum::ui::CCheckboxWidget_EventType type)
            { OnCheckbox(sender, type); });
    }
    m_Results = GetChildByTag(GROUP_RESULTS, true);
    if (m_Results == nullptr)
    {
        ReportMissing("group", GROUP_RESULTS);
    }
    else
    {
        // Hidden until a run with at least one win.
        m_Results->SetVisible(false);
    }
    m_PlaysField = dynamic_cast<CInputTextWidget*>(GetChildByTag(FIELD_PLAYS, true));
    if (m_PlaysField == nullptr)
    {
        ReportMissing("text field", FIELD_PLAYS);
    }
    m_Played = KeepText(TEXT_PLAYED);
    m_Fewest = KeepText(TEXT_FEWEST);
    m_Most = KeepText(TEXT_MOST);
    m_Frequent = KeepText(TEXT_FREQUENT);
    m_FewestShare = KeepText(TEXT_FEWEST_SHARE);
    SetPersistent(true);
}

CTextWidget* CTestLevelWindow::KeepText(int tag)
{
    auto* text = dynamic_cast<CTextWidget*>(GetChildByTag(tag, true));
    if (text == nullptr)
    {
        ReportMissing("text", tag);
    }
    return text;
}

void CTestLevelWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    if (CBaseWidget* parent = GetParent())
    {
        // Detached on every hide; OpenTestLevelWindow adds it back to whichever scene opens it
        // next.
        parent->RemoveChild(this);
    }
}

void CTestLevelWindow::OnButton(CButtonWidget* button, ZEL::fulcrum::ui::CButtonWidget_EventType type)
{
    if (button == nullptr || type != ZEL::fulcrum::ui::BUTTON_CLICK)
    {
        return;
    }
    if (button->GetTag() == BUTTON_RUN)
    {
        RunTests();
    }
    else if (button->GetTag() == BUTTON_CLOSE)
    {
        Hide();
    }
}

void CTestLevelWindow::OnCheckbox(CCheckboxWidget* checkbox, ZEL::fulcrum::ui::CCheckboxWidget_EventType type)
{
    if (checkbox == nullptr)
    {
        return;
    }
    // Any event type other than checked counts as unchecked.
    const bool checked = type == ZEL::fulcrum::ui::CHECKBOX_CHECKED;
    if (checkbox->GetTag() == CHECKBOX_NO_REDEALS)
    {
        m_NoRedeals = checked;
    }
    else if (checkbox->GetTag() == CHECKBOX_RELAXED)
    {
        m_Relaxed = checked;
    }
}

void CTestLevelWindow::RunTests()
{
    // A missing field reads as empty text, which parses to -1, so no run happens.
    const int count = ParsePlayCount(m_PlaysField != nullptr ? m_PlaysField->GetText() : std::wstring());
    if (count < 0)
    {
        return;
    }
    if (m_RunButton != nullptr)
    {
        // The tester returns only after all plays, and the button is enabled again at the end of
        // this same call.
        m_RunButton->SetDisabled(true);
    }
    if (m_Results != nullptr)
    {
        m_Results->SetVisible(false);
    }
    std::vector<STestResult> results;
    // Pack and level are those given by the last OpenTestLevelWindow; -1 for both is the scratch
    // level.
    GetLevelTester().RunTests(m_Pack, m_Level, count, &results, m_NoRedeals, m_Relaxed);
    m_Report = ReportTestResults(results);
    SetText(m_Played, m_Report.played);
    SetText(m_Fewest, m_Report.fewestMoves);
    SetText(m_Most, m_Report.mostMoves);
    SetText(m_Frequent, m_Report.frequentMoves);
    SetText(m_FewestShare, m_Report.fewestShare);
    if (m_Results != nullptr)
    {
        m_Results->SetVisible(m_Report.wins > 0);
    }
    if (m_RunButton != nullptr)
    {
        m_RunButton->SetDisabled(false);
    }
}

void CTestLevelWindow::SetLevel(int pack, int level)
{
    m_Pack = pack;
    m_Level = level;
}

void OpenTestLevelWindow(CBaseWidget* parent, int pack, int level)
{
    if (parent == nullptr)
    {
        ZEL::LogError("Test level window: no parent to open over");
        return;
    }
    CTestLevelWindow* window = GetTestLevelWindow();
    // A closing window may still sit on the editor it was opened over before.
    if (CBaseWidget* former = window->GetParent(); former != nullptr && former != parent)
    {
        former->RemoveChild(window);
    }
    parent->AddChild(window);
    // SetLevel only stores the numbers; the level file is read when Run is pressed.
    window->SetLevel(pack, level);
    window->Show();
}
