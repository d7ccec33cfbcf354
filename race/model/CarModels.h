#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace drift {
class GameObject;
}

// A car model as data: content/race/cars/<name>.json. Proportions in units
// (length along the car, about 4.5 × 2), colours as [r, g, b], the model
// controller ("standard", "separated" with its extra-painted part, "tank"),
// the boost look (one of the eight exhaust variants, or "none" for the
// pool's "BoostEffectBossHq") and overrides of the engine-speed model.
struct CarDescription {
    std::string name;
    float length = 4.5f, width = 2.0f, height = 1.0f;
    float cabinLength = 2.2f, cabinHeight = 0.55f;
    float wheelRadius = 0.38f;
    std::vector<float> body{0.8f, 0.2f, 0.2f};
    std::vector<float> trim{0.15f, 0.15f, 0.17f};
    std::vector<float> extra{0.95f, 0.95f, 0.95f};
    std::string controller = "standard";
    std::string boost = "none";
    // GasPedalToRPM fields by name: idle, maxRPM, maxRPMForDrive, accelSensitivity, decelerationSpeed ...
    std::map<std::string, float> gasPedal;

    // The description for `name` from content/race/cars/, else one made from
    // the name (colours, proportions and look picked by its hash).
    static CarDescription For(const std::string& name);
    static CarDescription Generated(const std::string& name);
    // Empty when valid; otherwise what is wrong.
    std::string Validate() const;
};
DRIFT_RECORD(CarDescription, name, length, width, height, cabinLength, cabinHeight, wheelRadius, body, trim, extra,
             controller, boost, gasPedal)

// The race's model and effect templates in their pools.
class CarModels {
public:
    static constexpr const char* CarPool = "GameCar";
    static constexpr const char* EffectPool = "GameEffectCar";
    static constexpr const char* SkidMarkPool = "GameSkidMark";
    static constexpr const char* PlayerCarPool = "GamePlayerCar";
    // The eight exhaust looks by name.
    static const std::vector<std::string>& BoostVariants();

    // A "GameCar" template per car name of the data table's car dictionary and
    // per description file, the effects of "GameEffectCar", the skid mark of
    // "GameSkidMark", the sound module and shadow projector of "GamePlayerCar".
    static void RegisterTemplates();
    // One "GameCar" item from a description (replaces an item of that name).
    static void RegisterModel(const CarDescription& description);
    // Builds the model under `root` (the template builder).
    static void BuildModel(drift::GameObject& root, const CarDescription& description);
    // The engine sound module with the car curves on `root` (the "SoundModule" item, the pedal's sound).
    static void BuildSoundModule(drift::GameObject& root);
    // Builds the exhaust look `variant` on `root`; false for an unknown name.
    static bool BuildBoostEffect(drift::GameObject& root, const std::string& variant);
};
