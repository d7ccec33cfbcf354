/*
 * Checks the MD5 hex text against known digests, including empty input and input with a NUL
 * inside.
 */
#include "platform/crypto/Md5.h"

#include <gtest/gtest.h>

TEST(Md5, KnownDigests) {
    EXPECT_EQ(drift::Md5::Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(drift::Md5::Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(drift::Md5::Hex("http://127.0.0.1/img/banner_01.png"),
              drift::Md5::Hex(std::string("http://127.0.0.1/img/banner_01.png")));
    // The explicit length keeps all three bytes; without it the string would end at the NUL.
    EXPECT_EQ(drift::Md5::Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}
