// Spending race tickets against the real service: "TK" first, then "GT", nothing without either.
#include <optional>
#include <vector>

#include "SignInFixture.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/TicketController.h"
#include "backend/player/PF_PlayerData.h"

using namespace drift;

namespace {

class TicketTest : public SignInTest {};

TEST_F(TicketTest, ATicketIsSpentBeforeAGiftTicketAndNothingHappensWithoutEither) {
    bool signedIn = false;
    PF_Authentication::LoginWithCustomId("tickets-1", true, [&](bool) { signedIn = true; });
    ASSERT_TRUE(Pump([&] { return signedIn; }));
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 1);
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GT", 1);
    PF_PlayerData::VirtualCurrency = {{"TK", 1}, {"GT", 1}};

    struct Step {
        int tk, gt;
    };
    for (Step expected : {Step{0, 1}, Step{0, 0}}) {
        std::optional<bool> answer;
        TicketController::UseTicket([&](bool ok) { answer = ok; });
        ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
        EXPECT_TRUE(*answer);
        EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), expected.tk);
        EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GT"), expected.gt);
    }
    int calls = 0;
    TicketController::UseTicket([&](bool) { ++calls; });
    for (int i = 0; i < 30; ++i) Engine::StepFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(TicketTest, ARefusedSpendAnswersFalse) {
    bool signedIn = false;
    PF_Authentication::LoginWithCustomId("tickets-2", true, [&](bool) { signedIn = true; });
    ASSERT_TRUE(Pump([&] { return signedIn; }));
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 0);
    // The device believes in a ticket the backend no longer holds.
    PF_PlayerData::VirtualCurrency = {{"TK", 1}};
    std::optional<bool> answer;
    TicketController::UseTicket([&](bool ok) { answer = ok; });
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
}

} // namespace
