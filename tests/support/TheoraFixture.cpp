/*
 * Builds an in-memory Ogg file with one Theora video stream and, when audio channels are asked
 * for, one Vorbis sine-tone stream. EncodeTheoraClip writes the Theora identification page first.
 * EncodeTone then adds the Vorbis identification page, and only after that are the remaining
 * header pages of both streams appended, so every first page comes before any other header page.
 * Each frame is built in RGB pixel by pixel, converted to YCbCr, averaged down to the chosen
 * chroma layout and encoded. Data pages from both streams carry a time taken from their granule
 * position and are merged in time order at the end. CBytesSource serves such bytes back through
 * the platform's data-source interface.
 */
#include "TheoraFixture.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ZEL::test
{

namespace
{

// The 0xRRGGBB colour given to every coded-frame pixel that lies outside the picture rectangle.
constexpr uint32_t PADDING_COLOUR = 0xFF00FF;
// The most samples handed to the Vorbis analysis buffer in one call; a 33075-sample tone goes in
// as 32 full blocks of 1024 and one of 307.
constexpr int SOUND_BLOCK = 1024;

// One finished Ogg page with its time in seconds, which the final merge uses to interleave the two
// streams.
struct SPage
{
    double time = 0.0;
    std::vector<uint8_t> bytes;
};

// A page in the file is its header bytes followed directly by its body bytes, so the two are
// concatenated in that order.
std::vector<uint8_t> PageBytes(const ogg_page& page)
{
    std::vector<uint8_t> bytes(page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    return bytes;
}

void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    const std::vector<uint8_t> bytes = PageBytes(page);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Forces every buffered packet out as pages, including a partial last page, so the packets queued
// so far end on a page boundary; stops when ogg_stream_flush returns 0 because nothing is left.
void FlushAll(ogg_stream_state& stream, std::vector<uint8_t>& out)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        Append(out, page);
    }
}

// Pages without a finished packet carry no time; they take the one before.
void CollectPages(ogg_stream_state& stream, bool flush, const std::function<double(int64_t)>& timeOf,
                  std::vector<SPage>& pages)
{
    // With flush false, only pages that ogg_stream_pageout considers full come out while encoding
    // goes on; the final call with flush true empties whatever remains.
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0)
    {
        const int64_t granule = ogg_page_granulepos(&page);
        // A granule of -1 means no packet ends on this page, so the page takes the previous page's
        // time, or 0 when it is the first, and is merged next to the page it continues.
        const double time = granule >= 0 ? timeOf(granule) : (pages.empty() ? 0.0 : pages.back().time);
        pages.push_back({time, PageBytes(page)});
    }
}

// The unrounded Y, Cb and Cr of one pixel, kept as doubles so that chroma can be averaged before
// it is rounded to bytes.
struct SYCbCr
{
    double y = 0.0;
    double cb = 0.0;
    double cr = 0.0;
};

// BT.601, video range.
SYCbCr ToYCbCr(uint32_t rgb)
{
    // Unpacks 0xRRGGBB into channels. For example, white 0xFFFFFF gives Y = 16 + 219 = 235, and Cb
    // = Cr = 128 because each chroma row's weights sum to 0.
    const double r = (rgb >> 16) & 0xFF;
    const double g = (rgb >> 8) & 0xFF;
    const double b = rgb & 0xFF;
    return {16.0 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0,
            128.0 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0,
            128.0 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0};
}

// Rounds to the nearest integer and clamps to 0..255, so out-of-range values saturate instead of
// wrapping.
uint8_t ToByte(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Encodes `seconds` of tone as Vorbis into `stream`. The identification page goes to `headers`,
// the comment and codebook pages go to `laterHeaders`, and the data pages are returned with their
// times. `ok` is false when the VBR setup rejects the channel count or rate; in that case nothing
// is written and the list is empty.
std::vector<SPage> EncodeTone(const STheoraClipOptions& options, double seconds, ogg_stream_state& stream,
                              std::vector<uint8_t>& headers, std::vector<uint8_t>& laterHeaders, bool& ok)
{
    std::vector<SPage> pages;
    vorbis_info info;
    vorbis_info_init(&info);
    ok = vorbis_encode_init_vbr(&info, options.audioChannels, options.audioRate, 0.4f) == 0;
    if (!ok)
    {
        vorbis_info_clear(&info);
        return pages;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_packet identification;
    ogg_packet commentPacket;
    ogg_packet codebooks;
    // The three Vorbis header packets come out together. Only the first is flushed into `headers`,
    // so it gets a page of its own next to the other stream's first page; the other two go to
    // `laterHeaders`.
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    FlushAll(stream, headers);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    FlushAll(stream, laterHeaders);

    const double rate = options.audioRate;
    // A Vorbis granule is a count of samples, so granule 22050 at 22050 Hz maps to 1.0 s.
    const auto timeOf = [rate](int64_t granule) { return double(granule) / rate; };
    // Takes every block the analysis can form, encodes it and queues each finished packet on the
    // stream, collecting full pages as they fill. It runs after every write and once more after
    // the end of input.
    const auto drain = [&]
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                CollectPages(stream, false, timeOf, pages);
            }
        }
    };
    // The total sample count is rounded to the nearest integer: 1.5 s at 22050 Hz gives 33075.
    const int64_t total = std::llround(seconds * rate);
    for (int64_t done = 0; done < total;)
    {
        // The last chunk may be shorter than SOUND_BLOCK.
        const int count = static_cast<int>(std::min<int64_t>(SOUND_BLOCK, total - done));
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
        {
            // Time is taken from the absolute sample index, so the sine stays continuous across
            // chunk boundaries.
            const double t = double(done + i) / rate;
            const float value =
                static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * options.toneHz * t));
            // Every channel gets the same sample value.
            for (int c = 0; c < options.audioChannels; ++c)
            {
                buffer[c][i] = value;
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        done += count;
        drain();
    }
    // Writing 0 samples tells libvorbis that input has ended, so the analysis releases its
    // remaining blocks to the final drain.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    // Emits the partial last page, which pageout held back.
    CollectPages(stream, true, timeOf, pages);

    // The Vorbis objects are cleared in the reverse order of their initialisation.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return pages;
}

} // namespace

// Returns empty bytes when there are no frames, when width, height or fps is not positive, when
// the encoder cannot be made, or when the Vorbis setup fails.
std::vector<uint8_t> EncodeTheoraClip(const STheoraClipOptions& options)
{
    const int frames = static_cast<int>(options.colours.size());
    if (frames == 0 || options.width <= 0 || options.height <= 0 || options.fps <= 0)
    {
        return {};
    }
    // These are the chroma subsampling shifts: 420 halves both axes, 422 halves only the width,
    // and 444 halves neither.
    const int xShift = options.chroma == 444 ? 0 : 1;
    const int yShift = options.chroma == 420 ? 1 : 0;
    // The coded frame must be a multiple of 16 that holds the picture at its offset. For example,
    // pictureX 3 with width 32 gives (3 + 32 + 15) & ~15 = 48.
    const int frameWidth = (options.pictureX + options.width + 15) & ~15;
    const int frameHeight = (options.pictureY + options.height + 15) & ~15;

    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(frameWidth);
    info.frame_height = static_cast<ogg_uint32_t>(frameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(options.width);
    info.pic_height = static_cast<ogg_uint32_t>(options.height);
    info.pic_x = static_cast<ogg_uint32_t>(options.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(options.pictureY);
    info.fps_numerator = static_cast<ogg_uint32_t>(options.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = options.chroma == 444 ? TH_PF_444 : (options.chroma == 422 ? TH_PF_422 : TH_PF_420);
    // A target bitrate of 0 makes libtheora encode by quality, and 63 is the top of its 0..63
    // quality scale.
    info.target_bitrate = 0;
    info.quality = 63;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (encoder == nullptr)
    {
        return {};
    }

    std::vector<uint8_t> out;
    std::vector<uint8_t> laterHeaders;
    ogg_stream_state video;
    ogg_stream_init(&video, static_cast<int>(options.videoSerial));
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // Every stream's first page comes first, the Theora one leading.
    if (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&video, &packet);
        FlushAll(video, out);
    }
    // The remaining Theora header packets are queued and then flushed into laterHeaders, keeping
    // them off the first page.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&video, &packet);
    }
    FlushAll(video, laterHeaders);

    // The clip's duration: 4 frames at 8 fps last 0.5 s. It is also the tone's length unless
    // soundSeconds is zero or more.
    const double seconds = double(frames) / options.fps;
    std::vector<SPage> soundPages;
    ogg_stream_state sound;
    // The sound stream is initialised even when there is no audio, so the clear that follows
    // always has a stream to release.
    ogg_stream_init(&sound, static_cast<int>(options.soundSerial));
    bool soundOk = true;
    if (options.audioChannels > 0)
    {
        soundPages = EncodeTone(options, options.soundSeconds >= 0.0f ? options.soundSeconds : seconds, sound,
                                out, laterHeaders, soundOk);
    }
    ogg_stream_clear(&sound);
    // The later headers of both streams follow all first pages and come before any data page.
    out.insert(out.end(), laterHeaders.begin(), laterHeaders.end());

    std::vector<SPage> videoPages;
    // The encoder turns Theora granules into seconds itself, since it holds the frame rate and the
    // keyframe layout that the granule encodes.
    const auto timeOf = [encoder](int64_t granule) { return th_granule_time(encoder, granule); };
    // Each chroma plane is the frame shifted by the subsampling: a 48x32 frame in 420 gives a
    // 24x16 plane.
    const size_t chromaWidth = static_cast<size_t>(frameWidth >> xShift);
    const size_t chromaHeight = static_cast<size_t>(frameHeight >> yShift);
    std::vector<uint8_t> luma(static_cast<size_t>(frameWidth) * frameHeight);
    std::vector<uint8_t> cb(chromaWidth * chromaHeight);
    std::vector<uint8_t> cr(chromaWidth * chromaHeight);
    // The unrounded colour of every coded-frame pixel, so that chroma is averaged before it is
    // rounded.
    std::vector<SYCbCr> full(luma.size());
    // Stops straight away if the tone could not be set up, because the result is then discarded.
    for (int f = 0; f < frames && soundOk; ++f)
    {
        for (int y = 0; y < frameHeight; ++y)
        {
            for (int x = 0; x < frameWidth; ++x)
            {
                const int px = x - options.pictureX;
                const int py = y - options.pictureY;
                uint32_t rgb = PADDING_COLOUR;
                // Only pixels inside the picture rectangle call pixel() or use the frame's colour;
                // the padding keeps PADDING_COLOUR.
                if (px >= 0 && py >= 0 && px < options.width && py < options.height)
                {
                    rgb = options.pixel ? options.pixel(f, px, py) : options.colours[static_cast<size_t>(f)];
                }
                full[static_cast<size_t>(y) * frameWidth + x] = ToYCbCr(rgb);
                luma[static_cast<size_t>(y) * frameWidth + x] =
                    ToByte(full[static_cast<size_t>(y) * frameWidth + x].y);
            }
        }
        // Each chroma sample is the mean of the pixels it covers.
        for (size_t cy = 0; cy < chromaHeight; ++cy)
        {
            for (size_t cx = 0; cx < chromaWidth; ++cx)
            {
                double sumB = 0.0;
                double sumR = 0.0;
                int count = 0;
                // Each chroma sample covers a block of (1 << xShift) by (1 << yShift) pixels. In
                // 420 that is the 2x2 block at (2cx, 2cy), giving count 4; in 444 it is one pixel.
                // Because the frame size is a multiple of 16, every block lies inside the frame.
                for (size_t y = cy << yShift; y < (cy + 1) << yShift; ++y)
                {
                    for (size_t x = cx << xShift; x < (cx + 1) << xShift; ++x)
                    {
                        sumB += full[y * frameWidth + x].cb;
                        sumR += full[y * frameWidth + x].cr;
                        ++count;
                    }
                }
                cb[cy * chromaWidth + cx] = ToByte(sumB / count);
                cr[cy * chromaWidth + cx] = ToByte(sumR / count);
            }
        }
        th_ycbcr_buffer planes;
        // Each stride equals its width, because the buffers are packed row after row.
        planes[0] = {frameWidth, frameHeight, frameWidth, luma.data()};
        planes[1] = {static_cast<int>(chromaWidth), static_cast<int>(chromaHeight),
                     static_cast<int>(chromaWidth), cb.data()};
        planes[2] = {static_cast<int>(chromaWidth), static_cast<int>(chromaHeight),
                     static_cast<int>(chromaWidth), cr.data()};
        th_encode_ycbcr_in(encoder, planes);
        // The last-frame flag is set only for the final frame, so the encoder marks its last
        // packet. All packets that are ready after each frame are moved into the stream.
        while (th_encode_packetout(encoder, f + 1 == frames ? 1 : 0, &packet) > 0)
        {
            ogg_stream_packetin(&video, &packet);
            CollectPages(video, false, timeOf, videoPages);
        }
    }
    // Emits the final partial video page.
    CollectPages(video, true, timeOf, videoPages);
    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    // The encoder and the streams have already been released at this point, so the early return
    // leaks nothing.
    if (!soundOk)
    {
        return {};
    }

    // Interleaved by time, as a muxer would write them.
    size_t v = 0;
    // A two-way merge in which video wins ties, and whichever list outlasts the other is copied to
    // the end. For example, video pages at 0.125 and 0.25 with a sound page at 0.2 come out as
    // video, sound, video.
    size_t s = 0;
    while (v < videoPages.size() || s < soundPages.size())
    {
        const bool takeVideo =
            s == soundPages.size() || (v < videoPages.size() && videoPages[v].time <= soundPages[s].time);
        const std::vector<uint8_t>& bytes = takeVideo ? videoPages[v++].bytes : soundPages[s++].bytes;
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The picture is twice pictureWidth wide. There is no sound stream, and a negative frame count
// gives no frames and so an empty result.
std::vector<uint8_t> EncodeSplitAlphaClip(int pictureWidth, int height, uint32_t colour, uint8_t alpha,
                                          int frames, int fps)
{
    STheoraClipOptions options;
    options.width = pictureWidth * 2;
    options.height = height;
    options.fps = fps;
    options.colours.assign(static_cast<size_t>(std::max(frames, 0)), colour);
    // All three channels equal alpha, so alpha 0x80 gives 0x808080.
    const uint32_t grey = uint32_t{alpha} * 0x010101u;
    options.pixel = [pictureWidth, colour, grey](int, int x, int)
    { return x < pictureWidth ? colour : grey; };
    options.audioChannels = 0;
    return EncodeTheoraClip(options);
}

// Copies up to `bytes` bytes from the current position and advances it. Returns the count copied,
// which is short on the last read and 0 at or past the end or when the request is not positive.
int CBytesSource::Read(void* destination, int bytes)
{
    if (bytes <= 0 || m_Position >= m_Bytes.size())
    {
        return 0;
    }
    const size_t count = std::min<size_t>(static_cast<size_t>(bytes), m_Bytes.size() - m_Position);
    std::memcpy(destination, m_Bytes.data() + m_Position, count);
    m_Position += count;
    return static_cast<int>(count);
}

} // namespace ZEL::test
