/*
 * Runs a video from a clock that grows by the unscaled frame time, so the picture follows game
 * frames and not the sound. Prepare opens the file and decodes the first picture, Play prepares if
 * needed and starts the sound, and Update decodes up to the clock and handles the end. Decoding
 * errors end in Fail, which closes the decoder and clears the prepared and playing flags.
 */
#include "platform/video/VideoPlayer.h"

#include <filesystem>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioStream.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/scene3d/Texture.h"
#include "platform/trace/Trace.h"

namespace drift {

VideoPlayer::VideoPlayer() : texture_(std::make_shared<Texture>(0, 0, "VideoPlayer")) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(const std::string& url) {
    if (url == url_) return;
    Stop();
    decoder_.Close();
    url_ = url;
    prepared_ = failed_ = false;
    error_.clear();
}

int VideoPlayer::width() const { return decoder_.width(); }
int VideoPlayer::height() const { return decoder_.height(); }

void VideoPlayer::Fail(const std::string& why) {
    failed_ = true;
    prepared_ = playing_ = false;
    error_ = why;
    decoder_.Close();
    StopSound();
    Trace::Warning("VideoPlayer: " + why);
    // Raised last, so a handler already sees the failed state and the message.
    errorReceived.Invoke(this, why);
}

void VideoPlayer::Prepare() {
    if (prepared_ || url_.empty()) {
        if (url_.empty()) Fail("no url set");
        return;
    }
    std::string path = url_;
    if (!std::filesystem::path(path).is_absolute()) path = Resources::StreamingAssetsRoot() + "/" + path;
    // Sound is decoded only when someone can hear it.
    int rate = audioSource_ && Audio::Output().IsAudible() ? Audio::OutputSampleRate() : 0;
    std::string why;
    if (!decoder_.Open(path, rate, &why)) return Fail(why);
    duration_ = decoder_.duration();
    clock_ = 0;
    framesShown_ = 0;
    if (rate > 0 && decoder_.hasAudio()) stream_ = std::make_shared<AudioStream>(rate);
    // Time 0 decodes just the frames due at the start, so the texture holds a picture before Play.
    int got = decoder_.DecodeUntil(0, *texture_, stream_.get(), &why);
    if (got < 0) return Fail(why);
    if (got == 0) return Fail(path + ": no picture in the file");
    framesShown_ = got;
    failed_ = false;
    prepared_ = true;
    prepareCompleted.Invoke(this);
}

void VideoPlayer::Play() {
    if (!prepared_) Prepare();
    if (!prepared_) return;
    if (!playing_) {
        playing_ = true;
        StartSound();
    }
}

void VideoPlayer::Pause() {
    playing_ = false;
    if (audioSource_) audioSource_->Pause();
}

void VideoPlayer::Stop() {
    // Like the engine players: Stop also drops the preparation; Play prepares again.
    playing_ = false;
    StopSound();
    decoder_.Close();
    prepared_ = false;
    clock_ = 0;
    framesShown_ = 0;
}

void VideoPlayer::StartSound() {
    if (!audioSource_ || !stream_) return;
    // A valid handle means the source still holds its voice from a pause, so it is resumed instead
    // of started again.
    if (audioSource_->handle().IsValid()) audioSource_->UnPause();
    else audioSource_->PlayStream(stream_);
}

void VideoPlayer::StopSound() {
    if (audioSource_ && stream_) audioSource_->Stop();
    if (stream_) stream_->Clear();
}

void VideoPlayer::Start() {
    if (playOnAwake && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() {
    if (playing_) Pause();
}

void VideoPlayer::Update() {
    if (!playing_) return;
    clock_ += Time::unscaledDeltaTime();
    std::string why;
    int got = decoder_.DecodeUntil(clock_, *texture_, stream_.get(), &why);
    if (got < 0) return Fail(why);
    framesShown_ += got;
    // The last frame is due before the end: in a 2 s clip at 30 fps it shows at 1.967 s, and the
    // clock must still reach 2 s. The 1e-6 absorbs rounding in the summed frame times.
    if (decoder_.atEnd() && clock_ + 1e-6 >= duration_) {
        if (isLooping) {
            if (!decoder_.Rewind(&why)) return Fail(why);
            clock_ = 0;
            loopPointReached.Invoke(this);
            return;
        }
        playing_ = false;
        StopSound();
        loopPointReached.Invoke(this);
    }
}

} // namespace drift
