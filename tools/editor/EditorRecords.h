#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"
#include "platform/json/JsonRecord.h"

namespace drift {

struct UB_SpellStatus {
    std::string StatusName, Target, UpgradeReq, StatusDescription, StatModifierCode;
    float ModifyAmount = 0, ChanceToApply = 0;
    int Turns = 0;
    std::string Icon, FX;
    UB_SpellStatus() = default;
    // From nothing: an empty record; otherwise all ten fields.
    explicit UB_SpellStatus(const UB_SpellStatus* source) {
        if (source) *this = *source;
    }
};
DRIFT_RECORD(UB_SpellStatus, StatusName, Target, UpgradeReq, StatusDescription, StatModifierCode, ModifyAmount,
             ChanceToApply, Turns, Icon, FX)

struct UB_SpellDetail {
    std::string Description, Icon, Target;
    int BaseDmg = 0, ManaCost = 0;
    float UpgradePower = 0;
    int UpgradeLevels = 0;
    std::string FX;
    int Cooldown = 0, LevelReq = 0;
    std::optional<UB_SpellStatus> ApplyStatus;
    UB_SpellDetail() = default;
    // From nothing: an empty record; otherwise every field, with a new status copied from the
    // source's (an empty status when the source has none).
    explicit UB_SpellDetail(const UB_SpellDetail* source);
};
DRIFT_RECORD(UB_SpellDetail, Description, Icon, Target, BaseDmg, ManaCost, UpgradePower, UpgradeLevels, FX, Cooldown,
             LevelReq, ApplyStatus)

struct UB_Spell {
    std::string SpellName, Description, Icon;
    int Dmg = 0, Level = 0, UpgradeLevels = 0;
    std::string FX;
    int Cooldown = 0, LevelReq = 0;
    std::optional<UB_SpellStatus> ApplyStatus;
};
DRIFT_RECORD(UB_Spell, SpellName, Description, Icon, Dmg, Level, UpgradeLevels, FX, Cooldown, LevelReq, ApplyStatus)

struct UB_ClassDetail {
    std::string Description, CatalogCode, Icon, Spell1, Spell2, Spell3;
    int BaseHP = 0, HPLevelBonus = 0, BaseMP = 0, MPLevelBonus = 0, BaseDP = 0, DPLevelBonus = 0, BaseSP = 0, SPLevelBonus = 0;
    std::string Prereq, DisplayStatus;
};
DRIFT_RECORD(UB_ClassDetail, Description, CatalogCode, Icon, Spell1, Spell2, Spell3, BaseHP, HPLevelBonus, BaseMP,
             MPLevelBonus, BaseDP, DPLevelBonus, BaseSP, SPLevelBonus, Prereq, DisplayStatus)

struct UB_CharacterData {
    std::optional<UB_ClassDetail> ClassDetails;
    int TotalExp = 0, ExpThisLevel = 0, Health = 0, Mana = 0, Speed = 0, Defense = 0, CharacterLevel = 0, Spell1_Level = 0,
        Spell2_Level = 0, Spell3_Level = 0;
    std::string CustomAvatar;
};
DRIFT_RECORD(UB_CharacterData, ClassDetails, TotalExp, ExpThisLevel, Health, Mana, Speed, Defense, CharacterLevel,
             Spell1_Level, Spell2_Level, Spell3_Level, CustomAvatar)

struct PlayerVitals {
    int Health = 0, Mana = 0, Speed = 0, Defense = 0;
    std::vector<UB_SpellStatus> ActiveStati;
    int MaxHealth = 0, MaxMana = 0, MaxSpeed = 0, MaxDefense = 0;
    bool didLevelUp = false;
    int skillSelected = 0;
};
DRIFT_RECORD(PlayerVitals, Health, Mana, Speed, Defense, ActiveStati, MaxHealth, MaxMana, MaxSpeed, MaxDefense, didLevelUp,
             skillSelected)


struct UB_SavedCharacter {
    std::optional<UB_ClassDetail> baseClass;
    std::optional<CharacterResult> characterDetails; // the backend SDK's character record
    UB_CharacterData characterData;
    ::drift::PlayerVitals PlayerVitals; // a new record holds new vitals with an empty status list

    // Maxima and current values from characterData; statuses, level-up flag and skill cleared.
    void SetMaxVitals();
    // Statuses, level-up flag and skill cleared; the current values back to the maxima.
    void RefillVitals();
    void LevelUpCharacterStats() {}
};
DRIFT_RECORD(UB_SavedCharacter, baseClass, characterDetails, characterData, PlayerVitals)

struct EncounterRewards {
    int XpMin = 0, XpMax = 0, GoldMin = 0, GoldMax = 0;
    std::vector<std::string> ItemsDropped;
    EncounterRewards() = default;
    explicit EncounterRewards(const EncounterRewards* source) {
        if (source) *this = *source;
    }
};
DRIFT_RECORD(EncounterRewards, XpMin, XpMax, GoldMin, GoldMax, ItemsDropped)

struct UB_GrantAmount {
    int id = 0, amount = 0;
};
DRIFT_RECORD(UB_GrantAmount, id, amount)

struct UB_LevelActRewards {
    std::vector<std::string> Easy, Medium, Hard;
    std::string VictoryEncounter;
};
DRIFT_RECORD(UB_LevelActRewards, Easy, Medium, Hard, VictoryEncounter)

struct UB_Prop {
    std::string name;
    float x = 0, y = 0;
};
DRIFT_RECORD(UB_Prop, name, x, y)

struct ItemGrantResult {
    std::string PlayFabId, ItemId, ItemInstanceId;
    bool Result = false;
};
DRIFT_RECORD(ItemGrantResult, PlayFabId, ItemId, ItemInstanceId, Result)

struct RaceData_Json {
    std::string id, start, end, track1, track2, db1, db2;
};
DRIFT_RECORD(RaceData_Json, id, start, end, track1, track2, db1, db2)

struct tCarItem {
    std::string carId;
    int count = 0;
};
DRIFT_RECORD(tCarItem, carId, count)

// A value vector that converts to and from the engine's vector field for field.
struct SerializableVector3 {
    float x = 0, y = 0, z = 0;
    SerializableVector3() = default;
    SerializableVector3(float rX, float rY, float rZ) : x(rX), y(rY), z(rZ) {}
    SerializableVector3(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    operator Vector3() const { return {x, y, z}; }
    // "[x, y, z]" in the default number format: (1, 0.5, -2) -> "[1, 0.5, -2]".
    std::string ToString() const;
};
DRIFT_RECORD(SerializableVector3, x, y, z)

// A template link that makes its object once.
class PrefabLink : public Component {
public:
    std::shared_ptr<Template> prefabLink;
    Ref<GameObject> _instance;
    // The existing object, or a new one under `parent` at the local origin, unrotated, scale
    // one, active.
    GameObject* Instantiate(Transform* parent = nullptr);
};

// The character templates: every registered template under "Prefab/Character/", in path order.
class PrefabLoader {
public:
    static constexpr const char* kFolder = "Prefab/Character/";
    static std::vector<std::shared_ptr<Template>>& CharacterList();
    // Nothing when the list already holds entries.
    static void Load();
};

} // namespace drift
