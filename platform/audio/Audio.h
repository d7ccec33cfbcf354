#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHandle.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioStream.h"

namespace drift {

class GameObject;

// The audio package: named clips in volume categories ("Music", "Sound",
// "UISound"), sound instances with handles, one music channel, pause of a
// category, and a current listener for distance falloff.
//
// Which instances exist is decided here, frame by frame (advanced by the
// unscaled frame time in the Render step), so headless and window runs agree
// on what is playing; the output (null or SDL2_mixer) only renders that state.
// A name nobody registered gets a synthesised placeholder clip.
class Audio {
public:
    static constexpr const char* kMusic = "Music";
    static constexpr const char* kSound = "Sound";
    static constexpr const char* kUISound = "UISound";

    // Clips and their settings. Registering replaces an earlier clip of that name.
    static void RegisterClip(const std::string& name, std::shared_ptr<const AudioClip> clip, const AudioClipInfo& info);
    static void SetClipInfo(const std::string& name, const AudioClipInfo& info);
    static AudioClipInfo ClipInfo(const std::string& name);
    // The clip for `name`: registered, else a file the output can load, else synthesised.
    static std::shared_ptr<const AudioClip> Clip(const std::string& name);

    // Plays `name` under `parent` (it stops when the parent is destroyed or
    // deactivated, and its distance to the listener is the parent's), after
    // `delay` unscaled seconds. Empty handle when the clip's instance cap is reached.
    static AudioHandle Play(const std::string& name, GameObject* parent = nullptr, float volume = 1.0f, float delay = 0.0f);
    // A live feed (a video's sound) as an instance of `category`; it plays until stopped.
    static AudioHandle PlayStream(std::shared_ptr<AudioStream> stream, const std::string& category = kSound,
                                  float volume = 1.0f, GameObject* parent = nullptr);
    static void StopByName(const std::string& name);
    // Instances of `name` playing now (waiting out a delay counts, paused does not).
    static int CountPlaying(const std::string& name);
    static void StopAll();
    static void PauseAll();
    static void UnPauseAll();

    // Categories: volume in [0, 1] and pause.
    static void SetCategoryVolume(const std::string& category, float volume);
    static float CategoryVolume(const std::string& category);
    static void PauseCategory(const std::string& category);
    static void ResumeCategory(const std::string& category);
    static bool IsCategoryPaused(const std::string& category);

    // The music channel: one looping track at a time in "Music".
    static AudioHandle PlayMusic(const std::string& name, GameObject* parent = nullptr, float volume = 1.0f);
    static void StopMusic();
    static void PauseMusic();
    static void UnPauseMusic();
    static AudioHandle Music();
    static std::string CurrentMusicName();

    // The listener whose distance spatial clips fall off with.
    static void SetListener(GameObject* listener);
    static GameObject* Listener();

    // The output; null restores the silent one. The service keeps it across Reset.
    static void SetOutput(std::unique_ptr<AudioOutput> output);
    static AudioOutput& Output();
    static int OutputSampleRate() { return Output().SampleRate(); }

    // Moves every instance on by `seconds` and hands the state to the output.
    // Runs at the end of each frame; tests may call it directly.
    static void Advance(double seconds);
    // Instances alive now (for tests and the debug overlay).
    static std::vector<AudioHandle> Instances();

    // Stops everything and forgets clips, categories and the listener (test fixtures).
    static void Reset();

private:
    friend class AudioHandle;
    static void EnsureHooked();
};

} // namespace drift
