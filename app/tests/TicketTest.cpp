// Spending race tickets against the real service: "TK" first, then "GT"; without either the
// spend is refused at once and nothing is sent.
#include <map>
#include <optional>
#include <vector>

#include "SignInFixture.h"
#include "app/signin/PF_Authentication.h"
#include "app/store/TicketController.h"
#include "backend/player/PF_PlayerData.h"

using namespace drift;

namespace {

class TicketTest : public SignInTest {};

TEST_F(TicketTest, ATicketIsSpentBeforeAGiftTicketAndWithoutEitherTheSpendIsRefusedAtOnce) {
    bool signedIn = false;
    // The answer arrives in a later frame, so the test pumps frames until it is there. The
    // currency calls below need the player id of the signed-in account.
    PF_Authentication::LoginWithCustomId("tickets-1", true, [&](bool) { signedIn = true; });
    ASSERT_TRUE(Pump([&] { return signedIn; }));
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 1);
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GT", 1);
    // The balances are set on both sides: the device's copy decides which kind UseTicket asks for,
    // and the service decides whether the spend succeeds.
    PF_PlayerData::VirtualCurrency = {{"TK", 1}, {"GT", 1}};

    struct Step {
        int tk, gt;
        const char* spent;
    };
    // From one ticket of each kind, the first spend leaves 0 and 1 and reports "TK"; the second
    // finds no "TK" left, leaves 0 and 0 and reports "GT".
    for (Step expected : {Step{0, 1, "TK"}, Step{0, 0, "GT"}}) {
        // An empty optional tells "no answer yet" from a refusal. It must be new in each pass, or
        // Pump would stop at once on the previous answer.
        std::optional<bool> answer;
        TicketController::UseTicket([&](bool ok) { answer = ok; });
        ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
        EXPECT_TRUE(*answer);
        EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), expected.tk);
        EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GT"), expected.gt);
        EXPECT_EQ(TicketController::LastSpentCode(), expected.spent);
    }
    EXPECT_EQ(TicketController::GetCurTicketCount(), 0);
    // An answer before any frame: nothing went to the service (its answers come in a later frame).
    std::vector<bool> answers;
    TicketController::UseTicket([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // Gives a late answer time to arrive. The answers are collected in a list so that a second
    // callback would show up as a second entry.
    for (int i = 0; i < 30; ++i) Engine::StepFrame();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), 0);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GT"), 0);
}

TEST_F(TicketTest, ASpendOfANamedKindTakesThatKindEvenWithTicketsOfTheOther) {
    bool signedIn = false;
    PF_Authentication::LoginWithCustomId("tickets-3", true, [&](bool) { signedIn = true; });
    ASSERT_TRUE(Pump([&] { return signedIn; }));
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 2);
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GT", 1);
    PF_PlayerData::VirtualCurrency = {{"TK", 2}, {"GT", 1}};
    std::optional<bool> answer;
    // Naming the kind bypasses the usual order: by default one of the two "TK" would go first, but
    // here both stay and the only "GT" is spent.
    TicketController::UseTicket(TicketController::GIFT_TICKET, [&](bool ok) { answer = ok; });
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), 2);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GT"), 0);
    EXPECT_EQ(TicketController::LastSpentCode(), "GT");
}

TEST_F(TicketTest, TheTicketCountAddsBothKinds) {
    struct Case {
        std::map<std::string, int> balances;
        int count;
    };
    // A kind missing from the map counts as 0, and other currencies are left out: 2 "TK" and 3
    // "GT" make 5 whatever the 50 "GC".
    for (const Case& c : {Case{{}, 0}, Case{{{"TK", 2}}, 2}, Case{{{"GT", 3}}, 3}, Case{{{"TK", 2}, {"GT", 3}, {"GC", 50}}, 5}}) {
        PF_PlayerData::VirtualCurrency = c.balances;
        EXPECT_EQ(TicketController::GetCurTicketCount(), c.count);
    }
}

TEST_F(TicketTest, ARefusedSpendAnswersFalse) {
    bool signedIn = false;
    PF_Authentication::LoginWithCustomId("tickets-2", true, [&](bool) { signedIn = true; });
    ASSERT_TRUE(Pump([&] { return signedIn; }));
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "TK", 0);
    // The device believes in a ticket the backend no longer holds.
    PF_PlayerData::VirtualCurrency = {{"TK", 1}};
    std::optional<bool> answer;
    // The device's copy of 1 lets the request go out, unlike a spend with no tickets; the refusal
    // then comes from the service, which holds 0.
    TicketController::UseTicket([&](bool ok) { answer = ok; });
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // A refused spend is not remembered as spent.
    EXPECT_NE(TicketController::LastSpentCode(), "TK");
}

} // namespace
