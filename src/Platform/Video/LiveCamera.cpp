/*
 * Reads a capture device on a thread of its own and keeps the latest picture for the frame loop.
 * Open sets up the demuxer and decoder, starts the thread and waits for a first picture or a
 * reason to stop. From then on Read owns the FFmpeg objects, while Publish and Stop hand results
 * over under the mutex that the public methods also take. Destroying the State stops and joins the
 * thread before anything it uses is freed.
 */
#include "Platform/Video/LiveCamera.h"

#include "Platform/Video/FFmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct LiveCamera::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Set by the destructor and polled by the reader and by FFmpeg's interrupt callback, so it is
    // atomic and not under the mutex.
    std::atomic<bool> stopping{false};
    std::thread reader;

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable firstFrame;
    std::vector<Color32> newest;
    // Counts the published pictures; 0 means that none has come yet.
    std::uint64_t serial = 0;
    int width = 0;
    int height = 0;
    std::string stopReason;

    // The reader uses all the objects below, so it is joined first. The free functions accept
    // null, so a State that Open gave up halfway is released the same way.
    ~State() {
        stopping = true;
        if (reader.joinable())
            reader.join();
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // FFmpeg calls this during blocking input; a 1 makes the call return with an error, so the
    // join in the destructor doesn't wait for a device that has gone quiet.
    static int Interrupt(void* opaque) { return static_cast<State*>(opaque)->stopping.load() ? 1 : 0; }

    void Stop(std::string reason) {
        std::lock_guard lock(mutex);
        // The first reason wins; a later one would hide what really ended the capture.
        if (stopReason.empty())
            stopReason = std::move(reason);
        firstFrame.notify_all();
    }

    /// Converts the decoded frame and publishes it; false once the device has stopped.
    bool Publish(std::vector<Color32>& scratch) {
        const int w = frame->width;
        const int h = frame->height;
        {
            std::lock_guard lock(mutex);
            // A width of 0 means that no picture has been published, so the first frame passes and
            // fixes the size. The lock is dropped again before the conversion, which would
            // otherwise hold up the frame loop.
            if (width != 0 && (w != width || h != height)) {
                stopReason = "its picture size changed from " + std::to_string(width) + " x " + std::to_string(height) +
                             " to " + std::to_string(w) + " x " + std::to_string(h);
                return false;
            }
        }
        scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_RGBA,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            Stop("its pixel format can't be converted");
            return false;
        }
        scratch.resize(static_cast<std::size_t>(w) * h);
        // The conversion starts at the last row and steps backwards. For 320 x 240 it begins at
        // pixel 239 * 320 = 76480 with a stride of -1280 bytes, which puts the picture's top row
        // at the end of the buffer.
        std::uint8_t* rows[4] = {reinterpret_cast<std::uint8_t*>(scratch.data() + static_cast<std::size_t>(h - 1) * w),
                                 nullptr, nullptr, nullptr};
        int strides[4] = {-4 * w, 0, 0, 0};  // bottom row first
        sws_scale(scaler, frame->data, frame->linesize, 0, h, rows, strides);
        std::lock_guard lock(mutex);
        // The swap keeps the locked part short and gives the old picture's memory back to the
        // reader for its next frame.
        newest.swap(scratch);
        width = w;
        height = h;
        ++serial;
        firstFrame.notify_all();
        return true;
    }

    void Read() {
        std::vector<Color32> scratch;
        const auto started = std::chrono::steady_clock::now();
        std::int64_t firstStamp = AV_NOPTS_VALUE;
        const double timeBase = av_q2d(format->streams[stream]->time_base);
        while (!stopping) {
            int result = av_read_frame(format, packet);
            // The device has nothing ready; the short sleep keeps the loop from spinning.
            if (result == AVERROR(EAGAIN)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (result < 0) {
                Stop(result == AVERROR_EOF ? std::string("it delivers no more frames") : FFmpegError(result));
                return;
            }
            // Packets of other streams leave `result` at its non-negative value and are just
            // released.
            if (packet->stream_index == stream)
                result = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (result < 0 && result != AVERROR(EAGAIN)) {
                Stop(FFmpegError(result));
                return;
            }
            // One packet may yield no frame or several, so the decoder is emptied before the next
            // packet is read.
            while (!stopping && avcodec_receive_frame(codec, frame) == 0) {
                // A generated source delivers as fast as it is read: keep to its time stamps.
                const std::int64_t stamp = frame->best_effort_timestamp;
                if (stamp != AV_NOPTS_VALUE) {
                    // Stamps needn't start at 0, so they are counted from the first one seen. With
                    // a time base of 1/30, a stamp 45 past the first is due 1.5 seconds after
                    // `started`; a frame that is already late is not held back.
                    if (firstStamp == AV_NOPTS_VALUE)
                        firstStamp = stamp;
                    const auto due = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>((stamp - firstStamp) * timeBase));
                    // Sleeps in slices of at most 20 ms, so a stop request is noticed soon even
                    // when the next frame is far off.
                    while (!stopping && std::chrono::steady_clock::now() < due)
                        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                            due - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
                }
                const bool going = Publish(scratch);
                av_frame_unref(frame);
                if (!going) {
                    firstFrame.notify_all();
                    return;
                }
            }
        }
    }
};

LiveCamera::LiveCamera(std::unique_ptr<State> state, std::string name) : _state(std::move(state)), _name(std::move(name)) {}

// Defined here because destroying the unique_ptr needs the complete State.
LiveCamera::~LiveCamera() = default;

Result<std::unique_ptr<LiveCamera>> LiveCamera::Open(const std::string& format, const std::string& device) {
    SilenceFFmpegLog();
    static std::once_flag registered;
    // Registration is process-wide, so it is done once however many cameras are opened, and before
    // the lookup by name below.
    std::call_once(registered, [] { avdevice_register_all(); });
    const std::string name = format + ":" + device;
    auto fail = [&name](ErrorCode code, const std::string& reason) { return Error{code, reason, name}; };

    const AVInputFormat* input = av_find_input_format(format.c_str());
    if (!input)
        return fail(ErrorCode::Unsupported, "FFmpeg has no capture device of the kind \"" + format + "\"");
    // From here on an early return releases whatever has been set up through ~State.
    auto state = std::make_unique<State>();
    state->format = avformat_alloc_context();
    if (!state->format)
        return fail(ErrorCode::Io, "out of memory");
    // Set before the device is opened, so it is in force from the first read. The pointer stays
    // valid when the unique_ptr moves, as the State itself doesn't.
    state->format->interrupt_callback.callback = &State::Interrupt;
    state->format->interrupt_callback.opaque = state.get();
    if (int result = avformat_open_input(&state->format, device.c_str(), input, nullptr); result < 0)
        return fail(ErrorCode::Io, FFmpegError(result));
    if (int result = avformat_find_stream_info(state->format, nullptr); result < 0)
        return fail(ErrorCode::InvalidInput, FFmpegError(result));
    const AVCodec* codec = nullptr;
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (state->stream < 0 || !codec)
        return fail(ErrorCode::InvalidInput, "no video stream that can be decoded");
    state->codec = avcodec_alloc_context3(codec);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->codec || !state->packet || !state->frame)
        return fail(ErrorCode::Io, "out of memory");
    if (int result = avcodec_parameters_to_context(state->codec, state->format->streams[state->stream]->codecpar);
        result < 0)
        return fail(ErrorCode::InvalidInput, FFmpegError(result));
    // One thread means that decoding runs on the reader itself.
    state->codec->thread_count = 1;
    if (int result = avcodec_open2(state->codec, codec, nullptr); result < 0)
        return fail(ErrorCode::Unsupported, FFmpegError(result));

    State* raw = state.get();
    // Started last, when the fields it reads without the mutex are complete; they belong to the
    // reader until it is joined. It holds the raw pointer because `state` is moved away below.
    raw->reader = std::thread([raw] { raw->Read(); });
    std::unique_lock lock(raw->mutex);
    if (!raw->firstFrame.wait_for(lock, std::chrono::seconds(5),
                                  [raw] { return raw->serial > 0 || !raw->stopReason.empty(); })) {
        // Unlocked before `state` is destroyed: its destructor joins the reader, which may still
        // need this mutex to finish.
        lock.unlock();
        return fail(ErrorCode::Io, "no frame came within 5 seconds");
    }
    // The wait ended with a reason and no picture. A source that delivered one frame and then
    // ended still opens; StopReason tells the rest.
    if (raw->serial == 0) {
        std::string reason = raw->stopReason;
        lock.unlock();
        return fail(ErrorCode::Io, reason);
    }
    lock.unlock();
    return std::unique_ptr<LiveCamera>(new LiveCamera(std::move(state), name));
}

int LiveCamera::width() const {
    std::lock_guard lock(_state->mutex);
    return _state->width;
}

int LiveCamera::height() const {
    std::lock_guard lock(_state->mutex);
    return _state->height;
}

bool LiveCamera::TakeNewest(std::vector<Color32>& pixels, std::uint64_t& serial) {
    std::lock_guard lock(_state->mutex);
    // Tests for a different number, not the next one: a caller at 3 when 5 is the newest gets 5
    // and never sees 4. Starting from 0 gets the first picture.
    if (_state->serial == serial || _state->newest.empty())
        return false;
    // Copied, not moved out, so other callers with serials of their own can take the same picture.
    pixels = _state->newest;
    serial = _state->serial;
    return true;
}

std::string LiveCamera::StopReason() const {
    std::lock_guard lock(_state->mutex);
    return _state->stopReason;
}
