#pragma once

#include "ui/BaseWidget.h"

#include <vector>

namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}

namespace ZEL::fulcrum::ui
{
class CImageWidget;
}

// The scene "splash": the studio's pictures "Branch/<n>.jpg|png" one after another, each faded in, held and
// faded out, then the scene named by "after_splash_scene". A mouse-button release skips one step.
class CSceneSplash : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    static constexpr float FADE_TIME = 1.0f;

    CSceneSplash();
    ~CSceneSplash() override;
    void Init() override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& position, int button) override;

    // The pictures that loaded, in display order, and the queue that shows them.
    virtual void BuildSequence();
    void GoToNextScene();

    const std::vector<ZEL::fulcrum::ui::CImageWidget*>& GetPictures() const { return m_Pictures; }
    float GetHoldTime() const { return m_HoldTime; }
    // Null once the sequence has run out.
    ZEL::fulcrum::helpers::CActionQueue* GetSequenceQueue() const { return m_SequenceQueue; }

private:
    std::vector<ZEL::fulcrum::ui::CImageWidget*> m_Pictures;
    float m_HoldTime = 0.0f;
    ZEL::fulcrum::helpers::CActionQueue* m_SequenceQueue = nullptr;
};

// The Create idiom.
CSceneSplash* CreateSceneSplash();
