#include "app/controller/GameController.h"

#include <algorithm>

#include "app/data/DataTable.h"
#include "app/economy/XJ_Events.h"
#include "app/store/PF_GameData.h"
#include "platform/time/Clock.h"

using namespace drift;

namespace {
// The game-contents record's shift of the rally day.
int TrackOffset() { return PF_GameData::GameContents.TrackOffset; }
} // namespace

GameController::GameController() : _bkEvents(std::make_shared<XJ_Events>()) { systemOption(); }

SystemOption& GameController::systemOption() {
    if (!_systemOption) {
        _systemOption = std::make_shared<SystemOption>();
        FrameRateSettings::SetCurrent(_systemOption);
    }
    return *_systemOption;
}

void GameController::GetServerTime(std::function<void(bool)> callback) {
    Ref<GameController> self(this);
    // The backend's GetTime; a failure goes to the common error reporter only.
    PF_GameData::GetServerTime([self, callback](std::int64_t serverTicks) {
        if (!self) return;
        ServerClock::Synchronise(serverTicks);
        self->_clientDateTicks = Clock::UtcNowTicks();
        self->DoUpdateRallyNumber(self->ServerDateTime().dayOfYear);
        if (callback) callback(true);
    });
}

void GameController::DoUpdateRallyNumber(int rallyNumber) {
    int count = std::max<int>(1, static_cast<int>(DataTable::Instance()->trackInfoList().size()));
    _rallyNumber = rallyNumber;
    _rallyKey = (rallyNumber + TrackOffset()) % count;
}

void GameController::DoCheckRallyNumber(std::function<void(bool)> callback) {
    if (_rallyNumber != ServerDateTime().dayOfYear) {
        GetServerTime(std::move(callback));
        return;
    }
    if (callback) callback(false);
}
