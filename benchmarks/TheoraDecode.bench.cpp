// One picture of a 640x480 4:2:0 clip decoded and converted to RGB, as the video manager's thread does for
// every frame; the pictures are a moving gradient, so that no frame is a copy of the one before.
#include "TheoraFixture.h"
#include "TheoraStreams.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <vector>

namespace
{

// SClip encodes a 32-frame clip with the test encoder, cuts the Ogg bytes into packets, hands the
// first three header packets to the Theora header parser and keeps every later packet. The
// benchmark holds one static clip for all its repetitions and feeds its packets in order to one
// decoder, converting each picture to RGB into a reused buffer. When the packets run out it swaps
// in a new decoder without timing the swap.
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int FRAMES = 32;

struct SPacket
{
    std::vector<uint8_t> bytes;
    // -1 stands for a packet with no granule position until a real one is copied in.
    ogg_int64_t granulepos = -1;
    ogg_int64_t packetno = 0;
};

// The encoded clip's headers taken in, its picture packets kept for decoding over and over.
struct SClip
{
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    std::vector<SPacket> packets;

    SClip()
    {
        th_info_init(&info);
        th_comment_init(&comment);
        ZEL::test::STheoraClipOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.fps = 30;
        options.audioChannels = 0;
        options.colours.assign(FRAMES, 0);
        // Each channel moves with the frame number (red by 4, green by 2, blue by 8), so pixel (0,
        // 0) is 0x040208 in frame 1.
        options.pixel = [](int f, int x, int y)
        {
            return static_cast<uint32_t>(((x + 4 * f) & 0xFF) << 16 | ((y + 2 * f) & 0xFF) << 8 |
                                         (((x + y) / 2 + 8 * f) & 0xFF));
        };
        std::vector<uint8_t> bytes = ZEL::test::EncodeTheoraClip(options);

        ogg_sync_state sync;
        ogg_sync_init(&sync);
        // The whole encoded clip is given to the sync layer at once, so every page can be pulled
        // out in one pass.
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), buffer);
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_stream_state stream;
        bool started = false;
        int headers = 0;
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) == 1)
        {
            if (!started)
            {
                // The clip has no audio, so the first page's serial number names the only stream.
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                started = true;
            }
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&stream, &packet) == 1)
            {
                // A positive result marks a header packet; once three are taken, every later
                // packet is kept as picture data.
                if (headers < 3 && th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                {
                    ++headers;
                    continue;
                }
                packets.push_back({std::vector<uint8_t>(packet.packet, packet.packet + packet.bytes),
                                   packet.granulepos, packet.packetno});
            }
        }
        // The stream is cleared only if a page ever initialised it.
        if (started)
        {
            ogg_stream_clear(&stream);
        }
        ogg_sync_clear(&sync);
    }

    ~SClip()
    {
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
};

void BM_TheoraDecodeFrame640x480(benchmark::State& state)
{
    // Static, so the clip is encoded once for all nine repetitions.
    static SClip clip;
    if (clip.packets.empty())
    {
        state.SkipWithError("the clip could not be encoded");
        return;
    }
    th_dec_ctx* decoder = th_decode_alloc(&clip.info, clip.setup);
    // 640 * 480 * 3 = 921,600 bytes, one byte per RGB channel.
    std::vector<uint8_t> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
    size_t next = 0;
    for (auto _ : state)
    {
        if (next == clip.packets.size())
        {
            // Round again from the key frame with a fresh decoder, as a looping clip does.
            state.PauseTiming();
            th_decode_free(decoder);
            decoder = th_decode_alloc(&clip.info, clip.setup);
            next = 0;
            state.ResumeTiming();
        }
        SPacket& source = clip.packets[next++];
        ogg_packet packet{};
        packet.packet = source.bytes.data();
        packet.bytes = static_cast<long>(source.bytes.size());
        packet.granulepos = source.granulepos;
        packet.packetno = source.packetno;
        th_decode_packetin(decoder, &packet, nullptr);
        th_ycbcr_buffer planes;
        th_decode_ycbcr_out(decoder, planes);
        ZEL::platform::ConvertYCbCrToRgb(planes, clip.info.pixel_fmt, static_cast<int>(clip.info.pic_x),
                                         static_cast<int>(clip.info.pic_y), WIDTH, HEIGHT, rgb.data());
        // Keeps the compiler from dropping the conversion whose output nothing reads.
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    th_decode_free(decoder);
}
BENCHMARK(BM_TheoraDecodeFrame640x480)->Unit(benchmark::kMillisecond)->Repetitions(9);

} // namespace
