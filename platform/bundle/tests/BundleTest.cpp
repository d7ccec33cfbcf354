/*
 * Checks the bundle format by writing, damaging and re-reading files in memory, then checks the
 * cache against a temporary data folder. The damaged files are made by overwriting single bytes at
 * offsets worked out from the layout, and each must fail with its own reason. The cache tests
 * cover a copy put in place by hand and a download that cannot connect. Requests finish while
 * frames are stepped, so the tests drive the engine themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/bundle/BundleCache.h"
#include "platform/bundle/BundleFile.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/fs/File.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/ImageFile.h"
#include "platform/core/Time.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {

TEST(BundleFileTest, EntriesComeBackInTheirOrder) {
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once. The names are deliberately unsorted, so sorting them anywhere on the way would show.
    std::vector<BundleFile::Entry> entries{{"z.png", std::string("\0\1\2", 3)}, {"a.txt", ""}, {"m/n.bin", "xyz"}};
    auto bytes = BundleFile::Write(entries);
    ASSERT_TRUE(bytes);
    // The twelve header bytes: the mark, version 1 and count 3, both as four bytes with the lowest
    // first.
    EXPECT_EQ(bytes->substr(0, 12), std::string("DRBN\1\0\0\0\3\0\0\0", 12));
    auto back = BundleFile::Parse(*bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*back)[i].name, entries[i].name);
        EXPECT_EQ((*back)[i].bytes, entries[i].bytes);
    }
    std::string why;
    EXPECT_FALSE(BundleFile::Write({{"a", "1"}, {"a", "2"}}, &why));
    EXPECT_EQ(why, "the entry \"a\" is given twice");
    EXPECT_FALSE(BundleFile::Write({{"", "1"}}));
}

TEST(BundleFileTest, BrokenFilesAreRefusedWithTheReason) {
    // Layout used below: a 12-byte header, a 23-byte row for "a.png", a 19-byte row for "b", then
    // 8 bytes of data, 62 in all.
    const std::string good = *BundleFile::Write({{"a.png", "12345"}, {"b", "678"}});
    std::string hugeCount = good;
    // Bytes 8 to 11 hold the count, which becomes 0x7FFFFFFF. The 50 bytes after the header have
    // room for two rows at most, so the parser refuses before reading any.
    hugeCount[8] = '\xFF';
    hugeCount[9] = '\xFF';
    hugeCount[10] = '\xFF';
    hugeCount[11] = '\x7F';
    std::string pastEnd = good;
    // Skips the header, the name length, the five name bytes and the offset to reach the lowest
    // byte of the size. The size goes from 5 to 64, beyond the 8 bytes of data.
    pastEnd[12 + 2 + 5 + 8] = '\x40'; // the first entry's size
    std::string twice = *BundleFile::Write({{"a", "1"}, {"b", "2"}});
    // The first row ends at 12 + 2 + 1 + 16 = 31, and two more bytes skip the second row's name
    // length. Its name "b" becomes "a", a repeat that Write itself would refuse to produce.
    twice[12 + 2 + 1 + 16 + 2] = 'a';
    struct Case {
        std::string bytes, why;
    };
    // The cut at 10 bytes leaves only half of the count. The cut at 30 leaves 18 bytes after the
    // header, one short of the smallest row, so the count check refuses it.
    for (const Case& c : {Case{"", "not a content bundle"}, Case{"PK\3\4 zip", "not a content bundle"},
                          Case{good.substr(0, 10), "the bundle's header is cut short"},
                          Case{std::string("DRBN\2\0\0\0\0\0\0\0", 12), "bundle format version 2 is not read here"},
                          Case{hugeCount, "the bundle's index is cut short"},
                          Case{good.substr(0, 30), "the bundle's index is cut short"},
                          Case{pastEnd, "the entry \"a.png\" lies past the end of the bundle"},
                          Case{twice, "the entry \"a\" is given twice"}}) {
        std::string why;
        EXPECT_FALSE(BundleFile::Parse(c.bytes, &why)) << c.why;
        EXPECT_EQ(why, c.why);
    }
}

class BundleCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the temporary folder is made, and TearDown undoes the two in the
        // opposite order. Holding the folder in an optional is what lets it start and end at those
        // points.
        ProcessReset::Run();
        data.emplace();
        Trace::SetEcho(false);
    }
    void TearDown() override {
        data.reset();
        ProcessReset::Run();
    }
    static std::string Png(int w) {
        const auto path = Folders::PersistentDataPath() / "p.png";
        // Four bytes for each pixel of a picture w wide and 2 high, hence w * 8 bytes; a width of
        // 4 takes 32.
        EXPECT_TRUE(ImageFile::WritePng(path.string(), w, 2, std::vector<uint8_t>(static_cast<size_t>(w) * 8, 9)));
        return File::ReadText(path).Value();
    }
    FakeClock clock;
    std::optional<ScopedDataFolder> data;
};

TEST_F(BundleCacheTest, AKeptCopyIsServedOnTheNextFrameAndClearingForgetsIt) {
    const std::string url = "http://127.0.0.1:1/Content/promo";
    // The copy is placed where GetAssetBundle will look for it, so the test needs no server. Only
    // version 3 exists, which is why asking for version 4 finds nothing.
    ASSERT_TRUE(File::WriteAtomic(BundleCache::CopyPath(url, 3), *BundleFile::Write({{"b.png", Png(4)}, {"note", "x"}})));
    EXPECT_TRUE(BundleCache::IsVersionCached(url, 3));
    EXPECT_FALSE(BundleCache::IsVersionCached(url, 4));
    auto request = BundleCache::GetAssetBundle(url, 3);
    // The file is already on disk, yet the request must not be done before a frame has run;
    // callers can rely on the same timing as for a download.
    EXPECT_FALSE(request->isDone());
    Engine::StepFrame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "");
    auto bundle = request->assetBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"b.png", "note"}));
    auto texture = bundle->LoadTexture("b.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(bundle->LoadTexture("b.png"), texture); // decoded once
    // "note" exists but holds the single letter x, so this is the failed decode; "absent" is the
    // missing name.
    EXPECT_EQ(bundle->LoadTexture("note"), nullptr);
    EXPECT_EQ(bundle->LoadTexture("absent"), nullptr);

    bundle->Unload(false);
    EXPECT_FALSE(bundle->IsLoaded());
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_EQ(texture->width(), 4); // the picture stays with its holder

    EXPECT_TRUE(BundleCache::ClearCache());
    EXPECT_FALSE(BundleCache::IsVersionCached(url, 3));
}

TEST_F(BundleCacheTest, AFailedDownloadReportsItsErrorAndKeepsNothing) {
    // Port 1 on loopback: nobody listens.
    auto request = BundleCache::GetAssetBundle("http://127.0.0.1:1/Content/promo", 1);
    // Bounded at 600 rounds with a 5 ms pause in each, about three seconds or more, so a request
    // that never completes fails the assertion below instead of hanging the run.
    for (int i = 0; i < 600 && !request->isDone(); ++i) {
        Engine::StepFrame();
        if (!request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "connection refused");
    EXPECT_EQ(request->assetBundle(), nullptr);
    // Progress reaches 1 because the request is done, not because any bytes arrived.
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    EXPECT_FALSE(BundleCache::IsVersionCached("http://127.0.0.1:1/Content/promo", 1));
}

} // namespace
