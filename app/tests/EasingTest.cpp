/*
 * Pins the easing curves to known values. Each curve takes a start, an end and a progress t,
 * normally 0 to 1, and the enum lookup must hand back the matching function.
 */
#include <gtest/gtest.h>

#include "app/util/Easing.h"

namespace {
using E = Easing;
} // namespace

TEST(EasingTest, ExpoAndQuintEndPoints) {
    // The curve ends at 1 - 2^-10 = 0.9990234, just short of its end value.
    EXPECT_FLOAT_EQ(E::easeOutExpo(0, 1, 1), 0.9990234f); // no special case at the end
    EXPECT_EQ(E::easeInExpo(0, 1, 0), 0.0009765625f);
    EXPECT_EQ(E::easeOutQuint(0, 1, 1), 1.0f);
    EXPECT_EQ(E::easeOutQuint(2, 5, 1), 5.0f);
}

TEST(EasingTest, BackAndBounceMidpoints) {
    EXPECT_NEAR(E::easeOutBack(0, 1, 0.5f), 1.0876975f, 1e-6f);
    EXPECT_NEAR(E::easeOutBounce(0, 1, 0.5f), 0.765625f, 1e-6f);
    EXPECT_NEAR(E::easeInBounce(0, 1, 0.5f), 1 - 0.765625f, 1e-6f);
}

TEST(EasingTest, ElasticEndPointsAreExact) {
    for (auto f : {&E::easeInElastic, &E::easeOutElastic, &E::easeInOutElastic}) {
        EXPECT_EQ(f(3, 7, 0), 3.0f);
        EXPECT_EQ(f(3, 7, 1), 7.0f);
    }
    // A punch returns to its start: at t = 1 the result is 2 again, not the end value 5.
    EXPECT_EQ(E::punch(2, 5, 0), 2.0f);
    EXPECT_EQ(E::punch(2, 5, 1), 2.0f);
}

TEST(EasingTest, OnlyLinearAndSpringClamp) {
    EXPECT_EQ(E::linear(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(E::spring(0, 10, 1.5f), E::spring(0, 10, 1.0f));
    EXPECT_GT(E::easeInQuad(0, 10, 1.5f), 10.0f);
}

TEST(EasingTest, ClerpGoesTheShortWayRound) {
    struct Case { float start, end, t, expected; };
    // Results are not wrapped: 350 to 10 is a step of +20, so halfway gives 360, not 0.
    for (const Case& c : {Case{350, 10, 0.5f, 360}, Case{10, 350, 0.5f, 0}, Case{10, 90, 0.5f, 50}}) {
        EXPECT_FLOAT_EQ(E::clerp(c.start, c.end, c.t), c.expected) << c.start << " -> " << c.end;
    }
}

TEST(EasingTest, TableHas33CurvesInEnumOrder) {
    EXPECT_EQ(E::GetEasingFunction(E::EaseType::easeOutExpo), &E::easeOutExpo);
    EXPECT_EQ(E::GetEasingFunction(E::EaseType::spring), &E::spring);
    EXPECT_EQ(E::GetEasingFunction(E::EaseType::punch), &E::punch);
    EXPECT_EQ(static_cast<int>(E::EaseType::punch), 32);
    // 33 and -1 lie just outside the range 0 to 32 and give null.
    EXPECT_EQ(E::GetEasingFunction(static_cast<E::EaseType>(33)), nullptr);
    EXPECT_EQ(E::GetEasingFunction(static_cast<E::EaseType>(-1)), nullptr);
}
