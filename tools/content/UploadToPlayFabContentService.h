#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "tools/content/AssetBundleHelperObject.h"

namespace drift {

// The content tool: a scene component over a list of content bundles kept in the backend's
// content service. Its working side fetches a download address for every bundle, downloads each
// through the engine's bundle cache and unpacks its banner and splash pictures into a map by the
// bundle's file name; its upload side only resolves the local source path of the bundles flagged
// for upload (there is no upload address to be had, and nothing sends PutFile).
class UploadToPlayFabContentService : public Component {
public:
    using Asset = std::shared_ptr<AssetBundleHelperObject>;
    using AssetList = std::vector<Asset>;
    using Callback = std::function<void(bool)>;

    static constexpr double kTimeOutSeconds = 30; // scaled game time, for each stage

    bool cleanCacheOnStart = false;
    bool isInitalContentUnpacked = false; // read by nothing
    bool useCDN = true;                   // read by nothing
    std::shared_ptr<Texture> defaultBanner;
    std::shared_ptr<Texture> defaultSplash;
    AssetList assets;
    std::map<std::string, UB_UnpackedAssetBundle> unpackedAssets;

    // Clears the bundle cache when asked, then resolves the path of every flagged asset.
    void Start() override;

    // The streaming-assets path of the asset's file ("<streaming>/Android/<FileName>",
    // "/iOS/", "/" for StandAlone) into LocalPutPath; a packed path (with "://") is fetched first
    // and its text stored.
    Routine GetFilePath(Asset asset);
    void GetContentUploadURL(const Asset&) {}
    // HTTP PUT of the payload to PutUrl with MimeType; its status decides nothing. Nothing for no payload.
    Routine PutFile(Asset asset, std::shared_ptr<const std::string> payload);

    // Fetches every asset of the list: addresses, then downloads and unpacking. `callback(true)`
    // once all are unpacked (their pictures then in unpackedAssets, replacing earlier entries of the
    // same file names), false after a stage's time-out (the bridge's error event says which).
    void KickOffCDNGet(AssetList list, Callback callback);
    // Asks the content service for the asset's address ("Android/" or "iOS/" + ContentKey, or
    // ContentKey alone) and stores it in GetUrl; an error leaves it empty.
    void GetContentDownloadURL(const Asset& asset);
    static std::string ContentServiceKey(const AssetBundleHelperObject& asset);

    static bool DoAllAssetsHaveDownloadEndpoints(const AssetList& list);
    static bool AreAssetDownloadsAndUnpacksComplete(const AssetList& list);

    // The stored pictures of a bundle, missing ones replaced by the defaults (written back); for
    // an unknown id a record "Default" with the default pictures, not stored.
    UB_UnpackedAssetBundle GetAssetsByID(const std::string& id);

    // The stages (frame-stepped).
    Routine GetDownloadEndpoints(AssetList list, Callback callback);
    Routine GetAssetPackages(AssetList list, Callback callback);
    Routine DownloadAndUnpackAsset(Asset asset);

    static constexpr const char* kEndpointTimeOut = "CDN Timeout: Could not obtain endpoints";
    static constexpr const char* kPackageTimeOut = "CDN Timeout: Could not obtain AssetBundles";
};

} // namespace drift
