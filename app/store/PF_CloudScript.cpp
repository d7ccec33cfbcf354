/*
 * Hands progress saves to one installed function, so callers depend on this slot and not on
 * whoever does the saving. The slot must be filled through SetUpdatePlayerData before the first
 * save, and a process reset empties it again.
 */
#include "app/store/PF_CloudScript.h"

#include "backend/player/PF_PlayerData.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace {
PF_CloudScript::Save& Installed() {
    static PF_CloudScript::Save save;
    return save;
}
} // namespace

void PF_CloudScript::UpdatePlayerData(const std::function<void(bool)>& done, const std::function<void()>& failed) {
    if (!Installed()) {
        drift::Trace::Warning("progress save requested with no save installed");
        if (failed) failed();
        return;
    }
    Installed()(done, failed);
}

// The entry joins the record in memory before the save is requested, so a refused save still
// leaves it there.
void PF_CloudScript::AddStordData(const std::string& id, int addDay, const std::function<void(bool)>& done) {
    QV_StoredDataInfo entry;
    entry.NewData(id, addDay);
    PF_PlayerData::PlayerData.AddStoredData(entry);
    UpdatePlayerData(done);
}

void PF_CloudScript::SetUpdatePlayerData(Save save) { Installed() = std::move(save); }

void PF_CloudScript::ResetStatics() { Installed() = nullptr; }

namespace {
[[maybe_unused]] const bool registered = drift::ProcessReset::Add(drift::ResetOrder::Services, &PF_CloudScript::ResetStatics);
} // namespace
