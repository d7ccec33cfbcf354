#pragma once
// The whole game booted headless on the fake clock against the real service on loopback, with a
// scripted player for the story races: it taps each lesson and the race lobby's overlay, holds
// and lets go of the drift key, taps the boost key, and presses the skip once it shows. The
// player comes in as a guest or signed in to an account the test makes on the service.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/bridge/PF_Bridge.h"
#include "app/dialog/KelDialogManager.h"
#include "app/signin/AuthenticationController.h"
#include "app/signin/LoginController.h"
#include "app/tutorial/TutorialTouchPopup.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "game/GameBoot.h"
#include "platform/backend/testing/BackendWorldTest.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/input/Input.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIDriver.h"
#include "race/flow/GamePlayController.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"
#include "racelobby/tutorial/TutoriaNpcType2Popup.h"
#include "racelobby/tutorial/TutoriaNpcType3Popup.h"
#include "racelobby/tutorial/TutorialSkipButton.h"

class StoryRaceTest : public BackendWorldTest {
protected:
    void SetUp() override {
        BackendWorldTest::SetUp();
        std::filesystem::create_directories(dir / "device");
        drift::Folders::SetPersistentDataPath(dir / "device");
        drift::Preferences::Reset();
        drift::Canvas::SetScreenSizeOverride({1920, 1080});
        drift::Http::SetReachableOverride(true);
        drift::Localization::SetCurrentLanguage("English");
        drift::AnalyticsRecorder::Shared().Reset();
        GameBoot::RegisterScenes();
    }
    void TearDown() override {
        drift::Input::QueueKeyUp(drift::Input::RaceKey(drift::RaceButton::Drift));
        drift::Http::SetReachableOverride(std::nullopt);
        BackendWorldTest::TearDown();
        drift::Folders::Reset();
        drift::Preferences::Reset();
    }
    // One frame of 1/60 s on the fake clock, after a millisecond of wall time so the service's
    // answers keep pace.
    void Frame() {
        clock.Advance(1.0 / 60.0);
        drift::Engine::StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames with the scripted player until `done`.
    bool PlayUntil(const std::function<bool()>& done, double seconds = 120) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Player();
            Frame();
        }
        return true;
    }
    static bool Open(const std::string& dialog) {
        KelDialogManager* m = KelDialogManager::Registered();
        if (!m) return false;
        const auto& stack = m->StackPopUp();
        drift::GameObject* go = m->GetDialog(dialog);
        return std::find(stack.begin(), stack.end(), dialog) != stack.end() && go && go->activeInHierarchy();
    }
    static drift::GameObject* Child(const std::string& dialog, const std::string& path) {
        drift::GameObject* go = KelDialogManager::Registered()->GetDialog(dialog);
        drift::Transform* t = go ? go->transform().Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static GamePlayController* Race() {
        GamePlayController* race = drift::Engine::FindObjectOfType<GamePlayController>();
        return race && race->_inRacing ? race : nullptr;
    }
    static bool InLobby() { return drift::SceneManager::GetActiveScene().name == "ScMainLobby"; }

    // The scripted player: taps a lesson every half second until it closes, taps the race
    // lobby's overlay, and in a race holds the drift key for 1.2 s, lets go for 0.6 s, and presses
    // the boost key now and then. With `skip` it presses the skip button once it shows.
    void Player() {
        using drift::Input;
        using drift::RaceButton;
        using drift::UIDriver;
        ++frame;
        if (frame % 30 == 0) {
            for (const char* lesson : {TutoriaNpcType1Popup::DialogName, TutoriaNpcType2Popup::DialogName,
                                       TutoriaNpcType3Popup::DialogName})
                if (Open(lesson)) {
                    if (drift::GameObject* tap = Child(lesson, "TapArea")) UIDriver::Click(tap);
                    return;
                }
            if (Open(TutorialTouchPopup::DialogName)) {
                if (drift::GameObject* tap = Child(TutorialTouchPopup::DialogName, "Tint")) UIDriver::Click(tap);
                return;
            }
        }
        if (skip && Open(TutorialSkipButton::DialogName)) {
            drift::GameObject* button = Child(TutorialSkipButton::DialogName, "Skip");
            if (button && button->activeInHierarchy()) {
                UIDriver::Click(button);
                skip = false;
                return;
            }
        }
        if (!Race()) {
            if (holding) Input::QueueKeyUp(Input::RaceKey(RaceButton::Drift));
            holding = false;
            return;
        }
        const int t = frame % 108;
        if (t == 0 && !holding) {
            Input::QueueKeyDown(Input::RaceKey(RaceButton::Drift));
            holding = true;
        } else if (t == 72 && holding) {
            Input::QueueKeyUp(Input::RaceKey(RaceButton::Drift));
            holding = false;
        }
        if (skip) return;
        if (frame % 45 == 20) {
            Input::QueueKeyDown(Input::RaceKey(RaceButton::Boost));
        } else if (frame % 45 == 23) {
            Input::QueueKeyUp(Input::RaceKey(RaceButton::Boost));
        }
    }
    static int Logged(const std::string& name) {
        int n = 0;
        for (const auto& e : drift::AnalyticsRecorder::Shared().Events()) n += e.name == name;
        return n;
    }

    // A new install that agreed to the terms starts as a guest from the login panel (at the
    // guest step stored in "TutorialMain" when `step` is given) and reaches the lobby.
    void EnterAsGuest(std::optional<int> step = std::nullopt) {
        drift::Preferences::SetString("TermOfUse", "OK");
        if (step) drift::Preferences::SetInt("TutorialMain", *step);
        drift::SceneManager::LoadScene("ScLogin");
        ASSERT_TRUE(PlayUntil([] {
            drift::GameObject* guest = drift::UIDriver::Find("ButtonGuest");
            return guest && guest->activeInHierarchy() && drift::UIDriver::IsReachable(guest);
        }));
        ASSERT_TRUE(drift::UIDriver::Click("ButtonGuest"));
        ASSERT_TRUE(PlayUntil(InLobby));
        ASSERT_TRUE(PF_PlayerData::isOffLineMode);
        ASSERT_EQ(PF_PlayerData::PlayerData.tutorial, step.value_or(1));
    }

    // An account made through the service's own calls (a custom-id login, its starting garage, a
    // name, and a progress record at story step `step`), which this device signed in with
    // before: the title scene signs in and loads it, and the lobby opens at that step.
    // Signing in puts the main step at 1000 in memory (the game makes accounts only at the
    // licence, past the story), so when the account information arrives the step the service's
    // record gave is put back.
    void EnterSignedIn(const std::string& customId, int step) {
        account = &SignedIn(customId);
        drift::ExecuteCloudScriptRequest garage;
        garage.FunctionName = "NewlyCreated";
        Await<drift::ExecuteCloudScriptResult>(
            [&](auto ok, auto fail) { account->ExecuteCloudScript(garage, std::move(ok), std::move(fail)); });
        drift::UpdateUserTitleDisplayNameRequest name;
        name.DisplayName = "Racer#KR";
        Await<drift::UpdateUserTitleDisplayNameResult>(
            [&](auto ok, auto fail) { account->UpdateUserTitleDisplayName(name, std::move(ok), std::move(fail)); });
        QV_PlayerData record;
        record.tutorial = step;
        // Today's mission day: the lobby's first entry makes no default mission list (which
        // would also end the story).
        record.missionTimeStamp = 1;
        drift::UpdateUserDataRequest data;
        data.Data = drift::WireMap<std::string>{{"PlayerData", drift::DumpJson(drift::ToJson(record))}};
        data.Permission = "Public";
        Await<drift::UpdateUserDataResult>(
            [&](auto ok, auto fail) { account->UpdateUserData(data, std::move(ok), std::move(fail)); });
        ASSERT_EQ(StoredRecord().tutorial, step);

        drift::Preferences::SetString("TermOfUse", "OK");
        drift::Preferences::SetInt("LoginType", static_cast<int>(LoginController::LoginType::Custom));
        drift::Preferences::SetString("LoginArg", customId);
        drift::SceneManager::LoadScene("ScLogin");
        // Subscribed after the title scene's own handler, so this runs after its 1000.
        ASSERT_TRUE(PlayUntil([] { return drift::Engine::FindObjectOfType<AuthenticationController>() != nullptr; }));
        int loaded = 0;
        drift::Subscription putBack = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
            [&loaded](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
                if (method == PlayFabAPIMethods::GetPlayerData) loaded = PF_PlayerData::PlayerData.tutorial;
                if (method == PlayFabAPIMethods::GetAccountInfo && loaded > 0) PF_PlayerData::PlayerData.tutorial = loaded;
            });
        ASSERT_TRUE(PlayUntil(InLobby));
        ASSERT_FALSE(PF_PlayerData::isOffLineMode);
        ASSERT_EQ(PF_PlayerData::PlayerData.tutorial, step);
    }

    // The progress record as the service stores it, read with the account's own client once the
    // game has no call outstanding.
    QV_PlayerData StoredRecord() {
        if (!account) {
            ADD_FAILURE() << "no account";
            return {};
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (PF_Client::Get().PendingCalls() > 0 && std::chrono::steady_clock::now() < deadline) Frame();
        drift::GetUserDataRequest read;
        read.Keys = std::vector<std::string>{"PlayerData"};
        drift::GetUserDataResult result = Await<drift::GetUserDataResult>(
            [&](auto ok, auto fail) { account->GetUserData(read, std::move(ok), std::move(fail)); });
        auto it = result.Data.find("PlayerData");
        if (it == result.Data.end()) {
            ADD_FAILURE() << "the service holds no \"PlayerData\"";
            return {};
        }
        auto record = drift::FromJsonText<QV_PlayerData>(it->second.Value.value_or(""));
        if (!record) {
            ADD_FAILURE() << "the stored \"PlayerData\" does not read: " << record.Error().Text();
            return {};
        }
        return *record;
    }

    // Plays the story races from step `from`, each with its lap count, and checks each ends in
    // the lobby one step higher: in the record and "TutorialMain", and signed in also on the
    // service.
    void PlayRaces(int from, const std::vector<int>& laps) {
        int step = from;
        for (int lapCount : laps) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(PlayUntil([] { return Race() != nullptr; })) << "the story race starts";
            EXPECT_EQ(PF_GamePlay::maxLapCount, lapCount);
            ASSERT_TRUE(PlayUntil([step] { return PF_PlayerData::PlayerData.tutorial == step + 1; }, 180))
                << "the step is completed";
            ++step;
            ASSERT_TRUE(PlayUntil(InLobby)) << "back in the lobby";
            EXPECT_EQ(drift::Preferences::GetInt("TutorialMain", 0), step);
            if (account) {
                EXPECT_EQ(StoredRecord().tutorial, step) << "on the service";
            }
        }
    }

    long frame = 0;
    bool holding = false;
    bool skip = false;
    drift::BackendClient* account = nullptr; // the signed-in player's account, read back directly

private:
    // One call of the account's client, waited for over plain frames (no scripted input).
    template <class Result, class Call>
    Result Await(Call call) {
        Result out{};
        bool done = false;
        call(
            [&](const Result& r) {
                out = r;
                done = true;
            },
            [&](const drift::BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) Frame();
        EXPECT_TRUE(done) << "the service answers";
        return out;
    }
};
