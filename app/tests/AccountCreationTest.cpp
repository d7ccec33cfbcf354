// The driver licence against the real service on loopback: a guest becomes an online account,
// and the branches where an account or the name already exists.
#include <regex>
#include <string>
#include <vector>

#include "SignInFixture.h"
#include "app/account/AccountDialogs.h"
#include "app/account/DriverLicensePopup.h"
#include "app/account/SignInWithPlayerIdPopup.h"
#include "app/data/DataTable.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/json/JsonRecord.h"
#include "platform/l10n/Localization.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

// Starts each test as an offline guest whose offline id is the device id, with the dialogs built
// and tutorial events recorded. The service country is KR, the flag `OpenLicence` waits for and
// the suffix the tests expect on stored names.
class AccountCreationTest : public SignInTest {
protected:
    // The constructor runs before `SetUp`, so the country is already in place when the base
    // fixture starts its work.
    AccountCreationTest() { serviceCountry = "KR"; }
    void SetUp() override {
        SignInTest::SetUp();
        BuildDialogs();
        InstanceToastPopup::RegisterTemplate();
        AccountDialogs::RegisterTemplates();
        ListenToErrors();
        PF_PlayerData::isOffLineMode = true;
        guestId = LoginController::Instance().GetDeviceId();
        PF_PlayerData::offLineId = guestId;
        tutorial = TutorialChannel::OnGameplayEvent.Subscribe(
            [this](TutorialChannel::GameplayEventTypes type, const std::string& text) { tutorialEvents.push_back({type, text}); });
    }
    void TearDown() override {
        // The subscriber writes into this fixture's vector, so it is dropped before the rest is
        // taken down.
        tutorial.Reset();
        // Switched off here rather than at the end of the test that turns it on, because a failed
        // ASSERT returns early and would leave tracing on for the next test.
        Trace::SetEnabled(false);
        SignInTest::TearDown();
    }

    // Shows the licence and pumps until its component exists and its flag reads KR, so a test
    // starts only after the country has reached the dialog. If the wait fails, the failure is
    // recorded but the pointer is still returned and may be null, which is why callers assert on
    // it.
    DriverLicensePopup* OpenLicence() {
        manager->DoShow(DriverLicensePopup::DialogName, {}, true);
        DriverLicensePopup* licence = nullptr;
        EXPECT_TRUE(Pump([&] {
            GameObject* go = manager->GetDialog(DriverLicensePopup::DialogName);
            licence = go ? go->GetComponent<DriverLicensePopup>() : nullptr;
            return licence && licence->_nationFlag == "KR";
        }));
        return licence;
    }
    bool IsOpen(const std::string& name) const {
        const auto& s = manager->StackPopUp();
        return std::find(s.begin(), s.end(), name) != s.end();
    }
    // Gives null while no toast box is on the popup stack, so it can serve as a wait condition;
    // the stack check comes first because the dialog is dereferenced without a test of its own.
    ToastPopup* Box() const {
        if (!IsOpen(ToastPopup::DialogName)) return nullptr;
        return manager->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>();
    }
    // Signs the client in as `customId` (no creation) and reads the account's display name
    // and its saved progress record.
    std::pair<std::string, QV_PlayerData> ReadAccount(const std::string& customId) {
        // The three requests run one after another, each pumped to its reply, because the two
        // reads depend on the session this login opens. Error replies set `done` as well, so a
        // refusal ends the wait early and leaves the name or record at its default for the
        // caller's comparison to catch.
        LoginWithCustomIDRequest login;
        login.CustomId = customId;
        bool done = false;
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult&) { done = true; },
                                           [&](const BackendError& e) { ADD_FAILURE() << e.errorMessage; done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        std::string name;
        // Has to go back to false before each further request; left at true, the next Pump would
        // be satisfied before the reply came.
        done = false;
        PF_Client::Get().GetAccountInfo(
            {}, [&](const GetAccountInfoResult& r) {
                if (r.AccountInfo && r.AccountInfo->TitleInfo) name = r.AccountInfo->TitleInfo->DisplayName.value_or("");
                done = true;
            },
            [&](const BackendError&) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        QV_PlayerData record;
        done = false;
        GetUserDataRequest read;
        read.Keys = std::vector<std::string>{"PlayerData"};
        PF_Client::Get().GetUserData(
            read, [&](const GetUserDataResult& r) {
                auto it = r.Data.find("PlayerData");
                if (it != r.Data.end() && it->second.Value)
                    if (auto parsed = FromJsonText<QV_PlayerData>(*it->second.Value)) record = parsed.Value();
                done = true;
            },
            [&](const BackendError&) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        return {name, record};
    }
    // Finds the first event of `type` at or after `from`, or gives the list's size when there is
    // none. Searches can be chained without a check: after a miss, starting from size + 1 skips
    // the loop and gives the size again.
    size_t IndexOf(Events type, size_t from = 0) const {
        for (size_t i = from; i < overlayEvents.size(); ++i)
            if (overlayEvents[i].first == type) return i;
        return overlayEvents.size();
    }

    std::string guestId;
    Subscription tutorial;
    std::vector<std::pair<TutorialChannel::GameplayEventTypes, std::string>> tutorialEvents;
};

} // namespace

// Follows one creation from the opened licence through memory, busy events, analytics and the
// service. Tracing is on from the first step so that the closing checks can search the lines of
// the whole run for the guest's id.
TEST_F(AccountCreationTest, GuestBecomesAnOnlineAccountUnderTheDeviceId) {
    Trace::SetEnabled(true);
    // The clock is faked before the dialog opens because the card's date is worked out from the
    // current time; 10 June 2026 has to appear month first as 06/10/2031.
    Clock::SetFake(*Calendar::ToTicks(2026, 6, 10, 9));
    DriverLicensePopup* licence = OpenLicence();
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->_customId, guestId);
    EXPECT_FALSE(licence->_displayName.empty());
    EXPECT_EQ(licence->_textNickName->text, licence->_displayName);
    // The card: a made-up number and a date five years on.
    std::smatch m;
    // The match results refer to the characters of the string they were made from, so the text is
    // copied into a local that stays alive while `m` is read. For "L42-1234" the two groups are 42
    // and 1234.
    const std::string number = licence->_textlicenseNo->text;
    ASSERT_TRUE(std::regex_match(number, m, std::regex("L([0-9]+)-([0-9]+)"))) << number;
    EXPECT_GE(std::stoi(m[1]), 10);
    EXPECT_LE(std::stoi(m[1]), 98);
    EXPECT_GE(std::stoi(m[2]), 1000);
    EXPECT_LE(std::stoi(m[2]), 9998);
    EXPECT_EQ(licence->_textValidDate->text, "06/10/2031");
    Clock::Reset();

    licence->OnNickNameCreateOk("nick");
    // Cleared so that the searches below see only the busy events raised from the confirmation on,
    // not those from opening the dialog.
    overlayEvents.clear();
    licence->OnClickConfirm();
    // Checked before a frame is pumped: the button must lock within the click itself, not when a
    // reply arrives.
    EXPECT_FALSE(licence->_buttonConfirm->interactable());
    ASSERT_TRUE(Pump([&] {
        return LoginController::Instance().StoredLogin() == LoginController::LoginType::Custom &&
               LoginController::Instance().CustomId() == guestId;
    }));
    Engine::StepFrames(3);
    // The streamed text is evaluated only when the expectation fails, which means the list has an
    // entry, so reading element 0 is valid there.
    EXPECT_TRUE(errorEvents.empty()) << errorEvents[0].details;

    // The account's state in memory.
    EXPECT_EQ(PF_PlayerData::loginTrackerState, PF_PlayerData::LoginTrackerState::Valid);
    EXPECT_EQ(PF_PlayerData::PlayerData.tutorial, 1000);
    EXPECT_EQ(PF_PlayerData::PlayerData.missionList.size(), DataTable::Instance()->missionInfoList().size());
    EXPECT_EQ(PF_PlayerData::statistics["league_point_01"], DataTable::Instance()->constData().defaultLp);
    EXPECT_EQ(PF_PlayerData::DisplayName, "nick");
    EXPECT_EQ(PF_PlayerData::Nationflag, "KR");
    // The pre-registration event of the shipped title is over: no mail, the flag stays unset.
    EXPECT_FALSE(PF_PlayRecord::instance().CheckPlayRecord(PF_PlayRecord::CheckKey::Reward_AR_Mail));

    // Busy around the steps: after the save, leave then enter again for the name.
    const size_t leave = IndexOf(Events::LeaveNetworkBusy, IndexOf(Events::EnterNetworkBusy) + 1);
    // Walks on from the first leave after the first enter until a leave is directly followed by an
    // enter. For enter, leave, leave, enter it starts at 1 and stops at 2, and 3 < 4 passes.
    // Without such a pair it stops at the last event, so `pair + 1` equals the size and the check
    // fails.
    size_t pair = leave;
    while (pair + 1 < overlayEvents.size() &&
           !(overlayEvents[pair].first == Events::LeaveNetworkBusy && overlayEvents[pair + 1].first == Events::EnterNetworkBusy))
        ++pair;
    EXPECT_LT(pair + 1, overlayEvents.size()) << "LeaveNetworkBusy then EnterNetworkBusy before the name";
    const auto tokens = AttributionRecorder::Shared().Tokens();
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "h5nqla"), tokens.end());
    EXPECT_EQ(AnalyticsEvents("Qx_Player_Create").size(), 1u);
    // An ASSERT, because the next lines read element 0 and must not run on an empty list.
    ASSERT_EQ(tutorialEvents.size(), 1u);
    EXPECT_EQ(tutorialEvents[0].first, Events::TutorialComplete);
    EXPECT_EQ(tutorialEvents[0].second, "15");
    EXPECT_FALSE(IsOpen(DriverLicensePopup::DialogName));

    // On the service: the account under the device id carries the name and the default record.
    auto [name, record] = ReadAccount(guestId);
    // The service holds the nickname and country joined by "#", while memory keeps them apart as
    // "nick" and "KR".
    EXPECT_EQ(name, "nick#KR");
    EXPECT_EQ(record.tutorial, 1000);
    EXPECT_EQ(record.missionList.size(), PF_PlayerData::PlayerData.missionList.size());

    // The custom id, the account's credential, went nowhere else.
    for (const std::string& line : Trace::Lines()) EXPECT_EQ(line.find(guestId), std::string::npos) << line;
    // Each event's value is searched as dumped text, so the id is found even when it sits deep
    // inside a nested record.
    for (const auto& e : AnalyticsRecorder::Shared().Events())
        EXPECT_EQ(e.value.dump().find(guestId), std::string::npos) << e.name;
    for (const std::string& t : tokens) EXPECT_EQ(t.find(guestId), std::string::npos);
}

// Presses Confirm three times on the same open licence, each time against a different obstacle.
// The order matters: the second attempt leaves an account under the guest's id, and the third one
// needs that account to run into.
TEST_F(AccountCreationTest, AnExistingAccountOrNameIsNeverOverwritten) {
    // "#" in the nickname: refused before any request.
    DriverLicensePopup* licence = OpenLicence();
    ASSERT_NE(licence, nullptr);
    licence->OnNickNameCreateOk("ni#ck");
    licence->OnClickConfirm();
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);
    // The toast is not expected right after the click; these frames give it time to reach the
    // popup stack before the check.
    Engine::StepFrames(4);
    ASSERT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_EQ(manager->GetDialog(InstanceToastPopup::DialogName)->GetComponent<InstanceToastPopup>()->_strContents,
              Localization::Translate("Notice/str_NickNameMsg"));
    EXPECT_TRUE(licence->_buttonConfirm->interactable());

    // The name is another player's: the message, and Cancel brings Confirm back.
    SignIn("someone-else");
    bool named = false;
    // The other player takes the full stored form, because the guest's "taken" is sent with the
    // country suffix and only "taken#KR" would collide with it.
    PF_Authentication::UpdateDisplayName("taken#KR", [&](const auto&) { named = true; });
    ASSERT_TRUE(Pump([&] { return named; }));
    errorEvents.clear();
    licence->OnNickNameCreateOk("taken");
    licence->OnClickConfirm();
    ASSERT_TRUE(Pump([&] { return Box() != nullptr; }));
    Engine::StepFrames(3);
    EXPECT_EQ(Box()->_popupData.title, Localization::Translate("Notice/str_NameNotAvailable"));
    EXPECT_EQ(Box()->_popupData.msg, Localization::Translate("Notice/str_SameName"));
    // Confirm stays locked while this box is open, unlike with the box for an existing account
    // further down, which leaves it usable.
    EXPECT_FALSE(licence->_buttonConfirm->interactable());
    Box()->OnClickCancel();
    EXPECT_TRUE(licence->_buttonConfirm->interactable());
    // Cancel closes only the box; the licence stays open so that another nickname can be tried on
    // it.
    EXPECT_TRUE(IsOpen(DriverLicensePopup::DialogName));
    // `Box()` accepts any toast box on the stack, so the cancelled one needs time to leave it;
    // otherwise the next wait could be met by the old box.
    Engine::StepFrames(4);

    // Now an account exists under the guest's id (the attempt above made it): it is offered,
    // Confirm comes back, and Accept signs in to it.
    std::string playerId;
    {
        // Signs in under the guest's id without asking for creation, which both proves that the
        // account exists and gives the player id that the message below must contain. A refused
        // login leaves `playerId` empty and is caught by the last assertion in this block.
        LoginWithCustomIDRequest login;
        login.CustomId = guestId;
        bool done = false;
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult& r) { playerId = r.PlayFabId.value_or(""); done = true; },
                                           [&](const BackendError&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        ASSERT_FALSE(playerId.empty());
    }
    licence->OnNickNameCreateOk("other");
    licence->OnClickConfirm();
    ASSERT_TRUE(Pump([&] { return Box() != nullptr; }));
    Engine::StepFrames(3);
    EXPECT_EQ(Box()->_popupData.msg,
              Localization::Format(Localization::Translate("Notice/str_AlreadyCreated"), playerId));
    EXPECT_TRUE(licence->_buttonConfirm->interactable());
    // This box offers no Cancel, so accepting the existing account is the answer the test gives.
    EXPECT_FALSE(Box()->_goCancel->activeSelf());
    Box()->OnClickAccept();
    ASSERT_TRUE(Pump([&] { return LoginController::Instance().CustomId() == guestId; }));
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginController::LoginType::Custom);
}

// The two counters make silence testable as well as an answer. They run through the whole test
// without being reset, so the last step can wait for exactly one result only if the earlier calls
// added none.
TEST_F(AccountCreationTest, CreationChecksCallBackOnlyForTheirAnswers) {
    int results = 0, returns = 0;
    auto result = [&](bool) { ++results; };
    auto back = [&] { ++returns; };
    SignInWithPlayerIdPopup::IsValidToCreateAcount("", result, back);
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);

    // An error other than 1001 (an empty title id is refused): neither callback.
    PF_Client::Get().Settings().liveTitleId = "";
    // Both title ids are replaced, so the refusal does not depend on which of them the client is
    // using.
    PF_Client::Get().Settings().developmentTitleId = "";
    SignInWithPlayerIdPopup::IsValidToCreateAcount("fresh-id", result, back);
    // Neither callback is expected, so there is no flag to wait for; the number of pending calls
    // falling to 0 marks the end of the request.
    ASSERT_TRUE(Pump([] { return PF_Client::Get().PendingCalls() == 0; }));
    // The counters only go up, so a sum of 0 means that both are 0, and it covers the earlier call
    // with the empty id too.
    EXPECT_EQ(results + returns, 0);
    // The real ids have to be back before the last request, which must reach the title to learn
    // that the account does not exist.
    PF_Client::Get().Settings().liveTitleId = service.LiveTitleId();
    PF_Client::Get().Settings().developmentTitleId = service.DevelopmentTitleId();

    // No account: the result callback with true.
    bool ok = false;
    // Uses its own lambda because `result` ignores the value it is given, and this step also has
    // to check that the value is true.
    SignInWithPlayerIdPopup::IsValidToCreateAcount("fresh-id", [&](bool v) { ok = v; ++results; }, back);
    ASSERT_TRUE(Pump([&] { return results == 1; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(returns, 0);
}
