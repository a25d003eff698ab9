#include "TimeManager.h"

#include "Random.h"
#include "platform/Platform.h"

#include <cstdint>

namespace ZEL
{

void CTimeManager::Init()
{
    m_Remembered = GetTimeMs();
    SeedRandom(static_cast<uint32_t>(static_cast<int64_t>(m_Remembered)));
}

double CTimeManager::Tick()
{
    double elapsed = GetElapsedMs();
    m_Remembered = GetTimeMs();
    // The clock is monotonic, but a negative step must never become a frame time.
    return elapsed > 0.0 ? elapsed * 0.001 : 0.0;
}

double CTimeManager::GetTimeMs()
{
    return platform::MonotonicMs();
}

double CTimeManager::GetElapsedMs()
{
    return GetTimeMs() - m_Remembered;
}

} // namespace ZEL
