/*
 * Decides whether this build is too old for the version named in the title data and, if so, can
 * tell the player and quit the application. NeedAppUpdate passes both versions to NeedsUpdate,
 * which compares the numbers that Number cuts out of them, so the title data has to be loaded
 * first.
 */
#include "app/signin/AuthController.h"

#include <charconv>
#include <vector>

#include "app/core/KelCoroutine.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/SystemToastPopup.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"

using namespace drift;

namespace {
// Part `index` of "a.b.c..."; 0 with fewer than three parts or a part that is no number.
int Number(const std::string& version, std::size_t index) {
    // Starts with one empty part, and each dot opens another: "1.6.0" gives "1", "6" and "0".
    std::vector<std::string> parts(1);
    for (char c : version) {
        if (c == '.') parts.emplace_back();
        else parts.back() += c;
    }
    if (version.empty() || parts.size() < 3) return 0;
    int value = 0;
    const std::string& part = parts[index];
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that is no digit, so without the end check "6b"
    // would pass as 6.
    if (ec != std::errc() || end != part.data() + part.size()) return 0;
    return value;
}
} // namespace

bool AuthController::NeedsUpdate(const std::string& appVersion, const std::string& requiredVersion) {
    const int mine = Number(appVersion, 1);
    const int required = Number(requiredVersion, 1);
    // A build of a later major version is never sent to the store for an older one.
    if (Number(appVersion, 0) > Number(requiredVersion, 0)) return false;
    return mine != 0 && required != 0 && mine < required;
}

bool AuthController::NeedAppUpdate(bool showInformUpdate, bool needKick) {
    if (!NeedsUpdate(ApplicationVersion, PF_GameData::GameContents.appVersion_android)) return false;
    if (showInformUpdate) InformUpdate();
    // The five seconds run from here, whether or not the player has answered the message.
    if (needKick) KelCoroutine::Instance()->WaitTime([] { Device::Quit(); }, 5.0f);
    return true;
}

void AuthController::InformUpdate() {
    SystemToastPopup::PopupData data(Localization::Translate("Notice/str_NeedUpdate"),
                                     Localization::Translate("str_Confirm"), "",
                                     [] { Device::OpenUrl(KelConstants::Market_URL); }, nullptr);
    KelDialogManager::Instance()->DoShow(SystemToastPopup::DialogName, data, true);
}
