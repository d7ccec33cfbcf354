#pragma once
#include <string>

#include "platform/core/Core.h"

// Guest mode, on the application object: a player without an account (a new player's whole
// story tutorial, or a device that is offline) plays on what the device holds: the tutorial
// position from the preferences, a starter garage or the garage saved on the device, the guest
// profile and the configuration records of the read-only "ES/Title.bytes". Then the main lobby.
class OfflineController : public drift::Component {
public:
    enum class OfflineKey : int { TutorialMain = 0, TutorialSub = 1 };
    static std::string ToString(OfflineKey key);

    static constexpr const char* GARAGE_FILE = "Garage.bytes";
    static constexpr const char* TITLE_FILE = "ES/Title.bytes";

    // The preference named after the key; 1 when absent.
    int GetPrefs(OfflineKey key) const;
    // Writes the preference (the store writes through).
    void UpdatetPrefs(OfflineKey key, int value);
    void SetTutorialMain(int tutorial) { UpdatetPrefs(OfflineKey::TutorialMain, tutorial); }

    // The progress record's tutorial step and sub-step from the preferences.
    void StartTutorialMode();
    // A returning offline player: the tutorial finished, the garage saved on the device.
    void StartOfflineMode();
    // The guest loading routine: two frames later the guest flag, id and car; four frames later
    // the starter cars, the guest profile and the local configuration; six frames later the
    // change to "ScMainLobby".
    void DoOfflineMode();
    // The loot-box lesson's car: "car_033" with 40 parts, unless the garage holds it already.
    void UpdateLootboxResult();

    // The garage saved on the device (its key "Garage"); none or an empty one changes nothing.
    void LoadGarageData();
    // "GameContents", "CarStats" and "CarSpec" of the read-only title file; an empty text
    // leaves its record alone, one that does not read is reported and left alone too.
    void LoadTitleData();

private:
    drift::Routine IEOfflineMode();
};
