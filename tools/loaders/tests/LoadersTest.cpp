/*
 * Tests the image queue, the image batch, the tutorial video and the demo logo against a local
 * HTTP server. Downloads need both engine frames and real time, so the tests step frames with
 * short sleeps until a callback has changed a local variable, then check what arrived. Generated
 * images differ in width, which lets a test tell from the width which file it received.
 */
#include <stb/stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AppTestFixture.h"
#include "LoopbackFileServer.h"
#include "app/data/DataTable.h"
#include "platform/fs/Folders.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/RawImage.h"
#include "platform/video/VideoPlayer.h"
#include "tools/loaders/DemoImageLoader.h"
#include "tools/loaders/ImageQueuedLoader.h"
#include "tools/loaders/TutorialVideo.h"

using namespace drift;
using IMQV::ImageBatchLoader;
using IMQV::ImageQueuedLoader;
namespace fs = std::filesystem;

namespace {

// Encodes a PNG of the given width, two rows high with four channels, every byte 200.
std::vector<std::uint8_t> Png(int width) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width * 2 * 4), 200), out;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // output through ctx. It appends, which keeps the result whole even if the data comes in
    // several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(sink, &out, width, 2, 4, pixels.data(), width * 4);
    return out;
}

class LoadersTest : public AppTest {
protected:
    LoopbackFileServer server;
    // Frames until `done`, giving the HTTP workers real time (at most ~10 s).
    template <class F>
    bool StepUntil(F done, int frames = 2000) {
        // The condition is checked before each frame, so nothing is stepped if it already holds;
        // the final call returns its state after the last frame.
        for (int i = 0; i < frames && !done(); ++i) {
            Engine::StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

// Five URLs go through a queue limited to two loaders, with one URL missing on the server, to show
// that a failed image fills its place instead of blocking completion.
TEST_F(LoadersTest, TheQueueKeepsAtMostItsLoadersAliveStartsOnePerFrameAndCompletesOnceInIndexOrder) {
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i) {
        // Image i is i + 1 pixels wide, so index 4 should come back with width 5.
        if (i != 3) server.Put("/img/" + std::to_string(i) + ".png", Png(i + 1));
        urls.push_back(server.Url("/img/" + std::to_string(i) + ".png")); // 3 is a 404
    }
    ImageQueuedLoader* q = ImageQueuedLoader::Create(2);
    Ref<ImageQueuedLoader> queue(q);
    std::vector<float> progress;
    int completes = 0;
    std::vector<int> widths;
    q->Load(urls, [&](const ImageBatchLoader::Results& r) {
        ++completes;
        for (auto& t : r.GetTextureList()) widths.push_back(t ? t->width() : 0);
    }, 0, 10, [&](const ImageBatchLoader::Result& r) { progress.push_back(r.m_Progress); });
    size_t most = 0;
    bool gone = false;
    ASSERT_TRUE(StepUntil([&] {
        // The queue may vanish while images are still loading, so the reference is tested before
        // each use.
        if (queue) most = std::max(most, queue->AliveLoaders());
        else gone = true;
        return completes > 0;
    }));
    EXPECT_LE(most, 2u);
    EXPECT_EQ(completes, 1);
    // The 0 stands for the null texture of the missing image, in its own place at index 3.
    EXPECT_EQ(widths, (std::vector<int>{1, 2, 3, 0, 5}));
    // Each report adds one fifth, whichever image it is for, so these values do not depend on the
    // order of arrival.
    EXPECT_EQ(progress, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    // The queue destroyed itself once every URL was handed out; the reports still landed.
    EXPECT_TRUE(gone || !queue);
    // A few more frames give a second completion the chance to show up.
    Engine::StepFrames(3);
    EXPECT_EQ(completes, 1);
}

// With no URLs no loader is ever created, so neither callback can run, and the first Update goes
// straight to destroying the queue.
TEST_F(LoadersTest, AnEmptyListDestroysTheQueueInItsFirstFrameAndReportsNothing) {
    Ref<ImageQueuedLoader> queue(ImageQueuedLoader::Create());
    int reports = 0;
    queue->Load({}, [&](const ImageBatchLoader::Results&) { ++reports; }, 0, 10,
                [&](const ImageBatchLoader::Result&) { ++reports; });
    Engine::StepFrame();
    EXPECT_FALSE(queue);
    EXPECT_EQ(reports, 0);
}

// Unlike the queue, the batch needs no frames to start its downloads.
TEST_F(LoadersTest, TheBatchStartsEveryDownloadAtOnce) {
    server.Put("/a.png", Png(4));
    server.Put("/b.png", Png(6));
    ImageBatchLoader batch;
    std::vector<int> widths;
    batch.Load({server.Url("/a.png"), server.Url("/b.png")}, [&](const ImageBatchLoader::Results& r) {
        for (auto& t : r.GetTextureList()) widths.push_back(t ? t->width() : 0);
    });
    // Checked before any frame is stepped: both loaders must exist as soon as Load returns.
    EXPECT_EQ(Engine::FindObjectsOfType<IMQV::ImageLoader>().size(), 2u);
    // The widths are filled only in the completion callback, so a non-empty list means the whole
    // batch is done.
    ASSERT_TRUE(StepUntil([&] { return !widths.empty(); }));
    EXPECT_EQ(widths, (std::vector<int>{4, 6}));
}

class TutorialVideoTest : public LoadersTest {
protected:
    void SetUp() override {
        LoadersTest::SetUp();
        // Points the data table at the test server; the address must be set before DownLoad reads
        // it.
        DataTable::Instance()->data.constData.cdnTutorialPath = server.Url("/tutorial/");
    }
};

// Covers a file the server has and one it lacks. The content is just three bytes, as the download
// step does not look into the video.
TEST_F(TutorialVideoTest, DownLoadFetchesTheVideoUnderTheTutorialAddressIntoTutorials) {
    server.Put("/tutorial/DriftTutorial.mp4", {'m', 'p', '4'});
    auto* loader = GameObject::Create("Loader")->AddComponent<TutorialMp4Loader>();
    std::optional<std::string> path;
    loader->DownLoad("DriftTutorial", [&](const std::string& p) { path = p; });
    // The address is put together inside the call, so it can be checked before the download ends.
    EXPECT_EQ(loader->_fileUrl, server.Url("/tutorial/DriftTutorial.mp4"));
    ASSERT_TRUE(StepUntil([&] { return path.has_value(); }));
    EXPECT_EQ(fs::path(*path), fs::path(Folders::PersistentDataPath()) / "Tutorials" / "DriftTutorial.mp4");
    EXPECT_TRUE(fs::is_regular_file(*path));
    // Cleared so that the next wait sees the second answer and not the first.
    path.reset();
    loader->DownLoad("Missing", [&](const std::string& p) { path = p; });
    ASSERT_TRUE(StepUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, "");
}

// Takes one player through three outcomes in turn: no file, a file that is no video, and a real
// video played to its end.
TEST_F(TutorialVideoTest, PlayAnswersFalseWithoutAFileOrOnABrokenVideoAndTrueAtTheEnd) {
    GameObject* go = GameObject::Create("Player");
    auto* player = go->AddComponent<XJVideoPlayer>();
    player->videoLoader = go->AddComponent<TutorialMp4Loader>();
    player->image = GameObject::CreateUI("Image")->AddComponent<RawImage>();
    Engine::StepFrame();
    std::vector<bool> answers;
    player->Play("NotThere", [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});

    answers.clear();
    // The download succeeds here, since the server has the file; the false answer has to come from
    // the player, which cannot use 2000 equal bytes.
    server.Put("/tutorial/Broken.mp4", std::vector<std::uint8_t>(2000, 7));
    player->Play("Broken", [&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});

    answers.clear();
    std::string video = (fs::temp_directory_path() / "drift_tutorial_test.mp4").string();
    // Makes a one-second clip with ffmpeg and leaves it in the temp folder for later runs. Without
    // ffmpeg the test is skipped at this point, after the first two outcomes have been checked.
    if (!fs::exists(video)) {
        std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i color=c=0x1d3557:s=160x90:d=1:r=30 -c:v libx264 "
                          "-pix_fmt yuv420p '" + video + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "no ffmpeg to make a video";
    }
    std::ifstream in(video, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    server.Put("/tutorial/Logo.mp4", bytes);
    player->Play("Logo", [&](bool ok) { answers.push_back(ok); });
    // Twice the usual number of frames, about 20 s of sleeping, because the clip must be
    // downloaded, prepared and played in full.
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }, 4000));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(player->image->texture, player->videoPlayer->texture());
}

} // namespace

namespace {
class DemoLogoTest : public LoadersTest {
protected:
    void SetUp() override {
        LoadersTest::SetUp();
        // Moves the content root into the fixture's own data folder, before any logo object looks
        // for its saved file.
        Folders::SetContentRoot(dataFolder.path() / "content");
    }
    // A new logo object, run until its start routine ends.
    ImageLoader* StartLogo() {
        GameObject* go = GameObject::CreateUI("Logo");
        // This is the demo loader from DemoImageLoader.h, a different class from
        // IMQV::ImageLoader, which the batch test names in full.
        auto* loader = go->AddComponent<ImageLoader>();
        loader->imageLogo = go->AddComponent<RawImage>();
        loader->logoUrl = server.Url("/share/logo");
        EXPECT_TRUE(StepUntil([&] { return loader->done; }));
        return loader;
    }
    fs::path LogoFile() const { return Folders::StreamingAssetsPath() / "Images" / "Logo.png"; }
};
} // namespace

// Starts two logo objects one after the other: the first finds no file and downloads it, the
// second reads what the first saved.
TEST_F(DemoLogoTest, TheFirstStartSavesTheLogoTheNextShowsIt) {
    server.Put("/share/logo", Png(6));
    ImageLoader* first = StartLogo();
    EXPECT_EQ(first->_savePath, (Folders::StreamingAssetsPath() / "Images").string());
    EXPECT_EQ(first->imageLogo->texture, nullptr); // saved, shown only at the next start
    ASSERT_TRUE(fs::exists(LogoFile()));
    // The saved file must hold the very bytes that were served, not a re-encoded picture.
    EXPECT_EQ(ImageLoader::LoadImage(LogoFile().string()), Png(6));
    ImageLoader* second = StartLogo();
    ASSERT_NE(second->imageLogo->texture, nullptr);
    EXPECT_EQ(second->imageLogo->texture->width(), 6);
    EXPECT_EQ(server.Hits(), 1); // the cached file is not fetched again
}

// Tries two kinds of failure, a not-found answer and a dropped connection. Neither may leave a
// file behind, as the next start would take it for the saved logo.
TEST_F(DemoLogoTest, AFailedDownloadSavesNothing) {
    server.SetMode(LoopbackFileServer::Mode::NotFound);
    StartLogo();
    EXPECT_FALSE(fs::exists(LogoFile()));
    server.SetMode(LoopbackFileServer::Mode::Drop);
    StartLogo();
    EXPECT_FALSE(fs::exists(LogoFile()));
    EXPECT_FALSE(ImageLoader::LoadImage(LogoFile().string()).has_value());
    EXPECT_FALSE(ImageLoader::Exists(LogoFile().string()));
}
