/*
 * Checks the hex, SHA-256, HMAC and signature helpers against fixed expected values. The helpers
 * are pure functions, so the tests need no setup and can run in any order. The HMAC test prints
 * its digests through HexText, so a fault there would show up in it too.
 */
#include "platform/crypto/GameCenterSignature.h"
#include "platform/crypto/HexText.h"
#include "platform/crypto/HmacSha256.h"
#include "platform/crypto/Sha256.h"

#include <gtest/gtest.h>

TEST(HexText, TwoDigitsAByteInEitherCase) {
    // 0x00 and 0x0f show that leading zeros are kept, and 0xab that the high digit comes first.
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xab, 0xff};
    EXPECT_EQ(drift::HexText::Lower(bytes), "000fabff");
    EXPECT_EQ(drift::HexText::Upper(bytes), "000FABFF");
    EXPECT_EQ(drift::HexText::Lower({}), "");
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(drift::Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(drift::Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(GameCenterSignature, IsTheDigestOfPlayerTimestampAndSalt) {
    // The stand-in and the local backend must agree on this exact text, so it is pinned here.
    EXPECT_EQ(drift::GameCenterSignature::Compute("G:1234", "1700000000000", "42"),
              "5c8e2d51804c76ba2940a537db6598c9a0d74f328e5719e9b840dca1177d13ec");
    // Also ties the pinned value to the separators and the order of the parts.
    EXPECT_EQ(drift::GameCenterSignature::Compute("G:1234", "1700000000000", "42"),
              drift::Sha256::Hex("G:1234|1700000000000|42"));
}

TEST(HmacSha256, KnownDigestsAndEqual) {
    // RFC 4231, test cases 1 and 2.
    EXPECT_EQ(drift::HexText::Lower(drift::HmacSha256::Compute(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(drift::HexText::Lower(drift::HmacSha256::Compute("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    auto a = drift::HmacSha256::Compute("k", "m");
    auto b = a;
    EXPECT_TRUE(drift::HmacSha256::Equal(a.data(), b.data(), a.size()));
    // Flips one bit of the last byte, so a comparison that stopped short of the full 32 bytes
    // would be caught.
    b[31] ^= 1;
    EXPECT_FALSE(drift::HmacSha256::Equal(a.data(), b.data(), a.size()));
}
