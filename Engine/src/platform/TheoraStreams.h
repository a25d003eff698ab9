#pragma once

// The pieces of the video player below the clip: one logical Ogg stream's packets read from a data source,
// and the picture conversion. Private to the platform layer.
#include "platform/TheoraVideo.h"

#include <ogg/ogg.h>
#include <theora/codec.h>

#include <cstdint>
#include <optional>

namespace ZEL::platform
{

// Pages and packets of one logical stream, with a read position of its own, so that the picture and the
// sound streams of a clip move through the same source independently. Without a serial it reads every
// page and no packet.
class COggPacketReader
{
public:
    COggPacketReader(TheoraDataSource* source, std::optional<uint32_t> serial);
    ~COggPacketReader();
    COggPacketReader(const COggPacketReader&) = delete;
    COggPacketReader& operator=(const COggPacketReader&) = delete;

    // Back to the start of the source, the stream's packets counted from 0 again.
    void Reset();
    // The next complete page of any stream; false at the end of the data.
    bool NextPage(ogg_page& page);
    // The next packet of the stream; false at the end. Valid until the next call.
    bool NextPacket(ogg_packet& packet);
    // Packets handed out since the last reset.
    int64_t GetPacketCount() const { return m_Packets; }

private:
    TheoraDataSource* m_Source;
    std::optional<uint32_t> m_Serial;
    uint64_t m_Position = 0;
    int64_t m_Packets = 0;
    bool m_End = false;
    ogg_sync_state m_Sync;
    ogg_stream_state m_Stream;
};

// The picture region of a decoded frame as tightly packed RGB rows, top-down (BT.601, video range).
// The region must lie inside the planes.
// A page's serial as the unsigned 32-bit number it is stored as; libogg hands it over as an int.
inline uint32_t PageSerial(const ogg_page& page)
{
    return static_cast<uint32_t>(ogg_page_serialno(&page));
}

void ConvertYCbCrToRgb(const th_ycbcr_buffer planes, th_pixel_fmt format, int pictureX, int pictureY,
                       int width, int height, uint8_t* rgb);

} // namespace ZEL::platform
