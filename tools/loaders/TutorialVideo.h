#pragma once
#include <functional>
#include <string>

#include "platform/core/Core.h"

namespace drift {
class AudioSource;
class RawImage;
class VideoPlayer;
}

// Fetches a tutorial video from the data table's tutorial address into the download cache
// ("Tutorials" in the data folder, at most 10 files, no retry, 10 s).
class TutorialMp4Loader : public drift::Component {
public:
    static constexpr const char* FOLDER_NAME = "Tutorials";
    std::string _fileUrl;
    std::string _fileName;
    // `loadCallback` gets the local path, or "" when nothing was fetched.
    void DownLoad(const std::string& fileName, std::function<void(const std::string&)> loadCallback);
};

// Plays a tutorial video fetched by its loader into a raw image with its sound.
// Answers true at the video's end; false when nothing was fetched, when the video stops on
// an error, or when it is not prepared within 5 s of real time.
class XJVideoPlayer : public drift::Component {
public:
    static constexpr double kPrepareTimeout = 5.0;
    drift::RawImage* image = nullptr;
    drift::VideoPlayer* videoPlayer = nullptr;
    drift::AudioSource* audioSource = nullptr;
    TutorialMp4Loader* videoLoader = nullptr;

    void Start() override;
    void Play(const std::string& fileName, std::function<void(bool)> callback);

private:
    drift::Routine Playback(std::string path, std::function<void(bool)> callback);
};
