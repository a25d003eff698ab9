#pragma once

#include "StateWidget.h"
#include "WidgetTypes.h"

#include <functional>
#include <string>
#include <utility>

namespace ZEL::fulcrum::ui
{

class CImageWidget;

enum CButtonWidget_EventType
{
    BUTTON_CLICK = 100,
    BUTTON_CLICK_DISABLED = 101,
};

// An image button (XML type "button"): four state images shown one at a time. A "disabled" button still
// takes input: its disabled state is the disabled image being shown, and a click on it is reported as
// BUTTON_CLICK_DISABLED. Clicks go to the listener and, as a CEvent of the same code, to the dispatcher.
class CButtonWidget : public CStateWidget
{
public:
    using Callback = std::function<void(CButtonWidget*, CButtonWidget_EventType)>;

    CButtonWidget();

    void Init() override;
    // Shows the disabled or normal image, then clears the flag again.
    void OnDisabledChanged() override;
    bool IsDisabled() const override { return false; }

    using CStateWidget::IsUseAlpha;
    using CStateWidget::SetUseAlpha;
    virtual bool IsShowLine() const { return m_ShowLine; }
    virtual void SetShowLine(bool on) { m_ShowLine = on; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // "normal.png", "over.png", "clicked.png" and, when it exists as a file or an atlas image,
    // "disabled.png" (else normal.png again) from the folder; shows the normal image.
    void SetTextures(const std::string& folder) override;

    CImageWidget* GetNormalImage() const { return m_NormalImage; }
    CImageWidget* GetOverImage() const { return m_OverImage; }
    CImageWidget* GetDisabledImage() const { return m_DisabledImage; }
    CImageWidget* GetClickedImage() const { return m_ClickedImage; }
    // Whether the disabled image is shown.
    using CStateWidget::IsShowingDisabled;

protected:
    void OnPress() override;
    bool OnClick(const CBaseWidget_EventData& data) override;
    void OnReleaseOutside() override;
    void OnEnter() override;
    void OnLeave() override;

    bool m_ShowLine = false;
    CImageWidget* m_NormalImage = nullptr;
    CImageWidget* m_OverImage = nullptr;
    CImageWidget* m_DisabledImage = nullptr;
    CImageWidget* m_ClickedImage = nullptr;
    Callback m_Callback;
};

CButtonWidget* CreateButtonWidget();

} // namespace ZEL::fulcrum::ui
