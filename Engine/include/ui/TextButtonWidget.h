#pragma once

#include "../Color.h"
#include "../Vector.h"
#include "StateWidget.h"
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
class CTextButtonWidget : public CStateWidget
{
public:
    using Callback = std::function<void(CTextButtonWidget*, CTextButtonWidget_EventType)>;

    CTextButtonWidget();

    void Init() override;
    // "sound", "line_y", "color_normal", "color_over", "color_clicked", "color_disabled", "text" (a
    // string key) and "font".
    void ReadXmlAttributes(pugi::xml_node node) override;
    // The underline.
    ReturnCodes Draw(CRenderState& state) override;
    // The base press walk without its CEvent 0, which would read as a second click.
    ReturnCodes OnMouseDown(const Vector& position, int button) override;

    virtual float GetLineY() const { return m_LineY; }
    virtual void SetLineY(float y) { m_LineY = y; }
    virtual bool IsShowLine() const { return m_ShowLine; }
    virtual void SetShowLine(bool on) { m_ShowLine = on; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }

    CTextWidget* GetNormalLabel() const { return m_NormalLabel; }
    CTextWidget* GetOverLabel() const { return m_OverLabel; }
    CTextWidget* GetDisabledLabel() const { return m_DisabledLabel; }
    CTextWidget* GetClickedLabel() const { return m_ClickedLabel; }

    // Assigned directly by owners; an empty one is not called.
    Callback m_Callback;

protected:
    // A disabled text button is never reached by the walks, so these do not look for the disabled label.
    void OnPress() override;
    bool OnClick(const CBaseWidget_EventData& data) override;
    void OnReleaseOutside() override;
    void OnEnter() override;
    void OnLeave() override;

    float m_LineY = 8.0f;
    bool m_ShowLine = true;
    CTextWidget* m_NormalLabel = nullptr;
    CTextWidget* m_OverLabel = nullptr;
    CTextWidget* m_DisabledLabel = nullptr;
    CTextWidget* m_ClickedLabel = nullptr;
};

CTextButtonWidget* CreateTextButtonWidget();

} // namespace ZEL::fulcrum::ui
