#pragma once

#include "../Vector.h"
#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <functional>
#include <string>
#include <utility>

#include <pugixml.hpp>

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
class CButtonWidget : public CBaseWidget
{
public:
    using Callback = std::function<void(CButtonWidget*, CButtonWidget_EventType)>;

    CButtonWidget();
    ~CButtonWidget() override;

    void Init() override;
    // With use alpha, the shown state image's alpha decides.
    bool HitTest(const Vector& point) override;
    // State images take the button's size.
    void OnSizeChanged() override;
    // "texture" (the folder of the state images), "use_alpha", "sound".
    void ReadXmlAttributes(pugi::xml_node node) override;
    // Shows the disabled or normal image, then clears the flag again.
    void OnDisabledChanged() override;
    bool IsDisabled() const override { return false; }
    void SetScale9(bool on) override;

    virtual bool IsUseAlpha() const { return m_UseAlpha; }
    virtual void SetUseAlpha(bool on) { m_UseAlpha = on; }
    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& name) { m_Sound = name; }
    virtual bool IsShowLine() const { return m_ShowLine; }
    virtual void SetShowLine(bool on) { m_ShowLine = on; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // "normal.png", "over.png", "clicked.png" and, when it exists as a file or an atlas image,
    // "disabled.png" (else normal.png again) from the folder; shows the normal image.
    void SetTextures(const std::string& folder);
    // Hides the shown state image and shows the given one.
    void ShowState(CBaseWidget* state);

    CImageWidget* GetNormalImage() const { return m_NormalImage; }
    CImageWidget* GetOverImage() const { return m_OverImage; }
    CImageWidget* GetDisabledImage() const { return m_DisabledImage; }
    CImageWidget* GetClickedImage() const { return m_ClickedImage; }
    CBaseWidget* GetShownState() const { return m_ShownState; }
    // Whether the disabled image is shown.
    bool IsShowingDisabled() const;

protected:
    ReturnCodes OnInput(CBaseWidget* sender, CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    void Dispatch(int type, const CBaseWidget_EventData& data);

    bool m_UseAlpha = false;
    std::string m_Sound = "button_click";
    bool m_ShowLine = false;
    CImageWidget* m_NormalImage = nullptr;
    CImageWidget* m_OverImage = nullptr;
    CImageWidget* m_DisabledImage = nullptr;
    CImageWidget* m_ClickedImage = nullptr;
    CBaseWidget* m_ShownState = nullptr;
    Callback m_Callback;
    // Until a folder is loaded the state images stay hidden: untextured they would draw as white boxes.
    bool m_Textured = false;
};

CButtonWidget* CreateButtonWidget();

} // namespace ZEL::fulcrum::ui
