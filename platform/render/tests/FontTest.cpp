/*
 * Tests the font library by relations between measurements and by the ink in rasterised glyphs, so
 * no exact font values are fixed here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/FontLibrary.h"

using namespace drift;
namespace fs = std::filesystem;

TEST(FontLibraryTest, RealMetricsAndGlyphs) {
    std::string why;
    // Without usable fonts the test is skipped, with the library's reason.
    if (!FontLibrary::Init(&why)) GTEST_SKIP() << why;
    TtfFontMetrics m;
    EXPECT_GT(m.Advance('W', 40, false), m.Advance('i', 40, false)); // proportional, not fixed width
    EXPECT_GT(m.Advance('W', 40, true), m.Advance('W', 40, false) * 0.99f);
    EXPECT_NEAR(m.Advance('W', 80, false), 2 * m.Advance('W', 40, false), 0.01f); // scales with the size
    EXPECT_GT(m.LineHeight(40), 40.0f);
    EXPECT_LT(m.LineHeight(40), 60.0f);

    GlyphBitmap g;
    ASSERT_TRUE(FontLibrary::Rasterize(FontFace::Regular, 32, 'A', g));
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.advance, 10);
    int inked = 0;
    // Counts the pixels that are more than about half covered, so faint edges alone cannot pass.
    for (uint8_t a : g.alpha) inked += a > 128;
    EXPECT_GT(inked, 20);
    ASSERT_TRUE(FontLibrary::Rasterize(FontFace::Bold, 32, U'\u00e9', g)); // accented letters exist in DejaVu
    EXPECT_GT(g.width, 0);
}
