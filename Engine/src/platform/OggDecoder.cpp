#include "platform/OggDecoder.h"

// The header's stdio callbacks are unused here and would only raise warnings.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace ZEL::platform
{

static_assert(std::is_same_v<ogg_int64_t, int64_t>, "the seek callback passes the offset unchanged");

namespace
{

// The caller's source as vorbisfile sees it: cut off where the first logical stream ends.
struct SView
{
    void* source = nullptr;
    SOggCallbacks callbacks;
    // Absolute offset the view ends at; -1 while it is not known.
    int64_t end = -1;
};

constexpr size_t PAGE_HEADER_BYTES = 27;
constexpr size_t READ_CHUNK_BYTES = 64 * 1024;

uint32_t ReadLe32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// The page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, over the page with its checksum zeroed.
uint32_t PageChecksum(const std::string& bytes, size_t page, size_t length)
{
    static const std::array<uint32_t, 256> table = []()
    {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
            {
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            entries[i] = r;
        }
        return entries;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const bool checksumField = i >= 22 && i < 26;
        const uint8_t byte = checksumField ? 0 : static_cast<uint8_t>(bytes[page + i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFFu];
    }
    return crc;
}

// The length of the whole, intact page at page; 0 when there is none.
size_t PageLength(const std::string& bytes, size_t page)
{
    if (bytes.size() - page < PAGE_HEADER_BYTES || bytes[page + 4] != 0)
    {
        return 0;
    }
    const size_t segments = static_cast<unsigned char>(bytes[page + 26]);
    if (bytes.size() - page < PAGE_HEADER_BYTES + segments)
    {
        return 0;
    }
    size_t length = PAGE_HEADER_BYTES + segments;
    for (size_t i = 0; i < segments; ++i)
    {
        length += static_cast<unsigned char>(bytes[page + PAGE_HEADER_BYTES + i]);
    }
    if (bytes.size() - page < length || PageChecksum(bytes, page, length) != ReadLe32(bytes, page + 22))
    {
        return 0;
    }
    return length;
}

// Where the first logical stream ends: at the first intact page of a serial number its opening pages did
// not announce (the next link of a chained file); -1 for the end of the bytes. The position is kept.
int64_t FirstStreamEnd(const SView& view)
{
    const SOggCallbacks& io = view.callbacks;
    if (io.seek == nullptr || io.tell == nullptr || io.read == nullptr)
    {
        return -1;
    }
    const long position = io.tell(view.source);
    if (position < 0 || io.seek(view.source, 0, SEEK_SET) != 0)
    {
        return -1;
    }
    std::string bytes;
    std::vector<char> chunk(READ_CHUNK_BYTES);
    for (size_t got = 0; (got = io.read(chunk.data(), 1, chunk.size(), view.source)) > 0;)
    {
        bytes.append(chunk.data(), got);
    }
    io.seek(view.source, position, SEEK_SET);

    std::vector<uint32_t> serials;
    bool opening = true;
    for (size_t at = 0;;)
    {
        const size_t page = bytes.find("OggS", at);
        if (page == std::string::npos)
        {
            return -1;
        }
        const size_t length = PageLength(bytes, page);
        if (length == 0)
        {
            at = page + 1;
            continue;
        }
        const uint32_t serial = ReadLe32(bytes, page + 14);
        const bool known = std::find(serials.begin(), serials.end(), serial) != serials.end();
        const bool bos = (static_cast<unsigned char>(bytes[page + 5]) & 0x02u) != 0;
        if (opening && bos)
        {
            serials.push_back(serial);
        }
        else if (!known)
        {
            return static_cast<int64_t>(page);
        }
        else
        {
            opening = false;
        }
        at = page + length;
    }
}

size_t ViewRead(void* destination, size_t size, size_t count, void* data)
{
    auto* view = static_cast<SView*>(data);
    if (size == 0)
    {
        return 0;
    }
    size_t wanted = count;
    if (view->end >= 0)
    {
        const long at = view->callbacks.tell(view->source);
        const int64_t left = at < 0 ? 0 : std::max<int64_t>(view->end - at, 0);
        wanted = std::min<size_t>(wanted, static_cast<size_t>(left) / size);
    }
    return view->callbacks.read(destination, size, wanted, view->source);
}

int ViewSeek(void* data, ogg_int64_t offset, int whence)
{
    auto* view = static_cast<SView*>(data);
    if (view->end < 0)
    {
        return view->callbacks.seek(view->source, offset, whence);
    }
    int64_t base = 0;
    switch (whence)
    {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = view->callbacks.tell(view->source);
        break;
    case SEEK_END:
        base = view->end;
        break;
    default:
        return -1;
    }
    if (base < 0)
    {
        return -1;
    }
    // Compared before adding, so that no offset can overflow; the source clamps what lies before it.
    if (offset > view->end - base)
    {
        view->callbacks.seek(view->source, view->end, SEEK_SET);
        return -1;
    }
    return view->callbacks.seek(view->source, base + offset, SEEK_SET);
}

int ViewClose(void* data)
{
    auto* view = static_cast<SView*>(data);
    return view->callbacks.close != nullptr ? view->callbacks.close(view->source) : 0;
}

long ViewTell(void* data)
{
    auto* view = static_cast<SView*>(data);
    return view->callbacks.tell(view->source);
}

} // namespace

struct COggDecoder::SState
{
    OggVorbis_File file{};
    SView view;
};

COggDecoder::COggDecoder() : m_State(std::make_unique<SState>()) {}

COggDecoder::~COggDecoder()
{
    Close();
}

bool COggDecoder::Open(void* source, const SOggCallbacks& callbacks)
{
    Close();
    m_State->view = SView();
    m_State->view.source = source;
    m_State->view.callbacks = callbacks;
    ov_callbacks native{};
    native.read_func = callbacks.read != nullptr ? ViewRead : nullptr;
    native.seek_func = callbacks.seek != nullptr && callbacks.tell != nullptr ? ViewSeek : nullptr;
    native.close_func = ViewClose;
    native.tell_func = callbacks.tell != nullptr ? ViewTell : nullptr;
    // The first link's headers first, then the rest of the file. vorbisfile loses memory when a later link of
    // a chained file fails to open, so it sees the first logical stream only: a sound is one stream. A failed
    // open has cleared the decoder itself (ov_clear is not owed) but leaves the source to be closed here.
    m_Open = ov_test_callbacks(&m_State->view, &m_State->file, nullptr, 0, native) == 0;
    if (m_Open)
    {
        m_State->view.end = FirstStreamEnd(m_State->view);
        m_Open = ov_test_open(&m_State->file) == 0;
    }
    if (!m_Open)
    {
        ViewClose(&m_State->view);
    }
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
