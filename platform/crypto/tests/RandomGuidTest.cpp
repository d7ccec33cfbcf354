/*
 * Checks the shape and the freshness of generated identifiers, and which texts IsGuid accepts. The
 * generating tests draw 200 values and keep them in a set, so a repeat shows up as a failed
 * insert.
 */
#include <set>

#include <gtest/gtest.h>

#include "platform/crypto/RandomGuid.h"

using drift::RandomGuid;

TEST(RandomGuid, IsAFreshVersion4GuidInLowercaseEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = RandomGuid::New();
        // Asserted, not just expected, because the fixed indices below rely on the 36-character
        // length.
        ASSERT_TRUE(RandomGuid::IsGuid(id)) << id;
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
}

TEST(RandomGuid, RecognisesOnlyTheLowercaseHyphenatedForm) {
    EXPECT_TRUE(RandomGuid::IsGuid("0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5b"));
    // In order: empty, uppercase, no hyphens, one digit short, one too many, a wrong separator at
    // position 23, and a non-hex last digit.
    for (const char* bad : {"", "0F8E2A1C-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "0f8e2a1c3b4d4e5f8a9b0c1d2e3f4a5b",
                            "0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5", "0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5bb",
                            "0f8e2a1c-3b4d-4e5f-8a9b_0c1d2e3f4a5b", "0f8e2a1c-3b4d-4e5f-8a9b-0c1d2e3f4a5g"})
        EXPECT_FALSE(RandomGuid::IsGuid(bad)) << bad;
}

TEST(RandomGuid, Hex128IsThirtyTwoFreshLowercaseDigitsWithEveryBitFree) {
    std::set<std::string> seen;
    // A position turns to '8' once a digit of 8 or above appears there. Letters count too, as they
    // sort after '8' in ASCII. A version digit fixed at 4 would leave its position at '0'.
    std::string allOr(32, '0');
    for (int i = 0; i < 200; ++i) {
        std::string id = RandomGuid::NewHex128();
        ASSERT_EQ(id.size(), 32u);
        for (char c : id) ASSERT_NE(std::string("0123456789abcdef").find(c), std::string::npos) << id;
        EXPECT_TRUE(seen.insert(id).second) << "repeated " << id;
        for (size_t d = 0; d < 32; ++d)
            if (id[d] >= '8') allOr[d] = '8';
    }
    // No version or variant digits are fixed: every position's top bit shows up.
    EXPECT_EQ(allOr, std::string(32, '8'));
}
