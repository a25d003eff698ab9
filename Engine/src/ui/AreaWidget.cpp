/*
 * A widget that catches touch and whose hit area is its own rectangle, a circle or a polygon,
 * chosen by XML attributes. ReadXmlAttributes sets the shape and its data. HitTest checks points
 * against that shape. DrawDebug outlines the same shape in white. The circle and polygon cases use
 * only the world position, so rotation and scale of the transform reach only the rectangle case,
 * which goes through the base widget's world quad.
 */
#include "ui/AreaWidget.h"

#include "Application.h"
#include "Color.h"
#include "Render.h"
#include "StringUtils.h"
#include "Transform.h"
#include "helpers/Geometry.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace ZEL::fulcrum::ui
{
namespace
{

// Segments of the outlined circle.
constexpr int CIRCLE_SEGMENTS = 32;

// "x,y;x,y;..."; a point without two numbers is left out.
std::vector<Vector> ReadPolygon(const std::string& text)
{
    std::vector<Vector> points;
    for (const std::string& item : Split(text, ';'))
    {
        const std::vector<std::string> numbers = Split(item, ',');
        if (numbers.size() < 2)
        {
            continue;
        }
        // Numbers after the second are ignored and z is always 0; for example "1,2;3;4,5,6" yields
        // (1,2) and (4,5).
        points.emplace_back(ReadXmlFloat(numbers[0]), ReadXmlFloat(numbers[1]), 0.0f);
    }
    return points;
}

} // namespace

CAreaWidget* CreateAreaWidget()
{
    return CreateWidget<CAreaWidget>();
}

void CAreaWidget::Init()
{
    // The pointer walks visit only children that catch touch, so without this the area would never
    // be hit-tested. The rectangle default makes an unconfigured area act like a plain widget.
    SetCatchTouch(true);
    m_AreaType = AREA_RECTANGLE;
    m_Radius = 0.0f;
}

bool CAreaWidget::HitTest(const Vector& point)
{
    switch (m_AreaType)
    {
    case AREA_RECTANGLE:
        return CBaseWidget::HitTest(point);
    case AREA_CIRCLE:
    {
        const Vector P = m_Transform.GetWorld().position;
        const float dx = point.x - P.x;
        const float dy = point.y - P.y;
        // The comparison is inclusive: with radius 10, a point offset (6,8) from the centre gives
        // 36+64=100, which counts as a hit.
        return m_Radius * m_Radius >= dx * dx + dy * dy;
    }
    case AREA_POLYGON:
    {
        const Vector P = m_Transform.GetWorld().position;
        // Polygon points are offsets from the world position, not rotated or scaled.
        return helpers::PointInPolygon(Vector(point.x - P.x, point.y - P.y, 0.0f), m_Polygon);
    }
    default:
        return false;
    }
}

void CAreaWidget::ReadXmlAttributes(pugi::xml_node node)
{
    // A missing or unknown area_type keeps the current shape and its data.
    const std::string type = node.attribute("area_type").value();
    if (type == "rectangle")
    {
        m_AreaType = AREA_RECTANGLE;
    }
    else if (type == "circle")
    {
        m_AreaType = AREA_CIRCLE;
        m_Radius = ReadXmlFloat(node.attribute("radius").value());
    }
    else if (type == "polygon")
    {
        m_AreaType = AREA_POLYGON;
        m_Polygon = ReadPolygon(node.attribute("polygon").value());
    }
}

void CAreaWidget::DrawDebug()
{
    CRender& render = g_Application->GetRender();
    const Color white(0xFF, 0xFF, 0xFF, 0xFF);
    const Vector P = m_Transform.GetWorld().position;
    const auto outline = [&render, &white](const std::vector<Vector>& points)
    {
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const Vector& from = points[i];
            const Vector& to = points[(i + 1) % points.size()];
            render.DrawLine(1.0f, from.x, from.y, to.x, to.y, white);
        }
    };
    std::vector<Vector> points;
    switch (m_AreaType)
    {
    case AREA_RECTANGLE:
        // Refreshes m_WorldQuad from the current transform before it is copied.
        UpdateBounds();
        points.assign(m_WorldQuad.begin(), m_WorldQuad.end());
        break;
    case AREA_CIRCLE:
        for (int i = 0; i < CIRCLE_SEGMENTS; ++i)
        {
            // Step i of 32 is at i·2π/32; i=8 gives a quarter turn.
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(CIRCLE_SEGMENTS);
            points.emplace_back(P.x + m_Radius * std::cos(angle), P.y + m_Radius * std::sin(angle), 0.0f);
        }
        break;
    case AREA_POLYGON:
        for (const Vector& point : m_Polygon)
        {
            points.emplace_back(P.x + point.x, P.y + point.y, 0.0f);
        }
        break;
    default:
        break;
    }
    // An empty or one-point polygon draws nothing; the modulo in outline closes the loop from the
    // last point back to the first.
    if (points.size() >= 2)
    {
        outline(points);
    }
}

} // namespace ZEL::fulcrum::ui
