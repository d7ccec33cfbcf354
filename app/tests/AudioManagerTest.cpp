/*
 * Checks the audio manager against a silent output: its creation on first use, the mapping of ids
 * to clips and categories, the limit on copies, the volumes, and the delayed and drift sounds. The
 * fixture registers the container template, and the first Instance() call builds the container
 * with the manager on it. Tests then play through the manager and read the outcome back from the
 * platform's Audio state or from the returned handle, which converts to false when a sound was
 * refused.
 */
#include <string>

#include "AppTestFixture.h"
#include "app/audio/AudioContainer.h"
#include "app/audio/AudioManager.h"
#include "platform/audio/Audio.h"

using namespace drift;
using Sound = AudioManager::SoundName;
using Music = AudioManager::MusicName;

namespace {
class AudioManagerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp(); // a silent output, nothing playing
        // Has to follow the base SetUp, whose reset drops registered templates; Instance() builds
        // the container from this one.
        AudioContainer::RegisterTemplate();
    }
};
} // namespace

TEST_F(AudioManagerTest, FirstUseCreatesTheContainerOnce) {
    // Registering the template creates no object; the container appears with the first Instance()
    // call.
    EXPECT_EQ(Engine::Find("AudioContainer"), nullptr);
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(AudioManager::Instance(), audio);
    EXPECT_EQ(Engine::FindObjectsOfType<AudioManager>().size(), 1u);
    ASSERT_NE(AudioManager::AudioPool.Get(), nullptr);
    EXPECT_EQ(AudioManager::AudioPool->name(), "AudioContainer");
    EXPECT_EQ(audio->gameObject(), AudioManager::AudioPool.Get());
    // Sounds are attached to the container, so they share its lifetime across scene loads.
    EXPECT_EQ(audio->PlaySound(Sound::Coin).parent(), AudioManager::AudioPool.Get());

    // Kept across scene loads; made again only once it is gone.
    SceneManager::Register("ScMainLobby", 5, [] {});
    SceneManager::LoadScene("ScMainLobby");
    EXPECT_EQ(AudioManager::Instance(), audio);
    Engine::Destroy(AudioManager::AudioPool.Get());
    // A frame passes between the destruction and the next Instance(), so what is tested is a fresh
    // start after the old container has gone.
    Engine::StepFrame();
    AudioManager* again = AudioManager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Engine::FindObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_TRUE(AudioManager::audioOnceSameTime.empty());
}

TEST_F(AudioManagerTest, EveryIdPlaysByNameInItsCategory) {
    AudioManager* audio = AudioManager::Instance();
    int ui = 0;
    // Walks the values from 0 up to the count, so the enum must stay contiguous. An id whose clip
    // is not registered fails here and is printed by name. Each id plays once, which keeps the
    // loop below the limit on copies.
    for (int i = 0; i < AudioManager::SoundNameCount; ++i) {
        const auto name = static_cast<Sound>(i);
        AudioHandle h = audio->PlaySound(name);
        ASSERT_TRUE(h) << AudioManager::NameOf(name);
        EXPECT_EQ(h.name(), AudioManager::NameOf(name));
        const std::string category = Audio::ClipInfo(AudioManager::NameOf(name)).category;
        EXPECT_TRUE(category == "UISound" || category == "Sound") << AudioManager::NameOf(name);
        // The comparison adds 1 or 0, so ui ends as the number of interface sounds.
        ui += category == "UISound";
    }
    EXPECT_EQ(Audio::ClipInfo("Click").category, "UISound");
    EXPECT_EQ(Audio::ClipInfo("PopupOpen").category, "UISound");
    EXPECT_EQ(Audio::ClipInfo("Engine01").category, "Sound");
    EXPECT_GT(ui, 0);
    for (int i = 0; i < AudioManager::MusicNameCount; ++i) {
        const auto name = static_cast<Music>(i);
        audio->PlayMusic(name);
        EXPECT_EQ(Audio::CurrentMusicName(), AudioManager::NameOf(name));
        EXPECT_EQ(Audio::ClipInfo(AudioManager::NameOf(name)).category, "Music");
    }
    audio->PlayMusic(Music::Result, 12.5f); // the start time is not used
    EXPECT_EQ(Audio::CurrentMusicName(), "Result");
    EXPECT_EQ(Audio::Music().parent(), AudioManager::AudioPool.Get());
}

TEST_F(AudioManagerTest, AtMostThreeCopiesOfOneId) {
    AudioManager* audio = AudioManager::Instance();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(audio->PlaySound(Sound::Coin)) << i;
    // The fourth copy is refused with an empty handle; nothing is queued and no older copy is cut
    // off.
    EXPECT_FALSE(audio->PlaySound(Sound::Coin));
    // Playing by name counts against the same limit as playing by id.
    EXPECT_FALSE(audio->PlaySound("Coin", nullptr, 0.5f, 1.0f));
    EXPECT_EQ(audio->GetPlayingAudioNumber("Coin"), 3);
    // The limit is held per id, so three running coins do not block a gem.
    EXPECT_TRUE(audio->PlaySound(Sound::Gem));

    // A paused copy does not count.
    AudioHandle paused = Audio::Instances().front();
    // Makes sure the first instance is a coin before it is paused; pausing another sound would
    // leave the coin count at 3.
    ASSERT_EQ(paused.name(), "Coin");
    paused.SetPaused(true);
    // Three copies less the paused one leaves 2, so there is room for one more.
    EXPECT_EQ(audio->GetPlayingAudioNumber("Coin"), 2);
    EXPECT_TRUE(audio->PlaySound(Sound::Coin));

    audio->StopSound(Sound::Coin);
    // StopSound ends all running copies of the id at once and leaves other ids alone.
    EXPECT_EQ(audio->GetPlayingAudioNumber("Coin"), 0);
    EXPECT_EQ(audio->GetPlayingAudioNumber("Gem"), 1);
}

TEST_F(AudioManagerTest, SoundVolumeSetsBothEffectCategoriesAndReadsSound) {
    AudioManager* audio = AudioManager::Instance();
    // Music gets its own level first, so the checks below can show that muting the effects does
    // not touch it.
    audio->SetMusicVolume(0.6f);
    audio->PlayMusic(Music::Lobby01);
    AudioHandle effect = audio->PlaySound(Sound::Coin);
    AudioHandle click = audio->PlaySound(Sound::Click);

    audio->SetSoundVolume(0);
    EXPECT_EQ(Audio::CategoryVolume("Sound"), 0);
    EXPECT_EQ(Audio::CategoryVolume("UISound"), 0);
    // The handles were playing before the volume changed: a category's volume acts on running
    // sounds, not just on new ones.
    EXPECT_EQ(effect.effectiveVolume(), 0);
    EXPECT_EQ(click.effectiveVolume(), 0);
    EXPECT_FLOAT_EQ(Audio::Music().effectiveVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.6f);

    // The getter reads "Sound" only.
    Audio::SetCategoryVolume("UISound", 0.3f);
    // Sets both categories to 0.8, then "UISound" alone drops to 0.2. A getter that read "UISound"
    // would give 0.2 and an average would give 0.5.
    audio->SetSoundVolume(0.8f);
    Audio::SetCategoryVolume("UISound", 0.2f);
    EXPECT_FLOAT_EQ(audio->SoundVolume(), 0.8f);
}

TEST_F(AudioManagerTest, DelayedSoundAndDriftPair) {
    AudioManager* audio = AudioManager::Instance();
    AudioHandle later = audio->PlaySound(Sound::LootBoxOpen, 0.5f);
    EXPECT_TRUE(later.isPlaying()); // waiting out its delay counts as playing
    audio->PlayDriftSound(Sound::Tirescreech);
    // Asking again while the screech is running adds no second copy, so the count below is 1 and
    // not 2.
    audio->PlayDriftSound(Sound::Tirescreech);
    EXPECT_EQ(audio->GetPlayingAudioNumber("Tirescreech"), 1);
    EXPECT_TRUE(audio->isPlayDriftSound);
    audio->StopDriftSound(Sound::Tirescreech);
    // Stopping ends the sound and clears the flag together, which lets the next drift start it
    // again.
    EXPECT_FALSE(audio->isPlayDriftSound);
    EXPECT_EQ(audio->GetPlayingAudioNumber("Tirescreech"), 0);
}
