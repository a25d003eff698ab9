#pragma once

#include "mahjong/editor/LevelTester.h"
#include "shell/SharedWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/WindowWidget.h"

#include <string>
#include <utility>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CInputTextWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// What a run of the tester shows: won plays over plays, and for the won plays the fewest and most moves,
// the three most frequent move counts and the share of the fewest.
struct STestReport
{
    int plays = 0;
    int wins = 0;
    int fewest = 0;
    int most = 0;
    // (moves, won plays) by count, largest first; equal counts in the order they first came.
    std::vector<std::pair<int, int>> distribution;
    std::wstring played;
    std::wstring fewestMoves;
    std::wstring mostMoves;
    std::wstring frequentMoves;
    std::wstring fewestShare;
};

STestReport ReportTestResults(const std::vector<STestResult>& results);

// The count typed into the plays field, at most CSceneMahjongLevelTester::MAX_PLAYS; -1 when the text is
// not a whole number in the int range (letters, a lone sign, too many digits), which counts as empty.
int ParsePlayCount(const std::wstring& text);

// The level editor's test window: the number of plays, relaxed mode and no re-deals, a run button and
// the results of the last run, which stay until the next one.
class CTestLevelWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    static constexpr int BUTTON_RUN = 100;
    static constexpr int BUTTON_CLOSE = 101;
    static constexpr int CHECKBOX_RELAXED = 102;
    static constexpr int CHECKBOX_NO_REDEALS = 103;
    // Shown only after a run that won at least once.
    static constexpr int GROUP_RESULTS = 200;
    static constexpr int FIELD_PLAYS = 400;
    static constexpr int TEXT_PLAYED = 401;
    static constexpr int TEXT_FEWEST = 402;
    static constexpr int TEXT_MOST = 403;
    static constexpr int TEXT_FREQUENT = 404;
    static constexpr int TEXT_FEWEST_SHARE = 405;

    CTestLevelWindow() = default;
    ~CTestLevelWindow() override;

    // Both options off, the screen read and wired; persistent.
    void Init() override;
    // Leaves the editor it was opened over.
    void OnHidden() override;

    void OnButton(ZEL::fulcrum::ui::CButtonWidget* button, ZEL::fulcrum::ui::CButtonWidget_EventType type);
    void OnCheckbox(ZEL::fulcrum::ui::CCheckboxWidget* checkbox,
                    ZEL::fulcrum::ui::CCheckboxWidget_EventType type);
    // Plays the level as many times as the field says and shows the results; an empty count does nothing.
    // Everything waits until it ends.
    void RunTests();

    void SetLevel(int pack, int level);
    int GetPack() const { return m_Pack; }
    int GetLevel() const { return m_Level; }
    bool IsRelaxed() const { return m_Relaxed; }
    bool IsNoRedeals() const { return m_NoRedeals; }
    const STestReport& GetReport() const { return m_Report; }

private:
    ZEL::fulcrum::ui::CTextWidget* KeepText(int tag);

    int m_Pack = -1;
    int m_Level = -1;
    bool m_Relaxed = false;
    bool m_NoRedeals = false;
    STestReport m_Report;
    ZEL::fulcrum::ui::CButtonWidget* m_RunButton = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_Results = nullptr;
    ZEL::fulcrum::ui::CInputTextWidget* m_PlaysField = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_Played = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_Fewest = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_Most = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_Frequent = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_FewestShare = nullptr;
};

extern CTestLevelWindow* g_TestLevelWindow;
// Creates the window on first use.
inline constexpr auto& GetTestLevelWindow = CSharedWindow<g_TestLevelWindow>::Get;
// The Create idiom; the window becomes g_TestLevelWindow.
inline constexpr auto& CreateTestLevelWindow = CSharedWindow<g_TestLevelWindow>::Create;

// What the editor's F6 does once the level is saved: the window (made on first use) moves from any former
// parent onto the given one, shows, and tests that pack and level from then on (-1 for the scratch file).
void OpenTestLevelWindow(ZEL::fulcrum::ui::CBaseWidget* parent, int pack, int level);
