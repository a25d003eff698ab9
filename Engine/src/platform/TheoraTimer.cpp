/*
 * Adds the step times the speed to the time unless the timer is paused.
 */
#include "platform/TheoraVideo.h"

namespace ZEL::platform
{

void TheoraTimer::Update(float timeStep)
{
    if (!m_Paused)
    {
        m_Time += timeStep * m_Speed;
    }
}

} // namespace ZEL::platform
