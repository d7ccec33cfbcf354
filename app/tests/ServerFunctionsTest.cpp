// The player facade's server functions against the real service: what each sends, what its
// answer changes, and in which order the callers hear of it.
#include "ProgressFixture.h"

#include "app/controller/GameController.h"
#include "app/store/TicketController.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/time/Calendar.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

using ServerFunctionsTest = ProgressTest;

// Runs one table of calls through one loop: make the call, let it settle, find the request by
// function name and compare its whole argument object. The comparison is exact, so an extra key, a
// missing key or a changed spelling fails the row. That includes letter case: the event car and
// loot box rows expect "carId", while the upgrade and evolution rows expect "CarId".
TEST_F(ServerFunctionsTest, EveryFunctionSendsItsArgumentObjectAsSpecified) {
    // A fixed day keeps the expected string constant. The Redeem row expects 30 days later as
    // month/day/year with leading zeros: 28 December 2026 plus 30 days crosses the year end and
    // gives "01/27/2027".
    const std::int64_t dec28 = *Calendar::ToTicks(2026, 12, 28, 9);
    // Read before the table is built, because the table stores the expected argument up front and
    // a successful ChangePlayerCar replaces PlayerCarId.
    const std::string oldCar = PF_PlayerData::PlayerCarId;
    struct Case {
        const char* name;
        std::function<void()> call;
        Json argument;   // null: no argument object at all
    };
    // Rows run in this order within one test, so later calls meet whatever state earlier ones
    // left. The argument order of UpdateRankUpReward is easy to swap: the new position comes
    // first, so (5, 40) must send NowPosition 5 and OldPosition 40.
    const std::vector<Case> cases = {
        {"UpgradeCar", [] { PF_PlayerData::UpgradeCar("car_001", QV_CarStats::PartsType::Charge); },
         {{"CarId", "car_001"}, {"IsSpeed", false}, {"IsAccel", false}, {"IsCharge", true}, {"IsTank", false}}},
        {"Redeem", [dec28] { PF_PlayerData::Redeem("NOPE", dec28); }, {{"Code", "NOPE"}, {"End", "01/27/2027"}}},
        {"SdM", [] { PF_PlayerData::SdM(7); }, {{"MailTypeList", {7}}}},
        {"RmM", [] { PF_PlayerData::RemoveMail({3, 4}); }, {{"MailList", {3, 4}}}},
        {"ChangePlayerCar", [] { PF_PlayerData::ChangePlayerCar("car_001"); }, {{"OldCar", oldCar}, {"NewCar", "car_001"}}},
        {"EvolutionCar", [] { PF_PlayerData::EvolutionCar("car_001", 2); }, {{"CarId", "car_001"}, {"Rarity", 2}}},
        {"GrantEventCar", [] { PF_PlayerData::GrantEventCar("car_001", 1); }, {{"carId", "car_001"}, {"quantityId", 1}}},
        {"GrantRaceFinishReward", [] { PF_PlayerData::GrantRaceFinishReward(120, true); },
         {{"Distance", 120}, {"isWin", true}}},
        {"BundleCar", [] { PF_PlayerData::BundleCar("car_001", 30); }, {{"CarId", "car_001"}, {"CarCount", 30}}},
        {"UpdateRankUpReward", [] { PF_PlayerData::UpdateRankUpReward(5, 40); },
         {{"OldPosition", 40}, {"NowPosition", 5}}},
        {"GrantLootBoxItem", [] { PF_PlayerData::GrantLootBoxItems({{"car_001", 2}}, 0); },
         {{"ItemIds", {{{"carId", "car_001"}, {"quantityId", 2}}}}, {"GemAmount", 0}}},
        {"GrantTutorialCar", [] { PF_PlayerData::GrantTutorialCar(); }, nullptr},
        {"UpdateAIData", [] { PF_PlayerData::UpdateAIData(); }, nullptr},
    };
    for (const Case& c : cases) {
        fake->Clear();
        c.call();
        Settle();
        // The lookup uses the name that goes over the wire, which can differ from the method's
        // name: RemoveMail is sent as "RmM" and GrantLootBoxItems as "GrantLootBoxItem".
        auto sent = SentFunction(c.name);
        // An assertion rather than an expectation, because sent[0] is read next. A failure here
        // ends the whole test, so the rows after it don't run.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        // Both ways of sending no argument pass: the key left out, or the key present with a null
        // value.
        if (c.argument.is_null())
            EXPECT_FALSE(sent[0].contains("FunctionParameter") && !sent[0]["FunctionParameter"].is_null()) << c.name;
        else
            EXPECT_EQ(sent[0]["FunctionParameter"], c.argument) << c.name;
    }
}

// Takes one upgrade through four outcomes: a full success, a success with no gold entry on the
// device, an answer without a result, and a failed call. The level is compared with the starting
// level throughout, so it reads +1, then +2, and stays at +2 once the answers carry no result.
TEST_F(ServerFunctionsTest, AnUpgradeUpdatesTheCarAndGoldOnlyWithAResultAndAnErrorAnswersBeforeItsReport) {
    ListenToErrors();
    Grant("GC", 50000);
    const int gold = PF_PlayerData::GetMoney("GC");
    const int level = PF_PlayerData::GetCarLevel("car_001", QV_CarStats::PartsType::Speed);
    std::vector<bool> answers;
    PF_PlayerData::UpgradeCar("car_001", QV_CarStats::PartsType::Speed, [&](bool ok) { answers.push_back(ok); });
    Settle();
    ASSERT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_001", QV_CarStats::PartsType::Speed), level + 1);
    // Checks the direction of the change and not the price, so a new upgrade cost in the service's
    // data doesn't break the test.
    EXPECT_LT(PF_PlayerData::GetMoney("GC"), gold) << "the service charged gold";

    // Without "GC" in the map only the car changes.
    PF_PlayerData::VirtualCurrency.erase("GC");
    // Only the device's map lost its "GC" entry. The upgrade still goes through to the service,
    // which is why the level reaches +2.
    PF_PlayerData::UpgradeCar("car_001", QV_CarStats::PartsType::Speed, [&](bool ok) { answers.push_back(ok); });
    Settle();
    EXPECT_EQ(answers.back(), true);
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_001", QV_CarStats::PartsType::Speed), level + 2);
    // Uses count because indexing the map would insert the very entry whose absence is being
    // checked.
    EXPECT_FALSE(PF_PlayerData::VirtualCurrency.count("GC"));

    // No result: false, nothing changed.
    fake->Answer("ExecuteCloudScript", {{"FunctionName", "UpgradeCar"}, {"FunctionResult", nullptr}});
    PF_PlayerData::UpgradeCar("car_001", QV_CarStats::PartsType::Speed, [&](bool ok) { answers.push_back(ok); });
    Settle();
    EXPECT_EQ(answers.back(), false);
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_001", QV_CarStats::PartsType::Speed), level + 2);

    // A failed call: the callback hears false before the error is reported.
    std::vector<std::string> order;
    // The subscriber and the upgrade's callback append to the same vector, which is what makes
    // their relative order visible.
    auto errorsSeen = PF_Bridge::OnPlayFabCallbackError.Subscribe(
        [&](const std::string&, PlayFabAPIMethods, MessageDisplayStyle) { order.push_back("report"); });
    fake->Fail("ExecuteCloudScript", BackendErrorCode::ServiceUnavailable, "down", 503);
    PF_PlayerData::UpgradeCar("car_001", QV_CarStats::PartsType::Speed, [&](bool ok) {
        order.push_back(ok ? "true" : "false");
    });
    Settle();
    // Comparing the whole vector also proves that there was exactly one answer and one report.
    EXPECT_EQ(order, (std::vector<std::string>{"false", "report"}));
}

TEST_F(ServerFunctionsTest, BalancesFollowEachRowsRuleForTheCodeTheyWrite) {
    // "GrantTicket" writes "TK" whatever code comes back, inserting it when missing.
    PF_PlayerData::VirtualCurrency.erase("TK");
    // The answer names "GC" on purpose: had the code followed the returned currency, the 7 would
    // land there and "TK" would stay missing.
    fake->Answer("ExecuteCloudScript",
                 {{"FunctionName", "GrantTicket"}, {"FunctionResult", {{"VirtualCurrency", "GC"}, {"Balance", 7}}}});
    bool ticket = false;
    PF_PlayerData::GrantTicket(false, [&] { ticket = true; });
    Settle();
    EXPECT_TRUE(ticket);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency["TK"], 7);

    // "RefundItem" writes under the code sent, not the one that came back.
    PF_PlayerData::VirtualCurrency["GM"] = 1;
    // The balance in the answer replaces the old value and isn't added to it: "GM" goes from 1 to
    // 55, not 56.
    fake->Answer("ExecuteCloudScript",
                 {{"FunctionName", "RefundItem"}, {"FunctionResult", {{"VirtualCurrency", "LT"}, {"Balance", 55}}}});
    std::optional<bool> refunded;
    PF_PlayerData::RefundItem("GM", 10, [&](bool ok) { refunded = ok; });
    Settle();
    EXPECT_EQ(refunded, true);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency["GM"], 55);
    // Allows an "LT" entry with some other balance; only the 55 from this answer must not be
    // there. The count comes first so that the index doesn't create an entry.
    EXPECT_FALSE(PF_PlayerData::VirtualCurrency.count("LT") && PF_PlayerData::VirtualCurrency["LT"] == 55);

    // A real race reward, for the ticket the race spent, lands in the map.
    std::optional<bool> spent;
    // The ticket is spent and settled before the reward is requested, since the reward is granted
    // for a ticket already used.
    TicketController::UseTicket([&](bool ok) { spent = ok; });
    Settle();
    EXPECT_EQ(spent, true);
    std::optional<bool> rewarded;
    PF_PlayerData::GrantRaceFinishReward(100, true, [&](bool ok) { rewarded = ok; });
    Settle();
    EXPECT_EQ(rewarded, true);
    EXPECT_GT(PF_PlayerData::GetMoney("GC"), 0);
}

// Claims each reward twice. The first claim must raise the balance by the exact gain; the second
// must leave balance and answer count alone and add one error report.
TEST_F(ServerFunctionsTest, RewardsLandInTheBalancesOnceAndASecondClaimChangesNothing) {
    ListenToErrors();
    struct Case {
        const char* name;
        const char* code;
        int gain;
        std::function<void(std::function<void()>)> claim;   // runs its argument when answered
    };
    // The lambdas bring different callback shapes down to one. The first three forward only a true
    // answer, while ClaimMissionReward takes a callback without a result, so "answered" counts
    // successes in every row.
    const std::vector<Case> cases = {
        {"level-up reward", "GM", 10,
         [](auto done) { PF_PlayerData::GrantLvelUpReward(2, [done](bool ok) { if (ok) done(); }); }},
        {"tournament reward", "GC", 5000,
         [](auto done) { PF_PlayerData::GrantTournamentReward(1, [done](bool ok) { if (ok) done(); }); }},
        {"tutorial reward", "LT", 5,
         [](auto done) { PF_PlayerData::GrantTutorialReward("OptionInfo", false, [done](bool ok) { if (ok) done(); }); }},
        {"mission reward with an advert", "GM", 250,
         [](auto done) { PF_PlayerData::ClaimMissionReward(1, true, done); }},
    };
    for (const Case& c : cases) {
        // Read afresh for each row because rows share currencies: "GM" gains 10 in the first row
        // and 250 in the last.
        const int before = PF_PlayerData::GetMoney(c.code);
        int answered = 0;
        c.claim([&] { ++answered; });
        Settle();
        EXPECT_EQ(answered, 1) << c.name;
        EXPECT_EQ(PF_PlayerData::GetMoney(c.code), before + c.gain) << c.name;
        // The error list keeps growing across rows, so the second claim is measured against its
        // size at this point.
        const size_t errors = errorEvents.size();
        c.claim([&] { ++answered; });
        Settle();
        EXPECT_EQ(answered, 1) << c.name << ": a refusal answers nobody";
        EXPECT_EQ(errorEvents.size(), errors + 1) << c.name << ": and is reported once";
        EXPECT_EQ(PF_PlayerData::GetMoney(c.code), before + c.gain) << c.name;
    }

    // A coupon: its grant once, then the empty answer.
    std::vector<std::pair<std::string, int>> redeemed;
    PF_PlayerData::Redeem("WELCOME", GameController::ServerTime(),
                          [&](const std::string& code, int amount) { redeemed.emplace_back(code, amount); });
    Settle();
    // Unlike the rewards above, a coupon already used does get an answer: an empty code and amount
    // 0. Callers can tell the two apart by the code.
    PF_PlayerData::Redeem("WELCOME", GameController::ServerTime(),
                          [&](const std::string& code, int amount) { redeemed.emplace_back(code, amount); });
    Settle();
    ASSERT_EQ(redeemed.size(), 2u);
    EXPECT_FALSE(redeemed[0].first.empty());
    EXPECT_GT(redeemed[0].second, 0);
    EXPECT_EQ(redeemed[1], (std::pair<std::string, int>{"", 0}));
}

TEST_F(ServerFunctionsTest, AnEvolutionAndARefundChangeTheServiceAndTheDevice) {
    Grant("GC", 100000);
    std::optional<bool> granted;
    // Ten copies of the same grant give the car the parts that the evolution below uses up.
    PF_PlayerData::GrantLootBoxItems(std::vector<QV_Car>(10, QV_Car("car_001", 4)), 0, [&](bool ok) { granted = ok; });
    Settle();
    ASSERT_EQ(granted, true);
    // A copy, not the pointer, so that the old star and part count survive when the evolution
    // changes the garage.
    const QV_O_CarItem before = *PF_PlayerData::GetCarItem("car_001");
    const int gold = PF_PlayerData::GetMoney("GC");
    std::optional<bool> evolved;
    PF_PlayerData::EvolutionCar("car_001", 0, [&](bool ok) { evolved = ok; });
    Settle();
    ASSERT_EQ(evolved, true);
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_001")->star, before.star + 1);
    EXPECT_LT(PF_PlayerData::GetCarItem("car_001")->partsCount, before.partsCount);
    // Less or equal, because this test requires an evolution to cost parts but not gold.
    EXPECT_LE(PF_PlayerData::GetMoney("GC"), gold);

    // A subtraction refunded within its window: the balance comes back through the reload.
    Grant("GM", 80);
    std::optional<bool> subtracted, refunded;
    PF_PlayerData::SubtractUserVirtualCurrency(30, "GM", [&](bool ok) { subtracted = ok; });
    Settle();
    ASSERT_EQ(subtracted, true);
    // The exact numbers rely on "GM" starting at 0: 80 granted, 30 taken, 50 left, and 80 again
    // after the refund.
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 50);
    PF_PlayerData::RefundLootBoxItem("GM", 30, [&](bool ok) { refunded = ok; });
    Settle();
    EXPECT_EQ(refunded, true);
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 80);
    // The same refund again finds nothing left to refund: refused, answered false with the
    // script error's name.
    refunded.reset();
    std::optional<std::string> error;
    // The callback may also take the error's name as a second parameter; the refund above passes
    // one that takes the result alone.
    PF_PlayerData::RefundLootBoxItem("GM", 30, [&](bool ok, const std::string& name) {
        refunded = ok;
        error = name;
    });
    Settle();
    EXPECT_EQ(refunded, false);
    EXPECT_EQ(error, "JavascriptException");
    EXPECT_EQ(PF_PlayerData::GetMoney("GM"), 80);
}

TEST_F(ServerFunctionsTest, ChangingTheCarReportsBeforeTheIdChanges) {
    const std::string before = PF_PlayerData::PlayerCarId;
    // If the player already drove car_001, the old and new ids would be equal and the order check
    // below would prove nothing.
    ASSERT_NE(before, "car_001");
    std::string seen;
    PF_PlayerData::ChangePlayerCar("car_001", [&](bool ok) {
        EXPECT_TRUE(ok);
        // Reads the id from inside the callback, so a caller that needs the new car there must use
        // the id it asked for, not PlayerCarId.
        seen = PF_PlayerData::PlayerCarId;
    });
    Settle();
    EXPECT_EQ(seen, before);
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_001");
}

// Walks through a grant stopped by the guard, one refused by the service, one with cars and no
// gems, and one with gems and no cars. The last two differ in what is reloaded before the answer.
TEST_F(ServerFunctionsTest, LootBoxGrantsAreGuardedAndAnswerAfterTheGarageOrTheInventoryReload) {
    // Refused by the guard: nothing sent, nothing answered.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::MultiLogin;
    bool called = false;
    PF_PlayerData::GrantLootBoxItems({{"car_001", 1}}, 0, [&](bool) { called = true; });
    Settle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(SentFunction("GrantLootBoxItem").empty());
    // The login state is static, so it must be put back before the grants below, which the guard
    // would otherwise stop as well.
    PF_PlayerData::loginTrackerState = PF_PlayerData::LoginTrackerState::Valid;

    // An unknown quantity id counts 5 parts in the analytics; the service refuses it: false.
    const size_t grantsBefore = AnalyticsEvents("car_grant").size();
    std::optional<bool> answer;
    PF_PlayerData::GrantLootBoxItems({{"car_001", 99}}, 0, [&](bool ok) { answer = ok; });
    Settle();
    EXPECT_EQ(answer, false);
    auto grants = AnalyticsEvents("car_grant");
    // One granted car produces two events, first the car id and then "earn_value" with the part
    // count. They are recorded even though the service refuses this grant.
    ASSERT_EQ(grants.size(), grantsBefore + 2);
    EXPECT_EQ(grants[grantsBefore].value, "car_001");
    EXPECT_EQ(grants.back().parameter, "earn_value");
    EXPECT_EQ(grants.back().value, 5);

    // No gems: true once the garage and the local file hold the grant (quantity 1: 10 parts).
    const int parts = PF_PlayerData::GetCarItem("car_001")->partsCount;
    bool fileHadIt = false;
    answer.reset();
    // The file is read inside the callback, because a check after settling couldn't show that the
    // save came before the answer.
    PF_PlayerData::GrantLootBoxItems({{"car_001", 1}}, 0, [&](bool ok) {
        answer = ok;
        auto stored = KeyedSaveFile::TryLoad<QV_Garage>("Garage", "Garage.bytes");
        fileHadIt = stored && stored->GetCar("car_001") && stored->GetCar("car_001")->partsCount == parts + 10;
    });
    Settle();
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(fileHadIt);
    EXPECT_EQ(PF_PlayerData::GetCarItem("car_001")->partsCount, parts + 10);
    EXPECT_TRUE(Sent("GetUserInventory").empty());

    // With gems: the inventory is read again, then the answer, then the HUD refresh.
    std::vector<std::string> order;
    auto overlay2 = OverlayChannel::OnGameplayEvent.Subscribe([&](Events type, const std::string& text) {
        if (type == Events::RefreshAccountInfo) order.push_back("refresh " + text);
    });
    // An empty car list isolates the gem path. Reading the balance inside the callback shows that
    // the inventory reload had already brought in the 50 gems.
    PF_PlayerData::GrantLootBoxItems({}, 50, [&](bool ok) {
        order.push_back(std::string("answer ") + (ok ? "true" : "false"));
        order.push_back("gems " + std::to_string(PF_PlayerData::GetMoney("GM")));
    });
    Settle();
    EXPECT_EQ(Sent("GetUserInventory").size(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"answer true", "gems 50", "refresh Immediately"}));
}

// Collects the answers in a vector instead of a flag, so a second answer from the reload would
// show up as an extra element.
TEST_F(ServerFunctionsTest, TheTutorialCarAnswersOnceAndTheRecordChangeOnlyAfterItsCheck) {
    std::vector<bool> answers;
    PF_PlayerData::GrantTutorialCar([&](bool ok) { answers.push_back(ok); });
    Settle();
    EXPECT_EQ(answers, (std::vector<bool>{true})) << "after the garage reload";

    answers.clear();
    fake->Answer("ExecuteCloudScript", {{"FunctionName", "GrantTutorialCar"}, {"FunctionResult", nullptr}});
    PF_PlayerData::GrantTutorialCar([&](bool ok) { answers.push_back(ok); });
    Settle();
    EXPECT_EQ(answers, (std::vector<bool>{false})) << "no result: false once, the reload answers nobody";

    // A refused record change reports no completion.
    ListenToErrors();
    int done = 0;
    // The two record changes differ only in the second id: "xx_2" is refused with an error and no
    // callback, "pr_2" is accepted and calls back once.
    PF_PlayerData::ChangePlayerRecord("ms_1", "xx_2", [&] { ++done; });
    Settle();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(errorEvents.empty());
    PF_PlayerData::ChangePlayerRecord("ms_1", "pr_2", [&] { ++done; });
    Settle();
    EXPECT_EQ(done, 1);
}

TEST_F(ServerFunctionsTest, MailFailuresStaySilentAndRemovalAlwaysAnswers) {
    ListenToErrors();
    std::vector<bool> delivered;
    fake->Fail("ExecuteCloudScript", BackendErrorCode::ServiceUnavailable, "down", 503);
    PF_PlayerData::SdM(7, [&](bool ok) { delivered.push_back(ok); });
    Settle();
    EXPECT_EQ(delivered, (std::vector<bool>{false}));
    EXPECT_TRUE(errorEvents.empty()) << "a failed delivery reports nothing";

    int removed = 0;
    fake->Fail("ExecuteCloudScript", BackendErrorCode::ServiceUnavailable, "down", 503);
    // Adds 10 for true and 1 for false, so a total of 1 can only mean a single false answer: two
    // false answers would give 2, and a true one at least 10.
    PF_PlayerData::RemoveMail({1}, [&](bool ok) { removed += ok ? 10 : 1; });
    Settle();
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(errorEvents.empty());
    // Counted at the end, so it covers both the delivery and the removal.
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 0) << "mail calls are not busy";
}

} // namespace
