/*
 * Downloads a tutorial video into the cache and plays it into a raw image. Play asks the loader
 * for a local path, and the reply starts the Playback routine, which prepares the player, shows
 * its texture and polls until playback stops. The caller's callback gets its answer from whichever
 * stage ends the attempt.
 */
#include "tools/loaders/TutorialVideo.h"

#include "app/cache/FileLoader.h"
#include "app/cache/FilePathName.h"
#include "app/data/DataTable.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/time/Clock.h"
#include "platform/ui/RawImage.h"
#include "platform/video/VideoPlayer.h"

using namespace drift;

void TutorialMp4Loader::DownLoad(const std::string& fileName, std::function<void(const std::string&)> loadCallback) {
    _fileName = fileName;
    DataTable* table = DataTable::Instance();
    std::string base = table ? table->constData().cdnTutorialPath : "";
    // Accepts the configured address with or without a final slash. An empty base stays empty, so
    // the address is then just the file name with .mp4.
    if (!base.empty() && base.back() != '/') base += '/';
    _fileUrl = base + fileName + ".mp4";
    auto* loader = IMQV::FileLoader::Create(10, FilePathName::AppPath::PersistentDataPath, "[FileLoader]");
    loader->LMGT.FileExtension = ".mp4";
    loader->Load(
        _fileUrl, _fileName, FOLDER_NAME,
        [loadCallback = std::move(loadCallback)](const std::optional<std::vector<std::uint8_t>>& bytes, const std::string& path) {
            if (loadCallback) loadCallback(bytes ? path : std::string());
        },
        0, 10);
}

void XJVideoPlayer::Start() {
    Device::SetRunInBackground(true);
    if (!videoPlayer) videoPlayer = gameObject()->AddComponent<VideoPlayer>();
    if (!audioSource) audioSource = gameObject()->AddComponent<AudioSource>();
}

void XJVideoPlayer::Play(const std::string& fileName, std::function<void(bool)> callback) {
    if (!videoLoader) {
        if (callback) callback(false);
        return;
    }
    // The download can outlast this component. The Ref lets the reply notice that and stop, in
    // which case the callback is not called.
    Ref<XJVideoPlayer> self(this);
    videoLoader->DownLoad(fileName, [self, callback](const std::string& path) {
        if (!self) return;
        if (path.empty()) {
            if (callback) callback(false);
            return;
        }
        self->StartRoutine(self->Playback(path, callback));
    });
}

Routine XJVideoPlayer::Playback(std::string path, std::function<void(bool)> callback) {
    // Play may be used before the engine has run Start. Calling it here is harmless, since it adds
    // only the parts that are missing.
    if (!videoPlayer || !audioSource) Start();
    videoPlayer->playOnAwake = false;
    audioSource->playOnAwake = false;
    videoPlayer->SetUrl(path);
    videoPlayer->SetTargetAudioSource(audioSource);
    videoPlayer->Prepare();
    // Frame by frame until prepared; a failure or 5 s of real time without it answers false.
    double started = Clock::RealTimeSeconds();
    while (!videoPlayer->isPrepared()) {
        if (videoPlayer->failed() || Clock::RealTimeSeconds() - started >= kPrepareTimeout) {
            if (callback) callback(false);
            co_return;
        }
        co_await NextFrame();
    }
    if (image) image->texture = videoPlayer->texture();
    videoPlayer->Play();
    // Gives playback one frame to begin before isPlaying is polled, so a player that is not yet
    // running is not taken for a finished one.
    co_await NextFrame();
    while (videoPlayer->isPlaying()) co_await NextFrame();
    // The loop also ends when the video breaks off, so failed() has to tell that apart from a
    // normal end.
    bool ok = !videoPlayer->failed();
    if (callback) callback(ok);
}
