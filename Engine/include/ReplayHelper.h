#pragma once

#include "Vector.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace ZEL::fulcrum::helpers
{

// One recorded pointer event; delays sit between the input events they separate.
struct SReplayEvent
{
    enum EType : int32_t
    {
        TYPE_MOVE = 0,
        TYPE_BUTTON_UP = 1,
        TYPE_BUTTON_DOWN = 2,
        TYPE_DELAY = 3,
    };

    int32_t type = TYPE_DELAY;
    float delay = 0.0f; // seconds, for a delay
    int32_t button = 0; // 0 left, 2 right
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Sits between the pointer callbacks and the widget tree to record pointer input with its timing and play
// it back. The game never starts recording or playback (no key, file or setting reaches them), so in the
// game the recorder stays idle; only code (the tests) drives it.
class CReplayHelper
{
public:
    using MoveCallback = std::function<void(const Vector&)>;
    using ButtonCallback = std::function<void(const Vector&, int)>;

    // The one recorder, created on first use.
    static CReplayHelper* GetInstance();

    CReplayHelper() = default;
    virtual ~CReplayHelper() = default;
    CReplayHelper(const CReplayHelper&) = delete;
    CReplayHelper& operator=(const CReplayHelper&) = delete;

    // The playback targets: the scenes manager sets all three.
    virtual MoveCallback GetMoveCallback() const { return m_MoveCallback; }
    virtual void SetMoveCallback(MoveCallback callback) { m_MoveCallback = std::move(callback); }
    virtual ButtonCallback GetButtonDownCallback() const { return m_ButtonDownCallback; }
    virtual void SetButtonDownCallback(ButtonCallback callback)
    {
        m_ButtonDownCallback = std::move(callback);
    }
    virtual ButtonCallback GetButtonUpCallback() const { return m_ButtonUpCallback; }
    virtual void SetButtonUpCallback(ButtonCallback callback) { m_ButtonUpCallback = std::move(callback); }

    // Each returns at once unless recording.
    void RecordMove(const Vector& position);
    void RecordButtonDown(const Vector& position, int button);
    void RecordButtonUp(const Vector& position, int button);
    // Frame time in seconds; does nothing unless recording or playing.
    void Update(float seconds);

    // Starts a new recording (the previous one is dropped); stops any playback.
    void StartRecording();
    void StopRecording();
    const std::vector<SReplayEvent>& GetRecording() const { return m_Recorded; }
    // Plays the events back from the next update on; stops any recording.
    void StartPlayback(const std::vector<SReplayEvent>& events);

    bool IsRecording() const { return m_Recording; }
    bool IsPlaying() const { return m_Playing; }

private:
    void AppendInput(const SReplayEvent& event);
    void Replay(const SReplayEvent& event);
    void EndPlayback();

    std::vector<SReplayEvent> m_Recorded;
    std::deque<SReplayEvent> m_Queue;
    bool m_Recording = false;
    float m_SinceLastEvent = 0.0f;
    MoveCallback m_MoveCallback;
    ButtonCallback m_ButtonDownCallback;
    ButtonCallback m_ButtonUpCallback;
    bool m_Playing = false;
    float m_PlaybackClock = 0.0f;
};

} // namespace ZEL::fulcrum::helpers
