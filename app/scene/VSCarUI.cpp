/*
 * Fills one player's row from a leaderboard entry while the row is parked off screen, then lets a
 * timer bring it back through ShowInfo. The display name carries two fields, name and flag, joined
 * by '#'.
 */
#include "app/scene/VSCarUI.h"

#include "app/core/AssetManager.h"
#include "app/core/KelCoroutine.h"
#include "app/util/KelConstants.h"
#include "platform/time/NumberFormat.h"

using namespace drift;

namespace {
// Keeps empty parts and returns at least one: "Ann#KR" gives "Ann" and "KR", "Ann#" gives "Ann"
// and "", an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return parts;
        begin = end + 1;
    }
}
} // namespace

void VSCarUI::UpdateData(const PlayerLeaderboardEntry* rank) {
    if (_profile) _profile->transform().SetLocalPosition(GO_AWAY);
    if (rank) {
        if (_value) {
            _value->text = rank->StatValue <= 0 ? "-"
                                                : NumberFormat::Format(KelConstants::GetRecordTime(rank->StatValue), "0.##");
        }
        const std::string displayName = rank->DisplayName.value_or("");
        if (!displayName.empty()) {
            displayList = Split(displayName, '#');
            // A name without '#' leaves the name and flag shown before; parts after the second are
            // ignored.
            if (displayList.size() >= 2) {
                if (_name) _name->text = displayList[0];
                AssetManager::LoadRawImageAsync(_icon.Get(), "Icons/Flag/" + displayList[1], false);
            }
        }
    }
    Ref<VSCarUI> self = this;
    KelCoroutine::Instance()->WaitTime(
        [self] {
            // The row may be destroyed during the 0.7 s wait, hence the Ref and its test.
            if (self) self->ShowInfo();
        },
        0.7f);
}

void VSCarUI::ShowInfo() {
    if (_profile) _profile->transform().SetLocalPosition({0, 0, 0});
}
