#pragma once
#include <memory>
#include <string>

#include "platform/bundle/BundleCache.h"
#include "platform/scene3d/Texture.h"

namespace drift {

// The two pictures of a content bundle (a banner and a splash) with the ids they go by.
struct UB_UnpackedAssetBundle {
    std::string PromoId;
    std::string ContentKey;
    std::shared_ptr<Texture> Banner;
    std::shared_ptr<Texture> Splash;
};

// One content bundle of the content tool's list.
struct AssetBundleHelperObject {
    enum class BundleTypes : int { StandAlone = 0, iOS = 1, Android = 2 };

    std::string FileName;     // the bundle's file name; its key in the unpacked map, its pictures' promo id
    std::string ContentKey;   // its key in the content service, without the platform folder
    int Version = 0;          // the bundle cache's version: a new one forces a new download
    std::string MimeType;     // content type of an upload
    BundleTypes BundlePlatform = BundleTypes::StandAlone;
    std::string LocalPutPath; // local source of an upload
    std::string PutUrl;       // upload address
    std::string GetUrl;       // download address; empty until the content service answered
    std::string Error;        // the last download's error; unpacking messages are appended
    float progress = 0;       // download progress, 0 to 1
    std::shared_ptr<AssetBundle> Bundle; // held only while unpacking
    bool IsUnpacked = false;
    bool IsFlagedForUpload = false;
    UB_UnpackedAssetBundle Unpacked;
};

} // namespace drift
