#pragma once

#include "../Vector.h"
#include "../ui/BaseWidget.h"
#include "../ui/WidgetRegistry.h"

namespace ZEL::fulcrum::particles
{

// Seam: the particle pool, effect files, emission and drawing come later; so far only the emission point
// that the particle move actions write exists, and nothing is emitted or drawn.
class CEmmiterWidget : public ui::CBaseWidget
{
public:
    // Where new particles start, in the emitter's own space.
    const Vector& GetEmissionPoint() const { return m_EmissionPoint; }
    void SetEmissionPoint(const Vector& point) { m_EmissionPoint = point; }

private:
    Vector m_EmissionPoint;
};

// The Create idiom (XML type "particle").
inline CEmmiterWidget* CreateEmmiterWidget()
{
    return ui::CreateWidget<CEmmiterWidget>();
}

} // namespace ZEL::fulcrum::particles
