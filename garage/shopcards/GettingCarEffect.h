#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace drift {
class Image;
class RectTransform;
} // namespace drift

// One flying car icon of the getting-car effect ("ShopSpawnedCar" of the "CommonUI" pool).
class ShopSpawnedCar : public drift::Component {
public:
    static constexpr const char* Pool = "CommonUI";
    static constexpr const char* Item = "ShopSpawnedCar";
    std::string _atlasCar = "Car";
    drift::Image* _carIcon = nullptr;
    drift::Transform* _rtSize = nullptr;
    drift::Transform* _rtMove = nullptr;

    // Full size at the origin, showing the car's sprite.
    void SetCar(const std::string& carName);
    // Shrinks to 0.001 in 0.5 s (in-cubic) while jumping to (−250, −220) over 0.7 s.
    void DoMove();
    static void Build(drift::GameObject& root);
};

// The bought car parts flying off the card: up to ten stacked car icons, a "Bubble" sound, each
// icon's jump, and back to the pool ("GettingCarEffect" of "CommonUI", returned 5 s after).
class GettingCarEffect : public drift::Component {
public:
    static constexpr const char* Pool = "CommonUI";
    static constexpr const char* Item = "GettingCarEffect";
    static constexpr int MaxIcons = 10;
    std::vector<drift::Ref<ShopSpawnedCar>> _SpawnedList;
    drift::Transform* _tRoot = nullptr;

    // Places an effect under `parent` (none: the object tagged "HUD") at the world position `pos`;
    // none without the pool.
    static GettingCarEffect* DoSpawn(drift::Transform* parent, drift::Vector3 pos);
    // Plays the icons of min(10, amount) parts of the car.
    void DoSpawn(const std::string& carId, int amount);
    static void Build(drift::GameObject& root);

private:
    drift::Routine SpawnRoutine(std::string carName, int count);
    drift::Routine SoundRoutine();
};

// The getting-car effect's and the currency cards' pool templates ("CommonUI").
namespace shop_cards {
void RegisterPoolItems();
}
