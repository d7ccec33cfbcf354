#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendSettings.h"
#include "platform/backend/ScriptedBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "server/LocalService.h"

// The fixture of game tests that talk to the backend (backend/, lobby/, garage/ ...): the app
// world as every app test starts it (the process reset: empty engine, fresh singletons and
// services; a fake real clock) with the real local service
// on a temporary database and an ephemeral loopback port. `BackendSettings::Active()` points at
// the service, so every `drift::BackendClient` the game makes reaches it; all clients send
// through `Fake()`, which passes each call on unless the test scripts the next call of an
// operation (a time-out, a dropped or late answer, an answer the service would not give):
//
//     Fake().TimeOut("GetUserData");   // only the next GetUserData; the rest is real
//
// The service clock and the game clock both start at 2024-01-01T00:00:00Z and move only when the
// test moves them (`service.Clock().Advance`, `drift::Clock::Advance`).
class BackendWorldTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartMs = 1'704'067'200'000;   // 2024-01-01T00:00:00Z

    void SetUp() override {
        drift::ProcessReset::Run();
        drift::MainThreadQueue::Clear();
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("drift-world-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        drift::server::LocalServiceOptions options;
        options.databasePath = (dir / "backend.sqlite").string();
        options.threads = 4;
        options.testFunctions = true;
        Configure(options);
        service.Start(options);
        service.Clock().SetFakeTime(kStartMs);
        // Moves the fake clock's wall time (its real time stays at zero) to the service's.
        drift::Clock::SetFake(drift::UnixEpochTicks + kStartMs * drift::TicksPerMillisecond);
        savedSettings = drift::BackendSettings::Active();
        auto& settings = drift::BackendSettings::Active();
        settings.baseAddress = service.BaseAddress();
        settings.liveTitleId = service.LiveTitleId();
        settings.developmentTitleId = service.DevelopmentTitleId();
        settings.useDevelopmentTitle = false;
        fake = std::make_shared<drift::ScriptedBackend>();
        drift::BackendTransport::SetActive(fake);
    }

    void TearDown() override {
        clients.clear();
        drift::BackendTransport::SetActive(nullptr);
        drift::BackendSettings::Active() = savedSettings;
        drift::MainThreadQueue::Clear();
        service.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        drift::ProcessReset::Run();
    }

    // A fixture's own service settings on top of the defaults.
    virtual void Configure(drift::server::LocalServiceOptions&) {}

    // The fake every client sends through; unscripted calls reach the service.
    drift::ScriptedBackend& Fake() { return *fake; }

    // A client with the active settings (the game's own code makes its clients the same way).
    drift::BackendClient& NewClient() {
        clients.push_back(std::make_unique<drift::BackendClient>(drift::BackendSettings::Active()));
        return *clients.back();
    }

    // A new client signed in with a custom id (created when new).
    drift::BackendClient& SignedIn(const std::string& customId) {
        auto& client = NewClient();
        drift::LoginWithCustomIDRequest login;
        login.CustomId = customId;
        login.CreateAccount = true;
        bool done = false;
        client.LoginWithCustomID(
            login, [&](const drift::LoginResult&) { done = true; },
            [&](const drift::BackendError& e) {
                ADD_FAILURE() << e.GenerateErrorReport();
                done = true;
            });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return client;
    }

    // Steps whole frames until `done` (answers come from the service's threads, so this waits on
    // them between frames); false after `maxFrames` frames or ten seconds of wall time.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int frame = 0; !done(); ++frame) {
            if (frame >= maxFrames || std::chrono::steady_clock::now() > deadline) return false;
            drift::Engine::StepFrame();
            std::this_thread::yield();
        }
        return true;
    }

    drift::FakeClock clock;   // real time for the frame loop, installed before SetUp
    std::filesystem::path dir;
    drift::server::LocalService service;

private:
    drift::BackendSettings savedSettings;
    std::shared_ptr<drift::ScriptedBackend> fake;
    std::vector<std::unique_ptr<drift::BackendClient>> clients;
};
