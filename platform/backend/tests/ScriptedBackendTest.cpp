// The scripted fake behind the client layer: what the real service cannot produce on purpose
// (time-outs, dropped and late answers), seen frame by frame by the client; every unscripted call
// still reaches the real service.
#include "BackendFixture.h"

#include "platform/backend/ScriptedBackend.h"

namespace {

using namespace drift;
using Client = BackendClient;

// Puts the scripted fake in as the active transport once the base fixture is set up, and takes it
// out again before the base is torn down. The fake is a member, and GoogleTest builds a new
// fixture object for each test, so steps and recorded calls do not carry over. A sign-in within a
// test already passes through the fake.
class ScriptedBackendTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        BackendTransport::SetActive(fake);
    }
    void TearDown() override {
        BackendTransport::SetActive(nullptr);
        BackendFixture::TearDown();
    }
    std::shared_ptr<ScriptedBackend> fake = std::make_shared<ScriptedBackend>();
};

// The time-out is counted in frames, 0.5 s x 60 = 30, so the distance between call and error is
// exact and does not depend on the speed of the machine.
TEST_F(ScriptedBackendTest, TimeOutArrivesWhenTheCallsTimeOutHasPassedInFrames) {
    auto& a = SignedIn("fake-timeout");
    a.Settings().timeoutSeconds = 0.5;   // 30 frames at 1/60 s
    fake->TimeOut("GetUserData");
    auto out = Run(a, &Client::GetUserData, GetUserDataRequest{});
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.deliveredInFrame - out.calledInFrame, 30);
    EXPECT_TRUE(out.error->Is(BackendErrorCode::ServiceUnavailable));
    // No response arrived, so there is no HTTP status to report and the code stays 0.
    EXPECT_EQ(out.error->httpCode, 0);
    EXPECT_NE(out.error->errorMessage.find("timeout"), std::string::npos) << out.error->errorMessage;
    EXPECT_EQ(out.error->apiEndpoint, "/Client/GetUserData");
    EXPECT_EQ(a.PendingCalls(), 0);
    // The step is used up: the next call reaches the service.
    EXPECT_TRUE(Run(a, &Client::GetUserData, GetUserDataRequest{}).result);
    EXPECT_EQ(fake->Pending(), 0u);
}

TEST_F(ScriptedBackendTest, DroppedAnswerStillTookEffectOnTheService) {
    auto& a = SignedIn("fake-drop");
    // A step may name its call by the full path, as here, or by the bare operation name, as in the
    // other tests.
    fake->Drop("/Client/UpdateUserData");
    UpdateUserDataRequest write;
    write.Data = WireMap<std::string>{{"PlayerData", "{\"level\":3}"}};
    auto out = Run(a, &Client::UpdateUserData, write);
    ASSERT_TRUE(out.error);
    EXPECT_NE(out.error->errorMessage.find("connection dropped"), std::string::npos);
    // The client does not know; the service has the write.
    auto read = Run(a, &Client::GetUserData, GetUserDataRequest{}).Ok();
    // Version 1 is that of a first write, so the request was applied exactly once and the client
    // did not send it again after the lost answer.
    EXPECT_EQ(read.DataVersion, 1u);
    EXPECT_EQ(read.Data.at("PlayerData").Value.value_or(""), "{\"level\":3}");
}

TEST_F(ScriptedBackendTest, DelayedAnswerComesThatManyFramesLater) {
    auto& a = SignedIn("fake-delay");
    fake->Delay("GetTime", 12);
    auto late = Run(a, &Client::GetTime, GetTimeRequest{});
    ASSERT_TRUE(late.result);
    // The 12 scripted frames come on top of the at least one frame that an ordinary answer needs,
    // hence 13. It is a lower bound, which leaves room for a slower answer.
    EXPECT_GE(late.deliveredInFrame - late.calledInFrame, 13);
    EXPECT_FALSE(late.deliveredInsideCall);
}

TEST_F(ScriptedBackendTest, ScriptedAnswersAndErrorsReplaceTheServiceForOneCall) {
    auto& a = SignedIn("fake-answers");
    // Steps for the same call are used up in the order they were added: the first GetTitleData
    // gets the answer, the second the failure, and the third finds no step left and reaches the
    // service.
    fake->Answer("GetTitleData", Json{{"Data", {{"OnlyInTheScript", "1"}}}})
        .Fail("GetTitleData", BackendErrorCode::InternalServerError, "scripted failure", 500);
    auto scripted = Run(a, &Client::GetTitleData, GetTitleDataRequest{}).Ok();
    EXPECT_EQ(scripted.Data.at("OnlyInTheScript"), "1");
    auto failed = Run(a, &Client::GetTitleData, GetTitleDataRequest{});
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->httpCode, 500);
    EXPECT_TRUE(failed.error->Is(BackendErrorCode::InternalServerError));
    EXPECT_EQ(failed.error->errorMessage, "scripted failure");
    auto real = Run(a, &Client::GetTitleData, GetTitleDataRequest{}).Ok();
    EXPECT_FALSE(real.Data.contains("OnlyInTheScript"));
    EXPECT_TRUE(real.Data.contains("WiteList"));

    // Every call is recorded with its body; the scripted ones are marked.
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& call : fake->Calls()) seen.emplace_back(call.path, call.scripted);
    // The sign-in comes first because SignedIn runs after the fake was installed; it is unscripted
    // and so recorded with false.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"/Client/LoginWithCustomID", false},
                                                              {"/Client/GetTitleData", true},
                                                              {"/Client/GetTitleData", true},
                                                              {"/Client/GetTitleData", false}}));
    EXPECT_EQ(fake->Calls()[0].body["CustomId"], "fake-answers");
}

} // namespace
