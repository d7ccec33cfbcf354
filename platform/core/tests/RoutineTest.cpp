/*
 * Checks when suspended routines resume: after frames, after seconds on three different clocks,
 * after another routine, a predicate or an operation. Routines run up to their first wait when
 * started and are then resumed by engine steps, so the tests step a known number of frames and
 * compare the recorded frame counts. Real time comes from a fake clock that moves only when a test
 * advances it. The remaining tests cover what ends a routine early: stopping, deactivation,
 * destruction or an exception.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Core.h"

using namespace drift;

namespace {
struct Runner : Component {
    std::vector<int64_t> marks; // frame counts at which the routine passed a point

    Routine NextFrames() {
        marks.push_back(Time::frameCount());
        co_await NextFrame();
        marks.push_back(Time::frameCount());
        co_await Frames(3);
        marks.push_back(Time::frameCount());
    }
    Routine WaitKind(WaitSeconds wait) {
        co_await wait;
        marks.push_back(Time::frameCount());
    }
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            marks.push_back(Time::frameCount());
        }
    }
    Routine Child() {
        co_await Frames(2);
        // The added 100 tells the child's mark from the parent's when both fall in the same frame.
        marks.push_back(100 + Time::frameCount());
    }
    Routine Parent() {
        co_await Child();
        marks.push_back(Time::frameCount());
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // The engine owns the component and Reset destroys it, so this pointer must be fetched
        // again after a reset.
        runner = GameObject::Create("runner")->AddComponent<Runner>();
    }
    void TearDown() override { Engine::Reset(); }
    FakeClock clock;
    Runner* runner = nullptr;
};
} // namespace

TEST_F(RoutineTest, RunsSynchronouslyToFirstWaitThenByFrames) {
    Engine::StepFrame(); // frame 1
    runner->StartRoutine(runner->NextFrames());
    EXPECT_EQ(runner->marks, (std::vector<int64_t>{1}));
    Engine::StepFrames(4);
    // Frames 2 to 5 run here. NextFrame resumes in frame 2, and Frames(3) counted from there
    // resumes in 2 + 3 = 5.
    EXPECT_EQ(runner->marks, (std::vector<int64_t>{1, 2, 5}));
}

TEST_F(RoutineTest, SecondsWaitsCountTheirOwnClock) {
    // The frame step is 1/60 s. At half speed 1 s of scaled time takes 2 s, or 120 frames; the
    // real-time case moves the clock 0.25 s a frame and so ends in frame 4, whatever the time
    // scale.
    struct Case { const char* name; WaitSeconds wait; float timeScale; double realPerFrame; int64_t expectFrame; };
    const Case cases[] = {
        // 0.1 s at 1/60 is exactly 6 frames.
        {"scaled 0.1", Seconds(0.1), 1.0f, 0.0, 6},
        {"scaled 1 at half speed", Seconds(1), 0.5f, 0.0, 120},
        {"unscaled 1 at scale 0", UnscaledSeconds(1), 0.0f, 0.0, 60},
        {"real 1 at scale 0", RealSeconds(1), 0.0f, 0.25, 4},
        {"unscaled 0 waits a frame", UnscaledSeconds(0), 1.0f, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        clock.Set(0);
        // The reset has destroyed the runner made by SetUp or by the previous case.
        runner = GameObject::Create("runner")->AddComponent<Runner>();
        Time::SetTimeScale(c.timeScale);
        runner->StartRoutine(runner->WaitKind(c.wait));
        // The limit of 400 is well above the longest expected wait of 120 frames, so a wait that
        // never ends fails the size check below instead of hanging the test.
        for (int i = 0; i < 400 && runner->marks.empty(); ++i) {
            clock.Advance(c.realPerFrame);
            Engine::StepFrame();
        }
        ASSERT_EQ(runner->marks.size(), 1u);
        EXPECT_EQ(runner->marks[0], c.expectFrame);
    }
}

TEST_F(RoutineTest, ScaledWaitIsFrozenAtTimeScaleZeroWhileRealTimeRuns) {
    Time::SetTimeScale(0);
    runner->StartRoutine(runner->WaitKind(Seconds(0.5)));
    runner->StartRoutine(runner->WaitKind(RealSeconds(0.5)));
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 1/60 s bring the clock to about 1 s, well past the 0.5 s wait.
        clock.Advance(1.0 / 60);
        Engine::StepFrame();
    }
    ASSERT_EQ(runner->marks.size(), 1u); // only the real-time wait finished
    Time::SetTimeScale(1);
    // Thirty frames at 1/60 s are just the 0.5 s the scaled wait needs, so none of the 60 frozen
    // frames may have been counted and none of these lost.
    Engine::StepFrames(30);
    EXPECT_EQ(runner->marks.size(), 2u);
}

TEST_F(RoutineTest, RealWaitDoesNotAdvanceWhileTheClockStandsStill) {
    runner->StartRoutine(runner->WaitKind(RealSeconds(1)));
    // These frames would add up to more than 3 s of frame time, yet the wait looks only at the
    // clock.
    Engine::StepFrames(200);
    EXPECT_TRUE(runner->marks.empty());
    clock.Advance(1.0);
    Engine::StepFrame();
    EXPECT_EQ(runner->marks.size(), 1u);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    RoutineHandle h = runner->StartRoutine(runner->Forever());
    Engine::StepFrames(2);
    EXPECT_TRUE(h.IsRunning());
    runner->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    Engine::StepFrames(2);
    // Still the two marks from before the stop. The second Forever adds none either, as it is
    // stopped at its first wait.
    EXPECT_EQ(runner->marks.size(), 2u);
    runner->StartRoutine(runner->Forever());
    runner->StopAllRoutines();
    Engine::StepFrames(2);
    EXPECT_EQ(runner->marks.size(), 2u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    runner->StartRoutine(runner->Forever());
    runner->SetEnabled(false);
    Engine::StepFrames(2);
    // The disabled component's routine went on for both frames, one mark each.
    EXPECT_EQ(runner->marks.size(), 2u);
    runner->gameObject()->SetActive(false);
    // Switching the object on again does not revive the routine: the marks stay at 2 and no
    // routine is left running.
    runner->gameObject()->SetActive(true);
    Engine::StepFrames(2);
    EXPECT_EQ(runner->marks.size(), 2u);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyStopsRoutines) {
    runner->StartRoutine(runner->Forever());
    Engine::Destroy(runner->gameObject());
    Engine::StepFrames(3);
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenItEnds) {
    runner->StartRoutine(runner->Parent());
    Engine::StepFrames(3);
    // The child's two-frame wait ends in frame 2 and records 102; the parent resumes in that same
    // frame, not one later, and records 2.
    EXPECT_EQ(runner->marks, (std::vector<int64_t>{102, 2}));
}

TEST_F(RoutineTest, UntilPredicateAndAsyncOperation) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    std::vector<std::string> seen;
    struct Local {
        // A static function with parameters, because a coroutine keeps copies of its parameters
        // while it is suspended. The shared_ptr copy keeps the operation alive; flag and seen are
        // plain pointers to locals that must outlive the routine.
        static Routine Wait(bool* flag, std::shared_ptr<AsyncOperation> op, std::vector<std::string>* seen) {
            std::function<bool()> raised = [flag] { return *flag; };
            co_await Until(raised);
            seen->push_back("flag");
            co_await Await(op);
            seen->push_back("op");
        }
    };
    Routines::Start(Local::Wait(&flag, op, &seen));
    Engine::StepFrames(3);
    EXPECT_TRUE(seen.empty());
    flag = true;
    Engine::StepFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"flag"}));
    op->Complete();
    Engine::StepFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"flag", "op"}));
}

TEST_F(RoutineTest, ThreeHundredTenthSecondWaitsAreThirtySeconds) {
    struct Local {
        static Routine Loop(int* count) {
            // Each wait must take exactly 6 frames, 300 * 6 = 1800. If rounding stretched each to
            // 7, the loop would need 2100 frames and doneAt would still be 0.
            for (int i = 0; i < 300; ++i) co_await Seconds(0.1);
            *count = static_cast<int>(Time::frameCount());
        }
    };
    int doneAt = 0;
    Routines::Start(Local::Loop(&doneAt));
    Engine::StepFrames(1800);
    EXPECT_EQ(doneAt, 1800);
}

TEST_F(RoutineTest, ARoutineEndedByAnExceptionIsReportedAsAnError) {
    Trace::Reset();
    Trace::SetEcho(false);
    struct Thrower : Component {
        Routine Fails() {
            co_await NextFrame();
            throw std::runtime_error("track file missing");
        }
    };
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    t->StartRoutine(t->Fails());
    // The exception must not escape from this call; it ends the routine and turns up as a warning
    // with its message.
    Engine::StepFrames(2);
    EXPECT_EQ(Trace::Warnings(), (std::vector<std::string>{"routine ended by exception: track file missing"}));
    Trace::Reset();
}
