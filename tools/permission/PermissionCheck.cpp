/*
 * Gates a caller on a platform permission, and relays rewarded-video results to one waiting
 * callback. A missing permission leads from the message box to a routine that asks the platform,
 * waits for the focus to return and then either continues the caller or opens the settings page.
 * The video wrapper keeps its callback until the result arrives and answers it once.
 */
#include "tools/permission/PermissionCheck.h"

#include "app/dialog/KelDialogManager.h"
#include "app/popup/SystemToastPopup.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"
#include "platform/l10n/Localization.h"
#include "platform/reset/ProcessReset.h"
#include "platform/standins/RewardedAdsStandIn.h"

using namespace drift;

void PermissionCheck::DoCheckPermition(std::function<void()> permitionCheckDone) {
    _onPermitionCheckDone = std::move(permitionCheckDone);
    // When already granted, the callback runs before this call returns.
    if (Permissions::HasPermission(kPermission)) {
        if (_onPermitionCheckDone) _onPermitionCheckDone();
        return;
    }
    // The box stays open after this call returns, so its buttons hold a Ref and test it before
    // use.
    Ref<PermissionCheck> self(this);
    SystemToastPopup::PopupData data(
        Localization::Format(Localization::Translate("Popup/str_PermissionMessage"), Localization::Translate("App_Name")),
        Localization::Translate("Popup/str_Allow"), Localization::Translate("Popup/str_Exit"),
        [self] {
            if (self) self->OnClickAccept();
        },
        [self] {
            if (self) self->OnClickDeny();
        });
    KelDialogManager::Instance()->DoShow(SystemToastPopup::DialogName, data, true);
}

void PermissionCheck::OnClickDeny() { Device::Quit(); }

void PermissionCheck::OnClickAccept() { StartRoutine(Request()); }

Routine PermissionCheck::Request() {
    co_await EndOfFrame();
    // The permission is tested again because it may have been granted while the box was open.
    if (Permissions::HasPermission(kPermission)) {
        if (_onPermitionCheckDone) _onPermitionCheckDone();
        co_return;
    }
    Permissions::RequestPermission(kPermission);
    // Gives the platform dialog time to take the focus. Without it the focus test below could pass
    // before the dialog appears and read the old permission state.
    co_await Seconds(1.5);
    auto focused = [] { return Permissions::HasFocus(); };
    co_await Until(focused);
    if (Permissions::HasPermission(kPermission)) {
        if (_onPermitionCheckDone) _onPermitionCheckDone();
    } else {
        // The callback isn't run on this path.
        OpenAppSetting();
    }
}

void PermissionCheck::OpenAppSetting() {
    Permissions::Intent intent;
    intent.action = "android.settings.APPLICATION_DETAILS_SETTINGS";
    intent.data = "package:" + Permissions::PackageName();
    intent.categories = {"android.intent.category.DEFAULT"};
    intent.flags = Permissions::kFlagActivityNewTask;
    Permissions::StartActivity(intent);
}

namespace {
// The comma expression registers the reset during static initialisation and yields true.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, [] { PF_Advertising::Instance().Reset(); }), true);
}

PF_Advertising& PF_Advertising::Instance() {
    (void)kResetAdded;
    static PF_Advertising ads;
    return ads;
}

void PF_Advertising::Init() { RewardedAdsStandIn::Shared().Initialize(); }

bool PF_Advertising::IsRewardVideoAvailable() const { return RewardedAdsStandIn::Shared().IsRewardVideoAvailable(); }

bool PF_Advertising::DoShowAd(std::function<void(bool)> callback) {
    if (!IsRewardVideoAvailable()) {
        if (callback) callback(false);
        return false;
    }
    // Stored before Show, so a result reported from within that call would find it.
    _rewardedAdCallback = std::move(callback);
    RewardedAdsStandIn::Shared().Show([this](bool completed) { OnRewardedAdCompleted(completed); });
    return true;
}

void PF_Advertising::OnRewardedAdCompleted(bool completed) {
    if (!_rewardedAdCallback) return;
    // Moved out and cleared before the call, so a callback that starts another video keeps its new
    // callback, and a repeated report finds nothing to answer.
    auto callback = std::move(_rewardedAdCallback);
    _rewardedAdCallback = nullptr;
    callback(completed);
}

void PF_Advertising::Reset() { _rewardedAdCallback = nullptr; }
