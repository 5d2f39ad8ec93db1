/*
 * Opens a clip from a file or from memory and decodes any frame of it, by index, into bottom-up
 * RGBA pixels. OpenFile and OpenBytes check the size in a raw video header, then share Open, which
 * checks the streams' sizes, opens the decoder and works out frame rate, duration and frame count.
 * DecodeFrame carries on from the last frame or seeks, then decodes until it reaches the wanted
 * index. The State keeps that position between calls, so calls on one decoder must not overlap.
 */
#include "Platform/Video/VideoDecoder.h"

#include "Platform/Services/Application.h"
#include "Platform/Video/FFmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>
#include <cmath>
#include <cstring>

namespace {

/// A clip held in memory, read by FFmpeg through these callbacks.
struct MemoryInput {
    std::string bytes;
    // Stays between 0 and the number of bytes, since Seek refuses anything else and Read moves by
    // what it copied.
    std::int64_t position = 0;

    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto& input = *static_cast<MemoryInput*>(opaque);
        const std::int64_t left = static_cast<std::int64_t>(input.bytes.size()) - input.position;
        // FFmpeg expects the end as this code, not as a count of 0.
        if (left <= 0)
            return AVERROR_EOF;
        // Near the end fewer bytes are given than asked for: with 100 left and room for 65536, it
        // copies 100.
        const int count = static_cast<int>(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, input.bytes.data() + input.position, static_cast<std::size_t>(count));
        input.position += count;
        return count;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto& input = *static_cast<MemoryInput*>(opaque);
        const auto size = static_cast<std::int64_t>(input.bytes.size());
        // Here FFmpeg asks for the total length, and the position must not move.
        if (whence & AVSEEK_SIZE)
            return size;
        std::int64_t next;
        // AVSEEK_FORCE is a flag added to the origin, so it is masked off before comparing.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: next = offset; break;
        case SEEK_CUR: next = input.position + offset; break;
        // The offset is normally negative here: -8 in a clip of 1000 bytes leads to 992.
        case SEEK_END: next = size + offset; break;
        default: return -1;
        }
        // The position just past the last byte is allowed; the next Read then reports the end.
        if (next < 0 || next > size)
            return -1;
        input.position = next;
        return next;
    }
};

}  // namespace

struct VideoDecoder::State {
    // Set for a clip opened from bytes, null for a file. It is held by pointer so that its
    // address, which `io` keeps, doesn't change when the State is handed on.
    std::unique_ptr<MemoryInput> memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* previous = nullptr;  // the frame decoded before `frame`, for a clip that ends early
    int stream = -1;
    // -1 until a frame has been handed out, which DecodeFrame takes to mean that the decoder still
    // stands at the clip's start.
    std::int64_t lastIndex = -1;  // index of the frame last handed out
    // True once the decoder has been told that the input is over; a seek clears it.
    bool draining = false;

    ~State() {
        av_frame_free(&previous);
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        // Closing the format leaves a custom reader alone, so `io` is released separately
        // afterwards. `memory` goes last, as members are destroyed after this body.
        avformat_close_input(&format);
        if (io) {
            // Freed through the context and not through the pointer first allocated, because
            // FFmpeg may have replaced the buffer meanwhile.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    AVStream& Stream() const { return *format->streams[stream]; }

    /// The index of a decoded frame, from its time stamp.
    std::int64_t IndexOf(const AVFrame& decoded, double frameRate) const {
        std::int64_t stamp = decoded.best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            stamp = decoded.pts;
        if (stamp == AV_NOPTS_VALUE)
            return lastIndex + 1;
        // A stream may start at a stamp other than 0. With a start of 512, a time base of 1/15360
        // and 30 frames a second, stamp 1536 is 1024 ticks in, which is frame 2. Rounding absorbs
        // stamps that fall slightly off the grid.
        const std::int64_t start = Stream().start_time == AV_NOPTS_VALUE ? 0 : Stream().start_time;
        return std::llround(static_cast<double>(stamp - start) * av_q2d(Stream().time_base) * frameRate);
    }
};

namespace {

std::string FrameLimitReason(std::int64_t width, std::int64_t height, const VideoLimits& limits) {
    return "the video declares frames of " + std::to_string(width) + " × " + std::to_string(height) +
           " pixels, more than the " + std::to_string(limits.maxFramePixels) + " a frame may have (video.maxFramePixels)";
}

}  // namespace

VideoLimits VideoLimits::FromSettings() {
    VideoLimits limits;
    limits.maxFramePixels = Application::CountSetting("video.maxFramePixels", limits.maxFramePixels);
    return limits;
}

VideoDecoder::VideoDecoder(std::unique_ptr<State> state, std::string name)
    : _state(std::move(state)), _name(std::move(name)) {}

// Defined here because destroying the unique_ptr needs the complete State.
VideoDecoder::~VideoDecoder() = default;

namespace {

/// The frame size a YUV4MPEG2 header declares ("YUV4MPEG2 W640 H480 …"), or 0 × 0 when the
/// start is no such header. FFmpeg's reader refuses a huge size without saying why.
std::pair<std::int64_t, std::int64_t> DeclaredY4mSize(std::string_view start) {
    constexpr std::string_view kMagic = "YUV4MPEG2 ";
    if (!start.starts_with(kMagic))
        return {0, 0};
    // The header is the first line; what follows is picture data and could hold a W or an H by
    // chance.
    start = start.substr(0, start.find('\n'));
    std::int64_t width = 0, height = 0;
    // Walks the fields between spaces, starting right after the magic word, whose constant
    // includes its space. "W640 H480 F30:1" gives 640 and 480; the F field matches neither letter
    // and is passed over.
    for (std::size_t at = kMagic.size(); at < start.size();) {
        std::size_t end = start.find(' ', at);
        if (end == std::string_view::npos)
            end = start.size();
        const std::string_view field = start.substr(at, end - at);
        std::int64_t value = 0;
        if (field.size() > 1 && (field[0] == 'W' || field[0] == 'H') &&
            std::from_chars(field.data() + 1, field.data() + field.size(), value).ec == std::errc())
            (field[0] == 'W' ? width : height) = value;
        at = end + 1;
    }
    return {width, height};
}

/// Refuses a clip whose header declares frames past the limit.
Error CheckDeclaredSize(std::string_view start, const std::string& name) {
    const VideoLimits limits = VideoLimits::FromSettings();
    const auto [width, height] = DeclaredY4mSize(start);
    // A size of 0 means that no such header was found, and the clip goes on to the checks in Open.
    if (width > 0 && height > 0 &&
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxFramePixels)
        return Error{ErrorCode::InvalidInput, FrameLimitReason(width, height, limits), name};
    return {};
}

}  // namespace

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::OpenFile(const std::filesystem::path& file) {
    char start[256] = {};
    std::size_t got = 0;
    // A file that can't be opened leaves `got` at 0 and passes the check; Open then fails on it
    // with FFmpeg's own reason.
    if (std::FILE* stream = std::fopen(file.c_str(), "rb")) {
        got = std::fread(start, 1, sizeof start, stream);
        std::fclose(stream);
    }
    if (Error refused = CheckDeclaredSize(std::string_view(start, got), file.string()))
        return refused;
    return Open(std::make_unique<State>(), file.string(), file.string());
}

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::OpenBytes(std::string bytes, std::string name) {
    // Checked while `bytes` is still in place; it is moved into the State further down.
    if (Error refused = CheckDeclaredSize(std::string_view(bytes).substr(0, 256), name))
        return refused;
    auto state = std::make_unique<State>();
    state->memory = std::make_unique<MemoryInput>();
    state->memory->bytes = std::move(bytes);
    constexpr int kBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    state->io = buffer ? avio_alloc_context(buffer, kBufferSize, 0, state->memory.get(), &MemoryInput::Read, nullptr,
                                            &MemoryInput::Seek)
                       : nullptr;
    if (!state->io) {
        // Without a context nobody has taken over the buffer, so it is freed here; av_free accepts
        // null.
        av_free(buffer);
        return Error{ErrorCode::Io, "out of memory", name};
    }
    state->format = avformat_alloc_context();
    if (!state->format)
        return Error{ErrorCode::Io, "out of memory", name};
    // Having `pb` set before opening is what makes FFmpeg read through MemoryInput and leave
    // closing it to the State.
    state->format->pb = state->io;
    return Open(std::move(state), "", std::move(name));
}

// The part common to files and bytes. It takes over the State, so a failure at any step below
// frees everything opened so far, the memory reader included.
Result<std::unique_ptr<VideoDecoder>> VideoDecoder::Open(std::unique_ptr<State> state, const std::string& url,
                                                         std::string name) {
    SilenceFFmpegLog();
    auto fail = [&name](ErrorCode code, const std::string& reason) { return Error{code, reason, name}; };
    // With a custom reader the context was allocated beforehand; avformat_open_input frees it on failure.
    if (int result = avformat_open_input(&state->format, url.empty() ? nullptr : url.c_str(), nullptr, nullptr);
        result < 0)
        return fail(ErrorCode::Io, FFmpegError(result));
    // The size a header declares is checked before anything is decoded: a header of a few
    // bytes may declare frames larger than memory.
    const VideoLimits limits = VideoLimits::FromSettings();
    auto tooLarge = [&](std::int64_t width, std::int64_t height) {
        return fail(ErrorCode::InvalidInput, FrameLimitReason(width, height, limits));
    };
    // A size that isn't known yet counts as acceptable here and is checked again once the decoder
    // is open. The sides come from int fields, so their product fits in 64 bits.
    auto declared = [&](std::int64_t width, std::int64_t height) {
        return width > 0 && height > 0 && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
                                               limits.maxFramePixels;
    };
    // Covers each video stream, not just the one chosen later, because avformat_find_stream_info
    // below may decode from any of them.
    for (unsigned i = 0; i < state->format->nb_streams; ++i) {
        const AVCodecParameters& parameters = *state->format->streams[i]->codecpar;
        if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && declared(parameters.width, parameters.height))
            return tooLarge(parameters.width, parameters.height);
    }
    if (int result = avformat_find_stream_info(state->format, nullptr); result < 0)
        return fail(ErrorCode::InvalidInput, FFmpegError(result));
    const AVCodec* codec = nullptr;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (state->stream < 0 || !codec)
        return fail(ErrorCode::InvalidInput, "no video stream that can be decoded");

    AVStream& stream = state->Stream();
    state->codec = avcodec_alloc_context3(codec);
    if (!state->codec)
        return fail(ErrorCode::Io, "out of memory");
    if (int result = avcodec_parameters_to_context(state->codec, stream.codecpar); result < 0)
        return fail(ErrorCode::InvalidInput, FFmpegError(result));
    state->codec->thread_count = 1;  // decoding stays on the calling thread
    // Makes the decoder itself refuse larger frames, also when the size changes in the middle of
    // the clip. The field is signed, hence the cap at INT64_MAX.
    state->codec->max_pixels = static_cast<std::int64_t>(std::min<std::uint64_t>(limits.maxFramePixels, INT64_MAX));
    if (int result = avcodec_open2(state->codec, codec, nullptr); result < 0)
        return fail(ErrorCode::Unsupported, FFmpegError(result));
    // Allocated once here; DecodeFrame reuses them and just moves picture references between the
    // two frames.
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    state->previous = av_frame_alloc();
    if (!state->packet || !state->frame || !state->previous)
        return fail(ErrorCode::Io, "out of memory");
    // Stream probing may have found a size that the header didn't give, so both checks are made on
    // the final one.
    if (state->codec->width <= 0 || state->codec->height <= 0)
        return fail(ErrorCode::InvalidInput, "the video stream has no picture size");
    if (declared(state->codec->width, state->codec->height))
        return tooLarge(state->codec->width, state->codec->height);

    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder(std::move(state), std::move(name)));
    // `state` is empty after the move above, so it is read through the decoder. `stream` stays
    // valid, as it belongs to the format context.
    const State& s = *decoder->_state;
    // The average rate is preferred; r_frame_rate is FFmpeg's guess from the stamps. If neither is
    // usable, 25 frames a second is assumed, so that the divisions in DecodeFrame have a positive
    // rate.
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    decoder->_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    // The container's duration is in microseconds, so 2500000 is 2.5 seconds; a stream's own
    // duration is in ticks of its time base.
    if (s.format->duration > 0)
        decoder->_duration = static_cast<double>(s.format->duration) / AV_TIME_BASE;
    else if (stream.duration > 0)
        decoder->_duration = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    decoder->_width = s.codec->width;
    decoder->_height = s.codec->height;
    // A count of 0 means unknown, and it is then estimated: 2.5 seconds at 30 frames a second make
    // 75. The estimate may run past the true end, which DecodeFrame copes with by showing the last
    // frame.
    decoder->_frameCount = stream.nb_frames > 0 ? stream.nb_frames
                                                : std::max<std::int64_t>(1, std::llround(decoder->_duration * decoder->_frameRate));
    return decoder;
}

Error VideoDecoder::DecodeFrame(std::int64_t index, std::vector<Color32>& pixels) {
    return DecodeFrame(index, pixels, _width, _height);
}

Error VideoDecoder::DecodeFrame(std::int64_t index, std::vector<Color32>& pixels, int targetWidth, int targetHeight) {
    State& s = *_state;
    targetWidth = std::max(targetWidth, 1);
    targetHeight = std::max(targetHeight, 1);
    // Out-of-range requests show the nearest end: of 100 frames, 150 gives frame 99 and -5 gives
    // frame 0.
    index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(_frameCount - 1, 0));
    auto fail = [this](const std::string& reason) { return Error{ErrorCode::InvalidInput, reason, _name}; };

    // Going on from the last frame when the wanted one is a little ahead; seeking otherwise.
    const std::int64_t ahead = index - s.lastIndex;
    // A fresh decoder needs no seek for frame 0. Later, up to two seconds ahead is decoded
    // through: at 30 frames a second after frame 10, frame 70 is reached by decoding and 71 by a
    // seek. Frame 10 again, or an earlier one, also needs a seek, since a decoder can't step back.
    if (s.lastIndex < 0 ? index > 0 : (ahead <= 0 || ahead > std::llround(2 * _frameRate))) {
        const AVStream& stream = s.Stream();
        const std::int64_t start = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
        // The reverse of IndexOf: frame 60 at 30 frames a second is 2 seconds, or 30720 ticks of
        // 1/15360, added to the start.
        const auto stamp = start + static_cast<std::int64_t>(static_cast<double>(index) / _frameRate / av_q2d(stream.time_base));
        // BACKWARD lands on a key frame at or before the stamp, as decoding can't begin in
        // between; the loop below covers the rest of the way.
        if (int result = av_seek_frame(s.format, s.stream, stamp, AVSEEK_FLAG_BACKWARD); result < 0)
            return fail(FFmpegError(result));
        // Drops what the decoder holds from the old position and lets it take packets again after
        // the end. `previous` and `draining` describe the old position too and are reset with it.
        avcodec_flush_buffers(s.codec);
        av_frame_unref(s.previous);
        s.draining = false;
    }

    AVFrame* chosen = nullptr;
    // Frames are asked for first, and a packet is read when the decoder reports that it needs one.
    while (!chosen) {
        int result = avcodec_receive_frame(s.codec, s.frame);
        if (result == 0) {
            // Takes the first frame at or past the wanted index, so a gap in the stamps doesn't
            // stall it: wanting 12 when 11 is followed by 13 gives 13.
            if (s.IndexOf(*s.frame, _frameRate) >= index) {
                chosen = s.frame;
                break;
            }
            // Keeps the latest frame passed over in case the clip ends here. The old reference is
            // released first, as av_frame_move_ref expects an empty target.
            av_frame_unref(s.previous);
            av_frame_move_ref(s.previous, s.frame);
            continue;
        }
        if (result == AVERROR_EOF) {
            // No data means that nothing has been decoded since the start or the last seek.
            if (!s.previous->data[0])
                return fail("the clip has no frame to show");
            chosen = s.previous;  // the clip ended before the wanted frame: its last one
            break;
        }
        if (result != AVERROR(EAGAIN))
            return fail(FFmpegError(result));

        // The decoder has already had its end signal, so reading on would bring nothing new;
        // stopping here keeps the loop from running forever.
        if (s.draining)
            return fail("the decoder wants input after the end of the clip");
        result = av_read_frame(s.format, s.packet);
        if (result == AVERROR_EOF) {
            s.draining = true;
            // A null packet starts draining: the decoder hands out the frames it was holding back,
            // then reports the end.
            result = avcodec_send_packet(s.codec, nullptr);
        } else if (result >= 0) {
            // Packets of sound and other streams are read past and released without reaching the
            // decoder.
            if (s.packet->stream_index == s.stream)
                result = avcodec_send_packet(s.codec, s.packet);
            av_packet_unref(s.packet);
        }
        if (result < 0 && result != AVERROR(EAGAIN))
            return fail(FFmpegError(result));
    }

    // The context is kept while sizes and format stay the same and is rebuilt when they change.
    // Scaling to the target size and conversion to RGBA happen in one pass.
    s.scaler = sws_getCachedContext(s.scaler, chosen->width, chosen->height, static_cast<AVPixelFormat>(chosen->format),
                                    targetWidth, targetHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler)
        return fail("the frames' pixel format can't be converted");
    pixels.resize(static_cast<std::size_t>(targetWidth) * targetHeight);
    // Written from the last row up, so the picture comes out bottom row first.
    std::uint8_t* target[4] = {
        reinterpret_cast<std::uint8_t*>(pixels.data() + static_cast<std::size_t>(targetHeight - 1) * targetWidth), nullptr,
        nullptr, nullptr};
    // For a target of 640 x 360 the first row written starts at pixel 359 * 640 = 229760, and each
    // next one lies 2560 bytes before it.
    int strides[4] = {-4 * targetWidth, 0, 0, 0};
    sws_scale(s.scaler, chosen->data, chosen->linesize, 0, chosen->height, target, strides);
    // When the clip ended early, the wanted index is recorded instead of the shown frame's. A
    // request slightly further on then meets the end at once and shows the same frame, with no new
    // seek.
    s.lastIndex = chosen == s.frame ? s.IndexOf(*chosen, _frameRate) : index;
    // The frame shown becomes `previous`, so the next call can fall back on it if the clip ends
    // there.
    if (chosen == s.frame) {
        av_frame_unref(s.previous);
        av_frame_move_ref(s.previous, s.frame);
    }
    return {};
}
