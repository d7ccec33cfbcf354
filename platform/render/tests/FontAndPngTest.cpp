/*
 * Tests the PNG writer and reader by a round trip and by bad input, and the font library by
 * comparing its measurements and counting inked pixels. The PNG test works in its own temporary
 * directory and removes it before and after; the font test is skipped when the fonts cannot be
 * initialised.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/FontLibrary.h"
#include "platform/render/PngFile.h"

using namespace drift;
namespace fs = std::filesystem;

TEST(PngFileTest, WritesAndReadsBackAndRefusesBadInput) {
    fs::path dir = fs::temp_directory_path() / "drift_png_test";
    fs::remove_all(dir);
    // 4 x 3 pixels of 4 bytes make 48 bytes. The values wrap at 256, so byte 37 holds 259 - 256 =
    // 3.
    std::vector<uint8_t> px(4 * 3 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    // Neither directory exists at this point, so Write has to create both.
    std::string path = (dir / "sub" / "shot.png").string();
    ASSERT_TRUE(PngFile::Write(path, 4, 3, px));
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(PngFile::Read(path, w, h, back));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, px);

    std::string error;
    // 10 bytes cannot fill a 4 x 3 picture, and the refusal must leave no file behind.
    EXPECT_FALSE(PngFile::Write((dir / "short.png").string(), 4, 3, std::vector<uint8_t>(10), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "short.png"));
    EXPECT_FALSE(PngFile::Write("/proc/no/such/dir/x.png", 4, 3, px, &error)); // nothing half written anywhere
    EXPECT_FALSE(PngFile::Read((dir / "missing.png").string(), w, h, back, &error));
    fs::remove_all(dir);
}

TEST(FontLibraryTest, RealMetricsAndGlyphs) {
    std::string why;
    if (!FontLibrary::Init(&why)) GTEST_SKIP() << why;
    TtfFontMetrics m;
    EXPECT_GT(m.Advance('W', 40, false), m.Advance('i', 40, false)); // proportional, not fixed width
    // Bold may come out up to 1% narrower than regular.
    EXPECT_GT(m.Advance('W', 40, true), m.Advance('W', 40, false) * 0.99f);
    EXPECT_NEAR(m.Advance('W', 80, false), 2 * m.Advance('W', 40, false), 0.01f); // scales with the size
    EXPECT_GT(m.LineHeight(40), 40.0f);
    EXPECT_LT(m.LineHeight(40), 60.0f);

    GlyphBitmap g;
    ASSERT_TRUE(FontLibrary::Rasterize(FontFace::Regular, 32, 'A', g));
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.advance, 10);
    int inked = 0;
    for (uint8_t a : g.alpha) inked += a > 128;
    EXPECT_GT(inked, 20);
    ASSERT_TRUE(FontLibrary::Rasterize(FontFace::Bold, 32, U'\u00e9', g)); // accented letters exist in DejaVu
    EXPECT_GT(g.width, 0);
}
