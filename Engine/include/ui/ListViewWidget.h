#pragma once

#include "../QuadMesh.h"
#include "../Vector.h"
#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <pugixml.hpp>

namespace ZEL
{
class CRenderState;
}

namespace ZEL::fulcrum::ui
{

class CSliderWidget;

// A box that scrolls a content container (XML type "list") by dragging, by the wheel and with inertia,
// and clips its children to its box. Owners add the items to GetContainer() and give it its size. A press
// that moves more than 10 units becomes a drag: the items then get neither the moves nor the release.
class CListViewWidget : public CBaseWidget
{
public:
    enum EDirection
    {
        HORIZONTAL = 0,
        VERTICAL = 1,
    };

    void Init() override;
    // The input catcher covers the list.
    void OnSizeChanged() override;
    // "inertion_stopage", "inertion_power", "items_distance" and "direction" ("horizontal", else vertical).
    void ReadXmlAttributes(pugi::xml_node node) override;
    // While the pointer is over the list: a quarter of its size per step.
    ReturnCodes OnMouseWheel(int steps) override;
    // Glides by the velocity, which decays by the inertia stopping each second.
    ReturnCodes Update(float seconds) override;
    // Starts the clip to the list's box.
    ReturnCodes Draw(CRenderState& state) override;
    ReturnCodes DrawAfterChildren(CRenderState& state) override;

    // Stored for the owners that lay the items out.
    virtual float GetItemsDistance() const { return m_ItemsDistance; }
    virtual void SetItemsDistance(float distance) { m_ItemsDistance = distance; }
    virtual float GetInertionPower() const { return m_InertiaPower; }
    virtual void SetInertionPower(float power) { m_InertiaPower = power; }
    virtual float GetInertionStopage() const { return m_InertiaStopping; }
    virtual void SetInertionStopage(float stopping) { m_InertiaStopping = stopping; }
    virtual int GetDirection() const { return m_Direction; }
    virtual void SetDirection(int direction) { m_Direction = direction; }

    // Places the container at c along the direction, clamped so that the content covers the list; nothing
    // happens when the content is smaller than the list.
    void ScrollTo(float c);

    CBaseWidget* GetContainer() const { return m_Container; }
    CBaseWidget* GetInputCatcher() const { return m_InputCatcher; }
    // Follows the scrolling (without notifying its listener); the owner sets it.
    void SetLinkedSlider(CSliderWidget* slider) { m_LinkedSlider = slider; }
    CSliderWidget* GetLinkedSlider() const { return m_LinkedSlider; }
    float GetVelocity() const { return m_Velocity; }
    void SetVelocity(float velocity) { m_Velocity = velocity; }
    bool IsDragging() const { return m_Dragging; }

    // A move longer than this is a drag.
    static constexpr float DRAG_THRESHOLD = 10.0f;

private:
    ReturnCodes OnInput(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    float Along(const Vector& v) const { return m_Direction == HORIZONTAL ? v.x : v.y; }
    static double ClockSeconds();

    CBaseWidget* m_Container = nullptr;
    bool m_Dragging = false;
    bool m_Held = false;
    Vector m_PressPoint;
    Vector m_ContentStart;
    // Double: the clock counts from boot, and a float of seconds that large is coarser than a frame.
    double m_PressTime = 0.0;
    float m_Velocity = 0.0f;
    float m_ItemsDistance = 10.0f;
    float m_InertiaPower = 0.5f;
    float m_InertiaStopping = 100.0f;
    int m_Direction = VERTICAL;
    CSliderWidget* m_LinkedSlider = nullptr;
    CBaseWidget* m_InputCatcher = nullptr;
    CQuadMesh m_MaskMesh;
};

CListViewWidget* CreateListViewWidget();

} // namespace ZEL::fulcrum::ui
