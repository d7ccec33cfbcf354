/*
 * Checks playback rules, placeholder sounds, mixing, stream buffering and the SDL output. The
 * AudioTest cases run against a silent output and move time by stepping engine frames, 60 to the
 * second, so clip lengths turn into exact frame counts. Engine and Audio are global state, which
 * the fixture resets around each case. The mixer and stream cases use their objects directly, and
 * the last case opens SDL's dummy driver and decodes a WAV file it writes itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/core/Core.h"
#include "platform/fs/Folders.h"

using namespace drift;

namespace {

// Mono clip with one repeated sample value, so any gain shows up directly in the output. The
// length is cut to whole samples: 0.5 s gives 22050.
std::shared_ptr<AudioClip> Constant(const std::string& name, double seconds, float value = 0.5f) {
    return std::make_shared<AudioClip>(name, 44100, 1, std::vector<float>(static_cast<size_t>(seconds * 44100), value));
}

class AudioTest : public ::testing::Test {
protected:
    // Audio takes ownership of the silent output, which later lets a case cast Audio::Output()
    // back to NullAudioOutput.
    void SetUp() override {
        Engine::Reset();
        Audio::SetOutput(std::make_unique<NullAudioOutput>());
        Audio::Reset();
    }
    void TearDown() override {
        Audio::Reset();
        Engine::Reset();
    }
    FakeClock clock;
};

} // namespace

TEST_F(AudioTest, FourthInstanceOfCappedClipIsRefused) {
    AudioHandle a = Audio::Play("Click"), b = Audio::Play("Click"), c = Audio::Play("Click");
    EXPECT_TRUE(a && b && c);
    EXPECT_EQ(Audio::CountPlaying("Click"), 3);
    EXPECT_FALSE(Audio::Play("Click")); // default cap 3
    EXPECT_TRUE(Audio::Play("Coin"));   // the cap is per clip

    // Stopping takes effect at once: the handle is invalid and the slot free without a frame step.
    b.Stop();
    EXPECT_FALSE(b.IsValid());
    EXPECT_TRUE(Audio::Play("Click")); // a slot is free again
}

TEST_F(AudioTest, CapPerClipIsConfigurable) {
    for (int cap : {1, 2, 5}) {
        // Instances left from the previous round would use up slots: one survivor of cap 1 would
        // make the second Play at cap 2 fail.
        Audio::Reset();
        AudioClipInfo info;
        info.maxInstances = cap;
        Audio::SetClipInfo("Gem", info);
        for (int i = 0; i < cap; ++i) EXPECT_TRUE(Audio::Play("Gem")) << cap;
        EXPECT_FALSE(Audio::Play("Gem")) << cap;
        EXPECT_EQ(Audio::CountPlaying("Gem"), cap);
    }
}

TEST_F(AudioTest, CategoryVolumesScaleWhatIsHeard) {
    AudioClipInfo ui;
    ui.category = Audio::kUISound;
    Audio::SetClipInfo("Click", ui);
    AudioHandle fx = Audio::Play("Bang", nullptr, 0.5f);
    AudioHandle click = Audio::Play("Click");
    AudioHandle music = Audio::PlayMusic("Lobby01");

    // The volumes are set after Play, so this also shows that running instances follow a category
    // change. For the first clip 0.5 * 0.4 gives 0.2.
    Audio::SetCategoryVolume(Audio::kSound, 0.4f);
    Audio::SetCategoryVolume(Audio::kUISound, 0.0f);
    Audio::SetCategoryVolume(Audio::kMusic, 7.0f); // clamped to 1

    EXPECT_FLOAT_EQ(fx.effectiveVolume(), 0.2f);
    EXPECT_FLOAT_EQ(fx.volume(), 0.5f); // the instance's own volume is untouched
    EXPECT_FLOAT_EQ(click.effectiveVolume(), 0.0f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Audio::CategoryVolume(Audio::kMusic), 1.0f);

    // The output receives the same gains.
    Engine::StepFrame();
    auto& out = static_cast<NullAudioOutput&>(Audio::Output());
    // The muted click is still submitted, with the music and the first clip making three voices.
    // ASSERT stops the case here if the list is shorter, before it is indexed.
    ASSERT_EQ(out.lastVoices().size(), 3u);
    EXPECT_FLOAT_EQ(out.lastVoices()[0].gain, 0.2f);
}

// The clip lasts 0.1 s, or 6 frames. A hundred frames pass while the category is paused, far more
// than its length, so it survives only if its position stands still.
TEST_F(AudioTest, PausedCategoryIsNotCountedAndDoesNotAdvance) {
    Audio::RegisterClip("Beep", Constant("Beep", 0.1), AudioClipInfo{});
    AudioHandle h = Audio::Play("Beep");
    Audio::PauseCategory(Audio::kSound);
    EXPECT_FALSE(h.isPlaying());
    EXPECT_TRUE(h.isPaused());
    EXPECT_EQ(Audio::CountPlaying("Beep"), 0);
    Engine::StepFrames(100);
    EXPECT_TRUE(h.IsValid()); // paused instances keep their place
    Audio::ResumeCategory(Audio::kSound);
    EXPECT_TRUE(h.isPlaying());
    // The whole 0.1 s is still to be played, and six frames use it up.
    Engine::StepFrames(6);
    EXPECT_FALSE(h.IsValid());
}

// Without a device the end of a clip must come from engine time alone. The delayed instance needs
// 0.25 + 0.5 s, or 45 frames: it is still valid after 29 + 1 + 14 = 44 and gone after one more.
TEST_F(AudioTest, NullBackendEndsClipsAfterTheirLengthAndDelay) {
    Audio::RegisterClip("Half", Constant("Half", 0.5), AudioClipInfo{});
    AudioHandle now = Audio::Play("Half");
    AudioHandle later = Audio::Play("Half", nullptr, 1.0f, 0.25f);
    Engine::StepFrames(29);
    EXPECT_TRUE(now.isPlaying());
    Engine::StepFrame(); // 30 frames = 0.5 s
    EXPECT_FALSE(now.IsValid());
    EXPECT_TRUE(later.isPlaying());
    Engine::StepFrames(14);
    EXPECT_TRUE(later.IsValid());
    Engine::StepFrame(); // 0.25 s delay + 0.5 s
    EXPECT_FALSE(later.IsValid());

    // Twice the pitch, half the time.
    AudioHandle fast = Audio::Play("Half");
    // At pitch 2 the 0.5 s clip takes 0.25 s, which is 15 frames.
    fast.SetPitch(2.0f);
    Engine::StepFrames(15);
    EXPECT_FALSE(fast.IsValid());
}

TEST_F(AudioTest, InstanceStopsWithItsParentAndByName) {
    GameObject* car = GameObject::Create("Car");
    AudioHandle engine = Audio::Play("Engine01", car);
    AudioHandle screech = Audio::Play("Tirescreech", car);
    // No info was registered for this name; looping comes from the defaults derived from the name.
    EXPECT_TRUE(Audio::ClipInfo("Engine01").loop);
    Engine::StepFrames(600); // loops keep going
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(engine.parent(), car);

    Audio::StopByName("Tirescreech");
    EXPECT_FALSE(screech.IsValid());
    Engine::Destroy(car);
    EXPECT_FALSE(Audio::Play("Engine01", car)); // a destroyed parent plays nothing
    // The loop on the destroyed parent is checked after a frame step, while a new Play on that
    // parent is refused straight away.
    Engine::StepFrame();
    EXPECT_FALSE(engine.IsValid());
}

TEST_F(AudioTest, MusicChannelHoldsOneTrack) {
    AudioHandle lobby = Audio::PlayMusic("Lobby01");
    // Starting a second track ends the first, so its handle turns invalid without a StopMusic
    // call.
    AudioHandle garage = Audio::PlayMusic("Garage01");
    EXPECT_FALSE(lobby.IsValid());
    EXPECT_EQ(Audio::CurrentMusicName(), "Garage01");
    Audio::PauseMusic();
    EXPECT_FALSE(garage.isPlaying());
    Audio::UnPauseMusic();
    Engine::StepFrames(60 * 20); // music loops
    EXPECT_TRUE(Audio::Music().isPlaying());
    Audio::StopMusic();
    EXPECT_FALSE(garage.IsValid());
    EXPECT_EQ(Audio::CurrentMusicName(), "");
}

// Gain is 1 up to minDistance, then falls as minDistance / distance: at 8 it is 2 / 8 = 0.25. At
// maxDistance that ratio would still be 0.04, but the expected gain is 0, so the far limit cuts
// the sound off.
TEST_F(AudioTest, SpatialClipsFallOffWithListenerDistance) {
    AudioClipInfo info;
    info.spatial = true;
    info.minDistance = 2;
    info.maxDistance = 50;
    Audio::SetClipInfo("Bang", info);
    GameObject* listener = GameObject::Create("Listener");
    GameObject* source = GameObject::Create("Source");
    AudioHandle h = Audio::Play("Bang", source);
    EXPECT_FLOAT_EQ(h.effectiveVolume(), 1.0f); // no listener: no falloff
    Audio::SetListener(listener);
    EXPECT_EQ(Audio::Listener(), listener);
    struct Case { float distance, expected; };
    for (Case c : {Case{1, 1.0f}, Case{2, 1.0f}, Case{8, 0.25f}, Case{50, 0.0f}, Case{80, 0.0f}}) {
        // No frame is stepped between the cases: effectiveVolume has to read the current positions
        // on each call.
        source->transform().SetPosition({0, 0, c.distance});
        EXPECT_FLOAT_EQ(h.effectiveVolume(), c.expected) << c.distance;
    }
}

TEST_F(AudioTest, PlaceholdersAreDeterministicPerName) {
    auto a = AudioSynth::Make("Coin"), b = AudioSynth::Make("Coin"), c = AudioSynth::Make("Gem");
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_NE(a->samples(), c->samples());
    EXPECT_GT(a->length(), 0.05);
    struct Case { const char* name; AudioSynth::Kind kind; };
    // "EngineStart" is the exception to the "Engine" word and drops through to a plain tone.
    // "Tirescreech" counts as a noise loop through "Tire".
    for (Case k : {Case{"Engine01", AudioSynth::Kind::EngineLoop}, Case{"Engine01_UI", AudioSynth::Kind::EngineLoop},
                   Case{"EngineStart", AudioSynth::Kind::Tone}, Case{"Tirescreech", AudioSynth::Kind::NoiseLoop},
                   Case{"NitrousBurst", AudioSynth::Kind::NoiseBurst}, Case{"Click", AudioSynth::Kind::Tone}})
        EXPECT_EQ(AudioSynth::KindOf(k.name), k.kind) << k.name;
    // Every placeholder has sound in it.
    for (auto kind : {AudioSynth::Kind::Tone, AudioSynth::Kind::NoiseBurst, AudioSynth::Kind::NoiseLoop,
                      AudioSynth::Kind::EngineLoop, AudioSynth::Kind::Music}) {
        // The kind is passed explicitly, as the name "X" holds none of the words that would select
        // one.
        auto clip = AudioSynth::Make("X", kind);
        float peak = 0;
        for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
    }
}

// A constant 0.5 at gain 0.5 gives 0.25. Output is interleaved stereo, so index 49 * 2 + 1 is the
// right channel of frame 49, which shows the mono clip reaching both sides.
TEST(AudioMixerTest, MixesGainAndPitchAndEndsClips) {
    AudioMixer mixer(44100);
    VoiceMix v;
    v.id = 1;
    v.clip = Constant("C", 100.0 / 44100);
    v.gain = 0.5f;
    v.pitch = 2.0f;
    mixer.SetVoices({v});
    std::vector<float> out(200 * 2);
    mixer.Mix(out.data(), 200);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[49 * 2 + 1], 0.25f);
    EXPECT_FLOAT_EQ(out[51 * 2], 0.0f); // 100 frames at pitch 2 last 50 output frames
}

// Rate 10 for 1.0 s makes room for 10 frames. Of the 15 pushed, frames 0 to 4 are dropped. Left
// holds i and right holds -i, so the first value pulled is 5 and the last is -14.
TEST(AudioStreamTest, FullBufferDropsOldestFrames) {
    AudioStream stream(10, 1.0); // 10 frames
    std::vector<float> in;
    for (int i = 0; i < 15; ++i) in.insert(in.end(), {float(i), float(-i)});
    stream.Push(in.data(), 15);
    EXPECT_EQ(stream.BufferedFrames(), 10u);
    std::vector<float> out(20);
    EXPECT_EQ(stream.Pull(out.data(), 10), 10u);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[19], -14.0f);
}

namespace {
// Numbers go out in host byte order, which matches the WAV format on little-endian machines.
void WriteWav(const std::string& path, int frames) {
    // 16-bit mono PCM at 22050 Hz: a square wave.
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus 2 bytes
    // per frame.
    u32(36 + static_cast<uint32_t>(frames) * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(static_cast<uint32_t>(frames) * 2);
    // The sign flips every 50 frames. The cast keeps the bit pattern of -8000, as u16 takes
    // unsigned values.
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
}
} // namespace

TEST(SdlAudioOutputTest, OpensOnTheDummyDriverAndDecodesClipFiles) {
    // SDL reads this variable when the audio subsystem starts, so it must be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto out = SdlAudioOutput::Open(&why);
    if (!out) GTEST_SKIP() << "SDL2_mixer could not open the dummy device: " << why;
    EXPECT_TRUE(out->IsAudible());
    EXPECT_EQ(out->SampleRate(), 44100);

    namespace fs = std::filesystem;
    fs::path content = fs::temp_directory_path() / "drift_audio_content";
    fs::create_directories(content / "Audio");
    WriteWav((content / "Audio" / "Horn.wav").string(), 22050); // one second
    // LoadClip builds its path from the content root, so the root has to point at the temporary
    // folder first.
    Folders::SetContentRoot(content);
    auto clip = out->LoadClip("Horn");
    ASSERT_NE(clip, nullptr);
    // The mono 22050 Hz file comes back in the device format: two channels, and about 44100 frames
    // for the same second.
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_NEAR(clip->length(), 1.0, 0.01); // resampled to the device rate
    EXPECT_EQ(out->LoadClip("NoSuchClip"), nullptr);
    VoiceMix v;
    v.id = 1;
    v.clip = clip;
    out->Submit({v});
    Folders::Reset();
    fs::remove_all(content);
}
