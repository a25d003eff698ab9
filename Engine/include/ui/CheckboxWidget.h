#pragma once

#include "StateWidget.h"
#include "WidgetTypes.h"

#include <functional>
#include <string>
#include <utility>

namespace ZEL::fulcrum::ui
{

class CImageWidget;

enum CCheckboxWidget_EventType
{
    CHECKBOX_CHECKED = 0,
    CHECKBOX_UNCHECKED = 1,
};

// A two-state image box (XML type "checkbox") with five state images. The checked state is the shown
// image: clicked or clicked-over means checked. Owners set it with ShowState (the clicked image for
// checked, the normal image for unchecked). While disabled the box takes no pointer input.
class CCheckboxWidget : public CStateWidget
{
public:
    using Callback = std::function<void(CCheckboxWidget*, CCheckboxWidget_EventType)>;

    CCheckboxWidget();

    void Init() override;
    // Shows the disabled image while disabled; enabled again, the checked state comes back.
    void OnDisabledChanged() override;

    using CStateWidget::IsUseAlpha;
    using CStateWidget::SetUseAlpha;

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // "normal.png", "over.png", "clicked.png", "clicked_over.png" and, only when it is a real file,
    // "disabled.png" (else normal.png again) from the folder; shows the normal image.
    void SetTextures(const std::string& folder) override;
    // Clicked or clicked-over shown; while disabled, the state the box had when it was disabled.
    bool IsChecked() const;

    CImageWidget* GetNormalImage() const { return m_NormalImage; }
    CImageWidget* GetOverImage() const { return m_OverImage; }
    CImageWidget* GetClickedImage() const { return m_ClickedImage; }
    CImageWidget* GetClickedOverImage() const { return m_ClickedOverImage; }
    CImageWidget* GetDisabledImage() const { return m_DisabledImage; }

    // Assigned directly by owners; an empty one is not called.
    Callback m_Callback;

protected:
    bool OnClick(const CBaseWidget_EventData& data) override;
    void OnReleaseOutside() override;
    void OnEnter() override;
    void OnLeave() override;
    // The listener, then the sound; nothing at all without a listener.
    void Report(CCheckboxWidget_EventType code);
    // Clicked when checked, normal otherwise.
    void Restore();

    CImageWidget* m_NormalImage = nullptr;
    CImageWidget* m_OverImage = nullptr;
    CImageWidget* m_ClickedImage = nullptr;
    CImageWidget* m_ClickedOverImage = nullptr;
    CImageWidget* m_DisabledImage = nullptr;
    // The checked state is the shown image, and the disabled image hides it: kept here meanwhile.
    bool m_CheckedWhileDisabled = false;
};

CCheckboxWidget* CreateCheckboxWidget();

} // namespace ZEL::fulcrum::ui
