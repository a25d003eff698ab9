/*
 * Runs one background thread that decodes every video clip. The manager owns the clips and a
 * shared state holding the mutex, the clip list and the thread. For each clip, the thread marks
 * the clip busy, drops the lock, runs one decode step, then clears busy and signals. Clips wake
 * the thread through a function installed when they are created. DestroyVideoClip waits until the
 * thread is no longer inside a clip before removing it, and the destructor stops and joins the
 * thread before freeing the clips.
 */
#include "platform/TheoraVideo.h"

#include "TheoraVideoClip.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace ZEL::platform
{

namespace
{

// The decoding thread looks round again this often when nothing has woken it.
constexpr auto IDLE_WAIT = std::chrono::milliseconds(20);

void LogToStandardError(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

void TheoraTimer::Update(float timeStep)
{
    if (!m_Paused)
    {
        m_Time += timeStep * m_Speed;
    }
}

struct TheoraVideoManager::SState
{
    mutable std::mutex lock;
    // The decoding thread waits on it for work or the stop.
    std::condition_variable wake;
    // A clip being destroyed waits on it until the decoding thread has let go of it.
    std::condition_variable released;
    std::vector<std::unique_ptr<CTheoraVideoClip>> clips;
    // The clip whose DecodeStep is running with the lock released; null between steps.
    CTheoraVideoClip* busy = nullptr;
    // Records a wake that arrives while the thread is still busy, so the next wait returns at once
    // instead of missing it.
    bool woken = false;
    bool stop = false;
    LogFunction log = LogToStandardError;
    TheoraAudioInterfaceFactory* factory = nullptr;
    std::thread thread;

    void Wake()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            woken = true;
        }
        wake.notify_one();
    }

    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!stop)
        {
            bool worked = false;
            // One step per clip per round, so that every clip's cache fills at the same pace.
            for (size_t i = 0; i < clips.size() && !stop; ++i)
            {
                CTheoraVideoClip* clip = clips[i].get();
                busy = clip;
                guard.unlock();
                // DecodeStep is written first so the || never skips it once worked is already
                // true.
                worked = clip->DecodeStep() || worked;
                guard.lock();
                busy = nullptr;
                // notify_all, because several threads destroying different clips may be waiting at
                // the same time.
                released.notify_all();
            }
            if (!worked && !stop)
            {
                // Without clips only a new clip or the stop can give work: a game that shows no video
                // keeps this thread asleep.
                const auto wakes = [this] { return stop || woken; };
                if (clips.empty())
                {
                    wake.wait(guard, wakes);
                }
                else
                {
                    // When clips exist, the thread also checks again every IDLE_WAIT, so clips
                    // that need time to pass keep moving even without a wake.
                    wake.wait_for(guard, IDLE_WAIT, wakes);
                }
            }
            // A wake that came during the round has already made the wait above return at once, so
            // it is cleared here.
            woken = false;
        }
    }
};

TheoraVideoManager::TheoraVideoManager() : m_State(std::make_unique<SState>())
{
    SState* state = m_State.get();
    // The lambda captures the state rather than the manager; the state outlives the thread because
    // the destructor joins first.
    m_State->thread = std::thread([state] { state->Run(); });
}

TheoraVideoManager::~TheoraVideoManager()
{
    {
        std::lock_guard<std::mutex> guard(m_State->lock);
        // stop is set under the lock so that the wait predicate in Run cannot miss it.
        m_State->stop = true;
    }
    m_State->wake.notify_one();
    m_State->thread.join();
    // The clips are freed only after the join, so none of them can be in the middle of a decode
    // step.
    m_State->clips.clear();
}

void TheoraVideoManager::SetLogFunction(LogFunction log)
{
    std::lock_guard<std::mutex> guard(m_State->lock);
    // An empty function falls back to logging on standard error.
    m_State->log = log ? std::move(log) : LogFunction(LogToStandardError);
}

void TheoraVideoManager::SetAudioInterfaceFactory(TheoraAudioInterfaceFactory* factory)
{
    std::lock_guard<std::mutex> guard(m_State->lock);
    m_State->factory = factory;
}

TheoraAudioInterfaceFactory* TheoraVideoManager::GetAudioInterfaceFactory() const
{
    std::lock_guard<std::mutex> guard(m_State->lock);
    return m_State->factory;
}

TheoraVideoClip* TheoraVideoManager::CreateVideoClip(std::unique_ptr<TheoraDataSource> source,
                                                     int precachedFrames)
{
    // The log function and factory are copied under the lock, and the clip is created without it,
    // so reading headers does not hold up the decoding thread.
    LogFunction log;
    TheoraAudioInterfaceFactory* factory = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_State->lock);
        log = m_State->log;
        factory = m_State->factory;
    }
    std::unique_ptr<CTheoraVideoClip> clip =
        CTheoraVideoClip::Create(std::move(source), precachedFrames, factory, log);
    if (!clip)
    {
        return nullptr;
    }
    SState* state = m_State.get();
    clip->SetWakeFunction([state] { state->Wake(); });
    CTheoraVideoClip* made = clip.get();
    {
        std::lock_guard<std::mutex> guard(m_State->lock);
        m_State->clips.push_back(std::move(clip));
        // woken wakes a thread that is sleeping with no clips, so the new clip starts decoding.
        m_State->woken = true;
    }
    m_State->wake.notify_one();
    return made;
}

void TheoraVideoManager::DestroyVideoClip(TheoraVideoClip* clip)
{
    if (clip == nullptr)
    {
        return;
    }
    // owned lives until the function returns, so the clip's destructor runs after the manager lock
    // is released.
    std::unique_ptr<CTheoraVideoClip> owned;
    {
        std::unique_lock<std::mutex> guard(m_State->lock);
        // At most the one frame being decoded.
        m_State->released.wait(guard, [this, clip] { return m_State->busy != clip; });
        auto& clips = m_State->clips;
        const auto found =
            std::find_if(clips.begin(), clips.end(), [clip](const auto& held) { return held.get() == clip; });
        if (found == clips.end())
        {
            // A pointer that is not in the list, such as one already destroyed, is ignored.
            return;
        }
        owned = std::move(*found);
        clips.erase(found);
    }
}

int TheoraVideoManager::GetClipCount() const
{
    std::lock_guard<std::mutex> guard(m_State->lock);
    return static_cast<int>(m_State->clips.size());
}

} // namespace ZEL::platform
