#include "platform/OggDecoder.h"

// The header's stdio callbacks are unused here and would only raise warnings.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <type_traits>

namespace ZEL::platform
{

static_assert(std::is_same_v<ogg_int64_t, int64_t>, "the seek callback passes the offset unchanged");

struct COggDecoder::SState
{
    OggVorbis_File file{};
};

COggDecoder::COggDecoder() : m_State(std::make_unique<SState>()) {}

COggDecoder::~COggDecoder()
{
    Close();
}

bool COggDecoder::Open(void* source, const SOggCallbacks& callbacks)
{
    Close();
    ov_callbacks native{};
    native.read_func = callbacks.read;
    native.seek_func = callbacks.seek;
    native.close_func = callbacks.close;
    native.tell_func = callbacks.tell;
    // On failure the library has already cleared the state itself.
    m_Open = ov_open_callbacks(source, &m_State->file, nullptr, 0, native) == 0;
    return m_Open;
}

void COggDecoder::Close()
{
    if (m_Open)
    {
        ov_clear(&m_State->file);
        m_Open = false;
    }
}

bool COggDecoder::IsOpen() const
{
    return m_Open;
}

int COggDecoder::GetChannels() const
{
    if (!m_Open)
    {
        return 0;
    }
    const vorbis_info* info = ov_info(&m_State->file, -1);
    return info != nullptr ? info->channels : 0;
}

int COggDecoder::GetRate() const
{
    if (!m_Open)
    {
        return 0;
    }
    const vorbis_info* info = ov_info(&m_State->file, -1);
    return info != nullptr ? static_cast<int>(info->rate) : 0;
}

int64_t COggDecoder::GetTotalSamples() const
{
    if (!m_Open)
    {
        return -1;
    }
    return ov_pcm_total(&m_State->file, -1);
}

long COggDecoder::Read(char* destination, int bytes)
{
    if (!m_Open || destination == nullptr || bytes <= 0)
    {
        return OGG_READ_ERROR;
    }
    int section = 0;
    const long result = ov_read(&m_State->file, destination, bytes, 0, 2, 1, &section);
    if (result >= 0)
    {
        return result;
    }
    return result == OV_HOLE ? OGG_READ_HOLE : OGG_READ_ERROR;
}

bool COggDecoder::Rewind()
{
    return m_Open && ov_raw_seek(&m_State->file, 0) == 0;
}

} // namespace ZEL::platform
