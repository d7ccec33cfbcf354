#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/PF_Bridge.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"
#include "platform/json/JsonRecord.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Sprite.h"
#include "tools/content/AssetBundleHelperObject.h"

namespace drift {

// The backend SDK's ad placement details, as a JSON document.
struct AdPlacementDetails {
    std::optional<std::string> PlacementId, PlacementName;
    std::optional<int32_t> PlacementViewsRemaining;
    std::optional<double> PlacementViewsResetMinutes;
    std::optional<std::string> RewardAssetUrl, RewardDescription, RewardId, RewardName;
};
DRIFT_RECORD(AdPlacementDetails, PlacementId, PlacementName, PlacementViewsRemaining, PlacementViewsResetMinutes,
             RewardAssetUrl, RewardDescription, RewardId, RewardName)

struct UB_AdData {
    std::optional<AdPlacementDetails> Details;
};
DRIFT_RECORD(UB_AdData, Details)

// An event tied to a store and to the pictures of a content bundle. The pictures are not JSON:
// only the texts are written and read.
struct UB_EventData {
    std::string EventKey, EventName, EventDescription, StoreToUse, BundleId;
    UB_UnpackedAssetBundle Assets;
};
DRIFT_RECORD(UB_EventData, EventKey, EventName, EventDescription, StoreToUse, BundleId)

// When (game time) a backend call of a kind went out.
struct OutgoingAPICounter {
    float outgoingGameTime = 0;
    PlayFabAPIMethods method = PlayFabAPIMethods::Null;
};
DRIFT_RECORD(OutgoingAPICounter, outgoingGameTime, method)

struct SelfAnimation {
    enum class SelfAnimType : int { None = 0, Move = 1, Rotate = 2, Scale = 3, Move_RelativePosition = 4 };
};

// A sample component's playing state and animation kind.
class SDemoControl : public Component {
public:
    enum class State : int { Kill = 0, Playing = 1, Paused = 2 };
    State m_State = State::Playing;
    SelfAnimation::SelfAnimType m_SelfAnimType = SelfAnimation::SelfAnimType::None;
};

// A catalog item with the player's instances of it.
struct InventoryCategory {
    std::string itemId;
    std::optional<CatalogItem> catalogRef;
    std::vector<ItemInstance> inventory;
    std::shared_ptr<Sprite> icon;

    InventoryCategory() = default;
    InventoryCategory(std::string id, std::optional<CatalogItem> cat, std::vector<ItemInstance> inv,
                      std::shared_ptr<Sprite> icn)
        : itemId(std::move(id)), catalogRef(std::move(cat)), inventory(std::move(inv)), icon(std::move(icn)) {}
    int count() const { return static_cast<int>(inventory.size()); }
};

// Templates by name beside a pool's own template dictionary (ObjectPool::Prefabs).
class PoolProxy : public Component {
public:
    std::map<std::string, std::shared_ptr<Template>> poolPrefabs;
    ObjectPool::PrefabDictionary prefabs;
};

} // namespace drift
