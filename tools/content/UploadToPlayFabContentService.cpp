/*
 * Finds the local upload source of flagged assets at start, sends uploads, and fetches bundles in
 * stages. A fetch begins at KickOffCDNGet: GetDownloadEndpoints asks for an address per asset,
 * then GetAssetPackages starts one download routine per asset and, once all are unpacked, files
 * the pictures in unpackedAssets, where GetAssetsByID finds them. The stages talk through the
 * asset objects themselves: callbacks and routines fill in GetUrl and IsUnpacked, and the waiting
 * routine checks them every frame until its deadline.
 */
#include "tools/content/UploadToPlayFabContentService.h"

#include <algorithm>
#include <cctype>

#include "app/bridge/PF_Bridge.h"
#include "backend/bridge/PF_Client.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"

namespace drift {

namespace {

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsPictureName(const std::string& lower) {
    auto endsWith = [&](std::string_view end) {
        // The length test comes first because the subtraction would wrap around for a name shorter
        // than the ending.
        return lower.size() >= end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith(".jpg") || endsWith(".png");
}

// A failed request leaves GetUrl as it was, so an asset still without an address keeps
// GetDownloadEndpoints waiting until its time runs out.
void OnPlayFabError(const BackendError&) {}

} // namespace

void UploadToPlayFabContentService::Start() {
    if (cleanCacheOnStart) BundleCache::ClearCache();
    for (const auto& asset : assets)
        if (asset && asset->IsFlagedForUpload) StartRoutine(GetFilePath(asset));
}

Routine UploadToPlayFabContentService::GetFilePath(Asset asset) {
    std::string path = Folders::StreamingAssetsPath().string();
    switch (asset->BundlePlatform) {
    case AssetBundleHelperObject::BundleTypes::Android: path += "/Android/"; break;
    case AssetBundleHelperObject::BundleTypes::iOS: path += "/iOS/"; break;
    default: path += "/"; break;
    }
    path += asset->FileName;
    // A path without a scheme is an ordinary file path, for example <streaming assets>/Android/hat
    // for FileName "hat"; it is stored at once and nothing is fetched.
    if (path.find("://") == std::string::npos) {
        asset->LocalPutPath = path;
        co_return;
    }
    auto fetched = std::make_shared<bool>(false);
    Http::Get(path, [asset, fetched](const HttpResponse& response) {
        asset->LocalPutPath = response.Text();
        *fetched = true;
    });
    std::function<bool()> arrived = [fetched] { return *fetched; };
    co_await Until(arrived);
}

Routine UploadToPlayFabContentService::PutFile(Asset asset, std::shared_ptr<const std::string> payload) {
    if (!payload) co_return;
    // -1 stands for no answer yet; any status from 0 up ends the wait. The value is shared with
    // the callback, so it stays valid even if this routine is gone when the answer arrives.
    auto status = std::make_shared<int>(-1);
    HttpRequest request;
    request.method = "PUT";
    request.url = asset->PutUrl;
    request.contentType = asset->MimeType;
    request.body = *payload;
    Http::Send(std::move(request), [status](const HttpResponse& response) { *status = response.status; });
    std::function<bool()> answered = [status] { return *status >= 0; };
    co_await Until(answered);
    // The status code is read and decides nothing.
}

void UploadToPlayFabContentService::KickOffCDNGet(AssetList list, Callback callback) {
    StartRoutine(GetDownloadEndpoints(std::move(list), std::move(callback)));
}

// The platform becomes a folder in front of the key: "hat" is "Android/hat" or "iOS/hat", and
// stays "hat" for StandAlone.
std::string UploadToPlayFabContentService::ContentServiceKey(const AssetBundleHelperObject& asset) {
    switch (asset.BundlePlatform) {
    case AssetBundleHelperObject::BundleTypes::Android: return "Android/" + asset.ContentKey;
    case AssetBundleHelperObject::BundleTypes::iOS: return "iOS/" + asset.ContentKey;
    default: return asset.ContentKey;
    }
}

void UploadToPlayFabContentService::GetContentDownloadURL(const Asset& asset) {
    GetContentDownloadUrlRequest request;
    request.Key = ContentServiceKey(*asset);
    PF_Client::Get().GetContentDownloadUrl(
        request, [asset](const GetContentDownloadUrlResult& result) { asset->GetUrl = result.URL; }, OnPlayFabError);
}

// True for an empty list, so such a fetch moves on at once. Entries are dereferenced unchecked
// here and in the next stage, so a list must not hold null assets.
bool UploadToPlayFabContentService::DoAllAssetsHaveDownloadEndpoints(const AssetList& list) {
    return std::none_of(list.begin(), list.end(), [](const Asset& a) { return a->GetUrl.empty(); });
}

bool UploadToPlayFabContentService::AreAssetDownloadsAndUnpacksComplete(const AssetList& list) {
    return std::all_of(list.begin(), list.end(), [](const Asset& a) { return a->IsUnpacked; });
}

// An unknown id gets a bundle of defaults that is not added to the map. For a known one, missing
// pictures are filled in within the stored entry itself, so it keeps those defaults even if the
// default pictures change later.
UB_UnpackedAssetBundle UploadToPlayFabContentService::GetAssetsByID(const std::string& id) {
    auto it = unpackedAssets.find(id);
    if (it == unpackedAssets.end())
        return UB_UnpackedAssetBundle{"Default", "Default", defaultBanner, defaultSplash};
    if (!it->second.Splash) it->second.Splash = defaultSplash;
    if (!it->second.Banner) it->second.Banner = defaultBanner;
    return it->second;
}

// The list and callback are taken by value because the routine outlives the call that started it.
// One deadline covers all the addresses.
Routine UploadToPlayFabContentService::GetDownloadEndpoints(AssetList list, Callback callback) {
    const double deadline = Time::timeAsDouble() + kTimeOutSeconds;
    for (const auto& asset : list) GetContentDownloadURL(asset);
    while (true) {
        // Success is tested before the deadline, so addresses that arrive in the last frame still
        // count. The callback then passes to the next stage, which reports the result.
        if (DoAllAssetsHaveDownloadEndpoints(list)) {
            StartRoutine(GetAssetPackages(list, callback));
            co_return;
        }
        if (Time::timeAsDouble() > deadline) {
            PF_Bridge::RaiseCallbackError(kEndpointTimeOut, PlayFabAPIMethods::GetCDNConent, MessageDisplayStyle::error);
            if (callback) callback(false);
            co_return;
        }
        co_await NextFrame();
    }
}

Routine UploadToPlayFabContentService::GetAssetPackages(AssetList list, Callback callback) {
    // The clock starts anew here, so a whole fetch can take about twice kTimeOutSeconds before it
    // gives up.
    const double start = Time::timeAsDouble();
    for (const auto& asset : list) StartRoutine(DownloadAndUnpackAsset(asset));
    while (true) {
        // The map changes only when the whole list is done; after a timeout none of this fetch's
        // pictures are stored.
        if (AreAssetDownloadsAndUnpacksComplete(list)) {
            // A later fetch of the same file names replaces the stored entries.
            for (const auto& asset : list) unpackedAssets[asset->FileName] = asset->Unpacked;
            if (callback) callback(true);
            co_return;
        }
        if (Time::timeAsDouble() > start + kTimeOutSeconds) {
            PF_Bridge::RaiseCallbackError(kPackageTimeOut, PlayFabAPIMethods::GetCDNConent, MessageDisplayStyle::error);
            if (callback) callback(false);
            co_return;
        }
        co_await NextFrame();
    }
}

Routine UploadToPlayFabContentService::DownloadAndUnpackAsset(Asset asset) {
    auto request = BundleCache::GetAssetBundle(asset->GetUrl, static_cast<uint32_t>(asset->Version));
    while (!request->isDone()) {
        asset->progress = request->progress();
        co_await Await(request);
    }
    // The loop stops as soon as the request is done, so the final progress is copied once more.
    asset->progress = request->progress();
    // IsUnpacked is not set on this path, so one failed download makes GetAssetPackages run into
    // its timeout.
    if (!request->error().empty()) {
        asset->Error = request->error();
        co_return;
    }
    // Clears the message of an earlier attempt, since the unpacking messages below are appended.
    asset->Error.clear();
    asset->Bundle = request->assetBundle();
    asset->Unpacked.ContentKey = asset->ContentKey;
    asset->Unpacked.PromoId = asset->FileName;
    for (const auto& name : asset->Bundle->GetAllAssetNames()) {
        // The lowered copy is for matching only; loading uses the name as the bundle spells it.
        // "Art/Hat_Banner.PNG" counts as a banner, while "banner_big.png" lacks "banner." and is
        // noted in Error without stopping the unpacking. If several names match, the last one
        // wins.
        const std::string lower = Lower(name);
        if (IsPictureName(lower) && lower.find("banner.") != std::string::npos) {
            asset->Unpacked.Banner = asset->Bundle->LoadTexture(name);
        } else if (IsPictureName(lower) && lower.find("splash.") != std::string::npos) {
            asset->Unpacked.Splash = asset->Bundle->LoadTexture(name);
        } else {
            asset->Error += "[Err: Unpacking: " + asset->FileName + " -- " + name + " ]";
        }
    }
    // The bundle goes; the pictures taken from it stay.
    asset->Bundle->Unload(false);
    asset->Bundle.reset();
    // Set last, because GetAssetPackages takes it as the sign that Unpacked is ready to copy.
    asset->IsUnpacked = true;
}

} // namespace drift
