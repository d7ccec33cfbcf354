/*
 * Exercises the process-wide settings of Device and the frame loops of Engine that read them. The
 * first tests set values and read them back, with a reset returning the defaults. The later ones
 * run real frames: a component made by ActAtFrame calls a setter or a quit at a chosen frame, and
 * the tests count the frames or measure their spacing. Paced runs wait on a fake clock, so they
 * check times without sleeping.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/core/Core.h"

using drift::Device;
using drift::Engine;

// Device and Engine keep their state in statics, so each test ends by resetting both; otherwise a
// device id or quit request would carry over into the next test.
class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        Device::Reset();
        Engine::Reset();
    }
};

TEST_F(DeviceTest, DefaultsComeFromTheSystemAndCanBeSet) {
    EXPECT_EQ(Device::DeviceId().size(), 32u);
    // Two calls must agree: an id generated afresh on each call would fail here.
    EXPECT_EQ(Device::DeviceId(), Device::DeviceId());
    EXPECT_FALSE(Device::Model().empty());
    Device::SetDeviceId("dev-1");
    Device::SetScreen(2400, 1080, 420.0f);
    Device::SetTargetFrameRate(60);
    Device::SetVSyncCount(2);
    Device::SetSleepTimeout(-1);
    Device::SetRunInBackground(true);
    Device::SetDragThreshold(24);
    // Still 0 although SetScreen was given 2400: the screen's size and the requested resolution
    // are separate values.
    EXPECT_EQ(Device::ResolutionWidth(), 0);
    EXPECT_FALSE(Device::FullScreen());
    Device::SetResolution(2400, 1080, true);
    EXPECT_EQ(Device::DeviceId(), "dev-1");
    EXPECT_EQ(Device::ScreenWidth(), 2400);
    EXPECT_EQ(Device::ScreenHeight(), 1080);
    EXPECT_EQ(Device::Dpi(), 420.0f);
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    EXPECT_EQ(Device::VSyncCount(), 2);
    EXPECT_EQ(Device::SleepTimeout(), -1);
    EXPECT_TRUE(Device::RunInBackground());
    EXPECT_EQ(Device::DragThreshold(), 24);
    EXPECT_EQ(Device::ResolutionWidth(), 2400);
    EXPECT_EQ(Device::ResolutionHeight(), 1080);
    EXPECT_TRUE(Device::FullScreen());
    Device::Reset();
    EXPECT_EQ(Device::DragThreshold(), 10);
    EXPECT_NE(Device::DeviceId(), "dev-1");
}

TEST_F(DeviceTest, SystemLanguageFromLocale) {
    struct Case {
        const char* lang;
        const char* name;
    };
    for (Case c : {Case{"ko_KR.UTF-8", "Korean"}, Case{"zh_TW.UTF-8", "ChineseTraditional"},
                   Case{"zh_CN", "ChineseSimplified"}, Case{"C", "English"}, Case{"ja_JP", "Japanese"}}) {
        setenv("LC_ALL", c.lang, 1);
        // The reset comes after setenv and before the read, so a language kept from the previous
        // case cannot answer for this one.
        Device::Reset();
        EXPECT_EQ(Device::SystemLanguage(), c.name) << c.lang;
    }
    // TearDown does not touch the environment, so the variable is removed here.
    unsetenv("LC_ALL");
}

TEST_F(DeviceTest, UrlsClipboardPushSwitchAndQuitAreRecorded) {
    std::vector<std::string> opened;
    // The opener holds a reference to the local vector, so it must not be called after the test
    // body ends.
    Device::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    Device::OpenUrl("https://example.com/terms");
    EXPECT_EQ(Device::OpenedUrls(), (std::vector<std::string>{"https://example.com/terms"}));
    EXPECT_EQ(opened.size(), 1u);

    Device::SetClipboard("CODE-123");
    EXPECT_EQ(Device::Clipboard(), "CODE-123");

    // The push switch: on by default, kept until the reset.
    EXPECT_TRUE(Device::PushEnabled());
    Device::SetPushEnabled(false);
    EXPECT_FALSE(Device::PushEnabled());

    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
}

namespace {
// Runs `act` in its Update of the given frame (1 = the first frame).
struct AtFrame : drift::Component {
    int frame = 0;
    std::function<void()> act;
    int seen = 0;
    void Update() override {
        // Counts its own updates: with frame 3, seen goes 1, 2, 3 and act runs on the third. The
        // equality makes it run once, not on every later frame.
        if (++seen == frame) act();
    }
};

void ActAtFrame(int frame, std::function<void()> act) {
    auto* c = drift::GameObject::Create("at")->AddComponent<AtFrame>();
    c->frame = frame;
    c->act = std::move(act);
}
} // namespace

TEST_F(DeviceTest, QuitThroughEitherNameEndsThePacedAndTheHeadlessLoop) {
    struct Case {
        const char* name;
        std::function<void()> quit;
    } cases[] = {{"Device::Quit", [] { Device::Quit(); }}, {"Engine::RequestQuit", [] { Engine::RequestQuit(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        ActAtFrame(3, c.quit);
        // 100 is only a ceiling that ends the run if the quit is ignored. The result 3 includes
        // the frame that asked to quit.
        EXPECT_EQ(Engine::RunFrames(100), 3);
        EXPECT_TRUE(Device::QuitRequested());
        EXPECT_TRUE(Engine::QuitRequested());

        // Only Engine is reset here, so the next check proves that this also clears the request
        // seen through Device.
        Engine::Reset();
        EXPECT_FALSE(Device::QuitRequested());
        drift::FakeClock clock;
        Engine::SetPacingWait([&](double s) { clock.Advance(s); });
        ActAtFrame(3, c.quit);
        int asked = 0;
        Engine::RunPaced([&] { return ++asked <= 100; }, Device::Pacing);
        EXPECT_EQ(drift::Time::frameCount(), 3);
        EXPECT_EQ(asked, 3); // the request is seen before the loop asks again
    }
}

TEST_F(DeviceTest, AChangedFrameRateOrVSyncPacesTheNextFrame) {
    Engine::Reset();
    drift::FakeClock clock;
    Engine::SetPacingWait([&](double s) { clock.Advance(s); });
    Device::SetTargetFrameRate(60);
    std::vector<double> starts; // real time at each frame's start
    struct Sampler : drift::Component {
        std::vector<double>* out;
        void Update() override { out->push_back(drift::Time::realtimeAsDouble()); }
    };
    drift::GameObject::Create("sampler")->AddComponent<Sampler>()->out = &starts;
    ActAtFrame(3, [] { Device::SetTargetFrameRate(30); });
    ActAtFrame(5, [] { Device::SetVSyncCount(4); }); // every 4th refresh: 15 per second
    // Seven starts give the six gaps compared below. The change made in frame 5 first shows in the
    // gap from frame 5 to 6, 4/60 s.
    Engine::RunPaced([&] { return starts.size() < 7; }, Device::Pacing);
    // Frames start 1/60 s apart (vSync 1); frame 3 asks for 30: frame 4 comes 1/30 s later.
    const std::vector<double> gaps = {1 / 60.0, 1 / 60.0, 1 / 30.0, 1 / 30.0, 4 / 60.0, 4 / 60.0};
    // Must stop the test on a mismatch, because the loop below reads starts[i + 1] up to index 6.
    ASSERT_EQ(starts.size(), 7u);
    for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(starts[i + 1] - starts[i], gaps[i], 1e-9) << "after frame " << i + 1;
}
