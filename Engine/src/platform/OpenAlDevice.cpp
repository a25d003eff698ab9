/*
 * Wraps OpenAL for the engine: it opens either the default playback device or a loopback device
 * that renders 16-bit samples into caller memory, makes its context current, and closes both in
 * reverse order. Buffer and source names are held by move-only owners, while the free source
 * functions act on raw ids and treat id 0 as no source. Nearly every call clears the sticky AL
 * error beforehand and checks it afterwards, writing failures into a per-thread message that
 * LastAudioError returns. Device opening runs with OpenAL Soft's and ALSA's logging quieted.
 */
#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <utility>

namespace ZEL::platform
{

namespace
{

// Success never clears this, so it describes a failure only right after a call has returned false
// or a failure value.
thread_local std::string t_LastError;

const char* AlErrorName(ALenum error)
{
    switch (error)
    {
    case AL_INVALID_NAME:
        return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
        return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
        return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
        return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
        return "AL_OUT_OF_MEMORY";
    default:
        return "unknown OpenAL error";
    }
}

const char* AlcErrorName(ALCenum error)
{
    switch (error)
    {
    case ALC_INVALID_DEVICE:
        return "ALC_INVALID_DEVICE";
    case ALC_INVALID_CONTEXT:
        return "ALC_INVALID_CONTEXT";
    case ALC_INVALID_ENUM:
        return "ALC_INVALID_ENUM";
    case ALC_INVALID_VALUE:
        return "ALC_INVALID_VALUE";
    case ALC_OUT_OF_MEMORY:
        return "ALC_OUT_OF_MEMORY";
    default:
        return "unknown ALC error";
    }
}

// The error state is sticky and shared by the context: clear what an earlier call left, so the check
// after a call reports only that call. One read is enough (and without a context every read fails).
void ClearError()
{
    alGetError();
}

bool Check(const char* call)
{
    // Reading also clears the error; a failure is recorded as the call name and the error name,
    // for example "alBufferData: AL_INVALID_VALUE".
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
    {
        return true;
    }
    t_LastError = std::string(call) + ": " + AlErrorName(error);
    return false;
}

bool NoSource(const char* call)
{
    // Id 0 is caught here before any AL call is made.
    t_LastError = std::string(call) + ": no source";
    return false;
}

bool SetSourceInt(uint32_t source, ALenum parameter, ALint value, const char* call)
{
    if (source == 0)
    {
        return NoSource(call);
    }
    ClearError();
    alSourcei(source, parameter, value);
    return Check(call);
}

bool SetSourceFloat(uint32_t source, ALenum parameter, ALfloat value, const char* call)
{
    if (source == 0)
    {
        return NoSource(call);
    }
    ClearError();
    alSourcef(source, parameter, value);
    return Check(call);
}

// Returns -1 for both a missing source and an AL error, so callers compare against that or, as
// SourceUnqueueBuffer does, against 0.
int GetSourceInt(uint32_t source, ALenum parameter, const char* call)
{
    if (source == 0)
    {
        NoSource(call);
        return -1;
    }
    ClearError();
    ALint value = 0;
    alGetSourcei(source, parameter, &value);
    if (!Check(call))
    {
        return -1;
    }
    return value;
}

// ALSA's error handler, as libasound declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

// Swallows every ALSA message while the handler is installed.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card OpenAL Soft logs each backend it tries, and ALSA prints its own lines through the
// library's default error handler: about ten lines on stderr for what the caller reports in one. Unless the
// user asked for OpenAL Soft's log, ALSA is quiet while the device opens, and OpenAL Soft takes log level 0
// (it reads the setting once, at its first call, so it keeps it for the run; the variable itself goes).
class CQuietDeviceOpening
{
public:
    CQuietDeviceOpening()
    {
        // An existing setting means the user wants OpenAL Soft's log, so neither the level nor
        // ALSA's handler is touched.
        if (std::getenv("ALSOFT_LOGLEVEL") != nullptr)
        {
            return;
        }
        setenv("ALSOFT_LOGLEVEL", "0", 1);
        m_LogLevelSet = true;
        // OpenAL Soft loads libasound itself; this handle is the same library.
        m_Alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (m_Alsa != nullptr)
        {
            m_SetAlsaHandler =
                reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(m_Alsa, "snd_lib_error_set_handler"));
        }
        if (m_SetAlsaHandler != nullptr)
        {
            m_SetAlsaHandler(&IgnoreAlsaError);
        }
    }
    // Undoes the constructor's steps in reverse; each step runs only if its counterpart succeeded.
    ~CQuietDeviceOpening()
    {
        if (m_SetAlsaHandler != nullptr)
        {
            // Null restores ALSA's own handler.
            m_SetAlsaHandler(nullptr);
        }
        if (m_Alsa != nullptr)
        {
            dlclose(m_Alsa);
        }
        if (m_LogLevelSet)
        {
            unsetenv("ALSOFT_LOGLEVEL");
        }
    }
    CQuietDeviceOpening(const CQuietDeviceOpening&) = delete;
    CQuietDeviceOpening& operator=(const CQuietDeviceOpening&) = delete;

private:
    bool m_LogLevelSet = false;
    void* m_Alsa = nullptr;
    int (*m_SetAlsaHandler)(AlsaErrorHandler) = nullptr;
};

// Closes the device when it gives no current context; the listener sits at the origin looking down -z.
ALCcontext* CreateCurrentContext(ALCdevice* device, const ALCint* attributes)
{
    // The device's ownership passes in here: on either failure the device is closed, so the caller
    // needs only to return false.
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr)
    {
        t_LastError = std::string("alcCreateContext: ") + AlcErrorName(alcGetError(device));
        alcCloseDevice(device);
        return nullptr;
    }
    if (alcMakeContextCurrent(context) == ALC_FALSE)
    {
        t_LastError = std::string("alcMakeContextCurrent: ") + AlcErrorName(alcGetError(device));
        alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Cleared before the three listener calls so that the one Check below covers all of them.
    ClearError();
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alListenerfv(AL_ORIENTATION, orientation);
    // A listener that cannot be placed still hears everything at its default place, which is this one.
    Check("alListener");
    return context;
}

} // namespace

std::string LastAudioError()
{
    return t_LastError;
}

// ---- Device

struct CAudioDevice::SHandles
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set only while a loopback device is open.
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

CAudioDevice::CAudioDevice() : m_Handles(std::make_unique<SHandles>()) {}

CAudioDevice::~CAudioDevice()
{
    Close();
}

bool CAudioDevice::Open()
{
    // Reopening first releases any device and context already held.
    Close();
    // Lives until Open returns, so the quieting also covers context creation.
    const CQuietDeviceOpening quiet;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
    {
        t_LastError = "alcOpenDevice: no default device";
        return false;
    }
    // No effect slots are used: a voice without sends to them is smaller, by about 3 KB for each of the
    // 256 voices the library sets up.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    // The attribute list is key and value pairs ended by a zero.
    ALCcontext* context = CreateCurrentContext(device, attributes);
    if (context == nullptr)
    {
        return false;
    }
    m_Handles->device = device;
    m_Handles->context = context;
    return true;
}

bool CAudioDevice::OpenLoopback(int rate, bool stereo)
{
    Close();
    if (rate <= 0)
    {
        t_LastError = "alcLoopbackOpenDeviceSOFT: no rate";
        return false;
    }
    // Loopback is an OpenAL Soft extension, so its presence is checked and its three functions are
    // fetched by name before any device is opened.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE)
    {
        t_LastError = "alcLoopbackOpenDeviceSOFT: no ALC_SOFT_loopback";
        return false;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || isFormatSupported == nullptr || render == nullptr)
    {
        t_LastError = "alcGetProcAddress: ALC_SOFT_loopback functions missing";
        return false;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (device == nullptr)
    {
        t_LastError = "alcLoopbackOpenDeviceSOFT: refused";
        return false;
    }
    const ALCint channels = stereo ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
    // Checked before a context exists, so an unsupported format fails with its own message; the
    // device is closed here because it is not yet stored.
    if (isFormatSupported(device, rate, channels, ALC_SHORT_SOFT) == ALC_FALSE)
    {
        t_LastError = "alcIsRenderFormatSupportedSOFT: format refused";
        alcCloseDevice(device);
        return false;
    }
    // These must match what RenderSamples writes: 16-bit samples, mono or stereo, at rate frames
    // per second.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 0,
                                 0};
    ALCcontext* context = CreateCurrentContext(device, attributes);
    if (context == nullptr)
    {
        return false;
    }
    m_Handles->device = device;
    m_Handles->context = context;
    m_Handles->render = render;
    return true;
}

// frames counts sample frames, so out must hold frames times channels values: 512 stereo frames
// need 1024 int16 values.
bool CAudioDevice::RenderSamples(int16_t* out, int frames)
{
    if (m_Handles->render == nullptr || m_Handles->device == nullptr)
    {
        t_LastError = "alcRenderSamplesSOFT: no loopback device";
        return false;
    }
    if (out == nullptr || frames <= 0)
    {
        t_LastError = "alcRenderSamplesSOFT: nothing to render into";
        return false;
    }
    // The device's error state is sticky: what an earlier call left is not this call's.
    alcGetError(m_Handles->device);
    m_Handles->render(m_Handles->device, out, frames);
    const ALCenum error = alcGetError(m_Handles->device);
    if (error != ALC_NO_ERROR)
    {
        t_LastError = std::string("alcRenderSamplesSOFT: ") + AlcErrorName(error);
        return false;
    }
    return true;
}

// The context stops being current before it is destroyed, and then the device is closed; calling
// Close again does nothing, and clearing render makes RenderSamples refuse until a loopback device
// is reopened.
void CAudioDevice::Close()
{
    if (m_Handles->context != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Handles->context);
        m_Handles->context = nullptr;
    }
    if (m_Handles->device != nullptr)
    {
        alcCloseDevice(m_Handles->device);
        m_Handles->device = nullptr;
    }
    m_Handles->render = nullptr;
}

bool CAudioDevice::IsOpen() const
{
    return m_Handles->device != nullptr;
}

// ---- Buffer

CAudioBuffer::~CAudioBuffer()
{
    Destroy();
}

// The id is taken and the source's set to 0, so the moved-from destructor deletes nothing.
CAudioBuffer::CAudioBuffer(CAudioBuffer&& other) noexcept : m_Id(std::exchange(other.m_Id, 0u)) {}

CAudioBuffer& CAudioBuffer::operator=(CAudioBuffer&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        m_Id = std::exchange(other.m_Id, 0u);
    }
    return *this;
}

bool CAudioBuffer::Create()
{
    // Any buffer already held is deleted first; on failure m_Id stays 0.
    Destroy();
    ClearError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (!Check("alGenBuffers"))
    {
        return false;
    }
    m_Id = id;
    return true;
}

void CAudioBuffer::Destroy()
{
    if (m_Id == 0)
    {
        return;
    }
    ClearError();
    const ALuint id = m_Id;
    alDeleteBuffers(1, &id);
    // A refusal leaves the buffer to the device, which frees it when it closes.
    Check("alDeleteBuffers");
    // Reset even when deletion was refused, so this object never retries it.
    m_Id = 0;
}

bool CAudioBuffer::SetData(EAudioFormat format, const void* data, size_t bytes, int rate)
{
    if (m_Id == 0)
    {
        t_LastError = "alBufferData: no buffer";
        return false;
    }
    // ALsizei is an int, so larger sizes would not survive the cast below.
    if (bytes > static_cast<size_t>(INT_MAX))
    {
        t_LastError = "alBufferData: too many bytes";
        return false;
    }
    ClearError();
    // Every format other than MONO16 is sent as 16-bit stereo.
    alBufferData(m_Id, format == EAudioFormat::MONO16 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data,
                 static_cast<ALsizei>(bytes), rate);
    return Check("alBufferData");
}

// ---- Source

CAudioSource::~CAudioSource()
{
    Destroy();
}

CAudioSource::CAudioSource(CAudioSource&& other) noexcept : m_Id(std::exchange(other.m_Id, 0u)) {}

CAudioSource& CAudioSource::operator=(CAudioSource&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        m_Id = std::exchange(other.m_Id, 0u);
    }
    return *this;
}

bool CAudioSource::Create()
{
    Destroy();
    ClearError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (!Check("alGenSources"))
    {
        return false;
    }
    m_Id = id;
    return true;
}

void CAudioSource::Destroy()
{
    if (m_Id == 0)
    {
        return;
    }
    const ALuint id = m_Id;
    ClearError();
    // Stopping and detaching the buffer first leaves no buffer attached to a deleted source; the
    // single Check after the three calls reports whatever error the context kept from any of them.
    alSourceStop(id);
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
    Check("alDeleteSources");
    m_Id = 0;
}

// ---- Source operations

bool SourceSetPitch(uint32_t source, float pitch)
{
    return SetSourceFloat(source, AL_PITCH, pitch, "alSourcef(AL_PITCH)");
}

bool SourceSetGain(uint32_t source, float gain)
{
    return SetSourceFloat(source, AL_GAIN, gain, "alSourcef(AL_GAIN)");
}

float SourceGetGain(uint32_t source)
{
    if (source == 0)
    {
        NoSource("alGetSourcef(AL_GAIN)");
        // -1 marks failure, because a real gain is never negative.
        return -1.0f;
    }
    ClearError();
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    if (!Check("alGetSourcef(AL_GAIN)"))
    {
        return -1.0f;
    }
    return gain;
}

bool SourceSetLooping(uint32_t source, bool looped)
{
    return SetSourceInt(source, AL_LOOPING, looped ? AL_TRUE : AL_FALSE, "alSourcei(AL_LOOPING)");
}

bool SourceSetBuffer(uint32_t source, uint32_t buffer)
{
    // Buffer 0 detaches whatever buffer the source has.
    return SetSourceInt(source, AL_BUFFER, static_cast<ALint>(buffer), "alSourcei(AL_BUFFER)");
}

bool SourceQueueBuffer(uint32_t source, uint32_t buffer)
{
    if (source == 0)
    {
        return NoSource("alSourceQueueBuffers");
    }
    ClearError();
    const ALuint id = buffer;
    alSourceQueueBuffers(source, 1, &id);
    return Check("alSourceQueueBuffers");
}

uint32_t SourceUnqueueBuffer(uint32_t source)
{
    // Nothing is unqueued unless at least one buffer has been processed; 0 is returned for that
    // case and for every failure, and 0 is never a valid buffer name.
    if (GetSourceInt(source, AL_BUFFERS_PROCESSED, "alGetSourcei(AL_BUFFERS_PROCESSED)") <= 0)
    {
        return 0;
    }
    ClearError();
    ALuint id = 0;
    alSourceUnqueueBuffers(source, 1, &id);
    if (!Check("alSourceUnqueueBuffers"))
    {
        return 0;
    }
    return id;
}

int SourceGetProcessed(uint32_t source)
{
    return GetSourceInt(source, AL_BUFFERS_PROCESSED, "alGetSourcei(AL_BUFFERS_PROCESSED)");
}

int SourceGetQueued(uint32_t source)
{
    return GetSourceInt(source, AL_BUFFERS_QUEUED, "alGetSourcei(AL_BUFFERS_QUEUED)");
}

ESourceState SourceGetState(uint32_t source)
{
    switch (GetSourceInt(source, AL_SOURCE_STATE, "alGetSourcei(AL_SOURCE_STATE)"))
    {
    case AL_INITIAL:
        return ESourceState::INITIAL;
    case AL_PLAYING:
        return ESourceState::PLAYING;
    case AL_PAUSED:
        return ESourceState::PAUSED;
    case AL_STOPPED:
        return ESourceState::STOPPED;
    default:
        // A failed query returns -1, which lands here as INVALID, as does any unexpected state.
        return ESourceState::INVALID;
    }
}

int SourceGetSampleOffset(uint32_t source)
{
    // -1 on failure, otherwise the playback position in samples.
    return GetSourceInt(source, AL_SAMPLE_OFFSET, "alGetSourcei(AL_SAMPLE_OFFSET)");
}

bool SourcePlay(uint32_t source)
{
    if (source == 0)
    {
        return NoSource("alSourcePlay");
    }
    ClearError();
    alSourcePlay(source);
    return Check("alSourcePlay");
}

bool SourcePause(uint32_t source)
{
    if (source == 0)
    {
        return NoSource("alSourcePause");
    }
    ClearError();
    alSourcePause(source);
    return Check("alSourcePause");
}

bool SourceStop(uint32_t source)
{
    if (source == 0)
    {
        return NoSource("alSourceStop");
    }
    ClearError();
    alSourceStop(source);
    return Check("alSourceStop");
}

bool SourceRewind(uint32_t source)
{
    if (source == 0)
    {
        return NoSource("alSourceRewind");
    }
    ClearError();
    // Rewinding returns the source to its initial state, so it must be played again.
    alSourceRewind(source);
    return Check("alSourceRewind");
}

} // namespace ZEL::platform
