/*
 * Steers the player through the tutorial by answering events from the tutorial channel with
 * requests on the channel of the screen concerned. Init subscribes, and OnGameplayEventReceived
 * then hands each event to a handler that compares the main step in the shared player data with
 * the steps it serves. Entering the lobby also stores the sub-step, which the ProcesssRace1
 * methods test later. A completed step is passed to the player data controller, as the main step
 * is not written here.
 */
#include "backend/player/TutorialControllerEx.h"

#include <charconv>

#include "app/overlay/GameplayChannels.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/standins/AttributionRecorder.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;
using Main = TutorialControllerEx::TutorialType;
using Sub = TutorialControllerEx::TutorialSubType;

namespace {
// The licence dialog's fixed completion text: it makes the main step 16.
constexpr int kLicenceCompletion = 15;

int MainStep() { return PF_PlayerData::PlayerData.tutorial; }
// The same name serves both ways on the player data: with an argument it stores the sub-step,
// without one it reads it.
void SetSubStep(Sub sub) { PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(sub)); }

struct LobbyRoute {
    Main step;
    Sub sub;
    Types request;
    const char* attribution; // sent after the request; nullptr for none
};
// Searched from the top by main step. A step without a row here leaves the lobby as it is.
constexpr LobbyRoute kLobbyRoutes[] = {
    {Main::RaceLobby_1_1, Sub::RaceLobby_1_1_WaitStart, Types::OpenRaceLobby, "tz4hxa"},
    {Main::RaceLobby_1_2, Sub::RaceLobby_1_2_WaitStart, Types::OpenRaceLobby, nullptr},
    {Main::RaceLobby_1_3, Sub::RaceLobby_1_3_FirstRacing_Waiting, Types::OpenRaceLobby, nullptr},
    {Main::RaceLobby_1_4_1, Sub::RaceLobby_1_4_1_WaitStart, Types::OpenRaceLobby, nullptr},
    {Main::RaceLobby_1_4_2, Sub::RaceLobby_1_4_2_LootBox1, Types::OpenLootBox, nullptr},
    {Main::RaceLobby_1_4_3, Sub::RaceLobby_1_4_3_Garage1, Types::OpenGarage, nullptr},
    {Main::RaceLobby_1_5, Sub::RaceLobby_1_5_WaitFor_Race, Types::OpenRaceLobby, "m3vqyd"},
    {Main::Create_Driver, Sub::Create_Driver1, Types::OpenLicense, nullptr},
};

// A whole decimal number, or 0 for anything else (empty, signs, trailing text, overflow).
int DecimalOrZero(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts a minus sign, so "-3" would parse and has to be refused by hand. "16x"
    // stops before the end and gives 0 as well, while "16" gives 16.
    if (ec != std::errc() || ptr != end || text.empty() || text[0] == '-' || text[0] == '+') return 0;
    return value;
}
} // namespace

void TutorialControllerEx::Init() {
    // A second Init without a Close in between would otherwise subscribe this object again.
    if (_subscribed) return;
    TutorialChannel::SubscribeOwner(this);
    _subscribed = true;
}

void TutorialControllerEx::Close() {
    TutorialChannel::UnsubscribeOwner(this);
    // Clearing the flag lets a later Init subscribe again.
    _subscribed = false;
}

void TutorialControllerEx::OnGameplayEventReceived(GameplayEventTypes type, const std::string& arg) {
    switch (type) {
    case Types::EnterLobby: HandleEnterLobby(); break;
    case Types::EnterRaceLobby: HandleEnterRaceLobby(); break;
    case Types::EnterGarage: HandleEnterGarage(); break;
    case Types::EnterLootBox: HandleEnterRootBox(); break;
    case Types::TutorialComplete:
        // 0 stands for unreadable text as well as a written "0", so neither reaches the handler.
        if (const int completed = DecimalOrZero(arg); completed != 0) HandleTutorialComplete(completed);
        break;
    default: break;
    }
}

void TutorialControllerEx::HandleEnterLobby() {
    for (const LobbyRoute& route : kLobbyRoutes) {
        if (MainStep() != static_cast<int>(route.step)) continue;
        // Stored before the request goes out, so that whoever handles the request already finds
        // the new sub-step.
        SetSubStep(route.sub);
        LobbyChannel::RaiseGameplayEvent(route.request);
        if (route.attribution) AttributionRecorder::Shared().TrackEvent(route.attribution);
        // Ends the search after one route. MainStep is read afresh for each row, so going on could
        // match a second row if the request had moved the step.
        return;
    }
}

void TutorialControllerEx::HandleEnterRaceLobby() {
    switch (static_cast<Main>(MainStep())) {
    case Main::RaceLobby_1_1:
    case Main::RaceLobby_1_2:
    case Main::RaceLobby_1_3:
    case Main::RaceLobby_1_4_1:
    // These steps share one request. Steps 1_4_2 and 1_4_3 are left out because the lobby sends
    // them to the loot box and the garage.
    case Main::RaceLobby_1_5: RaceLobbyChannel::RaiseGameplayEvent(Types::Tutorial_ReadyRace_1); break;
    default: break;
    }
}

void TutorialControllerEx::HandleEnterGarage() {
    if (MainStep() == static_cast<int>(Main::RaceLobby_1_4_3)) GarageChannel::RaiseGameplayEvent(Types::TutorialEnterGarage);
}

void TutorialControllerEx::HandleEnterRootBox() {
    // Passes the event on under its own type, but only during the loot box step; at other steps
    // the visit has no tutorial effect.
    if (MainStep() == static_cast<int>(Main::RaceLobby_1_4_2)) LootBoxChannel::RaiseGameplayEvent(Types::EnterLootBox);
}

// A completion has to name the current main step: at step 3, a second completion of 2 is dropped.
// The licence value 15 is exempt and goes through at whatever step the player is.
void TutorialControllerEx::HandleTutorialComplete(int completed) {
    // A repeated or stale completion (a double skip, a skip after the closing lesson) would
    // otherwise jump a step.
    if (completed != kLicenceCompletion && completed != MainStep()) return;
    QV_PlayerData_Controller::UpdatePlayerDataTutorial(completed, [](const UpdateUserDataResult&) {});
}

void TutorialControllerEx::ProcesssRace1_01() {
    // Tests the sub-step, not the main step, so it answers only while the value stored on entering
    // the lobby for this race still stands. The two methods below do the same for their own races.
    if (PF_PlayerData::PlayerData.tutorialSub() == static_cast<int>(Sub::RaceLobby_1_1_WaitStart))
        RaceLobbyChannel::RaiseGameplayEvent(Types::Tutorial_ReadyRace_1);
}

void TutorialControllerEx::ProcesssRace1_02() {
    if (PF_PlayerData::PlayerData.tutorialSub() == static_cast<int>(Sub::RaceLobby_1_2_WaitStart))
        RaceLobbyChannel::RaiseGameplayEvent(Types::Tutorial_ReadyRace_2);
}

void TutorialControllerEx::ProcesssRace1_03() {
    if (PF_PlayerData::PlayerData.tutorialSub() == static_cast<int>(Sub::RaceLobby_1_3_FirstRacing_Waiting))
        RaceLobbyChannel::RaiseGameplayEvent(Types::Tutorial_ReadyRace_3);
}

void TutorialControllerEx::HandleSubTutorial() { (void)PF_PlayerData::PlayerData.tutorialSub(); }
