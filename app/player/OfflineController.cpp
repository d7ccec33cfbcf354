/*
 * Sets up guest play from data on the device. StartTutorialMode or StartOfflineMode puts the
 * tutorial step into the progress record, the second also loading the saved garage; the routine
 * behind DoOfflineMode then picks the starter cars by that step, so the step has to be in place
 * before it runs. The same routine fills the guest profile, loads the configuration records and
 * asks for the lobby. Records that do not read are traced and leave the current values standing.
 */
#include "app/player/OfflineController.h"

#include "app/scene/SceneController.h"
#include "app/signin/LoginController.h"
#include "app/store/PF_GameData.h"
#include "backend/data/QV_Garage.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/fs/Folders.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/prefs/Preferences.h"
#include "platform/trace/Trace.h"

#include <filesystem>

using namespace drift;

namespace {

// Appends a starter car unless the garage holds that car already (a returning guest's saved
// garage holds the starter cars of the earlier visit).
QV_O_CarItem* AddStarter(const QV_O_CarItem& car) {
    if (QV_O_CarItem* owned = PF_PlayerData::Garage.GetCar(car.carId)) return owned;
    PF_PlayerData::carList.push_back(car);
    return &PF_PlayerData::carList.back();
}

// A record stored as JSON text (or, as the garage writer keeps it, as the JSON value itself).
template <class T>
std::optional<T> ReadStored(const Json& stored, const std::string& what) {
    // Both storage forms end in the same record: the text "[1,2]" is parsed first, while the array
    // [1,2] is converted directly.
    JsonResult<T> read = stored.is_string() ? FromJsonText<T>(stored.get<std::string>()) : FromJson<T>(stored);
    if (!read) {
        Trace::Warning(what + " does not read: " + read.Error().Text());
        return std::nullopt;
    }
    return std::move(read).Value();
}

bool IsEmptyText(const Json& stored) {
    return stored.is_null() || (stored.is_string() && stored.get<std::string>().empty());
}

} // namespace

std::string OfflineController::ToString(OfflineKey key) {
    // The returned names are the preference keys themselves, so changing one would orphan the
    // positions already saved under it.
    return key == OfflineKey::TutorialMain ? "TutorialMain" : "TutorialSub";
}

int OfflineController::GetPrefs(OfflineKey key) const { return Preferences::GetInt(ToString(key), 1); }

void OfflineController::UpdatetPrefs(OfflineKey key, int value) { Preferences::SetInt(ToString(key), value); }

void OfflineController::StartTutorialMode() {
    PF_PlayerData::PlayerData.tutorial = GetPrefs(OfflineKey::TutorialMain);
    PF_PlayerData::PlayerData.tutorialSub(GetPrefs(OfflineKey::TutorialSub));
}

void OfflineController::StartOfflineMode() {
    // 1000 also satisfies the routine's test for step 7 and above, so a returning player gets the
    // second starter car selected.
    PF_PlayerData::PlayerData.tutorial = 1000;
    LoadGarageData();
}

void OfflineController::DoOfflineMode() { StartRoutine(IEOfflineMode()); }

Routine OfflineController::IEOfflineMode() {
    co_await Frames(2);
    PF_PlayerData::isOffLineMode = true;
    PF_PlayerData::offLineId = LoginController::Instance().GetDeviceId();
    PF_PlayerData::PlayerCarId = "car_001";
    co_await Frames(2);
    QV_O_CarItem first;
    first.carId = "car_001";
    first.star = 1;
    first.partsCount = 0;
    AddStarter(first);
    const int tutorial = PF_PlayerData::PlayerData.tutorial;
    // Step 3 gives only "car_001"; step 5 or 6 adds "car_033" as 40 parts with no star; step 7 or
    // later adds it with two stars and selects it. A "car_033" already in the garage keeps its own
    // values, because AddStarter returns the owned car untouched.
    if (tutorial >= 7) {
        QV_O_CarItem second;
        second.carId = "car_033";
        second.star = 2;
        second.lvSpeed = 1;
        second.partsCount = 0;
        AddStarter(second);
        PF_PlayerData::PlayerCarId = "car_033";
    } else if (tutorial == 5 || tutorial == 6) {
        UpdateLootboxResult();
    }
    PF_PlayerData::Nationflag = "DF";
    PF_PlayerData::DisplayName = Localization::Translate("Option/str_Guest");
    LoadTitleData();
    co_await Frames(2);
    // The scene change needs a SceneController on the same game object; without one the routine
    // ends with the guest data loaded and no change requested.
    if (auto* scenes = gameObject()->GetComponent<SceneController>()) scenes->RequestSceneChange("ScMainLobby", 0.1f);
}

void OfflineController::UpdateLootboxResult() {
    QV_O_CarItem car;
    car.carId = "car_033";
    car.star = 0;
    car.lvSpeed = 0;
    car.partsCount = 40;
    AddStarter(car);
}

void OfflineController::LoadGarageData() {
    std::error_code ec;
    // The error_code overload reports a failure through ec instead of throwing; the file check
    // below then decides whether there is anything to load.
    std::filesystem::create_directories(Folders::PersistentDataPath(), ec);
    if (!KeyedSaveFile::FileExists(GARAGE_FILE)) return;
    JsonResult<Json> stored = KeyedSaveFile::LoadJson("Garage", GARAGE_FILE);
    if (!stored || IsEmptyText(stored.Value())) return;
    if (auto garage = ReadStored<QV_Garage>(stored.Value(), "the local garage")) {
        PF_PlayerData::Garage.To_QV_O_Garage(*garage);
    }
}

void OfflineController::LoadTitleData() {
    // Gives no value both for a missing key, which is traced, and for an empty one, which is
    // skipped silently.
    auto text = [](const char* key) -> std::optional<Json> {
        JsonResult<Json> stored = KeyedSaveFile::LoadJson(key, TITLE_FILE, SaveLocation::Resources);
        if (!stored) {
            Trace::Warning(std::string("the guest configuration lacks ") + key + ": " + stored.Error().Text());
            return std::nullopt;
        }
        if (IsEmptyText(stored.Value())) return std::nullopt;
        return stored.Value();
    };
    if (auto stored = text("GameContents")) {
        if (auto record = ReadStored<QV_GameContents>(*stored, "GameContents")) PF_GameData::GameContents = *record;
    }
    if (auto stored = text("CarStats")) {
        if (auto record = ReadStored<std::vector<QV_CarStats>>(*stored, "CarStats")) PF_GameData::CarStatsList = *record;
    }
    if (auto stored = text("CarSpec")) {
        if (auto record = ReadStored<QV_CarSpecData>(*stored, "CarSpec")) PF_GameData::CarSpecs.To_QV_O_CarSpecData(*record);
    }
}
