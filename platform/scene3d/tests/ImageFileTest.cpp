/*
 * Round-trips a small picture through the PNG writer and the loader, then checks that a short
 * buffer, an unwritable path, a missing file and undecodable bytes are refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/scene3d/ImageFile.h"

using namespace drift;
namespace fs = std::filesystem;

TEST(ImageFileTest, WritesAndReadsBackAndRefusesBadInput) {
    fs::path dir = fs::temp_directory_path() / "drift_png_test";
    fs::remove_all(dir);
    std::vector<uint8_t> px(4 * 3 * 4);
    // Stepping by 7 gives 48 different bytes even after wrapping at 256, so swapped channels or
    // rows would show.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    // `sub` does not exist yet, so the writer has to create it.
    std::string path = (dir / "sub" / "shot.png").string();
    ASSERT_TRUE(ImageFile::WritePng(path, 4, 3, px));
    auto back = ImageFile::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixels(), px);

    std::string error;
    // Ten bytes are given where 4 * 3 * 4 = 48 are needed.
    EXPECT_FALSE(ImageFile::WritePng((dir / "short.png").string(), 4, 3, std::vector<uint8_t>(10), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "short.png"));
    EXPECT_FALSE(ImageFile::WritePng("/proc/no/such/dir/x.png", 4, 3, px, &error)); // nothing half written anywhere
    EXPECT_FALSE(ImageFile::Load((dir / "missing.png").string(), &error));
    EXPECT_FALSE(ImageFile::Decode({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

