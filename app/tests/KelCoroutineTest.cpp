/*
 * Checks when the delay helpers of KelCoroutine run their action, and how they handle empty
 * actions, stopping and scene loads. WaitTime follows the real clock, WaitTimeUnScale counts
 * frames, and NextUpdate takes a fixed two frames. The tests move the fake clock and the engine
 * frames separately, so that each source of time can stand still while the other runs.
 */
#include <functional>
#include <vector>

#include "AppTestFixture.h"
#include "app/core/KelCoroutine.h"

using namespace drift;

namespace {
class KelCoroutineTest : public AppTest {};
} // namespace

// Frames are counted from the frame of the call; the real clock moves by
// `realPerFrame` before every frame.
TEST_F(KelCoroutineTest, DelaysFireOnTheirFrame) {
    using Start = std::function<RoutineHandle(KelCoroutine&, std::function<void()>)>;
    struct Case {
        const char* what;
        float timeScale;
        double realPerFrame;
        // Wraps the helper under test, so that calls with different methods and delays fit in one
        // table.
        Start start;
        int expectedFrame; // -1: not within 200 frames
    };
    const Case cases[] = {
        {"NextUpdate runs two frames later", 1, 1.0 / 60,
         [](KelCoroutine& k, auto a) { return k.NextUpdate(a); }, 2},
        {"WaitTime counts real time at time scale 0", 0, 1.0 / 60,
         [](KelCoroutine& k, auto a) { return k.WaitTime(a, 1); }, 60},
        {"WaitTime waits while the real clock stands still", 1, 0,
         [](KelCoroutine& k, auto a) { return k.WaitTime(a, 1); }, -1},
        {"WaitTimeUnScale counts frames while the real clock stands still", 0, 0,
         [](KelCoroutine& k, auto a) { return k.WaitTimeUnScale(a, 1); }, 61},
        {"WaitTimeUnScale of 0 runs one frame later", 1, 0,
         [](KelCoroutine& k, auto a) { return k.WaitTimeUnScale(a, 0); }, 1},
        {"WaitTimeUnScale of a negative delay runs one frame later", 1, 0,
         [](KelCoroutine& k, auto a) { return k.WaitTimeUnScale(a, -2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in a fresh world, because an earlier one may leave a routine waiting,
        // as the WaitTime with a still clock does. The time scale is set and the instance fetched
        // after the reset.
        ResetWorld();
        Time::SetTimeScale(c.timeScale);
        Engine::StepFrame(); // a frame has run, as in the game
        const int64_t callFrame = Time::frameCount();
        int firedAt = -1;
        c.start(*KelCoroutine::Instance(), [&] { firedAt = static_cast<int>(Time::frameCount() - callFrame); });
        for (int i = 0; i < 200 && firedAt < 0; ++i) {
            // The clock moves before the frame, so WaitTime of 1 s is due on frame 60.
            // WaitTimeUnScale of 1 s takes its 60 frames plus the one that even a delay of 0
            // needs, hence 61.
            clock.Advance(c.realPerFrame);
            Engine::StepFrame();
        }
        EXPECT_EQ(firedAt, c.expectedFrame);
    }
}

TEST_F(KelCoroutineTest, EmptyActionStartsNothing) {
    KelCoroutine* k = KelCoroutine::Instance();
    // An empty action gives a handle that tests false, and no routine is left running.
    EXPECT_FALSE(k->NextUpdate(nullptr));
    EXPECT_FALSE(k->WaitTime(nullptr, 1));
    EXPECT_FALSE(k->WaitTimeUnScale(nullptr, 1));
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(KelCoroutineTest, StopKelCoroutineStopsOnlyTheLastWaitTime) {
    KelCoroutine* k = KelCoroutine::Instance();
    std::vector<int> fired;
    k->WaitTime([&] { fired.push_back(1); }, 0.5f);
    k->WaitTime([&] { fired.push_back(2); }, 0.5f);
    k->StopKelCoroutine();
    // A second stop must not reach back to the first wait, which is still pending.
    k->StopKelCoroutine(); // nothing left to stop
    // 40 frames are about 0.67 s, past both 0.5 s delays, so the missing 2 was stopped and is not
    // merely late.
    for (int i = 0; i < 40; ++i) {
        clock.Advance(1.0 / 60);
        Engine::StepFrame();
    }
    EXPECT_EQ(fired, std::vector<int>{1});
}

TEST_F(KelCoroutineTest, HostSurvivesSceneLoadsWithItsRoutines) {
    int fired = 0;
    KelCoroutine::Instance()->NextUpdate([&] { ++fired; });
    SceneManager::Register("Next", 1, [] {});
    // The scene changes while the action is still waiting; it must run on its second frame, and
    // exactly once.
    SceneManager::LoadScene("Next");
    Engine::StepFrames(2);
    EXPECT_EQ(fired, 1);
    EXPECT_NE(Engine::Find("KelCoroutine"), nullptr);
}
