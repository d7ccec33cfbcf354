#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/overlay/GameplayChannels.h"
#include "app/bridge/PF_Bridge.h"
#include "backend/bridge/PF_Client.h"
#include "platform/core/Core.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/reset/ProcessReset.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/time/Clock.h"
#include "server/LocalService.h"

// The game's backend layer against the real service on loopback: a temporary
// database, an ephemeral port, the game's client pointed at it. It writes down
// what reached the overlay channel and the bridge's error event, and what the
// analytics service was asked. Frames are stepped until an answer is delivered.
class BridgeTest : public ::testing::Test {
protected:
    struct BridgeEvent {
        std::string details;
        PlayFabAPIMethods method;
        MessageDisplayStyle style;
    };

    void SetUp() override {
        ResetWorld();
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("drift-bridge-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        drift::server::LocalServiceOptions options;
        options.databasePath = (dir / "backend.sqlite").string();
        options.threads = 2;
        options.country = serviceCountry;
        service.Start(options);
        service.Functions().RegisterTestFunctions();
        drift::BackendSettings settings;
        settings.baseAddress = service.BaseAddress();
        settings.liveTitleId = service.LiveTitleId();
        settings.developmentTitleId = service.DevelopmentTitleId();
        settings.geoIpAddress = service.BaseAddress();
        PF_Client::Use(std::make_unique<drift::BackendClient>(settings));
        overlay = OverlayChannel::OnGameplayEvent.Subscribe(
            [this](OverlayChannel::GameplayEventTypes type, const std::string& arg) {
                overlayEvents.push_back({type, arg});
            });
    }

    void TearDown() override {
        overlay.Reset();
        errors.Reset();
        ResetWorld();
        service.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The process reset clears the bridge's events and the game's client with the singleton slots.
    static void ResetWorld() {
        drift::ProcessReset::Run();
        drift::MainThreadQueue::Clear();
        drift::Clock::Reset();
    }

    // Listens to the bridge's error event for the rest of the test.
    void ListenToErrors() {
        errors = PF_Bridge::OnPlayFabCallbackError.Subscribe(
            [this](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
                errorEvents.push_back({details, method, style});
            });
    }

    // Steps frames until `done` (no sleeping); fails after a few seconds of wall time.
    static bool Pump(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            drift::Engine::StepFrame();
            std::this_thread::yield();
        }
        return true;
    }

    // Signs the game's client in with a new custom id.
    void SignIn(const std::string& customId) {
        drift::LoginWithCustomIDRequest login;
        login.CustomId = customId;
        login.CreateAccount = true;
        bool done = false;
        PF_Client::Get().LoginWithCustomID(
            login, [&](const drift::LoginResult&) { done = true; },
            [&](const drift::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
    }

    // Sends one call of the game's client with the common error reporter as its
    // error callback, and waits for its answer; answers the error it reported.
    template <class Request, class Result>
    std::optional<drift::BackendError> CallReporting(
        void (drift::BackendClient::*operation)(const Request&, drift::BackendClient::Success<Result>,
                                                drift::BackendClient::Failure),
        const Request& request) {
        bool done = false;
        std::optional<drift::BackendError> reported;
        (PF_Client::Get().*operation)(
            request, [&](const Result&) { done = true; },
            [&](const drift::BackendError& error) {
                reported = error;
                PF_Bridge::PlayFabErrorCallback(error);
                done = true;
            });
        EXPECT_TRUE(Pump([&] { return done; })) << "no answer";
        return reported;
    }

    // The analytics events of that name, in order.
    static std::vector<drift::AnalyticsRecorder::Event> AnalyticsEvents(const std::string& name) {
        std::vector<drift::AnalyticsRecorder::Event> out;
        for (auto& e : drift::AnalyticsRecorder::Shared().Events())
            if (e.name == name) out.push_back(e);
        return out;
    }

    std::filesystem::path dir;
    // The country the service's geo-IP answer names (set before SetUp).
    std::string serviceCountry = "DF";
    drift::server::LocalService service;
    std::vector<std::pair<OverlayChannel::GameplayEventTypes, std::string>> overlayEvents;
    std::vector<BridgeEvent> errorEvents;
    drift::Subscription overlay;
    drift::Subscription errors;
};
