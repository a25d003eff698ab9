#pragma once

#include "../Color.h"
#include "../Vector.h"
#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <functional>
#include <string>
#include <utility>

#include <pugixml.hpp>

namespace ZEL
{
class CRenderState;
}

namespace ZEL::fulcrum::ui
{

class CTextWidget;

enum CTextButtonWidget_EventType
{
    TEXT_BUTTON_CLICK = 0,
    // A disabled text button takes no pointer input, so this is never sent.
    TEXT_BUTTON_CLICK_DISABLED = 1,
};

// A text button (XML type "text_button"): four state labels with their own colours, underlined in every
// state but the normal one. Its box is its own "width" and "height"; the labels do not size it. A click
// goes to the listener and, as CEvent 0, to the dispatcher; a press sends no CEvent, so that event 0
// means a click only.
class CTextButtonWidget : public CBaseWidget
{
public:
    using Callback = std::function<void(CTextButtonWidget*, CTextButtonWidget_EventType)>;

    CTextButtonWidget();
    ~CTextButtonWidget() override;

    void Init() override;
    // "sound", "line_y", "color_normal", "color_over", "color_clicked", "color_disabled", "text" (a
    // string key) and "font".
    void ReadXmlAttributes(pugi::xml_node node) override;
    void OnDisabledChanged() override;
    // The underline.
    ReturnCodes Draw(CRenderState& state) override;
    // The base press walk without its CEvent 0, which would read as a second click.
    ReturnCodes OnMouseDown(const Vector& position, int button) override;

    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& name) { m_Sound = name; }
    virtual float GetLineY() const { return m_LineY; }
    virtual void SetLineY(float y) { m_LineY = y; }
    virtual bool IsShowLine() const { return m_ShowLine; }
    virtual void SetShowLine(bool on) { m_ShowLine = on; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }
    // Hides the shown label and shows the given one.
    void ShowState(CBaseWidget* state);

    CTextWidget* GetNormalLabel() const { return m_NormalLabel; }
    CTextWidget* GetOverLabel() const { return m_OverLabel; }
    CTextWidget* GetDisabledLabel() const { return m_DisabledLabel; }
    CTextWidget* GetClickedLabel() const { return m_ClickedLabel; }
    CBaseWidget* GetShownState() const { return m_ShownState; }

    // Assigned directly by owners; an empty one is not called.
    Callback m_Callback;

protected:
    ReturnCodes OnInput(CBaseWidget* sender, CBaseWidget_EventType type, const CBaseWidget_EventData& data);

    std::string m_Sound = "button_click";
    float m_LineY = 8.0f;
    bool m_ShowLine = true;
    CTextWidget* m_NormalLabel = nullptr;
    CTextWidget* m_OverLabel = nullptr;
    CTextWidget* m_DisabledLabel = nullptr;
    CTextWidget* m_ClickedLabel = nullptr;
    CBaseWidget* m_ShownState = nullptr;
};

CTextButtonWidget* CreateTextButtonWidget();

} // namespace ZEL::fulcrum::ui
