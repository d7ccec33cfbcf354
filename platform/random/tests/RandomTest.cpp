/*
 * Tests the shared random source, the separate seeded streams and the name hash. Equal seeds must
 * repeat, results must stay in range, and scripted values must come out first and in order. The
 * fixture resets the shared source after each of its tests, so no seed or script leaks into the
 * next.
 */
#include "platform/random/NameHash.h"
#include "platform/random/Random.h"
#include "platform/random/SeededStream.h"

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
    // Mixing both kinds of draw checks that floats and integers advance one common sequence.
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
    // The values -3 to 3 are seven, so all of them turned up and 4 did not.
    EXPECT_EQ(seen.size(), 7u);
    // An empty or reversed range answers min.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST_F(RandomTest, ScriptedDrawsComeFirstIncludingBothEnds) {
    Random::Script({0.0, 1.0, 0.5, 1.0, 0.0});
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Value(), 1.0f);
    EXPECT_EQ(Random::Range(0, 10), 5);
    EXPECT_EQ(Random::Range(0, 10), 9); // 1.0 maps to the last value, never to max
    // The float overload takes the fifth scripted value, 0.0, and so returns its lower end.
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 2.0f);
    EXPECT_EQ(Random::ScriptedLeft(), 0u);
    float next = Random::Value();
    EXPECT_GE(next, 0.0f);
    EXPECT_LE(next, 1.0f);
}

TEST(SeededStream, SameSeedSameDrawsApartFromTheGameSource) {
    drift::Random::Seed(7);
    // Remembers the first draw for seed 7 and seeds again, so that any draw the streams took from
    // the shared source would show up below.
    const float gameFirst = drift::Random::Value();
    drift::Random::Seed(7);
    // The values a car's presentation drew before the stream was shared: they stay.
    drift::SeededStream car(0x2545F491u);
    EXPECT_FLOAT_EQ(car.Range(4, 6), 5.75893307f);
    EXPECT_FLOAT_EQ(car.Range(4, 6), 5.09065104f);
    EXPECT_FLOAT_EQ(car.Range(4, 6), 4.78813791f);
    drift::SeededStream zero(0);
    EXPECT_FLOAT_EQ(zero.Unit(), 0.25266692f); // seed 0 takes the fixed seed
    EXPECT_EQ(drift::Random::Value(), gameFirst); // the game's sequence did not move

    // Two streams with equal seeds advance separately yet agree at every step, so they share no
    // state.
    drift::SeededStream a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        float u = a.Unit();
        EXPECT_EQ(u, b.Unit());
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
}

TEST(NameHash, IsFnv1aOfTheBytes) {
    // With no characters the loop does not run and the starting value comes back; static_assert
    // also proves the function works at compile time.
    static_assert(drift::NameHash("") == 2166136261u);
    EXPECT_EQ(drift::NameHash("a"), 0xe40c292cu);
    EXPECT_EQ(drift::NameHash("foobar"), 0xbf9cf968u);
    // The bytes are hashed without case folding, so names that differ in case get different seeds.
    EXPECT_NE(drift::NameHash("Click"), drift::NameHash("click"));
}
