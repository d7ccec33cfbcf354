/*
 * Copies and resets character and spell records, and makes objects from templates. SetMaxVitals
 * and RefillVitals both end with current values equal to the maxima, but the first takes the
 * maxima from characterData while the second uses those already stored, so SetMaxVitals has to run
 * first. The character templates sit in one process-wide list, which CharacterList returns as it
 * stands, empty until Load has run.
 */
#include "tools/editor/EditorRecords.h"

#include <sstream>

#include "platform/reset/ProcessReset.h"

namespace drift {

UB_SpellDetail::UB_SpellDetail(const UB_SpellDetail* source) {
    if (!source) return;
    *this = *source;
    // The whole-record copy above leaves ApplyStatus absent when the source has none. This line
    // puts an empty status there instead, so a non-null source gives a present status.
    ApplyStatus = UB_SpellStatus(source->ApplyStatus ? &*source->ApplyStatus : nullptr);
}

void UB_SavedCharacter::SetMaxVitals() {
    PlayerVitals.MaxHealth = PlayerVitals.Health = characterData.Health;
    PlayerVitals.MaxMana = PlayerVitals.Mana = characterData.Mana;
    PlayerVitals.MaxSpeed = PlayerVitals.Speed = characterData.Speed;
    PlayerVitals.MaxDefense = PlayerVitals.Defense = characterData.Defense;
    PlayerVitals.ActiveStati.clear();
    PlayerVitals.didLevelUp = false;
    PlayerVitals.skillSelected = 0;
}

void UB_SavedCharacter::RefillVitals() {
    PlayerVitals.ActiveStati.clear();
    PlayerVitals.didLevelUp = false;
    PlayerVitals.skillSelected = 0;
    PlayerVitals.Health = PlayerVitals.MaxHealth;
    PlayerVitals.Mana = PlayerVitals.MaxMana;
    PlayerVitals.Speed = PlayerVitals.MaxSpeed;
    PlayerVitals.Defense = PlayerVitals.MaxDefense;
}

std::string SerializableVector3::ToString() const {
    std::ostringstream out;
    out << "[" << x << ", " << y << ", " << z << "]";
    return out.str();
}

GameObject* PrefabLink::Instantiate(Transform* parent) {
    if (_instance) return _instance.Get();
    if (!prefabLink) return nullptr;
    GameObject* made = prefabLink->Instantiate(parent);
    made->transform().SetLocalPosition({0, 0, 0});
    made->transform().SetLocalRotation(Quaternion::identity());
    made->transform().SetLocalScale({1, 1, 1});
    made->SetActive(true);
    _instance = made;
    return made;
}

namespace {
std::vector<std::shared_ptr<Template>> characterList;
// The list has to be emptied at the reset because Load does nothing while it holds entries: the
// previous run's templates would stay.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Objects, +[] { characterList.clear(); }), true);
} // namespace

std::vector<std::shared_ptr<Template>>& PrefabLoader::CharacterList() {
    (void)kResetAdded;
    return characterList;
}

void PrefabLoader::Load() {
    // An empty result is not remembered: if no character template was registered yet, a later call
    // searches again.
    if (!characterList.empty()) return;
    for (const std::string& path : Resources::TemplatePaths(kFolder))
        if (auto t = Resources::Load(path)) characterList.push_back(t);
}

} // namespace drift
