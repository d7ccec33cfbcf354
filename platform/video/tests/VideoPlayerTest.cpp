/*
 * Tests the video player by stepping the engine frame by frame instead of waiting in real time.
 * The clip is the logo from the streaming assets or a two-second one made by the ffmpeg command
 * line tool, and tests that cannot do without it are skipped when neither is there. They check
 * playing to the end, files that cannot be decoded, sound reaching an audible output, and looping.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/scene3d/Texture.h"
#include "platform/video/VideoPlayer.h"

using namespace drift;
namespace fs = std::filesystem;

namespace {

// The generated logo, or a fresh one when the content folder has none.
std::string LogoVideo() {
    std::string logo = Resources::StreamingAssetsRoot() + "/Logo_Quarlo.mp4";
    if (fs::exists(logo)) return logo;
    std::string tmp = (fs::temp_directory_path() / "drift_video_test_logo.mp4").string();
    // A clip left in the temp folder by an earlier test is reused, so ffmpeg runs only when it is
    // gone.
    if (fs::exists(tmp)) return tmp;
    // Two seconds at 30 fps give the 60 frames, and the blue byte 0x57 of the colour gives the
    // pixel, that the first test expects.
    std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i color=c=0x1d3557:s=320x180:d=2:r=30 "
                      "-f lavfi -i sine=frequency=440:duration=2 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest '" +
                      tmp + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 && fs::exists(tmp) ? tmp : "";
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Audio::Reset();
        Trace::SetEcho(false); // the failures below warn on purpose
    }
    void TearDown() override {
        Trace::Reset();
        Engine::Reset();
    }
    VideoPlayer* NewPlayer(const std::string& url) {
        GameObject* go = GameObject::Create("Video");
        auto* p = go->AddComponent<VideoPlayer>();
        // Set before anything prepares, because Prepare decides by the source whether sound is
        // decoded.
        p->SetTargetAudioSource(go->AddComponent<AudioSource>());
        p->SetUrl(url);
        return p;
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so both engine
    // resets run with it in place.
    FakeClock clock;
};

} // namespace

TEST_F(VideoPlayerTest, GeneratedLogoPreparesPlaysToTheEndAndStops) {
    std::string file = LogoVideo();
    if (file.empty()) GTEST_SKIP() << "no logo video and no ffmpeg to make one";
    VideoPlayer* player = NewPlayer(file);
    int completed = 0, ended = 0;
    player->prepareCompleted.Add([&](VideoPlayer*) { ++completed; });
    player->loopPointReached.Add([&](VideoPlayer*) { ++ended; });

    player->Prepare();
    ASSERT_TRUE(player->isPrepared()) << player->error();
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(player->duration(), 2.0, 0.1);
    EXPECT_GT(player->width(), 0);
    EXPECT_EQ(player->texture()->width(), player->width());
    // The first picture is there before playing: the logo's background colour.
    Color c = player->texture()->GetPixel(4, 4);
    // 0x57 is 87, so blue should be near 0.341; the tolerance leaves room for the lossy YUV
    // encoding.
    EXPECT_NEAR(c.b, 0x57 / 255.0f, 0.06f);
    EXPECT_EQ(player->framesDecoded(), 1);

    player->Play();
    EXPECT_TRUE(player->isPlaying());
    Engine::StepFrames(30); // half a second at 60 frames per second
    // At 0.5 s the frames at 0, 1/30 and so on up to 15/30 are due, which makes 16 with the one
    // from Prepare.
    EXPECT_NEAR(static_cast<double>(player->framesDecoded()), 16.0, 1.0);
    // About 90 steps remain, so 200 is only a bound against a player that never ends.
    EXPECT_TRUE(Engine::StepUntil([&] { return !player->isPlaying(); }, 200));
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(static_cast<double>(player->framesDecoded()), 60.0, 2.0); // 2 s at 30 fps
    EXPECT_FALSE(player->failed());
}

TEST_F(VideoPlayerTest, MissingOrBrokenFileFailsInsteadOfHanging) {
    std::string junk = (fs::temp_directory_path() / "drift_video_test_junk.mp4").string();
    { std::ofstream(junk) << "this is not a video at all, just some bytes that end early"; }
    std::string truncated;
    if (std::string logo = LogoVideo(); !logo.empty()) {
        truncated = (fs::temp_directory_path() / "drift_video_test_cut.mp4").string();
        std::ifstream in(logo, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Keeps the first third of a real clip, so the file begins like a video and then breaks
        // off.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    }
    for (std::string url : {std::string("NoSuchLogo.mp4"), junk, truncated}) {
        if (url.empty()) continue;
        VideoPlayer* player = NewPlayer(url);
        std::string reported;
        // Added before Play, since the failure is raised inside that call.
        player->errorReceived.Add([&](VideoPlayer*, std::string why) { reported = why; });
        player->Play();
        EXPECT_TRUE(player->failed()) << url;
        EXPECT_FALSE(player->isPrepared()) << url;
        EXPECT_FALSE(player->isPlaying()) << url;
        EXPECT_FALSE(reported.empty()) << url;
        Engine::StepFrames(3); // nothing more happens
        EXPECT_FALSE(player->isPrepared()) << url;
    }
}

namespace {
// Reports itself audible, which makes Prepare ask for sound, and keeps the last submitted voices
// for the checks.
struct ListeningOutput : AudioOutput {
    bool IsAudible() const override { return true; }
    int SampleRate() const override { return 48000; }
    void Submit(const std::vector<VoiceMix>& voices) override { last = voices; }
    std::vector<VoiceMix> last;
};
} // namespace

TEST_F(VideoPlayerTest, SoundTrackGoesToTheAudioSourceWhenAudible) {
    std::string file = LogoVideo();
    if (file.empty()) GTEST_SKIP() << "no logo video and no ffmpeg to make one";
    Audio::SetOutput(std::make_unique<ListeningOutput>());
    VideoPlayer* player = NewPlayer(file);
    player->Play();
    Engine::StepFrames(30);
    auto& out = static_cast<ListeningOutput&>(Audio::Output());
    ASSERT_EQ(out.last.size(), 1u);
    ASSERT_TRUE(out.last[0].stream);
    // About half a second of 48 kHz sound decoded so far.
    EXPECT_NEAR(static_cast<double>(out.last[0].stream->BufferedFrames()), 24000.0, 6000.0);
    EXPECT_TRUE(player->GetComponent<AudioSource>()->isPlaying());
    Engine::StepUntil([&] { return !player->isPlaying(); }, 200);
    EXPECT_FALSE(player->GetComponent<AudioSource>()->isPlaying());
    Audio::SetOutput(nullptr);
}

TEST_F(VideoPlayerTest, LoopingVideoStartsOverAtTheEnd) {
    std::string file = LogoVideo();
    if (file.empty()) GTEST_SKIP() << "no logo video and no ffmpeg to make one";
    VideoPlayer* player = NewPlayer(file);
    player->isLooping = true;
    int ends = 0;
    player->loopPointReached.Add([&](VideoPlayer*) { ++ends; });
    player->Play();
    // 300 steps are 5 s: the two-second clip ends near 2 s and 4 s, and the third round is still
    // running.
    Engine::StepFrames(60 * 5);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player->isPlaying());
}
