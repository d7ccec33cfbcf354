/*
 * Checks what the shared PF_PlayerData store holds after an account load, the first garage fetch,
 * a new day, a logout and a failed load, and which title the loader picks. The tests that need an
 * account sign in first through PF_Authentication, start a PF_PlayerData call, pump until its
 * callback or event arrives and then read the static fields. The tag test skips the service and
 * hands built payloads straight to OnGetUserAccountInfoSuccess. Because the store is static, a
 * step sees what earlier ones left, so some values are blanked or changed before the call that
 * should set them.
 */
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "app/player/XJ_Loader.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/standins/GoogleSignInStandIn.h"

using namespace drift;

namespace {

class AccountLoadTest : public SignInTest {
protected:
    // The callback's bool is ignored, so done means answered, not signed in. ASSERT_TRUE in a
    // helper leaves just the helper; the calling test goes on after a failure.
    void SignInAs(const std::string& id) {
        bool done = false;
        PF_Authentication::LoginWithCustomId(id, true, [&](bool) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
    }
    // GetUserAccountInfo doesn't run its action when the load fails, as the last test shows, so a
    // failed load ends here as a timed-out wait.
    void Load() {
        bool loaded = false;
        PF_PlayerData::GetUserAccountInfo([&] { loaded = true; });
        ASSERT_TRUE(Pump([&] { return loaded; }));
    }
};

TEST_F(AccountLoadTest, AfterSignInTheStoreHoldsAccountBalancesRechargeStatisticsAndTheCar) {
    SignInAs("load-1");
    bool created = false;
    PF_PlayerData::NewlyCreated([&] { created = true; });
    ASSERT_TRUE(Pump([&] { return created; }));
    // The balance is changed at the service, not in the local store. Seeing 250 later shows that
    // the load fetched it.
    service.Admin().SetCurrency(PF_PlayerData::PlayerId, "GC", 250);
    std::optional<UpdateUserTitleDisplayNameResult> named;
    PF_Authentication::UpdateDisplayName("Rider#KR", [&](const auto& r) { named = r; });
    ASSERT_TRUE(Pump([&] { return named.has_value(); }));
    // The name change may have filled these fields already. Blanking them means the values checked
    // below must come from the load.
    PF_PlayerData::DisplayName = "";
    PF_PlayerData::Nationflag = "";

    std::vector<std::string> events;
    auto probe = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle) {
            if (method == PlayFabAPIMethods::GetAccountInfo) events.push_back(details);
        });
    Load();
    EXPECT_EQ(events, std::vector<std::string>{"Player Account Info Loaded"});
    EXPECT_EQ(PF_PlayerData::DisplayName, "Rider");
    EXPECT_EQ(PF_PlayerData::Nationflag, "KR");
    EXPECT_EQ(PF_PlayerData::PlayerCarId, "car_033") << "the tag NewlyCreated wrote";
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("GC"), 250);
    EXPECT_EQ(PF_PlayerData::VirtualCurrency.at("TK"), 5);
    // at() throws on a missing key, so presence is asserted first.
    ASSERT_TRUE(PF_PlayerData::userVirtualCurrencyRechargeTimes.count("TK"));
    EXPECT_EQ(PF_PlayerData::userVirtualCurrencyRechargeTimes.at("TK").RechargeMax, 5);
        EXPECT_EQ(PF_PlayerData::AccountInfo.PlayFabId.value_or(""), PF_PlayerData::PlayerId);
    EXPECT_FALSE(Preferences::HasKey("LastDeviceIdUsed"));
    EXPECT_NE(LoginController::Instance().StoredLogin(), LoginController::LoginType::Google);

    // A linked Google account becomes the stored login.
    GoogleSignInStandIn::Shared().SetAccount("g-load");
    bool linked = false;
    PF_Authentication::LinkGoogleAccount(GoogleSignInStandIn::MakeServerAuthCode("g-load"),
                                         [&](const auto&) { linked = true; }, nullptr);
    ASSERT_TRUE(Pump([&] { return linked; }));
    Load();
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginController::LoginType::Google);
}

TEST_F(AccountLoadTest, TagsAreCutByThePrefixOfTheTitleInUseAndLaterOnesWin) {
    PF_Client::Get().Settings().developmentTitleId = "DEVTITLE12";
    PF_Client::Get().Settings().useDevelopmentTitle = true;
    struct Case {
        std::vector<std::string> tags;
        const char* car;
    };
    // The tag title.DEVTITLE12.car_014 loses its title prefix and leaves car_014. Without a car
    // tag the car becomes car_001, not the one left by the case before. Of car_002 and car_009 the
    // later one stays.
    for (const Case& c : {Case{{"title.DEVTITLE12.car_014"}, "car_014"},
                          Case{{}, "car_001"},
                          Case{{"title.DEVTITLE12.ms_gold"}, "car_001"},
                          Case{{"title.DEVTITLE12.car_002", "title.DEVTITLE12.pr_x", "title.DEVTITLE12.car_009"}, "car_009"}}) {
        GetPlayerCombinedInfoResultPayload payload;
        payload.PlayerProfile.emplace();
        for (const auto& tag : c.tags) payload.PlayerProfile->Tags.push_back(TagModel{tag});
        PF_PlayerData::OnGetUserAccountInfoSuccess(payload);
        EXPECT_EQ(PF_PlayerData::PlayerCarId, c.car);
    }
    // The last case has no ms_ tag, so this value is left from the third one: a load without such
    // a tag keeps the old value.
    EXPECT_EQ(PF_PlayerData::TagMaster, "ms_gold");
    EXPECT_EQ(PF_PlayerData::TagPro, "pr_x");

    // Registered only with a loaded account, a user name and an e-mail.
    EXPECT_FALSE(PF_PlayerData::isPlayFabRegistered());
    PF_PlayerData::AccountInfo.PlayFabId = "P1";
    PF_PlayerData::AccountInfo.Username = "rider";
    PF_PlayerData::AccountInfo.PrivateInfo.emplace();
    // PrivateInfo now exists but holds no e-mail, which isn't enough.
    EXPECT_FALSE(PF_PlayerData::isPlayFabRegistered());
    PF_PlayerData::AccountInfo.PrivateInfo->Email = "rider@example.com";
    EXPECT_TRUE(PF_PlayerData::isPlayFabRegistered());

    // A title display name without "#" changes neither name.
    PF_PlayerData::DisplayName = "Kept";
    GetPlayerCombinedInfoResultPayload payload;
    payload.AccountInfo.emplace();
    payload.AccountInfo->TitleInfo.emplace();
    payload.AccountInfo->TitleInfo->DisplayName = "NoHash";
    PF_PlayerData::OnGetUserAccountInfoSuccess(payload);
    EXPECT_EQ(PF_PlayerData::DisplayName, "Kept");
}

TEST_F(AccountLoadTest, TheFirstLoginFetchLoadsTheStartingCarsAndWritesTheLocalGarage) {
    SignInAs("first-1");
    const auto garageFile = dir / "device" / "Garage.bytes";
    // A read that finds no "Garage" keeps the garage and leaves the file alone.
    bool read = false;
    PF_PlayerData::GetUserReadOnlyData({"Garage", "MailBox"}, [&](const auto&) { read = true; });
    ASSERT_TRUE(Pump([&] { return read; }));
    EXPECT_TRUE(PF_PlayerData::carList.empty());
    EXPECT_FALSE(std::filesystem::exists(garageFile));

    // Just the method numbers are kept, in order of arrival, so the check covers both which calls
    // succeeded and their sequence.
    std::vector<std::string> events;
    auto probe = PF_Bridge::OnPlayfabCallbackSuccess.Subscribe(
        [&](const std::string&, PlayFabAPIMethods method, MessageDisplayStyle) {
            events.push_back(std::to_string(static_cast<int>(method)));
        });
    PF_PlayerData::CheckGarageDataFirstLogin();
    ASSERT_TRUE(Pump([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"6", "13"}));  // NewlyCreated, GetUserReadOnlyData
    ASSERT_EQ(PF_PlayerData::carList.size(), 2u);
    EXPECT_EQ(PF_PlayerData::carList[1].carId, "car_033");
    EXPECT_EQ(PF_PlayerData::carList[1].star, 2);
    EXPECT_EQ(PF_PlayerData::StoredGarage.carList.size(), 2u);
    EXPECT_EQ(PF_PlayerData::MailBox.lastSeq, 0);
    // Reading the file back with the same key and name checks that the garage on disk can be
    // loaded, not just that a file exists.
    auto local = KeyedSaveFile::TryLoad<QV_Garage>("Garage", "Garage.bytes");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->carList.size(), 2u);

    using Part = QV_CarStats::PartsType;
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_033", Part::Speed), 1);
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_033", Part::NitroTank), 0);
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_099", Part::Speed), 0) << "not owned";
    EXPECT_EQ(PF_PlayerData::GetCarLevel("car_033", static_cast<Part>(7)), 0);

    // With cars in the garage nothing is asked.
    events.clear();
    PF_PlayerData::CheckGarageDataFirstLogin();
    // The frames give a request time to start before the checks say that none did.
    Engine::StepFrames(5);
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);
    EXPECT_TRUE(events.empty());

    // Logout clears the record, the stored garage and the mailbox.
    PF_PlayerData::PlayerData.tutorial = 1000;
    // lastSeq was 0 after the fetch, so it is set to 4 first; otherwise the reset couldn't be told
    // from no change.
    PF_PlayerData::MailBox.lastSeq = 4;
    PF_PlayerData::ResetPlayerData();
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 0);
    EXPECT_TRUE(PF_PlayerData::StoredGarage.carList.empty());
    EXPECT_EQ(PF_PlayerData::MailBox.lastSeq, 0);
}

TEST_F(AccountLoadTest, TheNewDayResetClearsBuyCountsAndExpiredEntriesWithoutASave) {
    const std::int64_t now = *Calendar::ToTicks(2026, 5, 20, 12);
    ServerClock::_serverDateTicks = now;
    ServerClock::_sinceStartup = Time::realtimeAsDouble();
    PF_PlayerData::PlayerData.shopData.buyCount = {{"parts_1", 2}};
    QV_StoredDataInfo expired, valid;
    expired.Id = "PlatformEvent";
    // One tick in the past is enough to expire, while the other entry has a full day left.
    expired.EndDate = now - 1;
    valid.Id = "deal_1_Notify";
    valid.EndDate = now + TicksPerDay;
    PF_PlayerData::PlayerData.storedData = {expired, valid};
    PF_PlayerData::ResetPlayerDataNewDay();
    EXPECT_TRUE(PF_PlayerData::PlayerData.shopData.buyCount.empty());
    ASSERT_EQ(PF_PlayerData::PlayerData.storedData.size(), 1u);
    EXPECT_EQ(PF_PlayerData::PlayerData.storedData[0].Id, "deal_1_Notify");
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0) << "no save";
}

TEST_F(AccountLoadTest, ServerSwitchPicksTheDevelopmentTitleByTheDataFolder) {
    XJ_Loader loader;
    loader.ServerSwitch();
    EXPECT_FALSE(loader.showLoginTool || loader.showConsole);
    EXPECT_EQ(PF_Client::Get().Settings().TitleId(), service.LiveTitleId());
    std::filesystem::create_directories(dir / "device" / "go_dev");
    // The folder is looked for on each call, so the same loader changes title once go_dev exists.
    loader.ServerSwitch();
    EXPECT_EQ(PF_Client::Get().Settings().TitleId(), service.DevelopmentTitleId());
}

TEST_F(AccountLoadTest, AFailedLoadReportsAndRunsNoAction) {
    ListenToErrors();
    bool ran = false;
    PF_PlayerData::GetUserAccountInfo([&] { ran = true; });  // not signed in
    ASSERT_TRUE(Pump([&] { return !errorEvents.empty(); }));
    EXPECT_FALSE(ran);
    // The error carries Generic and not GetAccountInfo, so a listener that filters by method won't
    // see it under the account call.
    EXPECT_EQ(errorEvents[0].method, PlayFabAPIMethods::Generic);
}

} // namespace
