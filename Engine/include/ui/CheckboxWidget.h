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

enum CCheckboxWidget_EventType
{
    CHECKBOX_CHECKED = 0,
    CHECKBOX_UNCHECKED = 1,
};

// A two-state image box (XML type "checkbox") with five state images. The checked state is the shown
// image: clicked or clicked-over means checked. Owners set it with ShowState (the clicked image for
// checked, the normal image for unchecked). While disabled the box takes no pointer input.
class CCheckboxWidget : public CBaseWidget
{
public:
    using Callback = std::function<void(CCheckboxWidget*, CCheckboxWidget_EventType)>;

    CCheckboxWidget();
    ~CCheckboxWidget() override;

    void Init() override;
    // With use alpha, the shown state image's alpha decides.
    bool HitTest(const Vector& point) override;
    // State images take the box's size.
    void OnSizeChanged() override;
    // "sound", "texture" (the folder of the state images), "use_alpha".
    void ReadXmlAttributes(pugi::xml_node node) override;
    // Shows the disabled image while disabled; enabled again, the checked state comes back.
    void OnDisabledChanged() override;
    void SetScale9(bool on) override;

    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& name) { m_Sound = name; }
    virtual bool IsUseAlpha() const { return m_UseAlpha; }
    virtual void SetUseAlpha(bool on) { m_UseAlpha = on; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // "normal.png", "over.png", "clicked.png", "clicked_over.png" and, only when it is a real file,
    // "disabled.png" (else normal.png again) from the folder; shows the normal image.
    void SetTextures(const std::string& folder);
    // Hides the shown state image and shows the given one.
    void ShowState(CBaseWidget* state);
    // Clicked or clicked-over shown; while disabled, the state the box had when it was disabled.
    bool IsChecked() const;

    CImageWidget* GetNormalImage() const { return m_NormalImage; }
    CImageWidget* GetOverImage() const { return m_OverImage; }
    CImageWidget* GetClickedImage() const { return m_ClickedImage; }
    CImageWidget* GetClickedOverImage() const { return m_ClickedOverImage; }
    CImageWidget* GetDisabledImage() const { return m_DisabledImage; }
    CBaseWidget* GetShownState() const { return m_ShownState; }

    // Assigned directly by owners; an empty one is not called.
    Callback m_Callback;

protected:
    ReturnCodes OnInput(CBaseWidget* sender, CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    // The listener, then the sound; nothing at all without a listener.
    void Report(CCheckboxWidget_EventType code);
    // Clicked when checked, normal otherwise.
    void Restore();

    std::string m_Sound = "checkbox_click";
    bool m_UseAlpha = false;
    CImageWidget* m_NormalImage = nullptr;
    CImageWidget* m_OverImage = nullptr;
    CImageWidget* m_ClickedImage = nullptr;
    CImageWidget* m_ClickedOverImage = nullptr;
    CImageWidget* m_DisabledImage = nullptr;
    CBaseWidget* m_ShownState = nullptr;
    // The checked state is the shown image, and the disabled image hides it: kept here meanwhile.
    bool m_CheckedWhileDisabled = false;
    // Until a folder is loaded the state images stay hidden: untextured they would draw as white boxes.
    bool m_Textured = false;
};

CCheckboxWidget* CreateCheckboxWidget();

} // namespace ZEL::fulcrum::ui
