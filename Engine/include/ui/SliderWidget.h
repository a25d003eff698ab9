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

class CButtonWidget;
class CImageWidget;

enum CSliderWidget_EventType
{
    SLIDER_CHANGED = 0,
    // A knob drag ended, or a click on the bar finished.
    SLIDER_RELEASED = 1,
};

// A bar that shows a percentage (XML type "slider"): a base image, a fill image cut to the percent and,
// optionally, a knob button riding on the fill's right edge. Only a slider with a knob takes the pointer:
// the knob is dragged, or a click on the bar sets the percent at once.
class CSliderWidget : public CBaseWidget
{
public:
    using Listener = std::function<void(CSliderWidget*, CSliderWidget_EventType, float)>;

    void Init() override;
    // "base", "fill" (image paths), "button" (the knob's folder, may be empty), "fill_offset_x",
    // "fill_offset_y" and "percent" (0 when absent).
    void ReadXmlAttributes(pugi::xml_node node) override;
    ReturnCodes OnMouseMove(const Vector& position) override;
    ReturnCodes OnMouseDown(const Vector& position, int button) override;
    ReturnCodes OnMouseUp(const Vector& position, int button) override;

    // The slider takes the base image's size. A knob folder gives the slider its knob; a later call with
    // another folder dresses the same knob again.
    void SetImages(const std::string& base, const std::string& fill, const std::string& knobFolder);
    // Clamped to 0..1; with notify the listener hears SLIDER_CHANGED.
    void SetPercent(float value, bool notify);
    float GetPercent() const { return m_Percent; }
    void SetListener(Listener listener) { m_Listener = std::move(listener); }

    CImageWidget* GetBaseImage() const { return m_Base; }
    CImageWidget* GetFillImage() const { return m_Fill; }
    CButtonWidget* GetKnob() const { return m_Knob; }
    bool IsDragging() const { return m_Dragging; }

private:
    // The percent under a design-screen point, measured from the box's left edge whatever the hot spot;
    // false for a bar without width.
    bool PercentAt(const Vector& position, float& percent);
    void Notify(CSliderWidget_EventType type);

    CImageWidget* m_Base = nullptr;
    CImageWidget* m_Fill = nullptr;
    CButtonWidget* m_Knob = nullptr;
    bool m_Dragging = false;
    // A click on the bar counts only when the press began on it, so a drag ending over the bar moves
    // nothing.
    bool m_PressedOnBar = false;
    Listener m_Listener;
    float m_Percent = 1.0f;
};

CSliderWidget* CreateSliderWidget();

} // namespace ZEL::fulcrum::ui
