#pragma once
#include <string>
#include <vector>

#include "app/tests/BoardEntry.h"
#include "app/tests/EconomyFixture.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/pool/Pools.h"
#include "racelobby/RaceLobbyTemplates.h"
#include "racelobby/popup/RaceLobbyPopup.h"

// A dialog that only records that it was opened, with its argument when that was a text.
struct StandInDialog : KelDialog {
    static inline std::vector<std::string> opened;
    void OnSet(const std::any& data) override {
        const std::string* text = DataAs<std::string>(data);
        opened.push_back(gameObject()->name() + (text ? ":" + *text : ""));
    }
};

// A signed-in player on the local service with seven tracks, the race lobby's templates and
// stand-ins for the dialogs other screens own. `Step` moves real time with every frame.
class RaceLobbyWorldFixture : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        for (int i = 0; i < 7; ++i) {
            data_TrackInfo t;
            t.id = i;
            t.trackName = "ScKVD_0" + std::to_string(i + 1) + "1";
            t.titleAlias = "Track/str_" + std::to_string(i);
            t.lbKey = "LB_" + t.trackName;
            t.rpKey = "RP_" + t.trackName;
            t.coverPath = "cover_" + std::to_string(i);
            t.minimapName = "MiniMap_" + t.lbKey;
            t.length = 1.5f;
            table.trackInfoList.push_back(t);
        }
        table.carInfoDictionary.carIdToName = {{"car_001", "Car01"}, {"car_007", "Car07"}};
        Tracks(7);
        PF_GameData::GameContents.RecordVersion = 3;
        StandInDialog::opened.clear();
        for (const char* name : {"TicketShopPopup", "TierInfoPopup", "TutorialTouchPopup", "TutoriaNpcType1Popup"})
            DialogRegistry::Register(name, [](drift::GameObject& root) {
                root.EnsureRectTransform();
                root.AddComponent<StandInDialog>()->SetDialogType(KelDialog::Type::Popup);
            });
        drift::ObjectPool* common = drift::Pools::Get("CommonUI") ? drift::Pools::Get("CommonUI") : drift::Pools::Create("CommonUI");
        common->AddItem("NoticeIcon", [](drift::GameObject& root) { root.EnsureRectTransform(); }, true);
        RaceLobbyTemplates::Register();
        PF_GamePlay::isRestart = false;
    }
    // The first `n` tracks in both tables (the finders' and the application's).
    void Tracks(int n) {
        table.trackInfoList.resize(static_cast<size_t>(n));
        DataTable::Instance()->data.trackInfoList = table.trackInfoList;
        DataTable::Instance()->data.carInfoDictionary = table.carInfoDictionary;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
    }
    // Opens the race lobby and steps through its show.
    RaceLobbyPopup* Open() {
        manager->DoShow(RaceLobbyPopup::DialogName, {}, false);
        for (int i = 0; i < 10; ++i) Step();
        drift::GameObject* go = manager->GetDialog(RaceLobbyPopup::DialogName);
        return go ? go->GetComponent<RaceLobbyPopup>() : nullptr;
    }
    // Another player of the service, signed in once; its id.
    std::string OtherPlayer(const std::string& customId) {
        auto& client = NewClient();
        drift::LoginWithCustomIDRequest login;
        login.CustomId = customId;
        login.CreateAccount = true;
        std::string id;
        bool done = false;
        client.LoginWithCustomID(
            login, [&](const drift::LoginResult& r) { id = r.PlayFabId.value_or(""); done = true; },
            [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        lastClient = &client;
        return id;
    }
    void StoreData(const std::string& key, const std::string& value) {
        drift::UpdateUserDataRequest request;
        request.Data = drift::WireMap<std::string>{{key, value}};
        request.Permission = "Public"; // as the game uploads its runs
        bool done = false;
        lastClient->UpdateUserData(
            request, [&](const drift::UpdateUserDataResult&) { done = true; },
            [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }
    drift::BackendClient* lastClient = nullptr;
};
