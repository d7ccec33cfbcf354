#pragma once
#include <memory>
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "app/signin/PF_Authentication.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/backend/ScriptedBackend.h"

// A signed-in player against the real service: the login number held (the guard answers
// valid), the tutorial done, balances, garage and mailbox loaded. Every call also passes the
// scripted fake, which records what was sent and can give answers the service never gives.
class ProgressTest : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        fake = std::make_shared<drift::ScriptedBackend>();
        drift::BackendTransport::SetActive(fake);
        BuildDialogs();
        bool done = false;
        PF_Authentication::LoginWithCustomId("progress-player", true, [&](bool) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        done = false;
        PF_PlayerData::GoodMorning([&](bool, const auto&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        ASSERT_EQ(PF_PlayerData::loginTrackerState, PF_PlayerData::LoginTrackerState::Valid);
        PF_PlayerData::PlayerData.tutorial = 1000;
        done = false;
        PF_PlayerData::NewlyCreated([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        Settle();
        done = false;
        PF_PlayerData::GetUserReadOnlyData({"Garage", "MailBox"}, [&](const auto&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        done = false;
        PF_PlayerData::GetUserAccountInfo([&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        Settle();
        fake->Clear();
        overlayEvents.clear();
    }

    void TearDown() override {
        drift::BackendTransport::SetActive(nullptr);
        SignInTest::TearDown();
    }

    // Steps until no call is outstanding, then a few frames for dialogs and follow-ups.
    void Settle() {
        EXPECT_TRUE(Pump([] { return PF_Client::Get().PendingCalls() == 0; }));
        drift::Engine::StepFrames(3);
        EXPECT_TRUE(Pump([] { return PF_Client::Get().PendingCalls() == 0; }));
    }

    // The bodies sent for an operation ("UpdateUserData", ...), in order.
    std::vector<drift::Json> Sent(const std::string& operation) const {
        std::vector<drift::Json> out;
        for (const auto& call : fake->Calls())
            if (call.path == "/Client/" + operation) out.push_back(call.body);
        return out;
    }
    // The server-function calls of that name, in order.
    std::vector<drift::Json> SentFunction(const std::string& name) const {
        std::vector<drift::Json> out;
        for (const drift::Json& body : Sent("ExecuteCloudScript"))
            if (body.value("FunctionName", "") == name) out.push_back(body);
        return out;
    }
    // Grants gold (or another client-grantable code) on the service and waits for the balance.
    void Grant(const std::string& code, int amount) {
        bool done = false;
        PF_PlayerData::AddUserVirtualCurrency(amount, code, [&] { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
    }
    int OverlayCount(PF_GamePlay::GameplayEventTypes type) const {
        int n = 0;
        for (const auto& e : overlayEvents) n += e.first == type;
        return n;
    }

    std::shared_ptr<drift::ScriptedBackend> fake;
};
