/*
 * Holds the player's settings in memory and mirrors them in Preferences under fixed keys. Load
 * fills the members and passes language and volumes on to their owners; most setters change one
 * member and then call Save, which writes the whole set. Load therefore has to run before such a
 * setter, or Save would replace stored choices with the members' initial values. Review state,
 * terms, the do-not-show stamps and the SaveTime and SaveData entries bypass Save and are written
 * directly.
 */
#include "app/settings/SystemOption.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/audio/AudioManager.h"
#include "app/shop/ShopItemController.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/device/Device.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/EventSystem.h"

using namespace drift;

namespace {

// The names the localisation package takes, by language value (None and MAX have none).
const char* LanguageName(int language) {
    // Indexed by the enum's integer value, so 2 gives "Korean". The range check uses MAX, not the
    // array's length: a new language needs its name at the matching place here.
    static const char* names[] = {nullptr,  "English", "Korean",     "Japanese", "Simplified", "Traditional",
                                  "Russian", "French",  "Spanish", "Portuguese", "German"};
    if (language <= 0 || language >= static_cast<int>(SystemOption::LanguageType::MAX)) return nullptr;
    return names[language];
}

std::optional<std::int64_t> ParseTicks(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "123x", an empty text or a value too large for 64 bits
    // gives no result instead of a partial one.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A date and time without a kind packs to its ticks.
std::string Packed(std::int64_t ticks) { return std::to_string(ticks); }

void StoreFlag(const char* key, bool value) { Preferences::SetInt(key, value ? 1 : 0); }

// Prefix of the per-id keys; the id is appended without a separator.
const std::string kDoNotShowAgain = "DoNotShowAgain";

bool WithinDays(const std::string& stored, int dayCount) {
    auto ticks = ParseTicks(stored);
    if (!ticks) return false;
    // Counts fractional days, not calendar days. With dayCount 1 a stamp 18 hours old gives 0.75
    // and passes, one exactly 24 hours old gives 1.0 and does not; a stamp in the future is
    // negative and passes.
    double days = static_cast<double>(Clock::UtcNowTicks() - *ticks) / static_cast<double>(TicksPerDay);
    return days < dayCount;
}

} // namespace

void SystemOption::SetHideDriftGauge(bool value) { _hideShortBoostGauge = value; Save(); }
void SystemOption::SetHideGarageGuide(bool value) { _hideGarageGuide = value; Save(); }
void SystemOption::SetHideGhostCar(bool value) { _hideGhostCar = value; Save(); }
void SystemOption::SetExpertMode(bool value) { _expertMode = value; Save(); }
void SystemOption::SetLoginType(int value) { _loginType = value; Save(); }
void SystemOption::SetLoginArg(const std::string& value) { _loginArg = value; Save(); }

void SystemOption::SetCreateAccountTime(std::int64_t ticks) {
    // The first stored time wins: once the key exists, neither the member nor the preference
    // changes here.
    if (Preferences::HasKey("CreateAccountTime")) return;
    createAccountTime = ticks;
    Save();
}

void SystemOption::SetGraphicQuality(int value) {
    _qualityType = static_cast<QualityType>(value);
    SetupResolution();
    Save();
}

void SystemOption::SetcontrollType(int value) { _controllType = static_cast<ControllType>(value); Save(); }

void SystemOption::Save() {
    Preferences::SetInt("Quality", static_cast<int>(_qualityType));
    Preferences::SetInt("Controll", static_cast<int>(_controllType));
    // The volumes have no member of their own; AudioManager holds the current values, so it must
    // be available whenever Save runs.
    Preferences::SetFloat("Music", GetMusicVolue());
    Preferences::SetFloat("Sound", GetSoundVolue());
    // Written just while the key is missing, so the first Save fixes the value and later ones
    // leave it.
    if (!Preferences::HasKey("CreateAccountTime")) Preferences::SetString("CreateAccountTime", Packed(createAccountTime));
    Preferences::SetInt("Language", static_cast<int>(_selectedLanguage));
    StoreFlag("HideShortBoostGauge", _hideShortBoostGauge);
    StoreFlag("HideGarageGuide", _hideGarageGuide);
    StoreFlag("HideGhostCar", _hideGhostCar);
    StoreFlag("ExpertMode", _expertMode);
    Preferences::SetInt("LoginType", _loginType);
    // An empty argument is skipped, which leaves an earlier stored one in place rather than
    // erasing it.
    if (!_loginArg.empty()) Preferences::SetString("LoginArg", _loginArg);
}

void SystemOption::Load() {
    _qualityType = static_cast<QualityType>(Preferences::GetInt("Quality", 0));
    _controllType = static_cast<ControllType>(Preferences::GetInt("Controll", 0));
    if (Preferences::HasKey("CreateAccountTime")) {
        // A stored text that does not parse leaves the member as it was.
        if (auto ticks = ParseTicks(Preferences::GetString("CreateAccountTime"))) createAccountTime = *ticks;
    }
    // Passing false applies the volume without writing it back, so a default is not stored merely
    // by loading.
    SetMusicVolume(Preferences::HasKey("Music") ? Preferences::GetFloat("Music") : DEFAULT_VOLUME_MUSIC, false);
    SetSoundVolume(Preferences::HasKey("Sound") ? Preferences::GetFloat("Sound") : DEFAULT_VOLUME_SOUND, false);
    if (Preferences::HasKey("Language")) {
        // "None" or a value we do not know leaves the current language as it is.
        int stored = Preferences::GetInt("Language");
        if (const char* name = LanguageName(stored)) {
            _selectedLanguage = static_cast<LanguageType>(stored);
            Localization::SetCurrentLanguage(name);
        } else if (stored != 0) {
            Trace::Warning("settings: stored language " + std::to_string(stored) + " is not a language");
        }
    }
    // These three keep the member's value when their key is missing, while expert mode below falls
    // back to off. A stored value other than 1 reads as false.
    if (Preferences::HasKey("HideShortBoostGauge")) _hideShortBoostGauge = Preferences::GetInt("HideShortBoostGauge") == 1;
    if (Preferences::HasKey("HideGarageGuide")) _hideGarageGuide = Preferences::GetInt("HideGarageGuide") == 1;
    if (Preferences::HasKey("HideGhostCar")) _hideGhostCar = Preferences::GetInt("HideGhostCar") == 1;
    _expertMode = Preferences::GetInt("ExpertMode", 0) == 1;
    _reviewState = Preferences::GetInt("ReviewState", 0);
    // With no language chosen yet, the localisation package's current one is adopted if it is
    // English or Korean. Others stay None, and since None is what gets stored, the next Load asks
    // again.
    if (_selectedLanguage == LanguageType::None) {
        const std::string& current = Localization::CurrentLanguage();
        if (current == "English") _selectedLanguage = LanguageType::English;
        else if (current == "Korean") _selectedLanguage = LanguageType::Korean;
        Preferences::SetInt("Language", static_cast<int>(_selectedLanguage));
    }
    _loginType = Preferences::GetInt("LoginType", 0);
    // The custom id comes back for a custom sign-in and for its reload form (Custom 1, ReloadCustom 4).
    if ((_loginType == 1 || _loginType == 4) && Preferences::HasKey("LoginArg"))
        _loginArg = Preferences::GetString("LoginArg");
}

float SystemOption::GetMusicVolue() const { return AudioManager::Instance()->MusicVolume(); }
float SystemOption::GetSoundVolue() const { return AudioManager::Instance()->SoundVolume(); }

// With needUpdate false the change is heard but not stored by this call; a later Save still picks
// it up from AudioManager.
void SystemOption::SetMusicVolume(float volume, bool needUpdate) {
    AudioManager::Instance()->SetMusicVolume(volume);
    if (needUpdate) Preferences::SetFloat("Music", volume);
}

void SystemOption::SetSoundVolume(float volume, bool needUpdate) {
    AudioManager::Instance()->SetSoundVolume(volume);
    if (needUpdate) Preferences::SetFloat("Sound", volume);
}

// The key's presence is the answer; the stored text is not looked at.
bool SystemOption::GetTermOfUse() const { return Preferences::HasKey("TermOfUse"); }
void SystemOption::SetTermOfUse() { Preferences::SetString("TermOfUse", "OK"); }

void SystemOption::SetReviewState(int state) {
    _reviewState = state;
    Preferences::SetInt("ReviewState", state);
}

void SystemOption::SetDoNowShowAgain(const std::string& id) {
    // Stamps the day's ticks rather than the current moment, so the age is measured from that day
    // value and not from the time of the call.
    Preferences::SetString(kDoNotShowAgain + id, Packed(Clock::UtcTodayTicks()));
}

bool SystemOption::GetDoNowShowAgain(const std::string& id, int dayCount) {
    // Asking also writes: an id without a stamp gets today's first and is then measured against
    // it. A caller that must not start the period uses PeekDoNowShowAgain.
    if (!Preferences::HasKey(kDoNotShowAgain + id)) SetDoNowShowAgain(id);
    if (!Preferences::HasKey(kDoNotShowAgain + id)) return false;
    return WithinDays(Preferences::GetString(kDoNotShowAgain + id), dayCount);
}

bool SystemOption::PeekDoNowShowAgain(const std::string& id, int dayCount) const {
    // A missing stamp answers false and stays missing.
    if (!Preferences::HasKey(kDoNotShowAgain + id)) return false;
    return WithinDays(Preferences::GetString(kDoNotShowAgain + id), dayCount);
}

bool SystemOption::GetDoNowShowAgainForLimitedDeal(const std::string& id, int dayCount) {
    const std::string entry = id + ShopItemController::NOTIFY_KEY;
    const auto& stored = PF_PlayerData::PlayerData.storedData;
    const bool found = std::any_of(stored.begin(), stored.end(), [&](const QV_StoredDataInfo& e) { return e.Id == entry; });
    // The order matters: without the deal's notify entry in the player's stored data,
    // GetDoNowShowAgain is not reached and no stamp is written.
    return found && GetDoNowShowAgain(id, dayCount);
}

void SystemOption::SaveTime(const std::string& id, std::int64_t ticks) { Preferences::SetString("SaveTime" + id, Packed(ticks)); }

std::int64_t SystemOption::GetSaveTime(const std::string& id) const {
    if (!Preferences::HasKey("SaveTime" + id)) return 0;
    // Zero stands for both a missing and an unreadable time, so callers cannot tell them apart
    // from a stored 0.
    return ParseTicks(Preferences::GetString("SaveTime" + id)).value_or(0);
}

void SystemOption::SaveData(const std::string& id, int data) { Preferences::SetInt("SaveData_" + id, data); }
int SystemOption::GetSaveData(const std::string& id) const { return Preferences::GetInt("SaveData_" + id, 0); }

void SystemOption::SetupResolution() {
    Device::SetSleepTimeout(180);
    int width = Device::ScreenWidth();
    int height = Device::ScreenHeight();
    // The cast keeps the fraction: 1600 by 720 gives 2.22, where integer division would give 2. A
    // height of 0 falls back to 16:9.
    double ratio = height > 0 ? static_cast<double>(width) / height : 16.0 / 9.0;
    // The height is fixed at 1080 and the width follows the screen's shape: 1600 by 720 becomes
    // 2400 by 1080, and the fallback gives 1920.
    Device::SetResolution(static_cast<int>(std::lround(1080.0 * ratio)), 1080, true);
}

void SystemOption::SetupFullFPS() { FrameRateSettings::SetupFullFPS(); }
void SystemOption::SetupHalfFPS() { FrameRateSettings::SetupHalfFPS(); }

void SystemOption::SetDragThreshold() {
    // Turns a physical distance into pixels, so a drag needs the same finger travel on dense and
    // coarse screens. With 2.54 cm to the inch, 0.5 cm at 254 dpi would be 50 pixels; the cast
    // drops a fraction.
    EventSystem::SetDragThreshold(static_cast<int>(dragThresholdCM * Device::Dpi() / inchToCm));
}
