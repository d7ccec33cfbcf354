// The content tool against the real service: addresses from GetContentDownloadUrl, bundles
// through the bundle cache, pictures unpacked into the map; both stages' time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/bridge/PF_Bridge.h"
#include "backend/bridge/PF_Client.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/bundle/BundleCache.h"
#include "platform/core/Core.h"
#include "platform/fs/File.h"
#include "platform/http/Http.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "platform/scene3d/ImageFile.h"
#include "tools/content/UploadToPlayFabContentService.h"

using namespace drift;

namespace {

using Tool = UploadToPlayFabContentService;
using Types = AssetBundleHelperObject::BundleTypes;

// PNG bytes of a w x 1 picture.
std::string Png(const std::filesystem::path& scratch, int w) {
    // The width in the file name keeps pictures of different widths apart. The width also
    // identifies a picture in the tests, because it is what they read back after unpacking. The
    // pixel buffer holds four bytes per pixel.
    const auto path = scratch / ("p" + std::to_string(w) + ".png");
    EXPECT_TRUE(ImageFile::WritePng(path.string(), w, 1, std::vector<uint8_t>(static_cast<size_t>(w) * 4, 200)));
    return File::ReadText(path).Value();
}

// Signs a player in against the local service, puts one tool into the scene and records every
// error the bridge raises. Bundles are written into the service's content folder, fetched through
// the tool and judged by asset fields, the tool's map and the recorded errors.
class ContentServiceToolTest : public BackendWorldTest {
protected:
    void Configure(server::LocalServiceOptions& options) override {
        std::filesystem::create_directories(dir / "cdn" / "Android");
        // A content key is a path below this folder: the key "promo" is the file cdn/promo, and an
        // Android asset with the key "x" is cdn/Android/x.
        options.contentFilesDir = (dir / "cdn").string();
    }
    void SetUp() override {
        BackendWorldTest::SetUp();
        data.emplace();
        bool signedIn = false;
        LoginWithCustomIDRequest login;
        login.CustomId = "content-developer";
        login.CreateAccount = true;
        PF_Client::Get().LoginWithCustomID(
            login, [&](const LoginResult&) { signedIn = true; },
            [&](const BackendError& e) { FAIL() << e.GenerateErrorReport(); });
        // The login answer arrives while frames are stepped, so SetUp waits for it here; the
        // tests' address requests then run with a signed-in player.
        ASSERT_TRUE(StepUntil([&] { return signedIn; }));
        auto* go = GameObject::Create("ContentTool");
        tool = go->AddComponent<Tool>();
        // The defaults are one pixel wide and every test picture is at least two, so a width check
        // cannot mistake one for the other.
        tool->defaultBanner = std::make_shared<Texture>(1, 1, "defaultBanner");
        tool->defaultSplash = std::make_shared<Texture>(1, 1, "defaultSplash");
        errors = PF_Bridge::OnPlayFabCallbackError.Subscribe(
            [this](const std::string& text, PlayFabAPIMethods method, MessageDisplayStyle style) {
                // One string per error, in the order text, method number, style number, lets a
                // test compare the whole list at once.
                raised.push_back(text + "|" + std::to_string(static_cast<int>(method)) + "|" +
                                 std::to_string(static_cast<int>(style)));
            });
        // This frame lets the tool start before a test uses it.
        Engine::StepFrame();
    }
    void TearDown() override {
        // The handler captures this fixture, so it is unsubscribed before anything else is taken
        // down.
        errors = {};
        data.reset();
        BackendWorldTest::TearDown();
    }
    void PutBundle(const std::string& key, const std::vector<BundleFile::Entry>& entries) {
        // Writing an existing key again replaces the served file, which the cache test uses to
        // change a bundle's content under the same address.
        ASSERT_TRUE(File::WriteAtomic(dir / "cdn" / key, *BundleFile::Write(entries)));
    }
    static Tool::Asset Asset(const std::string& file, const std::string& key, Types platform = Types::StandAlone,
                             int version = 1) {
        auto a = std::make_shared<AssetBundleHelperObject>();
        a->FileName = file;
        a->ContentKey = key;
        a->BundlePlatform = platform;
        a->Version = version;
        return a;
    }
    // Steps frames until `done`, each only once no HTTP exchange is under way, so the game's
    // clock never runs ahead of the service's answers (the time-outs count frames).
    static bool StepWithAnswers(const std::function<bool()>& done, int maxFrames = 3000) {
        // The limit of 20 real seconds covers the whole wait and backs up the frame limit, which
        // alone would not end a wait on an exchange that never finishes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frame = 0; !done(); ++frame) {
            while (Http::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (frame >= maxFrames || std::chrono::steady_clock::now() > deadline) return false;
            Engine::StepFrame();
        }
        return true;
    }
    // Runs a fetch to its callback; the answer, or none when it never came.
    std::optional<bool> Fetch(Tool::AssetList list, int maxFrames = 3000) {
        // The optional keeps three outcomes apart: true, false, and no answer within the limits.
        std::optional<bool> answer;
        tool->KickOffCDNGet(std::move(list), [&](bool ok) { answer = ok; });
        StepWithAnswers([&] { return answer.has_value(); }, maxFrames);
        return answer;
    }

    std::optional<ScopedDataFolder> data;
    Tool* tool = nullptr;
    Subscription errors;
    std::vector<std::string> raised;
};

TEST_F(ContentServiceToolTest, AnEmptyListIsDoneInTheSameFrame) {
    std::optional<bool> answer;
    tool->KickOffCDNGet({}, [&](bool ok) { answer = ok; });
    // No frame has been stepped since the call, so the callback must have run inside
    // KickOffCDNGet.
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(Tool::DoAllAssetsHaveDownloadEndpoints({}));
    EXPECT_TRUE(Tool::AreAssetDownloadsAndUnpacksComplete({}));
}

TEST_F(ContentServiceToolTest, BundlesAreFetchedAndTheirPicturesUnpacked) {
    // The names vary letter case and extension, and the second holds PNG bytes under a .jpg name;
    // both must still be recognised by their banner or splash mark. The text file fits neither
    // role.
    PutBundle("promo", {{"Promo_Banner.PNG", Png(dir, 2)}, {"promo_splash.jpg", Png(dir, 3)}, {"readme.txt", "hello"}});
    PutBundle("Android/x", {{"x_banner.splash.png", Png(dir, 4)}});
    auto promo = Asset("promo.bundle", "promo");
    auto x = Asset("x.bundle", "x", Types::Android);
    ASSERT_EQ(Fetch({promo, x}), true);

    EXPECT_EQ(promo->GetUrl, service.BaseAddress() + "/Content/promo");
    EXPECT_EQ(x->GetUrl, service.BaseAddress() + "/Content/Android/x");
    // The entry that is no picture leaves a note in Error, yet the bundle still counts as unpacked
    // and the fetch succeeds.
    EXPECT_EQ(promo->Error, "[Err: Unpacking: promo.bundle -- readme.txt ]");
    EXPECT_EQ(x->Error, "");
    for (const auto& a : {promo, x}) {
        EXPECT_TRUE(a->IsUnpacked);
        EXPECT_FLOAT_EQ(a->progress, 1.0f);
        EXPECT_EQ(a->Bundle, nullptr); // released, its pictures kept
        EXPECT_TRUE(BundleCache::IsVersionCached(a->GetUrl, 1));
    }
    // The map is keyed by FileName, not by ContentKey.
    ASSERT_EQ(tool->unpackedAssets.size(), 2u);
    const auto& p = tool->unpackedAssets.at("promo.bundle");
    EXPECT_EQ(p.PromoId, "promo.bundle");
    EXPECT_EQ(p.ContentKey, "promo");
    ASSERT_TRUE(p.Banner && p.Splash);
    EXPECT_EQ(p.Banner->width(), 2);
    EXPECT_EQ(p.Splash->width(), 3);
    // A name with both marks is the banner only.
    ASSERT_TRUE(tool->unpackedAssets.at("x.bundle").Banner);
    EXPECT_EQ(tool->unpackedAssets.at("x.bundle").Banner->width(), 4);
    EXPECT_EQ(tool->unpackedAssets.at("x.bundle").Splash, nullptr);

    // The missing splash becomes the default, stored; the banner stays. An unknown id: "Default".
    auto got = tool->GetAssetsByID("x.bundle");
    EXPECT_EQ(got.Splash, tool->defaultSplash);
    EXPECT_EQ(got.Banner->width(), 4);
    // The returned record is a copy, so the map is read again to show that the default was written
    // back.
    EXPECT_EQ(tool->unpackedAssets.at("x.bundle").Splash, tool->defaultSplash);
    auto unknown = tool->GetAssetsByID("nothing");
    EXPECT_EQ(unknown.PromoId, "Default");
    EXPECT_EQ(unknown.ContentKey, "Default");
    EXPECT_EQ(unknown.Banner, tool->defaultBanner);
    EXPECT_EQ(unknown.Splash, tool->defaultSplash);
    EXPECT_EQ(tool->unpackedAssets.count("nothing"), 0u);
    EXPECT_TRUE(raised.empty());
}

TEST_F(ContentServiceToolTest, AHeldVersionComesFromTheCacheAndANewOneReplacesTheStoredEntry) {
    PutBundle("promo", {{"a_banner.png", Png(dir, 2)}});
    auto first = Asset("promo.bundle", "promo", Types::StandAlone, 1);
    ASSERT_EQ(Fetch({first}), true) << first->GetUrl << " " << first->Error;
    // The served file is now 5 wide at the same address. A fetch that still asks for version 1
    // must give the old width of 2, and only version 2 brings the new picture.
    PutBundle("promo", {{"a_banner.png", Png(dir, 5)}});

    ASSERT_EQ(Fetch({Asset("promo.bundle", "promo", Types::StandAlone, 1)}), true);
    EXPECT_EQ(tool->unpackedAssets.at("promo.bundle").Banner->width(), 2); // the kept copy of version 1

    ASSERT_EQ(Fetch({Asset("promo.bundle", "promo", Types::StandAlone, 2)}), true);
    EXPECT_EQ(tool->unpackedAssets.at("promo.bundle").Banner->width(), 5);

    // Cleaning the cache on start forgets both versions.
    auto* go = GameObject::Create("CleaningTool");
    auto* cleaning = go->AddComponent<Tool>();
    // The flag has to be set before the next frame, because Start reads it once.
    cleaning->cleanCacheOnStart = true;
    Engine::StepFrame();
    EXPECT_FALSE(BundleCache::IsVersionCached(service.BaseAddress() + "/Content/promo", 1));
    EXPECT_FALSE(BundleCache::IsVersionCached(service.BaseAddress() + "/Content/promo", 2));
}

TEST_F(ContentServiceToolTest, AnUnknownKeyTimesOutAfterThirtyScaledSeconds) {
    auto missing = Asset("gone.bundle", "gone");
    std::optional<bool> answer;
    // At scale 2 the 30 seconds of game time pass in about 15 unscaled seconds, so a time-out
    // counted in unscaled time would leave the range checked below.
    Time::SetTimeScale(2);
    const double start = Time::timeAsDouble();
    tool->KickOffCDNGet({missing}, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(StepWithAnswers([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
    const double waited = Time::timeAsDouble() - start;
    // The wait ends on the first frame past the limit, so it overshoots 30 by less than a tenth of
    // a second.
    EXPECT_GT(waited, 30.0);
    EXPECT_LT(waited, 30.1);
    EXPECT_EQ(missing->GetUrl, "");
    EXPECT_EQ(raised, std::vector<std::string>{"CDN Timeout: Could not obtain endpoints|14|4"});
    // The time scale is shared by everything that runs on the game clock, so it goes back to 1.
    Time::SetTimeScale(1);
}

TEST_F(ContentServiceToolTest, AFailedDownloadTimesOutWithTheMapUnfilled) {
    ASSERT_TRUE(File::WriteAtomic(dir / "cdn" / "broken", "not a bundle at all"));
    PutBundle("fine", {{"f_banner.png", Png(dir, 2)}});
    auto broken = Asset("broken.bundle", "broken");
    auto fine = Asset("fine.bundle", "fine");
    // One good and one bad bundle: the good one finishes its own unpacking, but the list as a
    // whole never completes and the second stage times out.
    ASSERT_EQ(Fetch({fine, broken}), false);
    EXPECT_EQ(broken->Error, "not a content bundle");
    EXPECT_FALSE(broken->IsUnpacked);
    EXPECT_TRUE(fine->IsUnpacked);
    // The map is filled only once the whole list is complete, so even the good bundle's banner is
    // absent.
    EXPECT_TRUE(tool->unpackedAssets.empty());
    // Bytes that are no bundle must not be kept, or a later fetch of this version would find them
    // in the cache.
    EXPECT_FALSE(BundleCache::IsVersionCached(broken->GetUrl, 1));
    EXPECT_EQ(raised, std::vector<std::string>{"CDN Timeout: Could not obtain AssetBundles|14|4"});
}

TEST(ContentServiceKeyTest, ThePlatformFolderPrefixesTheKey) {
    // StandAlone has no folder, so its key stays as it is.
    for (auto [platform, key] : {std::pair{Types::Android, "Android/k"}, {Types::iOS, "iOS/k"}, {Types::StandAlone, "k"}}) {
        AssetBundleHelperObject a;
        a.ContentKey = "k";
        a.BundlePlatform = platform;
        EXPECT_EQ(Tool::ContentServiceKey(a), key);
    }
}

TEST_F(ContentServiceToolTest, FlaggedAssetsGetTheirLocalPathOnStart) {
    auto* go = GameObject::Create("UploadTool");
    // The object stays inactive while the list is set up, so that Start runs only after the assets
    // and their flags are in place.
    go->SetActive(false);
    auto* upload = go->AddComponent<Tool>();
    upload->assets = {Asset("a.bundle", "a", Types::Android), Asset("b.bundle", "b", Types::iOS),
                      Asset("c.bundle", "c"), Asset("d.bundle", "d")};
    // The fourth asset stays unflagged and must end with an empty path.
    for (int i = 0; i < 3; ++i) upload->assets[static_cast<size_t>(i)]->IsFlagedForUpload = true;
    go->SetActive(true);
    Engine::StepFrame();
    const std::string streaming = Folders::StreamingAssetsPath().string();
    EXPECT_EQ(upload->assets[0]->LocalPutPath, streaming + "/Android/a.bundle");
    EXPECT_EQ(upload->assets[1]->LocalPutPath, streaming + "/iOS/b.bundle");
    EXPECT_EQ(upload->assets[2]->LocalPutPath, streaming + "/c.bundle");
    EXPECT_EQ(upload->assets[3]->LocalPutPath, "");
}

TEST_F(ContentServiceToolTest, PutFileSendsThePayloadAndEndsOnAnyAnswer) {
    auto asset = Asset("a.bundle", "a");
    asset->PutUrl = service.BaseAddress() + "/Content/a"; // the service takes no uploads: 405
    asset->MimeType = "application/octet-stream";
    auto none = tool->StartRoutine(tool->PutFile(asset, nullptr));
    // Without a payload the routine ends inside StartRoutine, before a frame is stepped.
    EXPECT_FALSE(none.IsRunning());
    auto put = tool->StartRoutine(tool->PutFile(asset, std::make_shared<const std::string>("bytes")));
    // With a payload it stays running until the exchange is over. The refusal then ends it like a
    // success would, as the routine does not judge the status.
    EXPECT_TRUE(put.IsRunning());
    EXPECT_TRUE(StepWithAnswers([&] { return !put.IsRunning(); }, 600));
}

} // namespace
