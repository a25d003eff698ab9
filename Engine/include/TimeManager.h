#pragma once

namespace ZEL
{

class ITimeManager
{
public:
    virtual ~ITimeManager() = default;
    virtual void Init() = 0;
    // Seconds since the previous tick.
    virtual double Tick() = 0;
    virtual double GetTimeMs() = 0;
    virtual double GetElapsedMs() = 0;
};

// The millisecond clock (monotonic, counted from boot, so the start-up seed differs from run to run).
class CTimeManager : public ITimeManager
{
public:
    void Init() override;
    double Tick() override;
    double GetTimeMs() override;
    double GetElapsedMs() override;

private:
    double m_Remembered = 0.0;
};

} // namespace ZEL
