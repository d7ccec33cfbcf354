/*
 * Gives the game one entry to the audio package, by id string or by enum name. Instance() builds a
 * single object from the container template on first use, and that object is also the default
 * parent of sounds. Effects pass a limit on simultaneous copies before they play, while volume,
 * pause and stop calls go straight to the package. The static references and the once-at-a-time
 * list are dropped together in ResetStatics().
 */
#include "app/audio/AudioManager.h"

#include <algorithm>

#include "app/audio/AudioContainer.h"
#include "app/core/SingletonSlots.h"
#include "platform/audio/Audio.h"

using namespace drift;

namespace {
// Indexed by the SoundName value, so the order must match the enum. AudioContainer registers its
// entries under these same strings, so a changed name has to match the audio id too.
const char* const kSoundNames[AudioManager::SoundNameCount] = {
    "Engine01",       "Tirescreech", "ButtonClick",    "NitrousBurst", "NitrousBurstBoost", "Bang",
    "WieldThePower",  "AirWrench",   "Engine01_UI",    "Coin",         "Gem",               "Bubble",
    "CountDown",      "CountDownStart", "EngineStart", "Click",        "Selection",         "PopInstanceToast",
    "ShortBoostOn",   "GoalSwipe",   "Cheer",          "AppearLootBox", "LevelUp",          "VSFadeIn",
    "VSFadeOut",      "VSImpact",    "GetItem",        "ShowReportItem", "TextTypeScroll",  "PopupOpen",
    "PopupClose",     "LootBoxClick", "LootBoxOpen",   "CommonGift",
};
const char* const kMusicNames[AudioManager::MusicNameCount] = {
    "Lobby01", "Garage01", "Result", "TrackMusic01", "TrackMusic02", "TrackMusic03",
};
} // namespace

const char* AudioManager::NameOf(SoundName soundName) {
    const int i = static_cast<int>(soundName);
    // A value outside the enum gives an empty id instead of reading past the table.
    return i >= 0 && i < SoundNameCount ? kSoundNames[i] : "";
}

const char* AudioManager::NameOf(MusicName musicName) {
    const int i = static_cast<int>(musicName);
    return i >= 0 && i < MusicNameCount ? kMusicNames[i] : "";
}

AudioManager* AudioManager::Instance() {
    SingletonSlots::Track(&ResetStatics);
    // Both references must be alive; if either is gone, the object is built anew.
    if (instance && AudioPool) return instance.Get();
    GameObject* go = nullptr;
    if (auto tmpl = Resources::Load(AudioContainer::TemplatePath)) go = tmpl->Instantiate();
    if (!go) {
        // Without the template the ids still play, with the package's defaults.
        Trace::Warning(std::string("no template ") + AudioContainer::TemplatePath);
        go = GameObject::Create("AudioContainer");
    }
    go->SetName("AudioContainer");
    go->SetActive(true);
    // Keeps the object through scene changes, so the static references stay usable in the next
    // scene.
    go->SetSurviveSceneLoad();
    AudioPool = go;
    // The manager is added to the container's own object, so `instance` and AudioPool live and die
    // together.
    instance = go->AddComponent<AudioManager>();
    return instance.Get();
}

void AudioManager::ResetStatics() {
    instance.Reset();
    AudioPool.Reset();
    audioOnceSameTime.clear();
}

float AudioManager::MusicVolume() const { return Audio::CategoryVolume(Audio::kMusic); }
void AudioManager::SetMusicVolume(float volume) { Audio::SetCategoryVolume(Audio::kMusic, volume); }
float AudioManager::SoundVolume() const { return Audio::CategoryVolume(Audio::kSound); }
// Moves effects and UI sounds together, which is why SoundVolume() can read the effects category
// alone.
void AudioManager::SetSoundVolume(float volume) {
    Audio::SetCategoryVolume(Audio::kSound, volume);
    Audio::SetCategoryVolume(Audio::kUISound, volume);
}

void AudioManager::SetCurrentAudioListener(GameObject* listener) { Audio::SetListener(listener); }
GameObject* AudioManager::GetCurrentAudioListener() const { return Audio::Listener(); }

int AudioManager::GetPlayingAudioNumber(const std::string& audioId) const { return Audio::CountPlaying(audioId); }

AudioHandle AudioManager::PlaySound(const std::string& audioId, GameObject* parent, float volumn, float delay) {
    const int playing = GetPlayingAudioNumber(audioId);
    // At the limit the request is dropped with an empty handle, and no playing copy is cut off.
    if (playing >= MaxSoundNum) return {};
    // Ids on the once-at-a-time list are refused as soon as one copy is playing; other ids may
    // overlap up to MaxSoundNum.
    if (playing > 0 && std::find(audioOnceSameTime.begin(), audioOnceSameTime.end(), audioId) != audioOnceSameTime.end())
        return {};
    return Audio::Play(audioId, parent ? parent : AudioPool.Get(), volumn, delay);
}

AudioHandle AudioManager::PlaySound(SoundName soundName, GameObject* parent) {
    return PlaySound(NameOf(soundName), parent, 1.0f, 0.0f);
}

AudioHandle AudioManager::PlaySound(SoundName soundName, float delay) {
    return PlaySound(NameOf(soundName), nullptr, 1.0f, delay);
}

void AudioManager::StopSound(const std::string& audioId) { Audio::StopByName(audioId); }
void AudioManager::StopSound(SoundName soundName) { StopSound(NameOf(soundName)); }

void AudioManager::PlayMusic(const std::string& audioId, GameObject* parent) { Audio::PlayMusic(audioId, parent, 1.0f); }
void AudioManager::PlayMusic(MusicName musicName) { PlayMusic(NameOf(musicName), AudioPool.Get()); }
void AudioManager::PlayMusic(MusicName musicName, float /*startTime*/) { PlayMusic(musicName); }

// Pauses the effects category alone, so button clicks and popup sounds in the UI category stay
// audible.
void AudioManager::PauseSound() { Audio::PauseCategory(Audio::kSound); }
void AudioManager::UnPauseSound() { Audio::ResumeCategory(Audio::kSound); }
void AudioManager::StopMusic() { Audio::StopMusic(); }
void AudioManager::PauseMusic() { Audio::PauseMusic(); }
void AudioManager::UnPauseMusic() { Audio::UnPauseMusic(); }
void AudioManager::StopAll() { Audio::StopAll(); }
void AudioManager::PauseAll() { Audio::PauseAll(); }
void AudioManager::UnPauseAll() { Audio::UnPauseAll(); }

// Resumes the music one frame after the routine starts, so it has to be run as a routine.
Routine AudioManager::UnPauseMusicWhenBattleHeighEnd() {
    co_await NextFrame();
    Audio::UnPauseMusic();
}

void AudioManager::PlayDriftSound(SoundName soundName) {
    // Repeated calls start the sound once until StopDriftSound() clears the flag. The flag is
    // shared by all names, so a different sound is ignored as well while it is set.
    if (isPlayDriftSound) return;
    PlaySound(soundName);
    isPlayDriftSound = true;
}

void AudioManager::StopDriftSound(SoundName soundName) {
    isPlayDriftSound = false;
    // Stops by id, so it needs the same name that was given to PlayDriftSound().
    StopSound(soundName);
}
