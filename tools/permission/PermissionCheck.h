#pragma once
#include <functional>

#include "platform/core/Core.h"

// Makes sure the storage-write permission is granted before a caller goes on: explains the
// need in the system message box, asks the platform and, when the player still refuses,
// opens the app's settings page once. Declining quits the application.
class PermissionCheck : public drift::Component {
public:
    static constexpr const char* kPermission = "android.permission.WRITE_EXTERNAL_STORAGE";
    void DoCheckPermition(std::function<void()> permitionCheckDone);
    void OnClickAccept();
    void OnClickDeny();
    static void OpenAppSetting();

private:
    drift::Routine Request();
    std::function<void()> _onPermitionCheckDone;
};

// A thin wrapper over the rewarded-video package (the rewarded-ads stand-in).
class PF_Advertising {
public:
    static PF_Advertising& Instance();
    void Init();
    bool IsRewardVideoAvailable() const;
    // True when a video was started; false (and callback(false)) when none was ready.
    bool DoShowAd(std::function<void(bool)> callback);
    void OnRewardedAdCompleted(bool completed);
    void Reset();

private:
    std::function<void(bool)> _rewardedAdCallback;
};
