/*
 * Runs the file and image loaders against a local server and a temporary data folder, then checks
 * the rules for names, paths, file kinds and picture sizes without either. A load whose file is
 * already cached answers from it inside the call; otherwise the file is fetched, stored below the
 * data folder and handed to the callback. The server's hit count and the folder's contents show
 * which way was taken. Answers need real time to arrive, so tests step frames with short pauses
 * until the callback has run.
 */
#include <stb/stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <optional>
#include <thread>

#include "AppTestFixture.h"
#include "LoopbackFileServer.h"
#include "app/cache/CacheFolder.h"
#include "app/cache/DImageDisplayHandler.h"
#include "app/cache/FileLoader.h"
#include "app/cache/FileMimeAndExtension.h"
#include "app/cache/FilePathName.h"
#include "app/cache/ImageLoader.h"
#include "app/cache/LoaderManagement.h"
#include "app/cache/MD5Util.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"

using namespace drift;
using IMQV::FileLoader;
using IMQV::ImageLoader;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> EncodePicture(int width, int height, bool jpg) {
    // Four bytes per pixel, all set to 200. A picture of 200 by 100 takes 80000 bytes before it is
    // encoded.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width * height * 4), 200);
    std::vector<std::uint8_t> out;
    // The encoder may deliver its output in several pieces, so each one is appended to the vector
    // passed as ctx. The lambda captures nothing because the library takes a plain function
    // pointer.
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    if (jpg) stbi_write_jpg_to_func(sink, &out, width, height, 4, pixels.data(), 90);
    else stbi_write_png_to_func(sink, &out, width, height, 4, pixels.data(), width * 4);
    return out;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code form a missing folder gives an empty list and no exception, so an empty
    // result covers both an empty folder and one that was never made.
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    // Directory order is not defined, so the names are sorted to give a stable result.
    std::sort(names.begin(), names.end());
    return names;
}

class DownloadCacheTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        dataDir = fs::temp_directory_path() / ("drift-cache-test-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        Folders::SetPersistentDataPath(dataDir);
    }
    void TearDown() override {
        // Answers of requests still running are drained before the world goes.
        for (int i = 0; i < 500 && Http::InFlight() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Engine::StepFrame();
        Folders::Reset();
        fs::remove_all(dataDir);
        AppTest::TearDown();
    }

    // Steps frames until `done`, giving the HTTP workers real time between frames.
    bool StepUntilAnswered(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is called once before each frame, so it may also record what the last
        // frame did, as the retry test does with its watch function.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Engine::StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    fs::path dataDir;
    // A member of the fixture, so it is still there while TearDown waits for running requests.
    LoopbackFileServer server;
};

// The call count separates a load that has not answered yet from one that answered with nothing,
// since both leave bytes empty.
struct FileAnswer {
    int calls = 0;
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string path;
};

FileLoader::OnComplete Record(FileAnswer& answer) {
    // The callback keeps a reference, so the answer must stay in scope until the load has
    // finished.
    return [&answer](const std::optional<std::vector<std::uint8_t>>& bytes, const std::string& path) {
        ++answer.calls;
        answer.bytes = bytes;
        answer.path = path;
    };
}

FileLoader* TutorialLoader() {
    FileLoader* loader = FileLoader::Create(10, FilePathName::AppPath::PersistentDataPath, "");
    // The extension must be set before Load, because it becomes part of the cached file's name and
    // decides which files pruning counts.
    loader->LMGT.FileExtension = ".mp4";
    return loader;
}

} // namespace

TEST_F(DownloadCacheTest, BannerDownloadsOnceThenAnswersFromTheFileInTheSameFrame) {
    server.Put("/cdn/icon_a.jpg", EncodePicture(200, 100, true));
    int calls = 0;
    std::shared_ptr<Texture> got;
    auto onDone = [&](std::shared_ptr<Texture> t, std::uint32_t index) {
        ++calls;
        got = t;
        EXPECT_EQ(index, 0u);
    };
    auto banner = [&] {
        // Each call creates its own loader, because the loader's object is gone once it has
        // answered, as the Find check below shows.
        ImageLoader* loader = ImageLoader::Create(10, FilePathName::AppPath::PersistentDataPath, "");
        loader->LMGT.FileExtension = ".jpg";
        loader->Load(0, server.Url("/cdn/icon_a.jpg"), "icon_a", "ShopImages", ImageLoader::CacheMode::UseCached, onDone,
                     0, 10);
    };

    banner();
    EXPECT_EQ(Engine::Find("[ImageLoader] - 0")->name(), "[ImageLoader] - 0");
    ASSERT_TRUE(StepUntilAnswered([&] { return calls > 0; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width(), 200);
    EXPECT_EQ(got->height(), 100);
    EXPECT_TRUE(fs::is_regular_file(dataDir / "ShopImages" / "icon_a.jpg"));
    EXPECT_EQ(server.Hits(), 1);
    EXPECT_EQ(Engine::Find("[ImageLoader] - 0"), nullptr);

    // Dropping the first texture makes sure that the one checked below came from the second call.
    got.reset();
    banner(); // answered inside the call: no frame, no server
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width(), 200);
    EXPECT_EQ(server.Hits(), 1);
    Engine::StepFrames(3);
    EXPECT_EQ(calls, 2);
}

TEST_F(DownloadCacheTest, PruningKeepsTheTenNewestFilesOfTheLoadersExtension) {
    const fs::path folder = dataDir / "Tutorials";
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    auto place = [&](const std::string& name, int hoursAgo) {
        File::WriteAtomic(folder / name, "old");
        // The files are written within moments of each other, so their ages are set by hand to
        // give pruning a clear order.
        fs::last_write_time(folder / name, now - std::chrono::hours(hoursAgo));
    };
    for (int i = 1; i <= 9; ++i) place("v" + std::to_string(i) + ".mp4", i); // v9 is the oldest
    place("banner.jpg", 100);
    server.Put("/v/new1.mp4", Bytes("movie-1"));
    server.Put("/v/new2.mp4", Bytes("movie-2"));

    // The 10th ".mp4": nothing goes.
    FileAnswer first;
    TutorialLoader()->Load(server.Url("/v/new1.mp4"), "new1", "Tutorials", Record(first), 0, 10);
    ASSERT_TRUE(StepUntilAnswered([&] { return first.calls > 0; }));
    // Nine old movies, the new one and the picture make 11 files, but only 10 of them are ".mp4",
    // so the limit is not passed.
    EXPECT_EQ(FilesIn(folder).size(), 11u);
    EXPECT_EQ(first.path, (folder / "new1.mp4").string());
    EXPECT_EQ(*first.bytes, Bytes("movie-1"));

    // The 11th: the oldest ".mp4" goes, the older ".jpg" stays.
    FileAnswer second;
    TutorialLoader()->Load(server.Url("/v/new2.mp4"), "new2", "Tutorials", Record(second), 0, 10);
    ASSERT_TRUE(StepUntilAnswered([&] { return second.calls > 0; }));
    const auto files = FilesIn(folder);
    // The count stays at 11 because one movie came and one went. The picture is the oldest file of
    // all and would have gone first if the extension were not considered.
    EXPECT_EQ(files.size(), 11u);
    EXPECT_FALSE(fs::exists(folder / "v9.mp4"));
    EXPECT_TRUE(fs::exists(folder / "v8.mp4"));
    EXPECT_TRUE(fs::exists(folder / "banner.jpg"));
    EXPECT_TRUE(fs::exists(folder / "new2.mp4"));
}

TEST_F(DownloadCacheTest, AFailedDownloadAnswersNothingOnceAndRetriesAfterOneScaledSecond) {
    server.SetMode(LoopbackFileServer::Mode::NotFound);
    FileAnswer none;
    TutorialLoader()->Load(server.Url("/v/missing.mp4"), "missing", "Tutorials", Record(none), 0, 10);
    ASSERT_TRUE(StepUntilAnswered([&] { return none.calls > 0; }));
    // The extra frames would reveal a second callback for the same failed load.
    Engine::StepFrames(5);
    EXPECT_EQ(none.calls, 1);
    EXPECT_FALSE(none.bytes.has_value());
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(server.Hits(), 1);
    EXPECT_TRUE(FilesIn(dataDir / "Tutorials").empty());

    // With one retry at half speed, the second GET leaves 1 s of game time
    // (120 frames) after the first answer arrived.
    Trace::SetEcho(false);
    Trace::SetEnabled(true);
    // At 60 frames a second, half speed moves game time by 1/120 s per frame, so the one-second
    // wait takes 120 frames.
    Time::SetTimeScale(0.5f);
    FileAnswer retried;
    TutorialLoader()->Load(server.Url("/v/missing.mp4"), "missing", "Tutorials", Record(retried), 1, 10);
    std::vector<int64_t> gets, answers;
    size_t seen = 0;
    // Reads only the trace lines added since the last call and stamps them with the current frame.
    // The frame numbers are right only because it runs between any two frames.
    auto watch = [&] {
        auto lines = Trace::Lines();
        for (; seen < lines.size(); ++seen) {
            if (lines[seen].starts_with("download: GET")) gets.push_back(Time::frameCount());
            if (lines[seen].starts_with("download: answer")) answers.push_back(Time::frameCount());
        }
        return retried.calls > 0;
    };
    watch();
    ASSERT_TRUE(StepUntilAnswered(watch));
    ASSERT_EQ(gets.size(), 2u);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(gets[1] - answers[0], 120);
    EXPECT_EQ(retried.calls, 1);
    EXPECT_FALSE(retried.bytes.has_value());
    // One request from the first load and two from the retried one.
    EXPECT_EQ(server.Hits(), 3);
}

TEST_F(DownloadCacheTest, UnsafeNamesSendNothingAndDroppedOrLateAnswersCacheNothing) {
    server.Put("/v/x.mp4", Bytes(std::string(4000, 'x')));
    // Each of these names contains a separator or points to the parent folder, so it could place
    // the file outside the folder it belongs to.
    for (const std::string name : {"../x", "a/b", "/x", "a\\b", ".."}) {
        FileAnswer answer;
        TutorialLoader()->Load(server.Url("/v/x.mp4"), name, "Tutorials", Record(answer), 0, 10);
        EXPECT_EQ(answer.calls, 1) << name; // at once, inside the call
        EXPECT_FALSE(answer.bytes.has_value()) << name;
        int imageCalls = 0;
        ImageLoader::Create(10, FilePathName::AppPath::PersistentDataPath, "")
            ->Load(3, server.Url("/v/x.mp4"), name, "ShopImages", ImageLoader::CacheMode::Replace,
                   [&](std::shared_ptr<Texture> t, std::uint32_t index) {
                       ++imageCalls;
                       EXPECT_FALSE(t);
                       // The index given to Load comes back even when the load is refused, so a
                       // caller can tell which picture failed.
                       EXPECT_EQ(index, 3u);
                   },
                   0, 10);
        EXPECT_EQ(imageCalls, 1) << name;
    }
    Engine::StepFrames(3);
    EXPECT_EQ(server.Hits(), 0);
    // "../x" below Tutorials would have ended up here, and a name cut down to its last part would
    // have ended up in Tutorials itself.
    EXPECT_FALSE(fs::exists(dataDir / "x.mp4"));
    EXPECT_FALSE(fs::exists(dataDir / "Tutorials" / "x.mp4"));

    server.SetMode(LoopbackFileServer::Mode::Drop);
    FileAnswer dropped;
    TutorialLoader()->Load(server.Url("/v/x.mp4"), "x", "Tutorials", Record(dropped), 0, 10);
    ASSERT_TRUE(StepUntilAnswered([&] { return dropped.calls > 0; }));
    EXPECT_FALSE(dropped.bytes.has_value());
    EXPECT_TRUE(FilesIn(dataDir / "Tutorials").empty());

    // A server slower than the loader's time-out (whole seconds of 1.9 -> 1).
    server.SetMode(LoopbackFileServer::Mode::Late, 3);
    FileAnswer late;
    TutorialLoader()->Load(server.Url("/v/x.mp4"), "x", "Tutorials", Record(late), 0, 1.9f);
    // The 2.5 s limit lies above the one-second time-out but leaves no room for waiting until the
    // server's late answer arrives.
    ASSERT_TRUE(StepUntilAnswered([&] { return late.calls > 0; }, 2.5));
    EXPECT_FALSE(late.bytes.has_value());
    EXPECT_TRUE(FilesIn(dataDir / "Tutorials").empty());
}

TEST_F(DownloadCacheTest, LocalFilesAndHashedNamesNeverReachTheServer) {
    const fs::path local = dataDir / "shipped" / "intro.mp4";
    File::WriteAtomic(local, "local-movie");
    FileAnswer fromDisk;
    TutorialLoader()->Load(local.string(), "intro", "Tutorials", Record(fromDisk), 0, 10);
    ASSERT_TRUE(StepUntilAnswered([&] { return fromDisk.calls > 0; }));
    EXPECT_EQ(*fromDisk.bytes, Bytes("local-movie"));
    EXPECT_EQ(server.Hits(), 0);
    EXPECT_FALSE(fs::exists(dataDir / "Tutorials" / "intro.mp4")); // local sources are not copied

    // Named after the URL's MD5: the file loader's "http" test ignores case.
    const std::string url = server.Url("/v/clip.mp4");
    std::string upper = url;
    upper.replace(0, 4, "HTTP");
    // The file is named after the hash of the changed text, so finding it shows that the URL is
    // hashed exactly as given, capitals included. The name passed to Load plays no part.
    File::WriteAtomic(dataDir / "Tutorials" / (IMQV::MD5Util::ToMD5Hash(upper) + ".mp4"), "cached-clip");
    FileLoader* loader = TutorialLoader();
    loader->LMGT.CacheAsPerUrl = true;
    FileAnswer hashed;
    loader->Load(upper, "ignored", "Tutorials", Record(hashed), 0, 10);
    EXPECT_EQ(hashed.calls, 1);
    EXPECT_EQ(*hashed.bytes, Bytes("cached-clip"));
    EXPECT_EQ(server.Hits(), 0);
}

TEST(DownloadCacheRules, PathsNamesDigestsSignaturesAndFits) {
    const FilePathName& paths = FilePathName::Instance();
    // Text that already has a scheme, or begins with /IDBFS, comes back unchanged. Anything else
    // becomes a file URL with exactly three slashes, whether it began with none, one or three.
    const std::pair<std::string, std::string> validPaths[] = {
        {"/data/x.mp4", "file:///data/x.mp4"},   {"HTTP://h/x", "HTTP://h/x"},
        {"https://h/x", "https://h/x"},          {"///data/x", "file:///data/x"},
        {"file:///data/x", "file:///data/x"},    {"jar:file:///a!/b", "jar:file:///a!/b"},
        {"/IDBFS/x", "/IDBFS/x"},                {"rel/x.jpg", "file:///rel/x.jpg"},
    };
    for (const auto& [in, out] : validPaths) EXPECT_EQ(paths.EnsureValidPath(in), out) << in;

    EXPECT_EQ(IMQV::MD5Util::ToMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Digests are produced in capitals, but the check also accepts small letters.
    EXPECT_TRUE(IMQV::MD5Util::VerifyMD5("abc", "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(IMQV::MD5Util::VerifyMD5("abd", "900150983cd24fb0d6963f7d28e17f72"));

    IMQV::LoaderManagement lmgt;
    EXPECT_EQ(lmgt.GenerateFileName(1), "Pic_0001");
    // The start index is added to the number passed in: 10 + 2 gives 12, padded with zeros to 18
    // digits. With the defaults above, 1 is padded to four digits.
    lmgt.FileNameStartingIndex = 10;
    lmgt.FileIndexFormatDigitsCount = 40; // clamped to 18
    EXPECT_EQ(lmgt.GenerateFileName(2), "Pic_000000000000000012");
    IMQV::LoaderManagement copy(lmgt);
    EXPECT_EQ(copy.FileNameStartingIndex, 10u);

    struct Sniff {
        std::vector<std::uint8_t> bytes;
        std::string fileName, extension, mime;
    };
    // WAV and AVI files share the RIFF mark, so the file name decides between them and WAV is the
    // answer without one. The fallback extension carries a dot, unlike the others.
    const Sniff sniffs[] = {
        {EncodePicture(2, 2, false), "", "png", "image/png"},
        {EncodePicture(2, 2, true), "", "jpg", "image/jpeg"},
        {Bytes("ID3\x04"), "", "mpg", "audio/mpeg"},
        {Bytes("RIFF1234"), "", "wav", "audio/x-wav"},
        {Bytes("RIFF1234"), "a.avi", "avi", "video/x-msvideo"},
        {Bytes("PK\x03\x04"), "", "zip", "application/x-zip-compressed"},
        {Bytes("hello"), "", ".unknown", "application/octet-stream"},
        {{}, "", ".unknown", "application/octet-stream"},
    };
    for (const auto& s : sniffs) {
        std::string mime, ext;
        FileMimeAndExtension::GetFileMimeAndExtension(s.bytes, mime, ext, s.fileName);
        EXPECT_EQ(ext, s.extension);
        EXPECT_EQ(mime, s.mime);
    }

    using BT = DImageDisplayHandler::BoundingType;
    struct Fit {
        BT type;
        bool rotated;
        Vector2 expected;
    };
    // A 200 by 100 picture in a 512 by 512 box can grow 2.56 times until its width fits, or 5.12
    // times until its height does. The smaller factor gives 512 by 256, the larger 1024 by 512. As
    // the box is square, turning the picture changes neither result.
    const Fit fits[] = {
        {BT::WidthAndHeight, false, {512, 256}}, {BT::FillAll, false, {1024, 512}}, {BT::Width, false, {512, 256}},
        {BT::Height, false, {1024, 512}},        {BT::WidthAndHeight, true, {512, 256}},
        {BT::FillAll, true, {1024, 512}},        {BT::SetNativeSize, false, {200, 100}},
    };
    for (const auto& f : fits) {
        const Vector2 got = DImageDisplayHandler::FitSize({200, 100}, {512, 512}, f.type, f.rotated);
        EXPECT_FLOAT_EQ(got.x, f.expected.x) << static_cast<int>(f.type) << f.rotated;
        EXPECT_FLOAT_EQ(got.y, f.expected.y) << static_cast<int>(f.type) << f.rotated;
    }
}

TEST_F(DownloadCacheTest, DisplayHandlerSizesTheRawImageAndScalesItsObject) {
    GameObject* go = GameObject::CreateUI("Banner", nullptr);
    auto* raw = go->AddComponent<RawImage>();
    auto* handler = go->AddComponent<DImageDisplayHandler>();
    handler->m_BoundingType = DImageDisplayHandler::BoundingType::WidthAndHeight;
    handler->m_ScaleFactor = 2;
    // The type and factor are set first because this call applies them. The factor goes to the
    // object's scale and not into the size, so the width stays 512 and does not become 1024.
    handler->SetRawImage(raw, std::make_shared<Texture>(200, 100));
    EXPECT_FLOAT_EQ(go->rectTransform()->sizeDelta.x, 512);
    EXPECT_FLOAT_EQ(go->rectTransform()->sizeDelta.y, 256);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
    EXPECT_EQ(raw->texture->width(), 200);
}
