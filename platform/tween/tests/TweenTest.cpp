/*
 * Checks the easing curves directly and the tweens through the engine, one simulated frame at a
 * time. A frame is 1/60 s, so the frame counts below are times: 30 frames make 0.5 s. Most tests
 * create a tween on a local variable or a component, step to a chosen moment and compare the value
 * with one worked out by hand. In-between values get a tolerance, while end values are mostly
 * compared exactly because a finished tween has to land on its target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {

// Resets the engine and the tween system on both sides of each test, so a tween still running at
// the end, such as an endless one, cannot write to the next test's objects or to locals that are
// gone.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Tween::Reset();
    }
    void TearDown() override {
        Tween::Reset();
        Engine::Reset();
    }
    // As a member it is built before SetUp and outlives TearDown, so both resets run while it
    // exists.
    FakeClock clock;
};

struct Fadeable : Component {
    Color color = Color::white();
};
struct Group : Component {
    float alpha = 1;
};

} // namespace

// Needs no fixture, since it only calls Easing functions and steps no frames.
TEST(EaseTest, MatchesPublishedValuesAndPinsTheEnds) {
    struct Case { Ease e; float t; float want; };
    // Some rows can be checked against each other: InBounce at 0.5 is 1 - 0.765625 = 0.234375, and
    // InOutBounce at 0.25 is half of that, 0.1171875.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.e, c.t), c.want, 1e-5f) << Easing::Name(c.e);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.5f), 1.0f);
    // A larger overshoot goes further out.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.5f, 3.0f), Easing::Evaluate(Ease::OutBack, 0.5f));
    // Walks the enum by number up to InOutBounce, so a curve declared after that one would not be
    // covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << Easing::Name(static_cast<Ease>(e));
        EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << Easing::Name(static_cast<Ease>(e));
    }
}

TEST_F(TweenTest, AnchorPosUsesOutQuadByDefaultAndEndsExactly) {
    RectTransform* rt = GameObject::CreateUI("Panel")->rectTransform();
    rt->anchoredPosition = {0, 0};
    bool done = false;
    Tween::AnchorPos(rt, {100.3f, -7.1f}, 1.0f).OnComplete([&] { done = true; });
    // Half of the 1 s duration; OutQuad at 0.5 gives 0.75 of the way.
    Engine::StepFrames(30);
    EXPECT_NEAR(rt->anchoredPosition.x, 100.3f * 0.75f, 1e-3f);
    EXPECT_TRUE(Tween::IsTweening(rt));
    // Frame 59 is one short of the end, so completion may not have fired yet.
    Engine::StepFrames(29);
    EXPECT_FALSE(done);
    Engine::StepFrame();
    EXPECT_TRUE(done);
    EXPECT_EQ(rt->anchoredPosition, (Vector2{100.3f, -7.1f}));
    EXPECT_FALSE(Tween::IsTweening(rt));
}

TEST_F(TweenTest, YoyoAndUnscaledTweensRunWhileTimeIsStopped) {
    float yoyo = 0, scaled = 0;
    int steps = 0;
    // Each direction is a loop of its own: 0.5 s up and 0.5 s back, which makes two step callbacks
    // in 60 frames.
    Tween::To([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).SetUpdate(true).OnStepComplete([&] { ++steps; });
    Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f);
    Time::SetTimeScale(0);
    Engine::StepFrames(15);
    EXPECT_NEAR(yoyo, 0.5f, 1e-4f);
    Engine::StepFrames(15);
    EXPECT_EQ(yoyo, 1.0f);
    EXPECT_EQ(steps, 1);
    Engine::StepFrames(15);
    EXPECT_NEAR(yoyo, 0.5f, 1e-4f); // on its way back
    Engine::StepFrames(15);
    EXPECT_EQ(yoyo, 0.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(scaled, 0.0f); // scaled time did not move
    // The yoyo tween has finished and left; the scaled one is still waiting at its start.
    EXPECT_EQ(Tween::ActiveCount(), 1u);
}

TEST_F(TweenTest, RestartIncrementalAndEndlessLoops) {
    Transform& t = GameObject::Create("Wheel")->transform();
    float restart = 0;
    Tween::To([&] { return restart; }, [&](float v) { restart = v; }, 10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3);
    Tween::LocalRotate(&t, {0, 0, 90}, 0.5f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    // At 0.75 s the restarting tween is halfway through its second loop, at 5 of 10, while the
    // wheel has added up 1.5 turns of 90 degrees, 135.
    Engine::StepFrames(45); // 1.5 loops
    EXPECT_NEAR(restart, 5.0f, 1e-4f);
    EXPECT_NEAR(t.localEulerAngles().z, 135.0f, 1e-2f);
    Engine::StepFrames(45);
    EXPECT_EQ(restart, 10.0f);
    EXPECT_NEAR(t.localEulerAngles().z, 270.0f, 1e-2f);
    // Ten more seconds are far beyond any finite loop count used here.
    Engine::StepFrames(600);
    EXPECT_TRUE(Tween::IsTweening(&t)); // endless
}

TEST_F(TweenTest, DelayStartAndFastRotation) {
    Transform& t = GameObject::Create("Needle")->transform();
    t.SetLocalEulerAngles({0, 350, 0});
    bool started = false;
    Tween::LocalRotate(&t, {0, 10, 0}, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear).OnStart([&] { started = true; });
    Engine::StepFrames(5);
    EXPECT_FALSE(started);
    // The sixth frame reaches the 0.1 s delay, and the tween starts on that very frame.
    Engine::StepFrames(1);
    EXPECT_TRUE(started);
    // Now 0.1 s into a 0.2 s turn of 20 degrees, so 10 degrees past 350.
    Engine::StepFrames(6);
    // The short way through 0: 350 -> 360, not back down through 180.
    EXPECT_NEAR(t.localEulerAngles().y, 0.0f, 1e-2f);
    Engine::StepFrames(6);
    EXPECT_NEAR(t.localEulerAngles().y, 10.0f, 1e-2f);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    RectTransform* a = GameObject::CreateUI("A")->rectTransform();
    RectTransform* b = GameObject::CreateUI("B")->rectTransform();
    int completed = 0;
    Tween::AnchorPosX(a, 100, 1).OnComplete([&] { ++completed; });
    Tween::AnchorPosY(a, 50, 1).OnComplete([&] { ++completed; });
    Tween::AnchorPosX(b, 100, 1).OnComplete([&] { ++completed; });
    Engine::StepFrames(10);
    float ax = a->anchoredPosition.x;
    EXPECT_EQ(Tween::Kill(a), 2);
    EXPECT_FALSE(Tween::IsTweening(a));
    Engine::StepFrames(10);
    EXPECT_EQ(a->anchoredPosition.x, ax); // stopped where it was
    // Completing first jumps b to its end value and fires its OnComplete, the only one counted;
    // the two killed tweens on a add nothing.
    EXPECT_EQ(Tween::Kill(b, true), 1);
    EXPECT_EQ(b->anchoredPosition.x, 100.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    GameObject* g = GameObject::Create("Gone");
    bool called = false;
    // Both callbacks set the same flag, so either one firing fails the test.
    Tween::Move(&g->transform(), {5, 0, 0}, 0.5f).OnComplete([&] { called = true; }).OnKill([&] { called = true; });
    Engine::StepFrames(3);
    Engine::Destroy(g);
    // Runs well past the 0.5 s duration, when OnComplete would otherwise have been due.
    Engine::StepFrames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, ColourAndAlphaOfComponents) {
    GameObject* g = GameObject::Create("Icon");
    auto* f = g->AddComponent<Fadeable>();
    auto* grp = g->AddComponent<Group>();
    Tween::Color(f, Color::red(), 0.25f).SetEase(Ease::Linear);
    Tween::Fade(grp, 0.0f, 0.25f).SetEase(Ease::Linear);
    Engine::StepFrames(15);
    EXPECT_EQ(f->color, Color::red());
    EXPECT_EQ(grp->alpha, 0.0f);
    // Fading a component with a color changes its alpha channel, whereas the Group above has a
    // plain alpha field.
    Tween::Fade(f, 0.5f, 0.1f);
    EXPECT_TRUE(Tween::IsTweening(f));
    Engine::StepFrames(6);
    EXPECT_EQ(f->color.a, 0.5f);
}

TEST_F(TweenTest, BlendableMovesAddUpAndFromStartsAtOnce) {
    Transform& t = GameObject::Create("Car")->transform();
    // Both tweens write the same position over different times. Each adds only its own share per
    // step, so neither overwrites the other.
    Tween::BlendableLocalMove(&t, {10, 0, 0}, 0.5f);
    Tween::BlendableLocalMove(&t, {0, 4, 0}, 0.25f);
    Engine::StepFrames(30);
    EXPECT_NEAR(t.localPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(t.localPosition().y, 4.0f, 1e-4f);

    Transform& s = GameObject::Create("Popup")->transform();
    // From swaps the ends: 0.1 becomes the start and the present scale of one becomes the end. The
    // start shows before any frame is stepped.
    Tween::Scale(&s, 0.1f, 0.2f).From().SetEase(Ease::OutBack).SetUpdate(true);
    EXPECT_EQ(s.localScale(), (Vector3{0.1f, 0.1f, 0.1f}));
    Engine::StepFrames(12);
    EXPECT_EQ(s.localScale(), Vector3::one());
}

TEST_F(TweenTest, JumpLandsOnTarget) {
    Transform& t = GameObject::Create("Ball")->transform();
    float highest = 0;
    // Two hops in 1 s take 0.5 s each, so the tops fall on frames 15 and 45. OnUpdate runs after
    // the position is written and so samples both.
    Tween::Jump(&t, {4, 0, 0}, 2.0f, 2, 1.0f).SetEase(Ease::Linear).OnUpdate([&] { highest = std::max(highest, t.position().y); });
    Engine::StepFrames(15); // top of the first hop
    EXPECT_NEAR(t.position().y, 2.0f, 1e-3f);
    Engine::StepFrames(45);
    EXPECT_EQ(t.position(), (Vector3{4, 0, 0}));
    EXPECT_NEAR(highest, 2.0f, 1e-3f);
}

TEST_F(TweenTest, SequenceAppendJoinInsertCallbacksAndIntervals) {
    RectTransform* rt = GameObject::CreateUI("Menu")->rectTransform();
    std::vector<std::string> log;
    float other = 0;
    Sequence s = Tween::NewSequence();
    // Before the prepend, x runs 0 to 0.5, the joined tween 0 to 0.25, "mid" sits at 0.75 and y
    // runs 0.75 to 1.25. PrependInterval moves everything 0.5 later, "early" from 0.1 to 0.6
    // included, which gives 1.75 in total.
    s.Append(Tween::AnchorPosX(rt, 100, 0.5f).SetEase(Ease::Linear).OnStart([&] { log.push_back("x"); }))
        .Join(Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.25f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .AppendCallback([&] { log.push_back("mid"); })
        .Append(Tween::AnchorPosY(rt, 30, 0.5f).SetEase(Ease::Linear).OnStart([&] { log.push_back("y"); }))
        .InsertCallback(0.1f, [&] { log.push_back("early"); })
        .PrependInterval(0.5f)
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_DOUBLE_EQ(s.Duration(), 1.75);
    EXPECT_FALSE(Tween::IsTweening(rt)); // its tweens belong to the sequence now
    // Exactly at the start of x, which begins only once the timeline is past it, so the log is
    // still empty.
    Engine::StepFrames(30);
    EXPECT_EQ(rt->anchoredPosition.x, 0.0f);
    EXPECT_TRUE(log.empty());
    Engine::StepFrames(15); // 0.75 s: 0.25 s into the first move
    EXPECT_NEAR(rt->anchoredPosition.x, 50.0f, 1e-3f);
    EXPECT_EQ(other, 1.0f);
    EXPECT_EQ((std::vector<std::string>{"x", "early"}), log);
    // "mid" and y share the time 1.25: the callback fires on reaching it, but y starts a frame
    // later.
    Engine::StepFrames(30); // 1.25 s
    EXPECT_EQ(rt->anchoredPosition.x, 100.0f);
    EXPECT_EQ(rt->anchoredPosition.y, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"x", "early", "mid"}), log);
    Engine::StepFrames(30);
    EXPECT_EQ(rt->anchoredPosition.y, 30.0f);
    EXPECT_EQ((std::vector<std::string>{"x", "early", "mid", "y", "done"}), log);
}

TEST_F(TweenTest, SequenceRestartLoopRewindsItsTweens) {
    float v = 0;
    int ends = 0;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++ends; })
        .SetLoops(2);
    // At 0.75 s the second loop is half done. The callback sits at the end of the 0.5 s timeline,
    // so it has run once.
    Engine::StepFrames(45);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_EQ(ends, 1);
    Engine::StepFrames(15);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, TweensWorkAgainAfterEngineReset) {
    float v = 0;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 2.0f, 0.1f);
    // Drops the first tween before it has run a frame; the one created afterwards must still reach
    // its own target of 3.
    Engine::Reset();
    Tween::Reset();
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 3.0f, 0.1f);
    Engine::StepFrames(6);
    EXPECT_EQ(v, 3.0f);
}

TEST_F(TweenTest, DelayedCallAndPause) {
    int calls = 0;
    Tweener d = Tween::DelayedCall(0.1f, [&] { ++calls; });
    Engine::StepFrames(3);
    d.Pause();
    // Paused frames do not count: 3 before and 3 after the pause make up the 0.1 s.
    Engine::StepFrames(10);
    EXPECT_EQ(calls, 0);
    d.Play();
    Engine::StepFrames(3);
    EXPECT_EQ(calls, 1);
}
