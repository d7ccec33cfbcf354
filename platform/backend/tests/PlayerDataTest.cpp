/*
 * Checks what a signed-in player can read and change of account data: user data with its
 * permissions, the read-only store, the combined account answer and the profile language. Requests
 * go through Run, which calls a BackendClient method and waits for its outcome, so a later request
 * sees what an earlier one stored. State that a client cannot set is prepared through
 * service.Admin(). The service clock stays at the start of 2024 because no test here moves it.
 */
#include "BackendFixture.h"

#include "platform/http/Http.h"

namespace {

using namespace drift;
using Client = BackendClient;

// Player a stores three keys, two public and one without a permission, and the same data is then
// read by its owner and by b. The sizes follow from that: b gets the two public keys, and a has
// two left after one removal.
TEST_F(BackendFixture, UserDataRoundTripsAndOthersSeeOnlyPublicKeys) {
    auto& a = SignedIn("data-a");
    auto& b = SignedIn("data-b");
    UpdateUserDataRequest pub;
    pub.Data = WireMap<std::string>{{"PlayerData", R"({"tutorial":1000})"}, {"TR_Egypt", "recording"}};
    pub.Permission = "Public";
    auto written = Run(a, &Client::UpdateUserData, pub).Ok();
    // Permission stays unset here and the read below finds Secret as Private, so a key is hidden
    // from others unless its write says otherwise.
    UpdateUserDataRequest priv;
    priv.Data = WireMap<std::string>{{"Secret", "only mine"}};
    EXPECT_GT(Run(a, &Client::UpdateUserData, priv).Ok().DataVersion, written.DataVersion);

    GetUserDataRequest own;
    // A key that does not exist is left out of the answer without an error, so three requested
    // keys give two entries.
    own.Keys = std::vector<std::string>{"PlayerData", "Secret", "Missing"};
    auto mine = Run(a, &Client::GetUserData, own).Ok();
    ASSERT_EQ(mine.Data.size(), 2u);
    EXPECT_EQ(mine.Data["PlayerData"].Value.value_or(""), R"({"tutorial":1000})");
    EXPECT_EQ(mine.Data["PlayerData"].Permission.value_or(""), "Public");
    EXPECT_EQ(mine.Data["Secret"].Permission.value_or(""), "Private");
    EXPECT_EQ(mine.Data["Secret"].LastUpdated.ToWireText(), "2024-01-01T00:00:00.000Z");

    GetUserDataRequest other;
    other.PlayFabId = a.Session().playFabId;
    // b names no keys and so asks for whatever it may see; the private key is left out silently
    // instead of failing the call.
    auto theirs = Run(b, &Client::GetUserData, other).Ok();
    EXPECT_EQ(theirs.Data.size(), 2u);
    EXPECT_EQ(theirs.Data.count("Secret"), 0u);
    EXPECT_EQ(theirs.Data["TR_Egypt"].Value.value_or(""), "recording");

    UpdateUserDataRequest remove;
    remove.KeysToRemove = std::vector<std::string>{"TR_Egypt"};
    Run(a, &Client::UpdateUserData, remove).Ok();
    EXPECT_EQ(Run(a, &Client::GetUserData, GetUserDataRequest{}).Ok().Data.size(), 2u);

    GetUserDataRequest unknown;
    unknown.PlayFabId = "0000000000000000";
    EXPECT_EQ(Run(b, &Client::GetUserData, unknown).Code(), 1001);
}

TEST_F(BackendFixture, ReadOnlyDataIsWrittenOnlyByTheService) {
    auto& a = SignedIn("ro-a");
    service.Admin().SetLoginTracker(a.Session().playFabId, 7);

    // The client's own data cannot reach the read-only store ...
    UpdateUserDataRequest sneaky;
    // This write succeeds, but it lands under the same key name in the player's own data. Only the
    // unchanged 7 in the read below shows that the two stores are separate.
    sneaky.Data = WireMap<std::string>{{"LoginTracker", R"({"loginTracker":1})"}};
    Run(a, &Client::UpdateUserData, sneaky).Ok();
    GetUserDataRequest keys;
    keys.Keys = std::vector<std::string>{"LoginTracker"};
    auto ro = Run(a, &Client::GetUserReadOnlyData, keys).Ok();
    EXPECT_EQ(ro.Data["LoginTracker"].Value.value_or(""), R"({"loginTracker":7})");

    // ... and the service has no client operation that writes it.
    std::optional<HttpResponse> answer;
    // Posted directly with a's valid ticket, so the 404 speaks of the route and not of a missing
    // sign-in. The callback fills answer while Pump runs.
    Http::PostJson(settings.baseAddress + "/Client/UpdateUserReadOnlyData", R"({"Data":{"LoginTracker":"1"}})",
                   [&](const HttpResponse& r) { answer = r; }, {{"X-Authorization", a.Session().sessionTicket}});
    ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(Run(a, &Client::GetUserReadOnlyData, keys).Ok().Data.at("LoginTracker").Value.value_or(""),
              R"({"loginTracker":7})");
}

TEST_F(BackendFixture, CombinedInfoCarriesWhatTheAccountLoadReads) {
    auto& a = SignedIn("combined-a", "Combo#DF");
    service.Admin().AddProfileTag(a.Session().playFabId, "title." + settings.liveTitleId + ".car_005");
    UpdatePlayerStatisticsRequest stats;
    stats.Statistics = {StatisticUpdate{"league_point_01", 250, std::nullopt}};
    Run(a, &Client::UpdatePlayerStatistics, stats).Ok();

    GetPlayerCombinedInfoRequest request;
    auto& p = request.InfoRequestParameters;
    p.GetUserInventory = p.GetUserVirtualCurrency = p.GetUserAccountInfo = p.GetPlayerProfile = true;
    p.GetPlayerStatistics = true;
    PlayerProfileViewConstraints constraints;
    constraints.ShowTags = constraints.ShowDisplayName = true;
    p.ProfileConstraints = constraints;
    auto info = Run(a, &Client::GetPlayerCombinedInfo, request).Ok();
    ASSERT_TRUE(info.InfoResultPayload);
    const auto& payload = *info.InfoResultPayload;
    // The optionals are tested from the outside in, and && stops at the first empty one; the lines
    // below dereference them without asking again.
    ASSERT_TRUE(payload.AccountInfo && payload.AccountInfo->CustomIdInfo && payload.AccountInfo->TitleInfo);
    EXPECT_EQ(payload.AccountInfo->CustomIdInfo->CustomId.value_or(""), "combined-a");
    EXPECT_EQ(payload.AccountInfo->TitleInfo->DisplayName.value_or(""), "Combo#DF");
    ASSERT_TRUE(payload.AccountInfo->TitleInfo->TitlePlayerAccount);
    EXPECT_EQ(payload.AccountInfo->TitleInfo->TitlePlayerAccount->Id, a.Session().entity.Id);
    ASSERT_TRUE(payload.PlayerProfile);
    ASSERT_EQ(payload.PlayerProfile->Tags.size(), 1u);
    EXPECT_EQ(payload.PlayerProfile->Tags[0].TagValue.value_or(""), "title." + settings.liveTitleId + ".car_005");
    ASSERT_EQ(payload.PlayerStatistics.size(), 1u);
    EXPECT_EQ(payload.PlayerStatistics[0].Value, 250);
    EXPECT_EQ(payload.UserVirtualCurrency.size(), 7u);
    // A new account starts with its tickets at the recharge maximum, 5 of 5.
    EXPECT_EQ(payload.UserVirtualCurrency.at("TK"), 5);
    EXPECT_EQ(payload.UserVirtualCurrencyRechargeTimes.at("TK").RechargeMax, 5);
    EXPECT_TRUE(payload.UserInventory.empty());

    SetProfileLanguageRequest language;
    language.Language = "ko";
    language.ExpectedVersion = 0;
    language.Entity = a.Session().entity;
    auto set = Run(a, &Client::SetProfileLanguage, language).Ok();
    EXPECT_EQ(set.OperationResult.value_or(""), "Updated");
    // The request is unchanged and still expects version 0, which the first update has moved on.
    // Asking for the language already set gives None and no version conflict; a real change with
    // the same old version, as with "en" below, is refused.
    EXPECT_EQ(Run(a, &Client::SetProfileLanguage, language).Ok().OperationResult.value_or(""), "None");
    language.Language = "en";
    EXPECT_EQ(Run(a, &Client::SetProfileLanguage, language).Code(), 1352);   // version moved on
    auto& b = SignedIn("combined-b");
    // The request still holds the outdated version 0, so 1089 instead of 1352 shows that ownership
    // is decided before the version.
    EXPECT_EQ(Run(b, &Client::SetProfileLanguage, language).Code(), 1089);   // not b's entity
}

} // namespace
