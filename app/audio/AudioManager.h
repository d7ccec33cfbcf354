#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioHandle.h"
#include "platform/core/Core.h"

// The one entry point for sound effects and music. Effects and tracks are named
// by the enumerations below (a value's name is its audio id); at most
// MaxSoundNum copies of one effect sound at once; volumes apply to whole
// categories, so everything follows the settings at once.
class AudioManager : public drift::Component {
public:
    enum class SoundName : int {
        Engine01 = 0,
        Tirescreech = 1,
        ButtonClick = 2,
        NitrousBurst = 3,
        NitrousBurstBoost = 4,
        Bang = 5,
        WieldThePower = 6,
        AirWrench = 7,
        Engine01_UI = 8,
        Coin = 9,
        Gem = 10,
        Bubble = 11,
        CountDown = 12,
        CountDownStart = 13,
        EngineStart = 14,
        Click = 15,
        Selection = 16,
        PopInstanceToast = 17,
        ShortBoostOn = 18,
        GoalSwipe = 19,
        Cheer = 20,
        AppearLootBox = 21,
        LevelUp = 22,
        VSFadeIn = 23,
        VSFadeOut = 24,
        VSImpact = 25,
        GetItem = 26,
        ShowReportItem = 27,
        TextTypeScroll = 28,
        PopupOpen = 29,
        PopupClose = 30,
        LootBoxClick = 31,
        LootBoxOpen = 32,
        CommonGift = 33,
    };
    static constexpr int SoundNameCount = 34;

    enum class MusicName : int {
        Lobby01 = 0,
        Garage01 = 1,
        Result = 2,
        TrackMusic01 = 3,
        TrackMusic02 = 4,
        TrackMusic03 = 5,
    };
    static constexpr int MusicNameCount = 6;

    static const char* NameOf(SoundName soundName);
    static const char* NameOf(MusicName musicName);

    // The persistent container "AudioContainer"; effects play under it unless given a parent.
    static inline drift::Ref<drift::GameObject> AudioPool;
    // Ids that may sound only once at a time (none so far).
    static inline std::vector<std::string> audioOnceSameTime;

    int MaxSoundNum = 3;
    bool isPlayDriftSound = false;

    // Creates the container from its template on first use, and again after it was destroyed.
    static AudioManager* Instance();

    float MusicVolume() const;
    void SetMusicVolume(float volume);
    // Reads "Sound"; writes "Sound" and "UISound".
    float SoundVolume() const;
    void SetSoundVolume(float volume);

    void SetCurrentAudioListener(drift::GameObject* listener);
    drift::GameObject* GetCurrentAudioListener() const;

    // Copies of the id sounding now (paused ones not counted).
    int GetPlayingAudioNumber(const std::string& audioId) const;

    // Plays the id under `parent` (the container when null) after `delay`
    // seconds; nothing (an empty handle) when MaxSoundNum copies already sound.
    drift::AudioHandle PlaySound(const std::string& audioId, drift::GameObject* parent, float volumn, float delay);
    drift::AudioHandle PlaySound(SoundName soundName, drift::GameObject* parent = nullptr);
    drift::AudioHandle PlaySound(SoundName soundName, float delay);
    void StopSound(const std::string& audioId);
    void StopSound(SoundName soundName);
    void StopSoundByName(const std::string& audioId) { StopSound(audioId); }

    // The music channel, from the start, volume 1.
    void PlayMusic(const std::string& audioId, drift::GameObject* parent);
    void PlayMusic(MusicName musicName);
    // The start time is not used.
    void PlayMusic(MusicName musicName, float startTime);

    void PauseSound();
    void UnPauseSound();
    void StopMusic();
    void PauseMusic();
    void UnPauseMusic();
    void StopAll();
    void PauseAll();
    void UnPauseAll();
    // Resumes the music one frame later.
    drift::Routine UnPauseMusicWhenBattleHeighEnd();

    // The drift sound plays once until stopped.
    void PlayDriftSound(SoundName soundName);
    void StopDriftSound(SoundName soundName);

    // Forgets the container and the component (test fixtures).
    static void ResetStatics();

private:
    static inline drift::Ref<AudioManager> instance;
};
