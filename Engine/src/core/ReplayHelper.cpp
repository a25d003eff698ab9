/*
 * Records mouse moves and button presses with the time between them, and plays such a list back
 * through callbacks. While recording, Update adds up elapsed time and each Record call appends a
 * delay record before its event; while playing, Update spends elapsed time on delay records and
 * dispatches the next input. Recording and playback exclude each other: starting one stops the
 * other.
 */
#include "ReplayHelper.h"

#include "Application.h"
#include "InputState.h"
#include "Log.h"

namespace ZEL::fulcrum::helpers
{

CReplayHelper* CReplayHelper::GetInstance()
{
    // Never deleted: playback callbacks may still point into it while the process ends.
    static CReplayHelper* instance = new CReplayHelper();
    return instance;
}

void CReplayHelper::RecordMove(const Vector& position)
{
    // Inputs outside a recording are ignored, so input handlers may call these at any time.
    if (!m_Recording)
    {
        return;
    }
    AppendInput({SReplayEvent::TYPE_MOVE, 0.0f, 0, position.x, position.y, position.z});
}

void CReplayHelper::RecordButtonDown(const Vector& position, int button)
{
    if (!m_Recording)
    {
        return;
    }
    AppendInput({SReplayEvent::TYPE_BUTTON_DOWN, 0.0f, button, position.x, position.y, position.z});
}

void CReplayHelper::RecordButtonUp(const Vector& position, int button)
{
    if (!m_Recording)
    {
        return;
    }
    AppendInput({SReplayEvent::TYPE_BUTTON_UP, 0.0f, button, position.x, position.y, position.z});
}

void CReplayHelper::AppendInput(const SReplayEvent& event)
{
    // A delay record holding the time since the previous input, with that count restarted,
    // precedes every input.
    SReplayEvent delay;
    delay.delay = m_SinceLastEvent;
    m_SinceLastEvent = 0.0f;
    m_Recorded.push_back(delay);
    m_Recorded.push_back(event);
}

void CReplayHelper::Update(float seconds)
{
    if (m_Recording)
    {
        m_SinceLastEvent += seconds;
        return;
    }
    if (!m_Playing)
    {
        return;
    }
    m_PlaybackClock += seconds;
    // Leftover time carries on: with a 0.5 s delay, Update(0.3) waits, and the next Update(0.3)
    // leaves 0.1 s and dispatches the input. At most one input goes out per call.
    while (!m_Queue.empty() && m_Queue.front().type == SReplayEvent::TYPE_DELAY)
    {
        if (m_PlaybackClock < m_Queue.front().delay)
        {
            return;
        }
        m_PlaybackClock -= m_Queue.front().delay;
        m_Queue.pop_front();
    }
    // An exhausted list, including one passed empty to StartPlayback, ends playback on the next
    // Update.
    if (m_Queue.empty())
    {
        EndPlayback();
        return;
    }
    // Copied out first: a callback may start another playback and clear the queue.
    const SReplayEvent event = m_Queue.front();
    m_Queue.pop_front();
    Replay(event);
}

void CReplayHelper::Replay(const SReplayEvent& event)
{
    const Vector position(event.x, event.y, event.z);
    switch (event.type)
    {
    case SReplayEvent::TYPE_MOVE:
        // A move also sets the application's mouse position before the callback sees it.
        if (g_Application != nullptr)
        {
            g_Application->GetInputState().SetMousePosition(event.x, event.y, false);
        }
        if (m_MoveCallback)
        {
            m_MoveCallback(position);
        }
        break;
    case SReplayEvent::TYPE_BUTTON_DOWN:
        if (m_ButtonDownCallback)
        {
            m_ButtonDownCallback(position, event.button);
        }
        break;
    case SReplayEvent::TYPE_BUTTON_UP:
        if (m_ButtonUpCallback)
        {
            m_ButtonUpCallback(position, event.button);
        }
        break;
    default:
        // A record of an unknown type (made by hand) is skipped rather than guessed at.
        break;
    }
}

void CReplayHelper::EndPlayback()
{
    m_Playing = false;
    m_PlaybackClock = 0.0f;
    ConsolePrint(CONSOLE_WHITE, "End replay");
}

void CReplayHelper::StartRecording()
{
    m_Queue.clear();
    m_Playing = false;
    m_Recorded.clear();
    m_SinceLastEvent = 0.0f;
    m_Recording = true;
}

void CReplayHelper::StopRecording()
{
    m_Recording = false;
}

void CReplayHelper::StartPlayback(const std::vector<SReplayEvent>& events)
{
    m_Recording = false;
    m_Queue.assign(events.begin(), events.end());
    m_PlaybackClock = 0.0f;
    m_Playing = true;
}

} // namespace ZEL::fulcrum::helpers
