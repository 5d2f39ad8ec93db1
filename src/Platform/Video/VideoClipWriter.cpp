/*
 * Encodes drawn pictures into a video file. WriteVideoClip sets up container, encoder, file and
 * colour conversion in the order FFmpeg needs, then draws, converts and sends one frame at a time.
 * Encoding::Send moves finished packets from the encoder to the muxer, and a last call with null
 * empties the encoder before the trailer is written. The Encoding object owns what was allocated,
 * so each early return cleans up through its destructor.
 */
#include "Platform/Video/VideoClipWriter.h"

#include "Platform/Video/FFmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>

namespace {

/// The encoder's and muxer's objects, freed together.
struct Encoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Belongs to `format` and is freed with it.
    AVStream* stream = nullptr;
    // True once avio_open has succeeded; containers that do their own output leave it false and
    // have no file to close here.
    bool fileOpen = false;

    ~Encoding() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The file handle hangs on the format context, so it is closed before that context is
        // freed.
        if (format && fileOpen)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    /// Sends a frame (null: the end) and writes every packet the encoder hands back.
    int Send(const AVFrame* input) {
        int result = avcodec_send_frame(codec, input);
        while (result >= 0) {
            result = avcodec_receive_packet(codec, packet);
            // Neither is a failure: EAGAIN means the encoder wants another frame first, EOF that
            // it has been emptied.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            // The muxer may have replaced the stream's time base when the header was written. If
            // it chose 1/15360 for a clip at 30 frames a second, stamp 1 becomes 512.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves it blank, so it can be received into again
            // without an unref.
            result = av_interleaved_write_frame(format, packet);
        }
        return result;
    }
};

}  // namespace

Error WriteVideoClip(const std::filesystem::path& file, int width, int height, int frameRate, int frameCount,
                     const std::function<void(int frame, std::vector<Color32>& pixels)>& draw) {
    return WriteVideoClip(file, width, height, frameRate, frameCount, draw, VideoClipCodec{});
}

Error WriteVideoClip(const std::filesystem::path& file, int width, int height, int frameRate, int frameCount,
                     const std::function<void(int frame, std::vector<Color32>& pixels)>& draw,
                     const VideoClipCodec& compression) {
    SilenceFFmpegLog();
    const std::string name = file.string();
    auto fail = [&name](const std::string& reason) { return Error{ErrorCode::Io, reason, name}; };
    // 4:2:0 colour has one chroma sample for each 2 x 2 pixels, hence the even sides.
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || frameRate <= 0 || frameCount <= 0)
        return Error{ErrorCode::InvalidInput, "a clip needs an even size, a frame rate and frames", name};

    Encoding e;
    if (int result = avformat_alloc_output_context2(&e.format, nullptr, nullptr, name.c_str()); result < 0 || !e.format)
        return fail(result < 0 ? FFmpegError(result) : "no container for this file name");
    const AVCodec* codec =
        compression.h264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return fail(compression.h264 ? "no H.264 encoder (libx264)" : "no MPEG-4 encoder");
    e.stream = avformat_new_stream(e.format, nullptr);
    e.codec = avcodec_alloc_context3(codec);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.codec || !e.frame || !e.packet)
        return fail("out of memory");

    e.codec->width = width;
    e.codec->height = height;
    // One tick is one frame, so the frame's index serves as its time stamp.
    e.codec->time_base = AVRational{1, frameRate};
    e.codec->framerate = AVRational{frameRate, 1};
    e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    e.codec->gop_size = frameRate;  // a key frame every second
    // A quarter bit a pixel: 320 x 240 at 30 frames a second gives 576000 bits a second. The cast
    // comes first so that the product is computed in 64 bits.
    e.codec->bit_rate = static_cast<std::int64_t>(width) * height * frameRate / 4;
    e.codec->thread_count = 1;
    // Such containers keep the codec's headers in one place instead of in the stream; the encoder
    // must know this before it is opened.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    if (compression.h264) {
        // Drops the bit rate set above, so that `crf` governs the quality.
        e.codec->bit_rate = 0;
        e.codec->max_b_frames = 0;  // frames come out in the order they go in, as a phone records
        av_dict_set(&settings, "preset", "veryfast", 0);
        av_dict_set(&settings, "crf", std::to_string(compression.crf).c_str(), 0);
    }
    const int opened = avcodec_open2(e.codec, codec, &settings);
    // Opening leaves the options it didn't use in the dictionary; freeing it before the check
    // covers success and failure alike.
    av_dict_free(&settings);
    if (opened < 0)
        return fail(FFmpegError(opened));
    // Copied after opening, when the encoder has filled in its own header data.
    if (int result = avcodec_parameters_from_context(e.stream->codecpar, e.codec); result < 0)
        return fail(FFmpegError(result));
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = e.codec->framerate;

    if (!(e.format->oformat->flags & AVFMT_NOFILE)) {
        if (int result = avio_open(&e.format->pb, name.c_str(), AVIO_FLAG_WRITE); result < 0)
            return fail(FFmpegError(result));
        e.fileOpen = true;
    }
    // Must come before the first packet, as the trailer must come after the last.
    if (int result = avformat_write_header(e.format, nullptr); result < 0)
        return fail(FFmpegError(result));

    // The format and size must be set first: av_frame_get_buffer works out the planes from them.
    e.frame->format = e.codec->pix_fmt;
    e.frame->width = width;
    e.frame->height = height;
    if (int result = av_frame_get_buffer(e.frame, 0); result < 0)
        return fail(FFmpegError(result));
    e.scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                              nullptr, nullptr);
    if (!e.scaler)
        return fail("no colour conversion to YUV 4:2:0");

    // One buffer serves all frames, so `draw` finds in it what it left the time before. It must
    // keep at least width * height pixels in it, as the conversion reads that many.
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < frameCount; ++i) {
        draw(i, pixels);
        // The encoder may still hold the last frame's buffer; this gives the frame a buffer of its
        // own in that case, so the new picture doesn't overwrite one not yet encoded.
        if (int result = av_frame_make_writable(e.frame); result < 0)
            return fail(FFmpegError(result));
        // Read from the last row up: the pixels are bottom row first.
        const std::uint8_t* source[4] = {
            reinterpret_cast<const std::uint8_t*>(pixels.data() + static_cast<std::size_t>(height - 1) * width), nullptr,
            nullptr, nullptr};
        const int strides[4] = {-4 * width, 0, 0, 0};
        sws_scale(e.scaler, source, strides, 0, height, e.frame->data, e.frame->linesize);
        // At 30 frames a second frame 45 is shown at 1.5 seconds.
        e.frame->pts = i;
        if (int result = e.Send(e.frame); result < 0)
            return fail(FFmpegError(result));
    }
    // The encoder may hold packets back; null makes it hand out the rest, without which the clip
    // could lose its end.
    if (int result = e.Send(nullptr); result < 0)
        return fail(FFmpegError(result));
    if (int result = av_write_trailer(e.format); result < 0)
        return fail(FFmpegError(result));
    return {};
}
