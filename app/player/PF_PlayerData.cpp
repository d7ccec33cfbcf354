#include "app/player/PF_PlayerData.h"

#include "platform/reset/ProcessReset.h"

namespace {
struct Identity {
    std::string playerId;
    bool isNewlyCreated = false;
    std::string nationflag;
    std::string displayName;
    std::optional<drift::UserAccountInfo> accountInfo;
};
Identity& Slots() {
    static Identity identity;
    return identity;
}
} // namespace

const std::string& PF_PlayerData::PlayerId() { return Slots().playerId; }
void PF_PlayerData::SetPlayerId(const std::string& id) { Slots().playerId = id; }
bool PF_PlayerData::IsNewlyCreated() { return Slots().isNewlyCreated; }
void PF_PlayerData::SetIsNewlyCreated(bool value) { Slots().isNewlyCreated = value; }
const std::string& PF_PlayerData::Nationflag() { return Slots().nationflag; }
void PF_PlayerData::SetNationflag(const std::string& flag) { Slots().nationflag = flag; }
const std::string& PF_PlayerData::DisplayName() { return Slots().displayName; }
void PF_PlayerData::SetDisplayName(const std::string& name) { Slots().displayName = name; }
std::optional<drift::UserAccountInfo>& PF_PlayerData::AccountInfo() { return Slots().accountInfo; }

void PF_PlayerData::ResetStatics() { Slots() = Identity(); }

namespace {
[[maybe_unused]] const bool resetRegistered =
    drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_PlayerData::ResetStatics);
} // namespace
