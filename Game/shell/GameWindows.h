#pragma once

#include "ui/WindowWidget.h"

#include <functional>
#include <string>

namespace ZEL::fulcrum::ui
{
class CTextWidget;
}

// The pause and result windows every playing scene shows, and the small pieces their screens share.

// Closing codes, set by the buttons before the window hides and read when it has hidden.
constexpr int WINDOW_CODE_NOTHING = 0;
constexpr int WINDOW_CODE_NEXT_OR_RESTART = 1;
constexpr int WINDOW_CODE_RESTART = 2;
constexpr int WINDOW_CODE_TITLE = 3;

// What the pause and result windows ask of the scene that hosts them.
class IGameWindowsOwner
{
public:
    virtual ~IGameWindowsOwner() = default;
    virtual int GetPack() const = 0;
    virtual int GetLevel() const = 0;
    // Where the choosers open above the pause window.
    virtual ZEL::fulcrum::ui::CBaseWidget* GetWindowLayer() const = 0;
    virtual void NextLevel() = 0;
    virtual void RestartLevel() = 0;
    virtual void BackToTitle() = 0;
};

// A text of a window's screen kept as its template, so that every fill of "%s" and "%v" starts from the
// screen's own words.
struct STemplateText
{
    ZEL::fulcrum::ui::CTextWidget* widget = nullptr;
    std::wstring text;
    // Shown by FillPackAndLevel for a level outside the packs, which has no number to show.
    std::wstring unnumbered;

    // Logs a missing text. The unnumbered text is that of the string key, when one is given.
    void Keep(ZEL::fulcrum::ui::CBaseWidget* window, int tag, const char* screenFile,
              const char* unnumberedKey = nullptr);
    void Fill(const std::wstring& first, const std::wstring* second = nullptr) const;
    // "%s" the pack, "%v" the level counted over all packs, as the level chooser numbers it.
    void FillPackAndLevel(int pack, int level) const;
};

// Logs a missing button.
void SetWindowClick(ZEL::fulcrum::ui::CBaseWidget* window, int tag, const char* screenFile,
                    std::function<void()> action);
// The shared yes/no dialog over the host.
void ShowConfirmOn(ZEL::fulcrum::ui::CBaseWidget* host, const char* titleKey, const char* textKey,
                   std::function<void()> onYes);
// The level chooser over a running game, on the page of the level, in front. The editor's scratch level
// (-1) and out-of-range numbers are clamped, so the chooser never gets a negative pack or page. After the
// player chose to leave the level, Back out of the choosers goes to the title.
void OpenLevelChooserAt(int pack, int level, bool levelLeft);

// Leave to the level chooser (100), resume (101), restart (102), options (103), to the title (104).
class CGamePauseWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    ~CGamePauseWindow() override;
    void OnShow() override;
    void OnHidden() override;
    void ConfirmLeaveLevel();
    void ConfirmLeaveMenu();
    void ConfirmRestartLevel();
    void LeaveToLevelChooser();
    int GetClosingCode() const { return m_ClosingCode; }
    void SetClosingCode(int code) { m_ClosingCode = code; }

protected:
    // The common Init: the screen and its buttons.
    void Build(const char* screenFile);
    // Null between scenes: the window then acts on nobody.
    virtual IGameWindowsOwner* Owner() const = 0;
    // Closed by resume, Esc or the level chooser.
    virtual void OnResumed() {}

    int m_ClosingCode = WINDOW_CODE_NOTHING;
};

// The finished level: next (100), replay (101), level chooser (102), and the title 450 with the pack and
// the level.
class CGameResultWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    ~CGameResultWindow() override;
    void OnShow() override;
    void OnHidden() override;
    // Over the result window, which stays.
    void OpenLevelChooser() const;
    int GetClosingCode() const { return m_ClosingCode; }
    void SetClosingCode(int code) { m_ClosingCode = code; }

protected:
    // The common Init: the screen, the buttons and the title.
    void Build(const char* screenFile);
    virtual IGameWindowsOwner* Owner() const = 0;

    STemplateText m_Title;
    int m_ClosingCode = WINDOW_CODE_NOTHING;
};
