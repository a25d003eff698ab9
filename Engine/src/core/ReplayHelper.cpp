#include "ReplayHelper.h"

namespace ZEL::fulcrum::helpers
{

CReplayHelper* CReplayHelper::GetInstance()
{
    // Never deleted: playback callbacks may still point into it while the process ends.
    static CReplayHelper* instance = new CReplayHelper();
    return instance;
}

void CReplayHelper::RecordMove(const Vector& /*position*/)
{
    if (!m_Recording)
    {
        return;
    }
    // Seam: the recorded list comes with a control that starts recording.
}

void CReplayHelper::RecordButtonDown(const Vector& /*position*/, int /*button*/)
{
    if (!m_Recording)
    {
        return;
    }
    // Seam: the recorded list comes with a control that starts recording.
}

void CReplayHelper::RecordButtonUp(const Vector& /*position*/, int /*button*/)
{
    if (!m_Recording)
    {
        return;
    }
    // Seam: the recorded list comes with a control that starts recording.
}

void CReplayHelper::Update(float /*seconds*/)
{
    if (!m_Recording && !m_Playing)
    {
        return;
    }
    // Seam: the recording clock and the playback queue come with a control that starts them.
}

} // namespace ZEL::fulcrum::helpers
