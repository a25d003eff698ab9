#pragma once

#include "ui/BaseWidget.h"

#include <functional>
#include <string>

// A picture story from a comics file, full screen, closed by the player; then its finish callback runs
// and it destroys itself. Not shared: each showing makes a new one.
// Seam: the frame screen, the pages, subtitles, sounds and fades come with the comics. Until then it
// behaves as a comics without pages: it finishes on its first update.
class CComics : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    using Callback = std::function<void()>;

    ~CComics() override;
    void Init() override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;

    // Seam: keeps the path only.
    void Load(const std::string& path);
    // Runs once, when the comics has closed.
    void SetFinishCallback(Callback callback);

    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
    Callback m_FinishCallback;
    bool m_Finished = false;
};

// The Create idiom: a new comics, disabled until it is shown.
CComics* CreateComics();
