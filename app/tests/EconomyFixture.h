#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/audio/AudioContainer.h"
#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/data_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/UI.h"
#include "server/SqliteConnection.h"

// A signed-in player with a finished tutorial against the real service (a data folder of its
// own): the game's client
// signed in, the login guard valid, the dialog canvas with the stock message box and toast,
// a data table the test fills (`table`), and the backend clock under the test's hand (the
// service's and the game's together). It writes down what reached the overlay channel.
class EconomyWorld : public BackendWorldTest {
protected:
    using Events = PF_GamePlay::GameplayEventTypes;

    void SetUp() override {
        BackendWorldTest::SetUp();
        // The device's own data folder inside the test's, so preferences start empty.
        std::filesystem::create_directories(dir / "device");
        drift::Folders::SetPersistentDataPath(dir / "device");
        drift::Preferences::Reset();
        drift::Canvas::SetScreenSizeOverride({1920, 1080});
        drift::GameObject* canvas = drift::GameObject::CreateUI("Canvas_UI");
        canvas->AddComponent<drift::Canvas>();
        canvas->SetSurviveSceneLoad();
        manager = DialogRegistry::SetupDialogCanvas(*canvas);
        ToastPopup::RegisterTemplate();
        InstanceToastPopup::RegisterTemplate();
        AudioContainer::RegisterTemplate();
        drift::Engine::StepFrame();

        table.itemTypeList = {{data_ItemType::Type::Car, "", "", "", "", ""},
                              {data_ItemType::Type::Gem, "GM", "", "", "", ""},
                              {data_ItemType::Type::Gold, "GC", "", "", "", ""}};
        DataTable::Instance();   // made before, so its own table does not replace this one
        data_GameData::SetLoaded(&table);

        // The clock first: a session ticket lasts a day of the service's clock.
        BackendClockAt(2024, 1, 10, 12);
        drift::LoginWithCustomIDRequest login;
        login.CustomId = "economy-player";
        login.CreateAccount = true;
        bool done = false;
        PF_Client::Get().LoginWithCustomID(
            login,
            [&](const drift::LoginResult& result) {
                PF_PlayerData::PlayerId = result.PlayFabId.value_or("");
                done = true;
            },
            [&](const drift::BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        GameController::Instance()->SetIsCliendLogined(true);
        PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;
        PF_PlayerData::PlayerData.tutorial = 1000;
        overlay = OverlayChannel::OnGameplayEvent.Subscribe(
            [this](Events type, const std::string&) { overlayEvents.push_back(type); });
    }
    void TearDown() override {
        overlay.Reset();
        data_GameData::SetLoaded(nullptr);
        BackendWorldTest::TearDown();
        drift::Folders::Reset();
        drift::Preferences::Reset();
    }

    // Both clocks at that UTC time (the game's clock synchronised to the service's). The session
    // ticket of the sign-in lasts a day of the service's clock.
    void BackendClockAt(int year, int month, int day, int hour, int minute = 0) {
        const std::int64_t ticks = *drift::Calendar::ToTicks(year, month, day, hour, minute);
        service.Clock().SetFakeTime((ticks - drift::UnixEpochTicks) / drift::TicksPerMillisecond);
        ServerClock::Synchronise(ticks);
        GameController::Instance()->DoUpdateRallyNumber(ServerClock::ServerDateTime().dayOfYear);
    }

    // Steps frames until no call of the game's client is pending.
    bool Settle() {
        bool ok = StepUntil([] { return PF_Client::Get().PendingCalls() == 0; });
        drift::Engine::StepFrames(3);
        ok = ok && StepUntil([] { return PF_Client::Get().PendingCalls() == 0; });
        return ok;
    }
    // The operations sent so far ("WritePlayerEvent Change_Mission", "UpdateUserData",
    // "AddUserVirtualCurrency GC 150", "ExecuteCloudScript RmM"), from the given call on.
    std::vector<std::string> Sent(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& calls = const_cast<EconomyWorld*>(this)->Fake().Calls();
        for (size_t i = from; i < calls.size(); ++i) {
            const auto& call = calls[i];
            std::string op = call.path.substr(call.path.rfind('/') + 1);
            if (op == "WritePlayerEvent") op += " " + call.body.value("EventName", "");
            else if (op == "ExecuteCloudScript") op += " " + call.body.value("FunctionName", "");
            else if (op == "AddUserVirtualCurrency")
                op += " " + call.body.value("VirtualCurrency", "") + " " + std::to_string(call.body.value("Amount", 0));
            out.push_back(op);
        }
        return out;
    }
    size_t CallCount() { return Fake().Calls().size(); }
    // The body of the last player event of that name, as sent.
    drift::Json EventBody(const std::string& name) {
        const auto& calls = Fake().Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->path.ends_with("WritePlayerEvent") && it->body.value("EventName", "") == name)
                return it->body.value("Body", drift::Json::object());
        return drift::Json();
    }
    static std::vector<std::string> KeysOf(const drift::Json& object) {
        std::vector<std::string> keys;
        if (object.is_object())
            for (const auto& item : object.items()) keys.push_back(item.key());
        return keys;
    }
    // The names of the player events the service holds for the player, oldest first.
    std::vector<std::string> StoredEvents() {
        drift::server::SqliteConnection db((dir / "backend.sqlite").string());
        auto q = db.Query("SELECT name FROM player_events WHERE player_id = ? ORDER BY received, rowid", PF_PlayerData::PlayerId);
        std::vector<std::string> names;
        while (q.Next()) names.push_back(q.Text(0));
        return names;
    }
    // The balance of a currency the service holds.
    int ServiceBalance(const std::string& code) {
        std::optional<int> balance;
        PF_Client::Get().GetUserInventory(
            {},
            [&](const drift::GetUserInventoryResult& result) {
                auto it = result.VirtualCurrency.find(code);
                balance = it == result.VirtualCurrency.end() ? 0 : it->second;
            },
            [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); balance = -1; });
        EXPECT_TRUE(StepUntil([&] { return balance.has_value(); }));
        return balance.value_or(-1);
    }
    // The "PlayerData" the service holds.
    QV_PlayerData SavedRecord() {
        drift::GetUserDataRequest request;
        request.Keys = std::vector<std::string>{"PlayerData"};
        std::optional<QV_PlayerData> record;
        PF_Client::Get().GetUserData(
            request,
            [&](const drift::GetUserDataResult& result) {
                auto it = result.Data.find("PlayerData");
                record = it == result.Data.end()
                             ? QV_PlayerData{}
                             : drift::FromJsonText<QV_PlayerData>(it->second.Value.value_or("")).Value();
            },
            [&](const drift::BackendError&) { record = QV_PlayerData{}; });
        EXPECT_TRUE(StepUntil([&] { return record.has_value(); }));
        return record.value_or(QV_PlayerData{});
    }
    int Count(Events type) const { return static_cast<int>(std::count(overlayEvents.begin(), overlayEvents.end(), type)); }
    bool IsOpen(const std::string& name) const {
        const auto& stack = manager->StackPopUp();
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }

    data_GameData table;
    KelDialogManager* manager = nullptr;
    std::vector<Events> overlayEvents;
    drift::Subscription overlay;
};
