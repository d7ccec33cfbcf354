#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/Folders.h"
#include "platform/json/JsonRecord.h"

namespace drift {

// Plain text and JSON data files over a folder path (paths joined with "/"), and the table of
// data-file names. JSON is the platform's record codec; the empty text reads as no record.
class DataUtil {
public:
    static constexpr const char* FileBot = "BotTable";
    static constexpr const char* FileRoomData = "RoomData";
    static constexpr const char* FileData = "Data";
    static constexpr const char* ItemInfoTable = "ItemInfoTable";
    static constexpr const char* ItemAbilityDataTable = "ItemAbilityDataTable";
    static constexpr const char* FileUnitTable = "UnitTable";
    static constexpr const char* FileUnitLevelTable = "UnitLevelTable";

    // Creates `path` when missing and writes `contents` as the whole file (atomically).
    // False (and a warning) when the write fails; an old file is left whole.
    static bool Save(const std::string& path, const std::string& filename, const std::string& contents);
    // The file's text, or "" when it does not exist.
    static std::string Load(const std::string& path, const std::string& filename);
    // The read-only resource path/filename with ".json" and ".xml" removed from the name, or "".
    static std::string ResourceLoad(const std::string& path, const std::string& filename);
    // The local save folder (the persistent data folder).
    static std::string SavePath() { return Folders::PersistentDataPath().string(); }

    template <class T> static bool Save(const T& tData, const std::string& fileName) {
        return Save(SavePath(), fileName, ToJsonText(tData));
    }
    template <class T> static bool Save(const T& tData, const std::string& savePath, const std::string& fileName) {
        return Save(savePath, fileName, ToJsonText(tData));
    }
    template <class T> static std::optional<T> Load(const std::string& fileName) { return LoadJson<T>(SavePath(), fileName); }
    template <class T> static std::optional<T> Load(const std::string& path, const std::string& fileName) {
        return LoadJson<T>(path, fileName);
    }
    template <class T> static std::optional<T> LoadJson(const std::string& path, const std::string& fileName) {
        return Parse<T>(Load(path, fileName));
    }
    template <class T> static std::optional<std::vector<T>> LoadList(const std::string& path, const std::string& fileName) {
        return Parse<std::vector<T>>(Load(path, fileName));
    }
    template <class T> static std::optional<T> ResourceLoadJson(const std::string& path, const std::string& fileName) {
        return Parse<T>(ResourceLoad(path, fileName));
    }

private:
    template <class T> static std::optional<T> Parse(const std::string& text) {
        if (text.empty()) return std::nullopt;
        JsonResult<T> value = FromJsonText<T>(text);
        if (!value) {
            Warn("a data file does not read: " + value.Error().Text());
            return std::nullopt;
        }
        return value.Value();
    }
    static void Warn(const std::string& text);
};

// Driving constants with built-in defaults.
struct CarSpecData {
    float gripTurn = 0.8f;
    float nitroCharge = 1.1f;
    float topSpeed = 60;
    float acceleration = 20;
    float boostSpeed = 50;
    float boostTime = 2;
    float rotationSpeedDrift = 5;
    float rotationSpeedSpin = 5;
    float spinRecoverPower = 15;
    float lapCount = 2;

    static CarSpecData ResetData() { return {}; }
    // Reads "CarSpecData" of the developer save folder and, as the tool always did, returns the
    // defaults whatever the file holds.
    static CarSpecData LoadData();
};
DRIFT_RECORD(CarSpecData, gripTurn, nitroCharge, topSpeed, acceleration, boostSpeed, boostTime, rotationSpeedDrift,
             rotationSpeedSpin, spinRecoverPower, lapCount)

} // namespace drift
