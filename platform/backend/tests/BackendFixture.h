/*
 * Gives a test its own running service, database folder and fixed start time, and turns callback
 * calls into plain return values. SetUp starts the service and copies its address and title ids
 * into `settings`, from which NewClient builds clients. Run sends one request, steps frames
 * through Pump until a callback fires, and returns an Outcome with the answer and how it was
 * delivered. Service time stands still until a test advances it, while the limit on waiting uses
 * real time.
 */
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend/BackendClient.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "server/LocalService.h"

// The client layer against the real service on loopback (temporary databases, ephemeral port).
// Frames are stepped until an answer is delivered.
class BackendFixture : public ::testing::Test {
public:
    // What one call led to. Both `result` and `error` stay empty when no callback came before Pump
    // gave up.
    template <class Result>
    struct Outcome {
        std::optional<Result> result;
        std::optional<drift::BackendError> error;
        std::int64_t calledInFrame = -1;
        std::int64_t deliveredInFrame = -1;
        std::thread::id deliveredOn;
        bool deliveredInsideCall = false;

        // Records a test failure and returns an empty Result when the call failed, so the test
        // runs on. The reference points into this Outcome: after `Run(...).Ok()` copy the value
        // with `auto`, since the temporary ends with the statement.
        const Result& Ok() const {
            if (!result) ADD_FAILURE() << "call failed: " << (error ? error->GenerateErrorReport() : "no answer");
            static const Result empty{};
            return result ? *result : empty;
        }
        // 0 means no error was delivered, which also covers a call that got no answer.
        int Code() const { return error ? error->errorCode : 0; }
    };

protected:
    static constexpr std::int64_t kStartMs = 1'704'067'200'000;   // 2024-01-01T00:00:00Z

    void SetUp() override {
        drift::Engine::Reset();
        drift::MainThreadQueue::Clear();
        std::random_device rd;
        // A random name keeps tests that run at the same time out of each other's database.
        dir = std::filesystem::temp_directory_path() / ("drift-backend-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        drift::server::LocalServiceOptions options;
        options.databasePath = (dir / "backend.sqlite").string();
        options.threads = 4;
        options.testFunctions = true;
        // Must come before the settings are filled, because the port is known only once the
        // service runs.
        service.Start(options);
        settings.baseAddress = service.BaseAddress();
        settings.liveTitleId = service.LiveTitleId();
        settings.developmentTitleId = service.DevelopmentTitleId();
        service.Clock().SetFakeTime(kStartMs);
        // The game's clock (what the stand-ins sign with) shows the same time as the service's.
        drift::Clock::SetFake(drift::UnixEpochTicks + kStartMs * drift::TicksPerMillisecond);
    }

    // Clients go first, then the queued callbacks, then the service, and last the folder that
    // holds its database. The error code keeps a failed removal from throwing.
    void TearDown() override {
        drift::Clock::Reset();
        clients.clear();
        drift::MainThreadQueue::Clear();
        service.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Clients are held by pointer, so a returned reference stays valid when the vector grows.
    // Later changes to `settings` are meant for clients made afterwards.
    drift::BackendClient& NewClient() {
        clients.push_back(std::make_unique<drift::BackendClient>(settings));
        return *clients.back();
    }

    // Steps frames until `done` (without sleeping); fails after a few seconds of wall time.
    static bool Pump(const std::function<bool()>& done) {
        // Uses the steady clock because the game clock is faked and would not reach a deadline.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            drift::Engine::StepFrame();
            std::this_thread::yield();
        }
        return true;
    }

    // Result is deduced from the operation's success callback, so callers name only the operation
    // and pass its request.
    template <class Request, class Result>
    Outcome<Result> Run(drift::BackendClient& client,
                        void (drift::BackendClient::*operation)(const Request&, drift::BackendClient::Success<Result>,
                                                                 drift::BackendClient::Failure),
                        const Request& request) {
        auto out = std::make_shared<Outcome<Result>>();
        // Still true if a callback runs before the operation returns, which the check after Pump
        // reports as a failure.
        bool inCall = true;
        out->calledInFrame = drift::Time::frameCount();
        auto mark = [out, &inCall] {
            out->deliveredInFrame = drift::Time::frameCount();
            out->deliveredOn = std::this_thread::get_id();
            out->deliveredInsideCall = inCall;
        };
        (client.*operation)(
            request,
            [out, mark](const Result& r) {
                out->result = r;
                mark();
            },
            [out, mark](const drift::BackendError& e) {
                out->error = e;
                mark();
            });
        inCall = false;
        EXPECT_TRUE(Pump([&] { return out->result || out->error; })) << "no answer";
        EXPECT_FALSE(out->deliveredInsideCall);
        return *out;
    }

    // Signs a new client in with a custom id (created when new) and, when given, a display name.
    drift::BackendClient& SignedIn(const std::string& customId, const std::string& displayName = {}) {
        auto& client = NewClient();
        drift::LoginWithCustomIDRequest login;
        login.CustomId = customId;
        login.CreateAccount = true;
        // Ok() is called for its failure report; the client is returned even if the sign-in was
        // refused.
        Run(client, &drift::BackendClient::LoginWithCustomID, login).Ok();
        if (!displayName.empty()) {
            drift::UpdateUserTitleDisplayNameRequest name;
            name.DisplayName = displayName;
            Run(client, &drift::BackendClient::UpdateUserTitleDisplayName, name).Ok();
        }
        return client;
    }

    std::filesystem::path dir;
    drift::server::LocalService service;
    drift::BackendSettings settings;
    std::vector<std::unique_ptr<drift::BackendClient>> clients;
};
