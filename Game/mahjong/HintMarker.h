#pragma once

#include "Vector.h"
#include "ui/BaseWidget.h"

namespace ZEL::fulcrum::ui
{
class CImageWidget;
}

// Marks a hinted pair with two pulsing images.
class CHintMarker : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    CHintMarker() = default;
    ~CHintMarker() override;

    void Init() override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;

    void SetTileSet(int tileSet);
    // At the two tiles' world positions.
    void Show(const ZEL::Vector& first, const ZEL::Vector& second);
    // Back to the start of a pulse, hidden.
    void Hide();
    bool IsShown() const { return m_Shown; }
    float GetAlpha() const { return m_Alpha; }

private:
    ZEL::fulcrum::ui::CImageWidget* m_First = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_Second = nullptr;
    bool m_Rising = true;
    bool m_Shown = false;
    float m_Alpha = 0.0f;
};

CHintMarker* CreateHintMarker();
