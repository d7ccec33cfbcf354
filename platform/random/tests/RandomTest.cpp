#include "platform/random/Random.h"

#include <gtest/gtest.h>

#include <set>

using drift::Random;

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::Reset(); }
};

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Value() + static_cast<float>(Random::Range(0, 100)));
    Random::Seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Value() + static_cast<float>(Random::Range(0, 100)), first[i]);
}

TEST_F(RandomTest, RangesStayInBounds) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST_F(RandomTest, ScriptedDrawsComeFirstIncludingBothEnds) {
    Random::Script({0.0, 1.0, 0.5, 1.0, 0.0});
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Value(), 1.0f);
    EXPECT_EQ(Random::Range(0, 10), 5);
    EXPECT_EQ(Random::Range(0, 10), 9); // 1.0 maps to the last value, never to max
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 2.0f);
    EXPECT_EQ(Random::ScriptedLeft(), 0u);
    float next = Random::Value();
    EXPECT_GE(next, 0.0f);
    EXPECT_LE(next, 1.0f);
}
