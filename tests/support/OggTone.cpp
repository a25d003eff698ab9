/*
 * Encodes a sine tone into an in-memory Ogg Vorbis file. The three Vorbis headers are flushed onto
 * pages of their own first, the samples are then fed in chunks of 1024 frames with each chunk
 * drained into pages at once, and an end-of-stream marker drains the last blocks before a final
 * flush. All libvorbis and libogg state lives on the stack and is cleared before returning.
 */
#include "OggTone.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace ZEL::test
{

namespace
{

void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Hands finished blocks to the stream and collects every page that is complete.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream, std::string& out)
{
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
        {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) != 0)
            {
                AppendPage(out, page);
            }
        }
    }
}

} // namespace

std::string EncodeOggTone(int channels, int rate, double seconds, double frequency, double amplitude,
                          int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // VBR at quality 0.3; a layout the encoder rejects gives an empty string.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0)
    {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here forces the headers onto pages before any audio.
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        AppendPage(out, page);
    }

    // 0.5 s at 44100 Hz gives 22050 frames: 21 full chunks and one of 546.
    const long total = std::lround(seconds * rate);
    constexpr long CHUNK = 1024;
    for (long done = 0; done < total;)
    {
        const long count = std::min(CHUNK, total - done);
        float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (long i = 0; i < count; ++i)
        {
            // Time comes from the absolute frame index, so the sine's phase runs on across chunks.
            const double t = static_cast<double>(done + i) / rate;
            const float value =
                static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * t));
            for (int c = 0; c < channels; ++c)
            {
                buffers[c][i] = value;
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        Drain(dsp, block, stream, out);
        done += count;
    }
    // Zero frames written marks the end of the stream, so the last partial blocks come out.
    vorbis_analysis_wrote(&dsp, 0);
    Drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        AppendPage(out, page);
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace ZEL::test
