#pragma once

#include "../Vector.h"

namespace ZEL::fulcrum::ui
{

// Seam: the event records and listeners come with the widget walks. Until then the dispatcher
// accepts the wheel events and delivers them to nobody.
class CEventDispatcher
{
public:
    virtual ~CEventDispatcher() = default;
    // Wheel event (type 0): zoom factor and pointer position in design units.
    void DispatchWheel(float factor, const Vector& position);
    int GetDispatchedCount() const { return m_Dispatched; }

private:
    int m_Dispatched = 0;
};

} // namespace ZEL::fulcrum::ui
