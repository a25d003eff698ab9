/*
 * Reads the packets of one logical Ogg stream from a shared data source and converts a decoded
 * Theora picture region to packed RGB. NextPacket pulls pages through NextPage, which seeks the
 * source to the reader's own remembered offset before each read, so two readers over one source
 * can interleave without disturbing each other. Pages of other serials are read past and dropped.
 */
#include "TheoraStreams.h"

#include <algorithm>

namespace ZEL::platform
{

namespace
{

// Small enough that a clip's two readers keep little of the file buffered each.
constexpr int READ_CHUNK_BYTES = 16 * 1024;

uint8_t ClampByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

COggPacketReader::COggPacketReader(TheoraDataSource* source, std::optional<uint32_t> serial)
    : m_Source(source), m_Serial(serial)
{
    ogg_sync_init(&m_Sync);
    // Without a serial the stream state gets 0, but NextPacket never feeds it pages, so that
    // stream stays empty.
    ogg_stream_init(&m_Stream, static_cast<int>(m_Serial.value_or(0)));
}

COggPacketReader::~COggPacketReader()
{
    ogg_stream_clear(&m_Stream);
    ogg_sync_clear(&m_Sync);
}

void COggPacketReader::Reset()
{
    ogg_sync_reset(&m_Sync);
    // Reset also clears the stream state's pages and gives it the serial again, so packets start
    // from the stream's first page.
    ogg_stream_reset_serialno(&m_Stream, static_cast<int>(m_Serial.value_or(0)));
    m_Position = 0;
    m_Packets = 0;
    m_End = false;
}

bool COggPacketReader::NextPage(ogg_page& page)
{
    for (;;)
    {
        // Negative: bytes skipped to find the next page, which the loop simply goes on to.
        if (ogg_sync_pageout(&m_Sync, &page) == 1)
        {
            return true;
        }
        if (m_End)
        {
            return false;
        }
        // ogg_sync_buffer returns null when it cannot allocate, and that is treated like the end
        // of the data.
        char* buffer = ogg_sync_buffer(&m_Sync, READ_CHUNK_BYTES);
        if (buffer == nullptr)
        {
            m_End = true;
            return false;
        }
        // The other reader of the clip may have moved the source.
        m_Source->Seek(m_Position);
        const int read = m_Source->Read(buffer, READ_CHUNK_BYTES);
        if (read <= 0)
        {
            m_End = true;
            return false;
        }
        // The read count is capped at the chunk size in case the source reports more bytes than
        // were requested.
        m_Position += static_cast<uint64_t>(std::min(read, READ_CHUNK_BYTES));
        ogg_sync_wrote(&m_Sync, std::min(read, READ_CHUNK_BYTES));
    }
}

bool COggPacketReader::NextPacket(ogg_packet& packet)
{
    for (;;)
    {
        const int result = ogg_stream_packetout(&m_Stream, &packet);
        if (result == 1)
        {
            ++m_Packets;
            return true;
        }
        if (result < 0)
        {
            // A gap in the stream: the packets after it are still good.
            continue;
        }
        ogg_page page;
        if (!NextPage(page))
        {
            return false;
        }
        // Pages of other streams are dropped here. A reader without a serial drops every page, so
        // NextPacket keeps reading until the data ends and then returns false.
        if (m_Serial.has_value() && PageSerial(page) == *m_Serial)
        {
            ogg_stream_pagein(&m_Stream, &page);
        }
    }
}

void ConvertYCbCrToRgb(const th_ycbcr_buffer planes, th_pixel_fmt format, int pictureX, int pictureY,
                       int width, int height, uint8_t* rgb)
{
    // Chroma is subsampled in both directions for 4:2:0, only horizontally for 4:2:2, and not at
    // all for 4:4:4; for 4:2:0, frame pixel (7, 5) reads chroma sample (3, 2).
    const int xShift = format == TH_PF_444 ? 0 : 1;
    const int yShift = format == TH_PF_420 ? 1 : 0;
    for (int y = 0; y < height; ++y)
    {
        const int frameY = pictureY + y;
        const uint8_t* luma = planes[0].data + static_cast<ptrdiff_t>(frameY) * planes[0].stride;
        const uint8_t* cb = planes[1].data + static_cast<ptrdiff_t>(frameY >> yShift) * planes[1].stride;
        const uint8_t* cr = planes[2].data + static_cast<ptrdiff_t>(frameY >> yShift) * planes[2].stride;
        // Output rows are width*3 bytes with no padding, starting at the top of the picture
        // region.
        uint8_t* out = rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int x = 0; x < width; ++x)
        {
            const int frameX = pictureX + x;
            // BT.601 video range in 8.8 fixed point.
            const int c = 298 * (luma[frameX] - 16) + 128;
            const int d = cb[frameX >> xShift] - 128;
            const int e = cr[frameX >> xShift] - 128;
            out[0] = ClampByte((c + 409 * e) >> 8);
            out[1] = ClampByte((c - 100 * d - 208 * e) >> 8);
            out[2] = ClampByte((c + 516 * d) >> 8);
            out += 3;
        }
    }
}

} // namespace ZEL::platform
