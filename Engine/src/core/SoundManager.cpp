/*
 * Owns every named sound, the shared pool of sources and the audio device, and guards all of them
 * with one mutex so the main thread, other callers and a background focus thread can use them
 * together. Init or InitLoopback opens the device and fills the pool. LoadSounds then reads an XML
 * list and creates one sound per entry. Update advances each sound every frame, and Play, Stop and
 * the queries look sounds up by name. The focus thread polls a foreground test and pauses or
 * resumes everything when focus changes. Shutdown joins that thread before it tears down the
 * sounds, the pool and the device.
 */
#include "SoundManager.h"

#include "AppLog.h"
#include "Application.h"
#include "Log.h"
#include "OperatingSystem.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "platform/LuaManager.h"
#include "ui/XmlValues.h"

#include <chrono>
#include <pugixml.hpp>
#include <utility>

namespace ZEL
{

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager()
{
    // Scripts may hold it by pointer ("g_SoundManager").
    slb::CManager::ObjectDestroyed(this);
    // Run here so the focus thread is joined while the sounds, pool and device it touches still
    // exist.
    Shutdown();
}

void CSoundManager::SetForegroundTest(ForegroundTest test)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The focus thread copies this afresh on every poll, so it may be changed at any time; one set
    // before Init also keeps Init from installing its default.
    m_IsForeground = std::move(test);
}

void CSoundManager::SetStreamBufferBytes(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only sounds created by later LoadSounds calls use this; each sound copies the value when it
    // is made.
    m_StreamBufferBytes = bytes;
}

void CSoundManager::Init()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Initialised || m_ShutDown)
    {
        return;
    }
    // Set before the device is opened, so a failed open is not retried by a later Init.
    m_Initialised = true;
    if (!m_Device.Open())
    {
        ConsolePrint(CONSOLE_WHITE, "Default sound device not present, the game runs silent");
        return;
    }
    // The pool grows until the library refuses another source or the maximum is reached; the
    // printed count is what was obtained.
    const size_t count = m_Pool.Fill(CSoundSourcePool::MAX_SOURCES);
    ConsolePrint(CONSOLE_WHITE, "Sound Buffers count: " + std::to_string(count));

    m_Loaded.store(false);
    m_Stop = false;
    if (!m_IsForeground)
    {
        CGameApplication* app = g_Application;
        // With no application, the default treats the window as in the foreground, so nothing is
        // paused.
        m_IsForeground = [app]() { return app == nullptr || app->GetOS().IsForeground(); };
    }
    // Only a real device gets a focus thread; InitLoopback starts none, so loopback output is
    // never paused by focus changes.
    m_FocusThread = std::thread(&CSoundManager::FocusThread, this);
}

void CSoundManager::InitLoopback(int rate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Initialised || m_ShutDown)
    {
        return;
    }
    m_Initialised = true;
    if (!m_Device.OpenLoopback(rate, true))
    {
        LogError("Loopback sound device not opened - " + platform::LastAudioError());
        return;
    }
    m_Pool.Fill(CSoundSourcePool::MAX_SOURCES);
    m_Loaded.store(false);
    m_Stop = false;
}

bool CSoundManager::RenderLoopback(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Device.RenderSamples(out, frames);
}

void CSoundManager::FocusThread()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (true)
    {
        // The predicate lets Shutdown's notify end the wait at once instead of after a full
        // interval.
        m_Wake.wait_for(lock, std::chrono::milliseconds(FOCUS_INTERVAL_MS), [this]() { return m_Stop; });
        if (m_Stop)
        {
            return;
        }
        // The test may ask the window system: not under the lock.
        const ForegroundTest test = m_IsForeground;
        // The test is copied so that SetForegroundTest may replace it while the lock is released.
        lock.unlock();
        const bool foreground = !test || test();
        lock.lock();
        // Shutdown may have begun while the lock was released.
        if (m_Stop)
        {
            return;
        }
        // m_Running records the last transition, so a poll acts only when focus has changed and
        // not on every interval.
        if (m_Running && !foreground)
        {
            PauseAllLocked();
        }
        else if (!m_Running && foreground)
        {
            ResumeAllLocked();
        }
    }
}

void CSoundManager::LoadSounds(const std::string& path)
{
    if (g_Application == nullptr)
    {
        return;
    }
    CXMLResource* list = g_Application->GetResourceManager().GetXML(path);
    if (list != nullptr)
    {
        const pugi::xml_node root = list->GetDocument().document_element();
        for (const pugi::xml_node& element : root.children("sound"))
        {
            const std::string name = element.attribute("name").as_string();
            const pugi::xml_attribute volumeAttribute = element.attribute("volume");
            // A missing volume attribute means full volume, 1.
            const float volume = volumeAttribute ? fulcrum::ui::ReadXmlFloat(volumeAttribute.value()) : 1.0f;
            const bool streamed = fulcrum::ui::ReadXmlBool(element.attribute("streamed").value());
            const bool looped = fulcrum::ui::ReadXmlBool(element.attribute("looped").value());

            // One sound at a time under the lock: the main thread plays on between them.
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The first entry with a given name wins and later duplicates are skipped; after
            // shutdown every entry is skipped.
            if (m_ShutDown || m_Sounds.find(name) != m_Sounds.end())
            {
                continue;
            }
            auto sound = std::make_unique<CSound>(m_Pool);
            sound->SetStreamBufferBytes(m_StreamBufferBytes);
            // Without a device the names are still known, and every sound stays silent.
            if (m_Device.IsOpen())
            {
                // Load's result is not checked: a sound that fails to load is still registered,
                // and its Play returns without sound.
                sound->Load(element.attribute("path").as_string(), looped, streamed, volume);
            }
            sound->SetGroup(element.attribute("group").as_string());
            m_Sounds.emplace(name, std::move(sound));
        }
        list->Release();
    }
    // Set even when the list could not be read, so Update and SetGroupVolume no longer return
    // early either way.
    m_Loaded.store(true);
}

void CSoundManager::SetGroupVolume(float volume, const std::string& group)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Loaded.load())
    {
        return;
    }
    for (auto& entry : m_Sounds)
    {
        if (entry.second->GetGroup() == group)
        {
            entry.second->SetGroupVolume(volume);
        }
    }
}

void CSoundManager::Update()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Loaded.load())
    {
        return;
    }
    for (auto& entry : m_Sounds)
    {
        entry.second->UpdateStream();
    }
}

// Takes no lock: every caller already holds m_Mutex.
CSound* CSoundManager::Find(const std::string& name) const
{
    const auto it = m_Sounds.find(name);
    return it != m_Sounds.end() ? it->second.get() : nullptr;
}

bool CSoundManager::HasSound(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return Find(name) != nullptr;
}

void CSoundManager::Play(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (CSound* sound = Find(name))
    {
        sound->Play();
    }
}

void CSoundManager::Stop(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (CSound* sound = Find(name))
    {
        sound->Stop();
    }
}

bool CSoundManager::IsPlaying(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const CSound* sound = Find(name);
    return sound != nullptr && sound->IsPlaying();
}

std::optional<SSoundInfo> CSoundManager::GetSoundInfo(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const CSound* sound = Find(name);
    if (sound == nullptr)
    {
        return std::nullopt;
    }
    return sound->GetInfo();
}

void CSoundManager::PauseAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    PauseAllLocked();
}

void CSoundManager::ResumeAll()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ResumeAllLocked();
}

// Callers must hold m_Mutex; the focus thread calls this under the lock it already owns.
void CSoundManager::PauseAllLocked()
{
    for (auto& entry : m_Sounds)
    {
        entry.second->Pause();
    }
    m_Running = false;
}

void CSoundManager::ResumeAllLocked()
{
    for (auto& entry : m_Sounds)
    {
        entry.second->Resume();
    }
    m_Running = true;
}

uint32_t CSoundManager::AcquireSource()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pool.Acquire();
}

void CSoundManager::ReleaseSource(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pool.Release(id);
}

bool CSoundManager::HasDevice() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Device.IsOpen();
}

bool CSoundManager::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Running;
}

bool CSoundManager::IsStopping() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Stop;
}

size_t CSoundManager::GetSourceCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pool.GetSize();
}

size_t CSoundManager::GetFreeSourceCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pool.GetFreeCount();
}

void CSoundManager::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_ShutDown)
        {
            return;
        }
        // Set under the lock so the focus thread's wait predicate sees it. The lock is dropped
        // before notifying and joining, since the thread needs it to wake and exit.
        m_Stop = true;
    }
    // The thread must be gone before the sounds and the device it pauses are.
    m_Wake.notify_all();
    if (m_FocusThread.joinable())
    {
        m_FocusThread.join();
    }

    std::lock_guard<std::mutex> lock(m_Mutex);
    // Marks the manager as running again and clears every pause before the sounds are stopped.
    ResumeAllLocked();
    // Sources stopped and emptied first: a buffer still attached cannot be deleted.
    for (auto& entry : m_Sounds)
    {
        entry.second->Stop();
    }
    // Sounds go before the pool, since each keeps a reference to it and uses it from Stop in its
    // destructor.
    m_Sounds.clear();
    m_Pool.Clear();
    m_Device.Close();
    m_Loaded.store(false);
    // Set last. From here on Init, InitLoopback and LoadSounds do nothing, and a repeated Shutdown
    // returns at once.
    m_ShutDown = true;
}

void PlayKnownSound(const std::string& name)
{
    if (name.empty() || g_Application == nullptr)
    {
        return;
    }
    CSoundManager& sounds = g_Application->GetSoundManager();
    // HasSound and Play each take the lock separately; an unknown name is simply not played.
    if (sounds.HasSound(name))
    {
        sounds.Play(name);
    }
}

} // namespace ZEL
