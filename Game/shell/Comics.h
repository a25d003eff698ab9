#pragma once

#include "ui/BaseWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CImageWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// A picture story from a comics file, full screen, closed by the player; then its finish callback runs
// and it destroys itself. Not shared: each showing makes a new one. While it is loaded nothing beneath it
// gets input or updates. One page per file is shown: there is no page turning.
class CComics : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    using Callback = std::function<void()>;

    static constexpr int TAG_CLOSE = 100;
    static constexpr int TAG_PAGES = 300;
    static constexpr int TAG_SUBTITLE = 400;

    ~CComics() override;
    void Init() override;
    void OnAddedToParent() override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseMove(const ZEL::Vector& position) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseDown(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& position, int button) override;
    ZEL::fulcrum::ui::ReturnCodes OnKeyDown(int key) override;
    ZEL::fulcrum::ui::ReturnCodes OnKeyUp(int key) override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;

    // Builds the frame and the pages of the comics file. It may come before or after the comics is
    // attached: the fade-in starts once both have happened.
    void Load(const std::string& path);
    // Runs once, when the comics has closed.
    void SetFinishCallback(Callback callback);
    // Fades out, then runs the finish callback and destroys the comics; a second call does nothing.
    void Close();

    const std::string& GetPath() const { return m_Path; }
    const std::vector<ZEL::fulcrum::ui::CImageWidget*>& GetPages() const { return m_Pages; }
    int GetCurrentPage() const { return m_CurrentPage; }
    bool IsClosing() const { return m_Closing; }

private:
    void ReadComicsFile(const std::string& path);
    void StartFadeInOnce();
    void PlayPageSound() const;

    ZEL::fulcrum::ui::CBaseWidget* m_FadeTarget = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_PagesContainer = nullptr;
    ZEL::fulcrum::ui::CButtonWidget* m_CloseButton = nullptr;
    Callback m_FinishCallback;
    ZEL::fulcrum::ui::CTextWidget* m_SubtitleText = nullptr;
    std::vector<ZEL::fulcrum::ui::CImageWidget*> m_Pages;
    std::vector<std::wstring> m_Subtitles;
    std::vector<std::string> m_PageSounds;
    // Read with each page and kept; nothing uses them.
    std::vector<float> m_PageTimes;
    int m_CurrentPage = 0;
    std::string m_Path;
    bool m_Loaded = false;
    bool m_FadeStarted = false;
    bool m_Closing = false;
};

// The Create idiom: a new comics, disabled until it is loaded.
CComics* CreateComics();
