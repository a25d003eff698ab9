/*
 * Turns interleaved float samples into the bytes of an Ogg Vorbis file held in memory.
 * EncodeOggVorbis rejects bad channel counts and partial frames, then drives one CVorbisEncoder:
 * Start sets up libvorbis and the Ogg stream and writes the three header packets, and Write feeds
 * the audio in chunks, marks the end of the stream and flushes the last pages. Every page is
 * appended to the same output vector as soon as it is ready. Two flags record how far set-up got,
 * so the destructor clears only the libvorbis and Ogg state that was actually initialised.
 */
#include "OggEncoder.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>

namespace ZEL::tools::soundgen
{

namespace
{

// Frames handed to the encoder at a time.
constexpr size_t CHUNK_FRAMES = 4096;

// The libvorbis state of one encoding, cleared in the reverse order of its set-up.
class CVorbisEncoder
{
public:
    // Info and comment are set up here rather than in Start, so the destructor can clear them even
    // when Start fails at its first step.
    CVorbisEncoder()
    {
        vorbis_info_init(&m_Info);
        vorbis_comment_init(&m_Comment);
    }
    ~CVorbisEncoder()
    {
        // Start may fail after the analysis state is ready but before the stream is, so each part
        // is cleared only once its flag is set.
        if (m_StreamReady)
        {
            ogg_stream_clear(&m_Stream);
        }
        if (m_AnalysisReady)
        {
            vorbis_block_clear(&m_Block);
            vorbis_dsp_clear(&m_Dsp);
        }
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
    }
    CVorbisEncoder(const CVorbisEncoder&) = delete;
    CVorbisEncoder& operator=(const CVorbisEncoder&) = delete;

    // Call once, before Write. Each failure returns before any header page is appended, so on
    // false the file stays as the caller left it.
    bool Start(const SEncoding& encoding, std::vector<uint8_t>& file, std::string& error)
    {
        if (vorbis_encode_init_vbr(&m_Info, encoding.channels, encoding.rate, encoding.quality) != 0)
        {
            error = "the encoder refuses " + std::to_string(encoding.channels) + " channels at " +
                    std::to_string(encoding.rate) + " Hz";
            return false;
        }
        if (!encoding.title.empty())
        {
            vorbis_comment_add_tag(&m_Comment, "TITLE", encoding.title.c_str());
        }
        if (vorbis_analysis_init(&m_Dsp, &m_Info) != 0 || vorbis_block_init(&m_Dsp, &m_Block) != 0)
        {
            error = "the encoder could not start";
            return false;
        }
        m_AnalysisReady = true;
        if (ogg_stream_init(&m_Stream, encoding.serial) != 0)
        {
            error = "the Ogg stream could not start";
            return false;
        }
        m_StreamReady = true;

        ogg_packet identification{};
        ogg_packet comments{};
        ogg_packet codebooks{};
        vorbis_analysis_headerout(&m_Dsp, &m_Comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&m_Stream, &identification);
        ogg_stream_packetin(&m_Stream, &comments);
        ogg_stream_packetin(&m_Stream, &codebooks);
        // The headers end on a page of their own, so audio starts on a fresh page as decoders expect.
        ogg_page page{};
        while (ogg_stream_flush(&m_Stream, &page) != 0)
        {
            Append(page, file);
        }
        return true;
    }

    // Copies interleaved samples into libvorbis's per-channel buffers, at most CHUNK_FRAMES at a
    // time, draining finished packets after each chunk. For example, 10000 frames go in as 4096,
    // 4096 and 1808. It ends the stream, so it must be called only once.
    void Write(const std::vector<float>& interleaved, int channels, std::vector<uint8_t>& file)
    {
        const size_t width = static_cast<size_t>(channels);
        const size_t frames = interleaved.size() / width;
        for (size_t first = 0; first < frames; first += CHUNK_FRAMES)
        {
            const size_t count = std::min(CHUNK_FRAMES, frames - first);
            float** planes = vorbis_analysis_buffer(&m_Dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
            {
                for (size_t c = 0; c < width; ++c)
                {
                    // Samples outside -1..1 are clipped here rather than handed to the encoder.
                    planes[c][i] = std::clamp(interleaved[(first + i) * width + c], -1.0f, 1.0f);
                }
            }
            vorbis_analysis_wrote(&m_Dsp, static_cast<int>(count));
            Drain(file);
        }
        // Zero frames mark the end of the stream.
        vorbis_analysis_wrote(&m_Dsp, 0);
        Drain(file);
        // pageout in Drain emits only full pages, so whatever remains of the last page is forced
        // out here.
        ogg_page page{};
        while (ogg_stream_flush(&m_Stream, &page) != 0)
        {
            Append(page, file);
        }
    }

private:
    // Each block the analysis has ready is encoded and passed through bitrate management. Every
    // resulting packet goes into the stream, and every page that fills is appended at once.
    void Drain(std::vector<uint8_t>& file)
    {
        while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1)
        {
            vorbis_analysis(&m_Block, nullptr);
            vorbis_bitrate_addblock(&m_Block);
            ogg_packet packet{};
            while (vorbis_bitrate_flushpacket(&m_Dsp, &packet) == 1)
            {
                ogg_stream_packetin(&m_Stream, &packet);
                ogg_page page{};
                while (ogg_stream_pageout(&m_Stream, &page) != 0)
                {
                    Append(page, file);
                }
            }
        }
    }

    // An Ogg page on disk is its header bytes followed directly by its body bytes.
    static void Append(const ogg_page& page, std::vector<uint8_t>& file)
    {
        file.insert(file.end(), page.header, page.header + page.header_len);
        file.insert(file.end(), page.body, page.body + page.body_len);
    }

    vorbis_info m_Info{};
    vorbis_comment m_Comment{};
    vorbis_dsp_state m_Dsp{};
    vorbis_block m_Block{};
    ogg_stream_state m_Stream{};
    bool m_AnalysisReady = false;
    bool m_StreamReady = false;
};

} // namespace

bool EncodeOggVorbis(const std::vector<float>& interleaved, const SEncoding& encoding,
                     std::vector<uint8_t>& file, std::string& error)
{
    // Clearing first means a false result always leaves an empty file.
    file.clear();
    if (encoding.channels < 1 || encoding.channels > 2)
    {
        error = "only mono and stereo are written";
        return false;
    }
    // Rejects empty input and a size that does not split into whole frames, such as 5 samples for
    // stereo.
    if (interleaved.empty() || interleaved.size() % static_cast<size_t>(encoding.channels) != 0)
    {
        error = "no whole frames to encode";
        return false;
    }
    CVorbisEncoder encoder;
    if (!encoder.Start(encoding, file, error))
    {
        return false;
    }
    encoder.Write(interleaved, encoding.channels, file);
    return true;
}

} // namespace ZEL::tools::soundgen
