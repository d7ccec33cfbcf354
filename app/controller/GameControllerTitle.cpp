/*
 * Requests news, title data and catalog without waiting between them; when title data arrives, the
 * rally number is set from the UTC day of year, then server time is requested.
 */
#include "app/controller/GameController.h"
#include "app/store/PF_GameData.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

using namespace drift;

void GameController::TitleDataRefresh() {
    PF_GameData::GetTitleNews();
    PF_GameData::GetTitleData([] {
        GameController* controller = GameController::Instance();
        controller->DoUpdateRallyNumber(Calendar::FromTicks(Clock::UtcNowTicks()).dayOfYear);
        controller->GetServerTime();
    });
    PF_GameData::GetCatalogInfo();
}
