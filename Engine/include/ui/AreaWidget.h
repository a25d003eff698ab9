#pragma once

#include "../Vector.h"
#include "BaseWidget.h"

#include <vector>

#include <pugixml.hpp>

namespace ZEL::fulcrum::ui
{

// An invisible hit area (XML type "area"): its box, a circle or a polygon around its world position. The
// radius and the polygon's points are in design units, neither scaled nor rotated with the widget.
class CAreaWidget : public CBaseWidget
{
public:
    enum EAreaType
    {
        AREA_RECTANGLE = 0,
        AREA_CIRCLE = 1,
        AREA_POLYGON = 2,
    };

    void Init() override;
    bool HitTest(const Vector& point) override;
    // "area_type" ("rectangle", "circle" with "radius", "polygon" with "polygon": "x,y;x,y;..."); another
    // type keeps the one there was.
    void ReadXmlAttributes(pugi::xml_node node) override;

    // Outlines the shape in white; only for looking at a screen while it is made.
    virtual void DrawDebug();
    virtual int GetAreaType() const { return m_AreaType; }
    virtual void SetAreaType(int type) { m_AreaType = type; }
    virtual float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }
    virtual const std::vector<Vector>& GetPolygon() const { return m_Polygon; }
    virtual void SetPolygon(const std::vector<Vector>& points) { m_Polygon = points; }

private:
    int m_AreaType = AREA_RECTANGLE;
    float m_Radius = 0.0f;
    std::vector<Vector> m_Polygon;
};

CAreaWidget* CreateAreaWidget();

} // namespace ZEL::fulcrum::ui
