/*
 * Decodes one Ogg Theora clip with optional Vorbis sound on the manager's thread and passes frames
 * and sound to the main thread. Create reads the headers, finds the duration and sets up separate
 * picture and sound readers. DecodeStep restarts on seeks and loop passes, and decodes frames into
 * m_Ready up to m_Precached and sound into m_Sound up to a second ahead of the clock. Update hands
 * sound to the audio interface, advances the clock and starts the next pass. The shared queues are
 * guarded by m_Lock, and data tagged with an older m_Generation (seeks) or m_ShownIteration
 * (passes) is discarded.
 */
#include "TheoraVideoClip.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ZEL::platform
{

namespace
{

// Sound is decoded this far ahead of the clock: enough to ride out a slow frame, little memory.
constexpr float SOUND_AHEAD_SECONDS = 1.0f;
// A sound clock that stands still this long while not paused has lost its sound (no device, no source).
constexpr float STALL_SECONDS = 0.5f;
// A frame exactly at the clock's time is due despite float rounding.
constexpr float DUE_EPSILON = 1e-4f;
// Header packets every Theora and Vorbis stream starts with.
constexpr int64_t HEADER_PACKETS = 3;
// The end of the file where the last Theora page is looked for first.
constexpr uint64_t DURATION_TAIL_BYTES = 64 * 1024;
// Highest sample rate accepted; a higher rate makes CreateAudio leave the clip silent.
constexpr long MAX_SOUND_RATE = 768000;
// Far beyond a day of sound at the highest rate, and well inside what a sample count holds.
constexpr double MAX_PASS_SAMPLES = 1e15;

bool IsPixelFormatKnown(th_pixel_fmt format)
{
    // Any other format makes ReadHeaders reject the clip.
    return format == TH_PF_420 || format == TH_PF_422 || format == TH_PF_444;
}

} // namespace

CTheoraVideoClip::CTheoraVideoClip(std::unique_ptr<TheoraDataSource> source) : m_Source(std::move(source))
{
    th_info_init(&m_TheoraInfo);
    th_comment_init(&m_TheoraComment);
    vorbis_info_init(&m_VorbisInfo);
    vorbis_comment_init(&m_VorbisComment);
    if (m_Source)
    {
        m_Name = m_Source->GetName();
    }
}

CTheoraVideoClip::~CTheoraVideoClip()
{
    // The interface may still be the clock; it goes only once nothing points at it.
    m_Timer = &m_PlainTimer;
    // The sound timer pointer is cleared before the interface it points into is freed.
    m_SoundTimer = nullptr;
    m_Audio.reset();
    m_VideoReader.reset();
    m_SoundReader.reset();
    if (m_Decoder != nullptr)
    {
        th_decode_free(m_Decoder);
    }
    // The setup is freed after the decoder it was used to create.
    th_setup_free(m_Setup);
    th_comment_clear(&m_TheoraComment);
    th_info_clear(&m_TheoraInfo);
    // The DSP and block are initialised only once CreateAudio has set m_VorbisReady, so they are
    // cleared only in that case.
    if (m_VorbisReady)
    {
        vorbis_block_clear(&m_VorbisBlock);
        vorbis_dsp_clear(&m_VorbisDsp);
    }
    vorbis_comment_clear(&m_VorbisComment);
    vorbis_info_clear(&m_VorbisInfo);
}

std::unique_ptr<CTheoraVideoClip> CTheoraVideoClip::Create(std::unique_ptr<TheoraDataSource> source,
                                                           int precachedFrames,
                                                           TheoraAudioInterfaceFactory* factory,
                                                           const LogFunction& log)
{
    if (!source)
    {
        log("Video: no data source");
        return nullptr;
    }
    std::unique_ptr<CTheoraVideoClip> clip(new CTheoraVideoClip(std::move(source)));
    // At least one frame is always cached, so 0 or a negative value becomes 1.
    clip->m_Precached = std::max(1, precachedFrames);
    if (!clip->ReadHeaders(log))
    {
        return nullptr;
    }
    // FindDuration needs the decoder that ReadHeaders allocated, for th_granule_frame.
    clip->FindDuration();
    clip->m_VideoReader = std::make_unique<COggPacketReader>(clip->m_Source.get(), clip->m_TheoraSerial);
    // CreateAudio comes after FindDuration because the length of each sound pass is derived from
    // the duration.
    clip->CreateAudio(factory, log);
    return clip;
}

bool CTheoraVideoClip::ReadHeaders(const LogFunction& log)
{
    const std::string prefix = "Video '" + m_Name + "': ";
    // A reader without a serial is used only through NextPage and sees the pages of every stream.
    COggPacketReader pages(m_Source.get(), std::nullopt);
    ogg_stream_state theoraStream;
    ogg_stream_state vorbisStream;
    // These serials are placeholders; each stream is given its real serial once it is found.
    ogg_stream_init(&theoraStream, 0);
    ogg_stream_init(&vorbisStream, 0);
    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    std::string failure;
    ogg_page page;
    while (failure.empty() && pages.NextPage(page))
    {
        const uint32_t serial = PageSerial(page);
        if (ogg_page_bos(&page) != 0)
        {
            // Only the first Theora stream and the first Vorbis stream are used; later streams'
            // first pages are skipped.
            if (m_HasTheora && m_HasVorbis)
            {
                continue;
            }
            // A temporary stream is used to pull the first packet out of this first page and test
            // which codec it belongs to.
            ogg_stream_state probe;
            ogg_stream_init(&probe, static_cast<int>(serial));
            ogg_stream_pagein(&probe, &page);
            ogg_packet packet;
            if (ogg_stream_packetout(&probe, &packet) == 1)
            {
                if (!m_HasTheora && th_packet_isheader(&packet) != 0)
                {
                    const int result = th_decode_headerin(&m_TheoraInfo, &m_TheoraComment, &m_Setup, &packet);
                    // A positive result means the identification header was taken, which is the
                    // first of the three headers.
                    if (result > 0)
                    {
                        m_HasTheora = true;
                        m_TheoraSerial = serial;
                        ogg_stream_reset_serialno(&theoraStream, static_cast<int>(serial));
                        theoraHeaders = 1;
                    }
                    else if (result != TH_ENOTFORMAT)
                    {
                        failure = "broken Theora header";
                    }
                }
                else if (!m_HasVorbis && vorbis_synthesis_idheader(&packet) == 1)
                {
                    if (vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) == 0)
                    {
                        m_HasVorbis = true;
                        m_VorbisSerial = serial;
                        ogg_stream_reset_serialno(&vorbisStream, static_cast<int>(serial));
                        vorbisHeaders = 1;
                    }
                }
            }
            ogg_stream_clear(&probe);
            // The limits are checked right after the identification header, before any later page
            // is read.
            if (m_HasTheora && m_TheoraSerial == serial)
            {
                // Before anything is allocated for the pictures, so that a forged header costs nothing.
                const th_info& info = m_TheoraInfo;
                const int max = TheoraVideoManager::MAX_FRAME_SIDE;
                if (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > uint32_t(max) ||
                    info.frame_height > uint32_t(max))
                {
                    failure = "coded frame " + std::to_string(info.frame_width) + "x" +
                              std::to_string(info.frame_height) + " is beyond " + std::to_string(max);
                }
                else if (info.pic_width == 0 || info.pic_height == 0 ||
                         uint64_t{info.pic_x} + info.pic_width > info.frame_width ||
                         uint64_t{info.pic_y} + info.pic_height > info.frame_height)
                {
                    failure = "picture region is empty or outside the frame";
                }
                else if (info.fps_numerator == 0 || info.fps_denominator == 0)
                {
                    failure = "frame rate is zero";
                }
                else if (!IsPixelFormatKnown(info.pixel_fmt))
                {
                    failure = "unknown pixel format";
                }
            }
            continue;
        }
        // A non-first page before any Theora stream means the stream list is complete and has no
        // Theora stream.
        if (!m_HasTheora)
        {
            // Every stream's first page comes before any other page: there is no Theora stream.
            break;
        }
        ogg_packet packet;
        // Each page goes into its own stream until that stream has all three headers.
        if (m_HasTheora && serial == m_TheoraSerial && theoraHeaders < HEADER_PACKETS)
        {
            ogg_stream_pagein(&theoraStream, &page);
            int result = 0;
            while (theoraHeaders < HEADER_PACKETS &&
                   (result = ogg_stream_packetout(&theoraStream, &packet)) != 0)
            {
                // Negative: a gap before the packet, which the header check below judges.
                if (result < 0)
                {
                    continue;
                }
                if (th_decode_headerin(&m_TheoraInfo, &m_TheoraComment, &m_Setup, &packet) <= 0)
                {
                    failure = "broken Theora header";
                    break;
                }
                ++theoraHeaders;
            }
        }
        else if (m_HasVorbis && serial == m_VorbisSerial && vorbisHeaders < HEADER_PACKETS)
        {
            ogg_stream_pagein(&vorbisStream, &page);
            int result = 0;
            while (vorbisHeaders < HEADER_PACKETS &&
                   (result = ogg_stream_packetout(&vorbisStream, &packet)) != 0)
            {
                if (result < 0)
                {
                    continue;
                }
                if (vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) != 0)
                {
                    log(prefix + "broken Vorbis header, the clip plays silent");
                    // A bad Vorbis header is not fatal; the clip continues without sound.
                    m_HasVorbis = false;
                    break;
                }
                ++vorbisHeaders;
            }
        }
        // Reading stops once all headers are in; the serial readers later read the data again from
        // offset 0.
        if (theoraHeaders == HEADER_PACKETS && (!m_HasVorbis || vorbisHeaders == HEADER_PACKETS))
        {
            break;
        }
    }
    ogg_stream_clear(&theoraStream);
    ogg_stream_clear(&vorbisStream);

    if (failure.empty() && !m_HasTheora)
    {
        failure = "no Theora stream";
    }
    if (failure.empty() && theoraHeaders < HEADER_PACKETS)
    {
        failure = "Theora headers are truncated";
    }
    if (failure.empty())
    {
        // The decoder needs the info and setup built from all three Theora headers.
        m_Decoder = th_decode_alloc(&m_TheoraInfo, m_Setup);
        if (m_Decoder == nullptr)
        {
            failure = "the decoder refused the headers";
        }
    }
    if (!failure.empty())
    {
        log(prefix + failure);
        return false;
    }
    // Missing Vorbis headers only make the clip silent; the pictures still play.
    if (m_HasVorbis && vorbisHeaders < HEADER_PACKETS)
    {
        log(prefix + "Vorbis headers are truncated, the clip plays silent");
        m_HasVorbis = false;
    }
    m_Width = static_cast<int>(m_TheoraInfo.pic_width);
    m_Height = static_cast<int>(m_TheoraInfo.pic_height);
    m_PictureX = static_cast<int>(m_TheoraInfo.pic_x);
    m_PictureY = static_cast<int>(m_TheoraInfo.pic_y);
    // For example, 30000/1001 gives about 29.97 frames per second.
    m_Fps = static_cast<float>(double(m_TheoraInfo.fps_numerator) / double(m_TheoraInfo.fps_denominator));
    return true;
}

void CTheoraVideoClip::FindDuration()
{
    const uint64_t size = m_Source->GetSize();
    int64_t lastGranule = -1;
    // The last Theora page is near the end; the window grows only for files with a long sound tail.
    for (uint64_t window = DURATION_TAIL_BYTES;; window *= 4)
    {
        const uint64_t start = size > window ? size - window : 0;
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        m_Source->Seek(start);
        for (uint64_t left = size - start; left > 0;)
        {
            const int chunk = static_cast<int>(std::min<uint64_t>(left, DURATION_TAIL_BYTES));
            char* buffer = ogg_sync_buffer(&sync, chunk);
            const int read = buffer != nullptr ? m_Source->Read(buffer, chunk) : 0;
            if (read <= 0)
            {
                break;
            }
            ogg_sync_wrote(&sync, std::min(read, chunk));
            left -= static_cast<uint64_t>(std::min(read, chunk));
            ogg_page page;
            int result = 0;
            // The window may start in the middle of a page; negative results mark skipped bytes
            // and are passed over.
            while ((result = ogg_sync_pageout(&sync, &page)) != 0)
            {
                // A granule of -1 means no packet ends on that page, so the last page with a real
                // granule wins.
                if (result > 0 && PageSerial(page) == m_TheoraSerial && ogg_page_granulepos(&page) >= 0)
                {
                    lastGranule = ogg_page_granulepos(&page);
                }
            }
        }
        ogg_sync_clear(&sync);
        if (lastGranule >= 0 || start == 0)
        {
            break;
        }
    }
    // th_granule_frame gives the index of the last frame; with index 299 at 30 fps, the duration
    // is 300/30 = 10 s.
    const int64_t frame = lastGranule >= 0 ? th_granule_frame(m_Decoder, lastGranule) : -1;
    if (frame >= 0 && m_Fps > 0.0f)
    {
        // If no frame was found, m_Duration is left unchanged.
        m_Duration = static_cast<float>(double(frame + 1) / m_Fps);
    }
}

void CTheoraVideoClip::CreateAudio(TheoraAudioInterfaceFactory* factory, const LogFunction& log)
{
    // Without a factory there is no sound reader, and the clip plays silent.
    if (!m_HasVorbis || factory == nullptr)
    {
        return;
    }
    // The header allows rates no interface could take, nor an int hold.
    if (m_VorbisInfo.rate < 1 || m_VorbisInfo.rate > MAX_SOUND_RATE || m_VorbisInfo.channels < 1)
    {
        log("Video '" + m_Name + "': sound at " + std::to_string(m_VorbisInfo.rate) +
            " Hz is not supported, " + "the clip plays silent");
        return;
    }
    if (vorbis_synthesis_init(&m_VorbisDsp, &m_VorbisInfo) != 0)
    {
        log("Video '" + m_Name + "': the Vorbis decoder refused the headers, the clip plays silent");
        return;
    }
    vorbis_block_init(&m_VorbisDsp, &m_VorbisBlock);
    m_VorbisReady = true;
    TheoraAudioInterface* audio =
        factory->CreateInstance(this, m_VorbisInfo.channels, static_cast<int>(m_VorbisInfo.rate));
    if (audio == nullptr)
    {
        return;
    }
    m_Audio.reset(audio);
    // If the interface is also a timer, it becomes the clock, so the pictures follow the sound as
    // it plays.
    m_SoundTimer = dynamic_cast<TheoraTimer*>(audio);
    if (m_SoundTimer != nullptr)
    {
        m_Timer = m_SoundTimer;
    }
    m_SoundReader = std::make_unique<COggPacketReader>(m_Source.get(), m_VorbisSerial);
    // A forged length beyond any real clip leaves each pass of sound as long as the stream has it.
    const double passSamples = double(m_Duration) * double(m_VorbisInfo.rate);
    if (m_Duration > 0.0f && passSamples < MAX_PASS_SAMPLES)
    {
        // Otherwise m_PassSamples is left as it was, and DecodeSound treats a non-positive value
        // as no limit on the pass.
        m_PassSamples = std::llround(passSamples);
    }
}

// ---- Decoding thread ----

bool CTheoraVideoClip::DecodeStep()
{
    // Shared state is copied under the lock once, and the decoding below runs without the lock so
    // the main thread is never held up.
    bool seek = false;
    float seekTime = 0.0f;
    int64_t shown = 0;
    bool autoRestart = false;
    size_t ready = 0;
    float clock = 0.0f;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        seek = m_SeekPending;
        // The seek request is consumed here, so each seek restarts the decoding only once.
        m_SeekPending = false;
        seekTime = m_SeekTime;
        shown = m_ShownIteration;
        autoRestart = m_AutoRestart;
        ready = m_Ready.size();
        clock = m_ClockTime;
        generation = m_Generation;
    }
    bool worked = false;
    if (seek)
    {
        RestartVideo(seekTime);
        RestartSound(seekTime);
        // Output is tagged with this generation, and anything tagged with an older one is
        // discarded.
        m_DecodeGeneration = generation;
        m_DecodeIteration = shown;
        m_SoundIteration = shown;
        worked = true;
    }
    // The main thread went round the loop before this thread had finished the previous pass.
    if (m_DecodeIteration < shown)
    {
        // The picture decoding restarts from the beginning to catch up with the pass now being
        // shown.
        RestartVideo(0.0f);
        m_DecodeIteration = shown;
        worked = true;
    }
    if (m_SoundIteration < shown)
    {
        RestartSound(0.0f);
        m_SoundIteration = shown;
        worked = true;
    }
    // At most one frame is decoded per step.
    if (!m_VideoEnded && ready < static_cast<size_t>(m_Precached))
    {
        DecodeFrame();
        worked = true;
    }
    // Sound is decoded only while less than SOUND_AHEAD_SECONDS of it lies ahead of the clock.
    if (m_SoundReader && !m_SoundEnded && GetSoundAhead(clock, shown) < SOUND_AHEAD_SECONDS)
    {
        DecodeSound();
        worked = true;
    }
    // The next pass is decoded ahead, so that the loop shows no gap; its sound as soon as this pass's is
    // all decoded, which is well before the pictures run out, so that it is queued before it is due.
    if (autoRestart && m_VideoEnded && m_DecodeIteration == shown)
    {
        RestartVideo(0.0f);
        // m_DecodeIteration becomes shown+1, so these frames wait in m_Ready until RestartLoop
        // moves the shown pass on, and the == test stops decoding from running two passes ahead.
        ++m_DecodeIteration;
        worked = true;
    }
    if (autoRestart && m_SoundReader && m_SoundEnded && m_SoundIteration == shown)
    {
        RestartSound(0.0f);
        ++m_SoundIteration;
        worked = true;
    }
    return worked;
}

void CTheoraVideoClip::RestartVideo(float skipBefore)
{
    m_VideoReader->Reset();
    if (m_Decoder != nullptr)
    {
        th_decode_free(m_Decoder);
    }
    m_Decoder = th_decode_alloc(&m_TheoraInfo, m_Setup);
    // If the decoder cannot be allocated, the video counts as ended.
    m_VideoEnded = m_Decoder == nullptr;
    m_NextFrameNumber = 0;
    m_VideoSkipBefore = skipBefore;
}

void CTheoraVideoClip::RestartSound(float skipBefore)
{
    if (m_SoundReader)
    {
        m_SoundReader->Reset();
        // The Vorbis state is reset so that decoding starts fresh at the first data packet.
        vorbis_synthesis_restart(&m_VorbisDsp);
    }
    m_SoundEnded = false;
    // The sample count is kept per pass, so skipping and cutting are measured from the start of
    // the pass.
    m_SoundSamples = 0;
    m_SoundSkipBefore = skipBefore;
}

std::unique_ptr<CTheoraVideoFrame> CTheoraVideoClip::TakeFreeFrame()
{
    std::unique_ptr<CTheoraVideoFrame> frame;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Recycled frames are reused when available; otherwise a new one is allocated.
        if (!m_Free.empty())
        {
            frame = std::move(m_Free.back());
            m_Free.pop_back();
        }
    }
    if (!frame)
    {
        frame = std::make_unique<CTheoraVideoFrame>();
    }
    frame->m_Width = m_Width;
    frame->m_Height = m_Height;
    // Three bytes per pixel; resize keeps the buffer of a reused frame.
    frame->m_Pixels.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 3);
    return frame;
}

void CTheoraVideoClip::DecodeFrame()
{
    ogg_packet packet;
    for (;;)
    {
        if (!m_VideoReader->NextPacket(packet))
        {
            m_VideoEnded = true;
            std::lock_guard<std::mutex> lock(m_Lock);
            // End of file is reported only if no seek has happened since this pass started.
            if (m_DecodeGeneration == m_Generation)
            {
                m_EndOfFile = true;
                m_VideoEndIteration = std::max(m_VideoEndIteration, m_DecodeIteration);
            }
            // The notify lets WaitForCache return once the end has been reached.
            m_CacheChanged.notify_all();
            return;
        }
        // The first three packets are the headers, which were already read.
        if (m_VideoReader->GetPacketCount() <= HEADER_PACKETS)
        {
            continue;
        }
        uint64_t number = m_NextFrameNumber;
        // The frame number comes from the granule when the packet has one, and otherwise continues
        // from the previous frame: 120, 121, 122 and so on.
        if (packet.granulepos >= 0)
        {
            const int64_t fromGranule = th_granule_frame(m_Decoder, packet.granulepos);
            if (fromGranule >= 0)
            {
                number = static_cast<uint64_t>(fromGranule);
            }
        }
        m_NextFrameNumber = number + 1;
        ogg_int64_t granule = -1;
        const int result = th_decode_packetin(m_Decoder, &packet, &granule);
        // A broken packet only costs its own frame.
        if (result != 0 && result != TH_DUPFRAME)
        {
            continue;
        }
        // A frame decoded only to reach a seek's time is one step, so that no step is longer than a frame.
        if (static_cast<double>(number + 1) / m_Fps <= m_VideoSkipBefore)
        {
            return;
        }
        th_ycbcr_buffer planes;
        if (th_decode_ycbcr_out(m_Decoder, planes) != 0)
        {
            continue;
        }
        std::unique_ptr<CTheoraVideoFrame> frame = TakeFreeFrame();
        ConvertYCbCrToRgb(planes, m_TheoraInfo.pixel_fmt, m_PictureX, m_PictureY, m_Width, m_Height,
                          frame->m_Pixels.data());
        frame->m_Number = number;
        frame->m_Time = static_cast<float>(static_cast<double>(number) / m_Fps);
        frame->m_Iteration = m_DecodeIteration;
        frame->m_Generation = m_DecodeGeneration;
        std::lock_guard<std::mutex> lock(m_Lock);
        // If a seek happened, or the shown pass moved past this one while the lock was released,
        // the frame is recycled instead of queued.
        if (m_DecodeGeneration != m_Generation || m_DecodeIteration < m_ShownIteration)
        {
            m_Free.push_back(std::move(frame));
            return;
        }
        m_Ready.push_back(std::move(frame));
        m_CacheChanged.notify_all();
        return;
    }
}

float CTheoraVideoClip::GetSoundAhead(float clock, int64_t shownIteration) const
{
    // Seconds of sound decoded so far in the decode pass.
    const float decoded = static_cast<float>(double(m_SoundSamples) / double(m_VorbisInfo.rate));
    if (m_SoundIteration > shownIteration)
    {
        // While the next pass is being decoded, the time ahead is the rest of the current pass
        // plus what is decoded of the next: with duration 10, clock 9.5 and 0.3 s decoded, that is
        // 0.8.
        return std::max(0.0f, m_Duration - clock) + decoded;
    }
    return decoded - clock;
}

void CTheoraVideoClip::EndSound()
{
    m_SoundEnded = true;
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_DecodeGeneration == m_Generation)
    {
        // Records which pass has all of its sound decoded, for HandOverSound and AdvanceClock.
        m_SoundEndIteration = std::max(m_SoundEndIteration, m_SoundIteration);
    }
}

void CTheoraVideoClip::DecodeSound()
{
    // Each pass's sound lasts exactly as long as its pictures: a longer one is cut there, a shorter one
    // made up with silence, so that a loop's next pass follows in step without a break.
    if (m_PassSamples > 0 && m_SoundSamples >= m_PassSamples)
    {
        EndSound();
        return;
    }
    const int channels = m_VorbisInfo.channels;
    // Samples before the seek time are dropped: 2.0 s at 48000 Hz means 96000 samples.
    const int64_t skip = static_cast<int64_t>(double(m_SoundSkipBefore) * double(m_VorbisInfo.rate));
    const int64_t end = m_PassSamples > 0 ? m_PassSamples : INT64_MAX;
    std::vector<float> samples;
    // count samples per channel from m_SoundSamples on; each takes its value from value(channel, i).
    const auto keep = [&](int count, const auto& value)
    {
        const int64_t first = m_SoundSamples;
        m_SoundSamples += count;
        // With first=95000, count=2048 and skip=96000, from is 1000 and to is 2048, so 1048
        // samples per channel are kept.
        const int from = static_cast<int>(std::clamp<int64_t>(skip - first, 0, count));
        const int to = static_cast<int>(std::clamp<int64_t>(end - first, 0, count));
        if (to <= from)
        {
            return;
        }
        samples.reserve(samples.size() + static_cast<size_t>(to - from) * static_cast<size_t>(channels));
        for (int i = from; i < to; ++i)
        {
            for (int c = 0; c < channels; ++c)
            {
                samples.push_back(value(c, i));
            }
        }
    };
    ogg_packet packet;
    if (!m_SoundReader->NextPacket(packet))
    {
        // With a non-positive pass length this always holds, since the sample count never goes
        // negative.
        if (m_SoundSamples >= m_PassSamples)
        {
            EndSound();
            return;
        }
        // A tenth of a second at a time, like the sound that is decoded.
        const int64_t silence = std::min<int64_t>(m_PassSamples - m_SoundSamples, m_VorbisInfo.rate / 10 + 1);
        keep(static_cast<int>(silence), [](int, int) { return 0.0f; });
    }
    else
    {
        if (m_SoundReader->GetPacketCount() <= HEADER_PACKETS)
        {
            return;
        }
        // A packet that fails to decode is skipped, but any PCM already decoded is still read out
        // below.
        if (vorbis_synthesis(&m_VorbisBlock, &packet) == 0)
        {
            vorbis_synthesis_blockin(&m_VorbisDsp, &m_VorbisBlock);
        }
        float** pcm = nullptr;
        int count = 0;
        while ((count = vorbis_synthesis_pcmout(&m_VorbisDsp, &pcm)) > 0)
        {
            keep(count, [pcm](int c, int i) { return pcm[c][i]; });
            // The decoder is told how many samples were taken, so the next pcmout returns only new
            // samples.
            vorbis_synthesis_read(&m_VorbisDsp, count);
        }
    }
    if (samples.empty())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    // Sound from an older generation, or for a pass that has already been shown, is dropped.
    if (m_DecodeGeneration == m_Generation && m_SoundIteration >= m_ShownIteration)
    {
        m_Sound.push_back({m_SoundIteration, std::move(samples)});
    }
}

// ---- Main thread ----

void CTheoraVideoClip::Wake()
{
    // Calls the wake function if one is set; without one, nothing happens.
    if (m_Wake)
    {
        m_Wake();
    }
}

// The caller must hold m_Lock; a null frame is ignored.
void CTheoraVideoClip::RecycleLocked(std::unique_ptr<CTheoraVideoFrame> frame)
{
    if (frame)
    {
        m_Free.push_back(std::move(frame));
    }
}

// Frames and sound from passes before the shown one are removed.
void CTheoraVideoClip::DropStaleLocked()
{
    while (!m_Ready.empty() && m_Ready.front()->m_Iteration < m_ShownIteration)
    {
        RecycleLocked(std::move(m_Ready.front()));
        m_Ready.pop_front();
    }
    while (!m_Sound.empty() && m_Sound.front().iteration < m_ShownIteration)
    {
        m_Sound.pop_front();
    }
}

bool CTheoraVideoClip::IsIterationShownLocked() const
{
    // The shown pass is complete only once its video has ended and no frame of this pass or an
    // earlier one is still queued; a pending seek always gives false.
    if (m_SeekPending || m_VideoEndIteration < m_ShownIteration)
    {
        return false;
    }
    return std::none_of(m_Ready.begin(), m_Ready.end(),
                        [this](const auto& frame) { return frame->m_Iteration <= m_ShownIteration; });
}

int CTheoraVideoClip::GetNumReadyFrames() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return static_cast<int>(m_Ready.size());
}

void CTheoraVideoClip::WaitForCache(float ratio, float maxSeconds)
{
    // With ratio 0.5 and 8 precached frames, the wait is for 4 frames.
    const float wanted = std::ceil(std::clamp(ratio, 0.0f, 1.0f) * static_cast<float>(m_Precached));
    const size_t needed = static_cast<size_t>(wanted);
    // The wait is capped at one hour.
    const double seconds = std::clamp(static_cast<double>(maxSeconds), 0.0, 3600.0);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    std::unique_lock<std::mutex> lock(m_Lock);
    m_CacheChanged.wait_until(lock, deadline,
                              [this, needed] {
                                  // The wait also ends once the shown pass's video has ended,
                                  // because no more frames will come.
                                  return m_Ready.size() >= needed ||
                                         (!m_SeekPending && m_VideoEndIteration >= m_ShownIteration);
                              });
}

void CTheoraVideoClip::SetAutoRestart(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_AutoRestart = on;
    }
    // The decoding thread is woken so it sees the new setting.
    Wake();
}

bool CTheoraVideoClip::GetAutoRestart() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_AutoRestart;
}

bool CTheoraVideoClip::IsEndOfFile() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_EndOfFile;
}

void CTheoraVideoClip::ClearEndOfFile()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_EndOfFile = false;
}

TheoraVideoFrame* CTheoraVideoClip::GetNextFrame()
{
    const float time = GetTimePosition();
    TheoraVideoFrame* due = nullptr;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Current)
        {
            // The current frame is kept until PopFrame and returned again each time, unless a seek
            // has happened since.
            if (m_Current->m_Generation == m_Generation)
            {
                return m_Current.get();
            }
            RecycleLocked(std::move(m_Current));
        }
        DropStaleLocked();
        const auto isDue = [this, time](const CTheoraVideoFrame& frame)
        { return frame.m_Iteration == m_ShownIteration && frame.m_Time <= time + DUE_EPSILON; };
        // Frames whose successor is already due are skipped: at time 1.0 with frames at 0.92, 0.96
        // and 1.0, the first two are recycled and 1.0 is shown.
        while (m_Ready.size() >= 2 && isDue(*m_Ready[1]))
        {
            RecycleLocked(std::move(m_Ready.front()));
            m_Ready.pop_front();
            dropped = true;
        }
        if (!m_Ready.empty() && isDue(*m_Ready.front()))
        {
            m_Current = std::move(m_Ready.front());
            m_Ready.pop_front();
            due = m_Current.get();
        }
    }
    if (dropped || due != nullptr)
    {
        // The decoding thread is woken to refill the queue.
        Wake();
    }
    return due;
}

void CTheoraVideoClip::PopFrame()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        RecycleLocked(std::move(m_Current));
    }
    Wake();
}

void CTheoraVideoClip::ClearFrameQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        while (!m_Ready.empty())
        {
            RecycleLocked(std::move(m_Ready.front()));
            m_Ready.pop_front();
        }
    }
    Wake();
}

void CTheoraVideoClip::HandOverSound()
{
    if (!m_Audio)
    {
        return;
    }
    // Each entry: the samples, or none where the next pass begins.
    std::deque<SSoundChunk> chunks;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        DropStaleLocked();
        while (!m_Sound.empty())
        {
            const int64_t iteration = m_Sound.front().iteration;
            // Once the handed pass's sound has ended, a chunk of the next pass is preceded by an
            // empty marker that starts that pass in the audio interface.
            if (iteration == m_HandedIteration + 1 && m_SoundEndIteration >= m_HandedIteration)
            {
                ++m_HandedIteration;
                chunks.push_back({iteration, {}});
            }
            // Sound of a later pass is held back until the pass before it has been handed over
            // completely.
            if (iteration != m_HandedIteration)
            {
                break;
            }
            chunks.push_back(std::move(m_Sound.front()));
            m_Sound.pop_front();
        }
    }
    // The audio calls are made outside the lock.
    for (const SSoundChunk& chunk : chunks)
    {
        if (chunk.samples.empty())
        {
            m_Audio->BeginNextPass();
            continue;
        }
        // The count is the number of floats, that is, samples per channel times the number of
        // channels.
        m_Audio->InsertSamples(chunk.samples.data(), static_cast<int>(chunk.samples.size()));
    }
}

void CTheoraVideoClip::AdvanceClock(float timeStep)
{
    // Applies when the sound timer is the clock but the clip has fallen back to the plain timer.
    const bool onSoundClock = m_SoundTimer != nullptr && m_Timer == m_SoundTimer;
    if (onSoundClock && m_OnPlainTime)
    {
        // The interface still gets its steps for its own bookkeeping; pause and play still go to it.
        m_Timer->Update(timeStep);
        if (m_Timer->IsPaused())
        {
            m_PlainTimer.Pause();
        }
        else
        {
            m_PlainTimer.Play();
        }
        m_PlainTimer.Update(timeStep);
        return;
    }
    const float before = m_Timer->GetTime();
    m_Timer->Update(timeStep);
    // There is no stall when the clock is not the sound, when it is paused, when the step is zero
    // or when the time moved.
    if (!onSoundClock || m_Timer->IsPaused() || !(timeStep > 0.0f) || m_Timer->GetTime() > before)
    {
        m_StalledFor = 0.0f;
        return;
    }
    m_StalledFor += timeStep;
    bool soundOver = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The sound is over when this pass's sound has ended and none of it is waiting to be
        // handed over.
        soundOver =
            m_SoundEndIteration >= m_ShownIteration &&
            std::none_of(m_Sound.begin(), m_Sound.end(),
                         [this](const SSoundChunk& chunk) { return chunk.iteration == m_ShownIteration; });
    }
    // The plain timer takes over from the sound clock's current time and speed, either when the
    // sound is over or after 0.5 s of standing still.
    if (soundOver || m_StalledFor >= STALL_SECONDS)
    {
        m_OnPlainTime = true;
        m_PlainTimer.Seek(m_Timer->GetTime());
        m_PlainTimer.SetSpeed(m_Timer->GetSpeed());
        m_PlainTimer.Play();
        m_PlainTimer.Update(timeStep);
    }
}

void CTheoraVideoClip::RestartLoop()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // A new pass begins, and frames and sound left from the old one are dropped.
        ++m_ShownIteration;
        DropStaleLocked();
    }
    if (m_HandedIteration < m_ShownIteration)
    {
        // The next pass's sound was not there yet: it follows whatever of this one is still queued.
        m_HandedIteration = m_ShownIteration;
        if (m_Audio)
        {
            m_Audio->BeginNextPass();
        }
    }
    // Not a seek: the sound queued for the next pass plays on.
    m_Timer->Restart();
    // The plain timer is reset too, so the next stall starts counting from zero.
    m_PlainTimer.Seek(0.0f);
    m_OnPlainTime = false;
    m_StalledFor = 0.0f;
}

void CTheoraVideoClip::Update(float timeStep)
{
    // Sound is handed over before the clock advances, so a sound clock has its samples to play.
    HandOverSound();
    AdvanceClock(timeStep);
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The loop restarts only when looping is on, every frame of the pass has been shown and
        // the time has reached the duration.
        restart = m_AutoRestart && IsIterationShownLocked() && GetTimePosition() >= m_Duration;
    }
    if (restart)
    {
        RestartLoop();
        // The next pass's first sound goes out with its first picture.
        HandOverSound();
    }
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The clock time is published for GetSoundAhead on the decoding thread.
        m_ClockTime = GetTimePosition();
    }
    Wake();
}

bool CTheoraVideoClip::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The clip is done when it is not looping, holds no current frame, has shown all frames and is
    // past its duration.
    return !m_AutoRestart && !m_Current && IsIterationShownLocked() && GetTimePosition() >= m_Duration;
}

void CTheoraVideoClip::Seek(float time)
{
    // Negative times are clamped to 0.
    const float target = time > 0.0f ? time : 0.0f;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The new generation makes anything the decoding thread is producing right now be
        // discarded.
        ++m_Generation;
        m_SeekPending = true;
        m_SeekTime = target;
        while (!m_Ready.empty())
        {
            RecycleLocked(std::move(m_Ready.front()));
            m_Ready.pop_front();
        }
        m_Sound.clear();
        // The end markers are reset, since the seek makes both streams start over.
        m_VideoEndIteration = -1;
        m_SoundEndIteration = -1;
        m_EndOfFile = false;
        m_ClockTime = target;
    }
    // Sound for the shown pass starts again without an empty marker before it.
    m_HandedIteration = m_ShownIteration;
    m_Timer->Seek(target);
    m_PlainTimer.Seek(target);
    m_OnPlainTime = false;
    m_StalledFor = 0.0f;
    Wake();
}

float CTheoraVideoClip::GetTimePosition() const
{
    // After falling back from the sound clock, the plain timer gives the time.
    if (m_OnPlainTime && m_SoundTimer != nullptr && m_Timer == m_SoundTimer)
    {
        return m_PlainTimer.GetTime();
    }
    return m_Timer->GetTime();
}

} // namespace ZEL::platform
