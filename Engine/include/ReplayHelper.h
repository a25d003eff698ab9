#pragma once

#include "Vector.h"

#include <functional>

namespace ZEL::fulcrum::helpers
{

// Sits between the pointer callbacks and the widget tree to record pointer input with its timing and play
// it back. Nothing in the game starts recording or playback, so the recorder stays idle. Seam: the
// recorded list, the playback queue and their controls come when a control to start them exists.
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

    bool IsRecording() const { return m_Recording; }
    bool IsPlaying() const { return m_Playing; }

private:
    bool m_Recording = false;
    MoveCallback m_MoveCallback;
    ButtonCallback m_ButtonDownCallback;
    ButtonCallback m_ButtonUpCallback;
    bool m_Playing = false;
};

} // namespace ZEL::fulcrum::helpers
