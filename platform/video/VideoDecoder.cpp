/*
 * Plays a video file through FFmpeg, writing pictures as RGBA into a texture and sound as
 * interleaved stereo floats into an audio stream. Open sets up the demuxer, decoders and
 * resampler; DecodeUntil then reads packets as needed and shows the frames due by the given time.
 * One frame is decoded ahead and held in Impl until its time comes, and sound met on the way is
 * pushed at once. Rewind returns to the start with the same decoders, while Close releases
 * everything and also serves reopening, failed opens and destruction. Packet, frames and deadline
 * are shared by these calls without locking, so one decoder must not be used from two threads at
 * once.
 */
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <vector>

#include "platform/audio/AudioStream.h"
#include "platform/scene3d/Texture.h"

namespace drift {

namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// A broken file must never stall the game: every FFmpeg call that can block
// checks this deadline through the interrupt callback.
struct Deadline {
    std::chrono::steady_clock::time_point until;
    // The cast is needed because the clock counts in whole ticks while the limit is given in
    // fractional seconds.
    void Arm(double seconds) {
        until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(seconds));
    }
    // A non-zero result makes FFmpeg abandon the blocking call with AVERROR_EXIT, which
    // NextVideoFrame reports as a timeout. The steady clock keeps changes of the system time from
    // affecting the limit.
    static int Check(void* self) {
        return std::chrono::steady_clock::now() > static_cast<Deadline*>(self)->until ? 1 : 0;
    }
};

} // namespace

// Owns the FFmpeg objects as raw pointers, null while not held. It has no destructor of its own:
// VideoDecoder::Close frees them.
struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1, audioIndex = -1;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;      // the next video frame, decoded ahead
    AVFrame* audioFrame = nullptr;
    // True while `frame` holds a picture that has not been shown; pendingTime is then its time in
    // seconds from the start of the stream.
    bool framePending = false;
    double pendingTime = 0;
    // demuxDone means the file has no more packets, videoDone that the decoder has also handed out
    // its last picture. Between the two, buffered frames are still coming.
    bool demuxDone = false, videoDone = false;
    int audioRate = 0;
    Deadline deadline;
    std::vector<float> resampled;

    // Turns a stream timestamp into seconds from the stream's own start: with a time base of
    // 1/90000 and a start of 5000, a pts of 95000 gives 1.0. A missing timestamp counts as 0,
    // which makes the frame due at once.
    double Seconds(int64_t pts, AVStream* s) const {
        if (pts == AV_NOPTS_VALUE) return 0;
        int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return static_cast<double>(pts - start) * av_q2d(s->time_base);
    }

    // Returns an opened decoder that the caller must free, or null with the reason in `error` if
    // one was passed.
    static AVCodecContext* OpenCodec(AVStream* s, std::string* error) {
        const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
        if (!codec) {
            if (error) *error = "no decoder for the stream";
            return nullptr;
        }
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (!ctx || avcodec_parameters_to_context(ctx, s->codecpar) < 0) {
            avcodec_free_context(&ctx);
            if (error) *error = "bad stream parameters";
            return nullptr;
        }
        ctx->thread_count = 1; // keeps decoding deterministic and light
        int rc = avcodec_open2(ctx, codec, nullptr);
        if (rc < 0) {
            avcodec_free_context(&ctx);
            if (error) *error = "cannot open decoder: " + AvError(rc);
            return nullptr;
        }
        return ctx;
    }

    // Decodes the audio packet now in `packet` and pushes its sound to `out`; the caller still
    // releases the packet. One packet may yield no frame or several, hence the loop.
    void DecodeAudioPacket(AVStream* s, AudioStream* out) {
        if (!audio || !swr) return;
        if (avcodec_send_packet(audio, packet) < 0) return; // a bad audio packet only costs its sound
        while (avcodec_receive_frame(audio, audioFrame) == 0) {
            // An upper bound that includes samples the resampler still holds from earlier calls,
            // so the output always fits.
            int maxOut = swr_get_out_samples(swr, audioFrame->nb_samples);
            if (maxOut <= 0) continue;
            // Two floats per sample, left and right: room for 1024 samples takes 2048 floats.
            resampled.resize(static_cast<size_t>(maxOut) * 2);
            uint8_t* dst = reinterpret_cast<uint8_t*>(resampled.data());
            int got = swr_convert(swr, &dst, maxOut, const_cast<const uint8_t**>(audioFrame->extended_data), audioFrame->nb_samples);
            // `got` counts samples per channel, not floats.
            if (got > 0 && out) out->Push(resampled.data(), static_cast<size_t>(got));
            (void)s;
        }
    }

    // Gets the next video frame into `frame`. 1: got one, 0: no more, <0: error.
    int NextVideoFrame(AudioStream* audioOut, std::string* error) {
        // Asks the decoder for a picture first and reads a packet only when it answers EAGAIN. The
        // decoder has therefore been emptied of ready frames before it is given more input.
        for (;;) {
            int rc = avcodec_receive_frame(video, frame);
            if (rc == 0) {
                int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
                pendingTime = Seconds(pts, format->streams[videoIndex]);
                return 1;
            }
            if (rc == AVERROR_EOF) {
                videoDone = true;
                return 0;
            }
            if (rc != AVERROR(EAGAIN)) {
                if (error) *error = "video decoding failed: " + AvError(rc);
                return -1;
            }
            if (demuxDone) { // drained already but the decoder still wants input
                videoDone = true;
                return 0;
            }
            rc = av_read_frame(format, packet);
            if (rc < 0) {
                // An I/O error is taken as the end of the file, so what was read before it still
                // plays out; other errors except a timeout fail here.
                if (rc != AVERROR_EOF && rc != AVERROR(EIO) && rc != AVERROR_EXIT) {
                    if (error) *error = "reading failed: " + AvError(rc);
                    return -1;
                }
                if (rc == AVERROR_EXIT) {
                    if (error) *error = "reading timed out";
                    return -1;
                }
                demuxDone = true;
                avcodec_send_packet(video, nullptr); // flush: the decoder hands out what it holds
                continue;
            }
            if (packet->stream_index == videoIndex) {
                rc = avcodec_send_packet(video, packet);
                // The decoder keeps its own reference to the data, so the shared packet can be
                // released at once for the next read.
                av_packet_unref(packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    if (error) *error = "video decoding failed: " + AvError(rc);
                    return -1;
                }
            } else {
                // Sound is decoded only when the caller supplied a stream; otherwise the packet is
                // dropped.
                if (packet->stream_index == audioIndex && audioOut) DecodeAudioPacket(format->streams[audioIndex], audioOut);
                av_packet_unref(packet);
            }
        }
    }

    // Converts the held frame to RGBA in the texture, which is resized only if its size differs or
    // it has no pixels yet.
    void Show(Texture& target) {
        if (target.width() != video->width || target.height() != video->height || target.pixels().empty())
            target.Resize(video->width, video->height);
        // The scaler is reused while sizes and pixel format stay the same and rebuilt when a frame
        // arrives with different ones.
        sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), video->width,
                                   video->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return;
        uint8_t* dst[4] = {target.pixels().data(), nullptr, nullptr, nullptr};
        // Bytes per row at 4 per RGBA pixel: a width of 1920 gives 7680.
        int stride[4] = {video->width * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
        target.MarkChanged();
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() { Close(); }

bool VideoDecoder::isOpen() const { return impl_->format != nullptr && impl_->video != nullptr; }

// Works on a half-opened decoder and can be repeated: the FFmpeg calls that take the pointer's
// address also null it, whereas sws_freeContext does not, so that pointer is cleared by hand.
void VideoDecoder::Close() {
    Impl& d = *impl_;
    if (d.sws) sws_freeContext(d.sws);
    d.sws = nullptr;
    swr_free(&d.swr);
    avcodec_free_context(&d.video);
    avcodec_free_context(&d.audio);
    av_frame_free(&d.frame);
    av_frame_free(&d.audioFrame);
    av_packet_free(&d.packet);
    if (d.format) avformat_close_input(&d.format);
    d.videoIndex = d.audioIndex = -1;
    d.framePending = d.demuxDone = d.videoDone = false;
}

// Any file already open is closed first. An audioRate of 0 or less leaves the sound undecoded, and
// failing to set up sound does not fail the call.
bool VideoDecoder::Open(const std::string& path, int audioRate, std::string* error) {
    Close();
    av_log_set_level(AV_LOG_FATAL); // failures reach the caller as messages instead
    Impl& d = *impl_;
    // Prefixes the reason with the path and releases whatever was set up so far, so a failed open
    // leaves the decoder closed.
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        Close();
        return false;
    };
    d.format = avformat_alloc_context();
    if (!d.format) return fail("out of memory");
    // The context is allocated by hand because the callback has to be in place before
    // avformat_open_input, which may already block.
    d.format->interrupt_callback.callback = &Deadline::Check;
    d.format->interrupt_callback.opaque = &d.deadline;
    // One limit covers both opening the file and probing its streams.
    d.deadline.Arm(5.0);
    int rc = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        d.format = nullptr; // freed by FFmpeg on failure
        return fail(AvError(rc));
    }
    rc = avformat_find_stream_info(d.format, nullptr);
    if (rc < 0) return fail("no stream information: " + AvError(rc));
    d.videoIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoIndex < 0) return fail("no video stream");
    std::string why;
    d.video = Impl::OpenCodec(d.format->streams[d.videoIndex], &why);
    if (!d.video) return fail(why);
    if (d.video->width <= 0 || d.video->height <= 0) return fail("video has no size");

    d.audioRate = audioRate;
    if (audioRate > 0) {
        // Passing the video stream as the related one prefers sound from the same program.
        d.audioIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoIndex, nullptr, 0);
        if (d.audioIndex >= 0) {
            d.audio = Impl::OpenCodec(d.format->streams[d.audioIndex], nullptr);
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (d.audio && swr_alloc_set_opts2(&d.swr, &stereo, AV_SAMPLE_FMT_FLT, audioRate, &d.audio->ch_layout,
                                               d.audio->sample_fmt, d.audio->sample_rate, 0, nullptr) == 0 &&
                swr_init(d.swr) == 0) {
                d.audioFrame = av_frame_alloc();
            } else { // silent video rather than no video
                swr_free(&d.swr);
                avcodec_free_context(&d.audio);
                d.audioIndex = -1;
            }
        }
    }
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) return fail("out of memory");
    return true;
}

// The container's duration is in microseconds, so 2500000 gives 2.5. Without one, the video
// stream's own duration is used, and 0 means unknown.
double VideoDecoder::duration() const {
    const Impl& d = *impl_;
    if (!d.format) return 0;
    if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0) return d.format->duration / static_cast<double>(AV_TIME_BASE);
    AVStream* s = d.format->streams[d.videoIndex];
    return s->duration != AV_NOPTS_VALUE ? s->duration * av_q2d(s->time_base) : 0;
}

double VideoDecoder::frameRate() const {
    const Impl& d = *impl_;
    if (!d.format || d.videoIndex < 0) return 0;
    AVRational r = d.format->streams[d.videoIndex]->avg_frame_rate;
    // A zero denominator marks an unknown rate; 30000/1001 gives about 29.97.
    return r.den ? av_q2d(r) : 0;
}

int VideoDecoder::width() const { return impl_->video ? impl_->video->width : 0; }
int VideoDecoder::height() const { return impl_->video ? impl_->video->height : 0; }
bool VideoDecoder::hasAudio() const { return impl_->audio != nullptr; }
// Both parts matter: the decoder may have run dry while the last picture still waits for its time.
bool VideoDecoder::atEnd() const { return impl_->videoDone && !impl_->framePending; }

// Returns how many frames were shown, or -1 on failure. With frames at 0, 0.033 and 0.067, a call
// for 0.05 shows the first two in turn, leaves the second in the texture, returns 2 and keeps the
// third pending.
int VideoDecoder::DecodeUntil(double seconds, Texture& target, AudioStream* audio, std::string* error) {
    Impl& d = *impl_;
    if (!isOpen()) {
        if (error) *error = "not open";
        return -1;
    }
    // Armed once per call, so the limit covers all the reading this call does.
    d.deadline.Arm(2.0);
    int shown = 0;
    for (;;) {
        if (!d.framePending) {
            if (d.videoDone) break;
            int rc = d.NextVideoFrame(audio, error);
            if (rc < 0) return -1;
            if (rc == 0) break;
            d.framePending = true;
        }
        // The small margin lets a frame due exactly now pass despite floating-point rounding.
        if (d.pendingTime > seconds + 1e-6) break; // not due yet: keep it for a later call
        d.Show(target);
        d.framePending = false;
        ++shown;
    }
    return shown;
}

bool VideoDecoder::Rewind(std::string* error) {
    Impl& d = *impl_;
    if (!isOpen()) return false;
    d.deadline.Arm(2.0);
    int rc = av_seek_frame(d.format, d.videoIndex, 0, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        if (error) *error = "cannot rewind: " + AvError(rc);
        return false;
    }
    // Flushing after the seek discards pictures and sound from the old position, and lets a
    // decoder that has reached its end accept packets again.
    avcodec_flush_buffers(d.video);
    if (d.audio) avcodec_flush_buffers(d.audio);
    // Drops the frame decoded ahead, which belongs to the old position, and lets reading resume
    // after an earlier end.
    d.framePending = d.demuxDone = d.videoDone = false;
    return true;
}

} // namespace drift
