// The account pane, the lobby's link prompt, the player-id switch and the name change against
// the real service; the scripted fake only for an answer that never comes.
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "app/account/AccountDialogs.h"
#include "app/account/DriverLicenseModifyPopup.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/account/NewDriverCreatePopup.h"
#include "app/account/PlatformLink.h"
#include "app/account/PlatformSignin.h"
#include "app/account/SignInWithPlayerIdPopup.h"
#include "app/data/DataTable.h"
#include "app/player/QV_PlayerData_Controller.h"
#include "app/player/RewardDataList.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/MissionRewardPopup.h"
#include "app/signin/GameServicesController.h"
#include "app/signin/LoginController.h"
#include "backend/gameplay/ServerClock.h"
#include "platform/device/Device.h"
#include "platform/json/JsonRecord.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/standins/AttributionRecorder.h"
#include "platform/standins/GoogleSignInStandIn.h"
#include "platform/time/Calendar.h"
#include "platform/ui/UIMaterial.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;
using LoginType = LoginController::LoginType;

namespace {

// Stands in for the reward dialog: keeps what it was opened with.
struct RewardProbe : KelDialog {
    // The list is static because the dialog system creates the probe itself and a test has no
    // pointer to it. Being static, it also outlives a test, which is why SetUp empties it.
    static inline std::vector<MissionRewardPopup::PopupData> opened;
    void OnSet(const std::any& data) override {
        if (const auto* d = DataAs<MissionRewardPopup::PopupData>(data)) opened.push_back(*d);
    }
};

// The tests call the handlers of the pane and the dialogs directly, then wait with Pump until a
// toast, a dialog or a stored value shows the outcome. The helpers find dialogs by name in the
// manager's popup stack, so a dialog counts as open while its name is on that stack.
class AccountLinkTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        InstanceToastPopup::RegisterTemplate();
        AccountDialogs::RegisterTemplates();
        RewardProbe::opened.clear();
        // Registering a template under MissionRewardPopup's name makes a request for the reward
        // dialog build a bare object with RewardProbe on it. The data handed over lands in
        // RewardProbe::opened, where a test can count and inspect the rewards.
        DialogRegistry::Register(MissionRewardPopup::DialogName, [](GameObject& root) {
            root.EnsureRectTransform();
            root.AddComponent<RewardProbe>();
        });
        GameObject* host = GameObject::CreateUI("PaneHost");
        host->SetSurviveSceneLoad();
        pane = OptionAccountCont::Build(host->transform());
        ListenToErrors();
    }
    bool IsOpen(const std::string& name) const {
        const auto& s = manager->StackPopUp();
        return std::find(s.begin(), s.end(), name) != s.end();
    }
    // An empty string stands for no toast, so tests wait with !Toast().empty() and learn both that
    // it opened and what it says. The stack is checked first because the component is read without
    // a null check.
    std::string Toast() const {
        if (!IsOpen(InstanceToastPopup::DialogName)) return "";
        return manager->GetDialog(InstanceToastPopup::DialogName)->GetComponent<InstanceToastPopup>()->_strContents;
    }
    // Needed between the steps of one test: a toast left open would satisfy the next wait on
    // Toast() at once, with the old text. With no toast open it just steps four frames.
    void CloseToast() {
        if (IsOpen(InstanceToastPopup::DialogName)) manager->DoHideMe(InstanceToastPopup::DialogName, true);
        Engine::StepFrames(4);
    }
    template <class T>
    T* Open(const std::string& name) {
        manager->DoShow(name, {}, true);
        Engine::StepFrames(4);
        GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The account's saved "PlayerData" text, signing the client in as it (no creation).
    std::string SavedRecord(const std::string& customId) {
        // Makes two requests in a row, the login and then a read of one key. The client stays
        // signed in as customId afterwards, and some callers want just that and drop the returned
        // text.
        LoginWithCustomIDRequest login;
        login.CustomId = customId;
        bool done = false;
        // Both callbacks set done, so a refused request ends the wait as an answered one does. The
        // Pump expectation therefore reports a missing answer, not a refusal.
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult&) { done = true; },
                                           [&](const BackendError&) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        std::string text;
        // The flag must be lowered again, or the second wait would return before the read is
        // answered and text would still be empty.
        done = false;
        GetUserDataRequest read;
        read.Keys = std::vector<std::string>{"PlayerData"};
        PF_Client::Get().GetUserData(
            read, [&](const GetUserDataResult& r) {
                auto it = r.Data.find("PlayerData");
                if (it != r.Data.end()) text = it->second.Value.value_or("");
                done = true;
            },
            [&](const BackendError&) { done = true; });
        EXPECT_TRUE(Pump([&] { return done; }));
        return text;
    }
    void LinkFromPane() {
        pane->OnClickLogin();
        GoogleSignInStandIn::Shared().WaitForTasks();
    }

    OptionAccountCont* pane = nullptr;
};

} // namespace

// Four attempts run in turn: an empty id, an unknown one, a request without an answer and a known
// id. The first three must leave the stored login untouched, because the last one starts from it.
TEST_F(AccountLinkTest, PlayerIdSwitchChecksTheIdAndHoldsBackSaves) {
    // An empty id only closes the dialog.
    auto* dialog = Open<SignInWithPlayerIdPopup>(SignInWithPlayerIdPopup::DialogName);
    ASSERT_NE(dialog, nullptr);
    dialog->OnClickAccept();
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0);
    Engine::StepFrames(4);
    EXPECT_FALSE(IsOpen(SignInWithPlayerIdPopup::DialogName));

    const std::string before = LoginController::Instance().CustomId();
    ASSERT_EQ(before, "progress-player");

    // An id no account has: the message; settings and guard as they were.
    dialog = Open<SignInWithPlayerIdPopup>(SignInWithPlayerIdPopup::DialogName);
    dialog->inputPlayerId->SetText("nobody-has-this");
    dialog->OnClickAccept();
    ASSERT_TRUE(Pump([&] { return !Toast().empty(); }));
    EXPECT_EQ(Toast(), Localization::Translate("Option/str_WorngId"));
    EXPECT_EQ(LoginController::Instance().CustomId(), before);
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginType::Custom);
    EXPECT_EQ(PF_PlayerData::loginTrackerState, PF_PlayerData::LoginTrackerState::Valid);
    CloseToast();

    // No answer at all: the network message, not the wrong-id one.
    fake->TimeOut("LoginWithCustomID");
    dialog = Open<SignInWithPlayerIdPopup>(SignInWithPlayerIdPopup::DialogName);
    dialog->inputPlayerId->SetText("someone");
    dialog->OnClickAccept();
    ASSERT_TRUE(Pump([&] { return IsOpen(NetWorkErrorToastPopup::DialogName); }));
    EXPECT_FALSE(IsOpen(InstanceToastPopup::DialogName));
    EXPECT_EQ(PF_PlayerData::loginTrackerState, PF_PlayerData::LoginTrackerState::Valid);
    EXPECT_EQ(LoginController::Instance().CustomId(), before);
    manager->DoHideMe(NetWorkErrorToastPopup::DialogName, true);
    Engine::StepFrames(4);

    // A known id: from the check on no save goes out; then the stored login is that account.
    const std::string mine = SavedRecord("progress-player");
    bool created = false;
    {
        LoginWithCustomIDRequest login;
        login.CustomId = "the-other-player";
        // CreateAccount makes the account that the switch will later find. The login also moves
        // the client over to it, so the client must be brought back before the dialog is used.
        login.CreateAccount = true;
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult&) { created = true; },
                                           [&](const BackendError&) { created = true; });
        ASSERT_TRUE(Pump([&] { return created; }));
    }
    // Together with mine this is the state before the switch. Both texts are compared at the end,
    // so a save landing in either account would show.
    const std::string otherBefore = SavedRecord("the-other-player");
    SavedRecord("progress-player"); // the client speaks as the old account again
    fake->Clear();
    dialog = Open<SignInWithPlayerIdPopup>(SignInWithPlayerIdPopup::DialogName);
    dialog->inputPlayerId->SetText("the-other-player");
    dialog->OnClickAccept();
    ASSERT_TRUE(Pump([&] { return LoginController::Instance().CustomId() == "the-other-player"; }));
    PF_PlayerData::PlayerData.tutorial = 1000;
    QV_PlayerData_Controller::UpdatePlayerData();
    // Settle gives a save the chance to go out. Without it an empty Sent list would only say that
    // no time had passed.
    Settle();
    EXPECT_TRUE(Sent("UpdateUserData").empty()) << "a save in the window is refused";
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginType::Custom);
    EXPECT_EQ(SavedRecord("progress-player"), mine);
    EXPECT_EQ(SavedRecord("the-other-player"), otherBefore);
    EXPECT_TRUE(errorEvents.empty());
}

// One pane goes through a cancelled sign-in, a link, a repeated link and an unlink. Each stage
// starts from the state the one before left, so the order can't be changed freely.
TEST_F(AccountLinkTest, GoogleLinkGivesTheCarOnceAndUnlinkShowsTheButtonAgain) {
    ServerClock::_serverDateTicks = *Calendar::ToTicks(2026, 6, 10, 12);
    // The server ticks and the startup reading are set as a pair, so the server clock reads June
    // 10, 2026, noon from this moment. The marker's end date below depends on it.
    ServerClock::_sinceStartup = Time::realtimeAsDouble();
    // CustomIdInfo is an optional and must be filled before the arrow is used on it. The pane
    // takes the id it shows from this structure when UpdateAccountInfio runs.
    PF_PlayerData::AccountInfo.CustomIdInfo.emplace();
    PF_PlayerData::AccountInfo.CustomIdInfo->CustomId = "progress-player";
    pane->UpdateAccountInfio(true);
    EXPECT_EQ(pane->_textPlayerId->text, "progress-player");
    EXPECT_TRUE(pane->_goSigninButton->activeSelf());
    ASSERT_TRUE(PlatformSignin::NeedToShow());

    // An empty auth code (the sign-in was cancelled): sign-out and the failure toast.
    GoogleSignInStandIn::Shared().SetOutcome(GoogleSignInStandIn::Outcome::Cancel);
    LinkFromPane();
    ASSERT_TRUE(Pump([&] { return !Toast().empty(); }));
    EXPECT_EQ(Toast(), Localization::Translate("Notice/str_LoginFail"));
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginType::Custom);
    CloseToast();

    // Linked: Google stored, the marker 100 days after the backend's time, the car offered once.
    GoogleSignInStandIn::Shared().SetOutcome(GoogleSignInStandIn::Outcome::Success);
    GoogleSignInStandIn::Shared().SetAccount("g-pane");
    LinkFromPane();
    ASSERT_TRUE(Pump([&] { return !RewardProbe::opened.empty(); }));
    EXPECT_EQ(LoginController::Instance().StoredLogin(), LoginType::Google);
    EXPECT_FALSE(pane->_goSigninButton->activeSelf());
    const QV_StoredDataInfo* marker = PF_PlayerData::PlayerData.FindStoredDataById("PlatformEvent");
    ASSERT_NE(marker, nullptr);
    // June 10 leaves 20 days in June; July and August add 31 each, which makes 82, and the
    // remaining 18 lead to September 18.
    EXPECT_EQ(Calendar::DateText(marker->EndDate), "09/18/2026") << "100 days after the backend's June 10";
    // This is a reference into the probe's vector. Another opened reward could move the elements,
    // so it is used up before linking again.
    const MissionRewardPopup::PopupData& shown = RewardProbe::opened[0];
    EXPECT_TRUE(shown.rewardToServer);
    EXPECT_FALSE(shown.showMoneyBox);
    EXPECT_TRUE(shown.fakeCurrency);
    EXPECT_FALSE(shown.cashInAdvance);
    ASSERT_NE(shown.rewardDataList, nullptr);
    const std::string car = DataTable::Instance()->constData().platformEvent;
    ASSERT_EQ(shown.rewardDataList->carList.size(), 1u);
    EXPECT_EQ(shown.rewardDataList->carList[0].carId, car);
    EXPECT_EQ(shown.rewardDataList->carList[0].quantityId, 4);
    EXPECT_FALSE(PlatformSignin::NeedToShow());
    EXPECT_EQ(PlatformSignin::DoSpawn(&pane->transform()), nullptr);

    // With the marker: linking again gives nothing more.
    Settle();
    // Calls the success handler directly, with no new sign-in. The Settle before it lets work from
    // the first link finish, and the one after gives a second reward time to open, so an unchanged
    // count means something.
    pane->OnLinkGoogleAccountOk();
    Settle();
    EXPECT_EQ(RewardProbe::opened.size(), 1u);

    // The handler asks before unlinking; after it the button is back at once.
    pane->OnClickSignin();
    Engine::StepFrames(4);
    ASSERT_TRUE(IsOpen(ToastPopup::DialogName));
    auto* box = manager->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>();
    EXPECT_EQ(box->_popupData.msg, Localization::Translate("Notice/str_NoticeSignOut"));
    box->OnClickAccept();
    // The stored login falling back to Custom marks the end of the unlink. The button and the
    // pane's flag are then checked without further frames, so both must already be up to date.
    ASSERT_TRUE(Pump([&] { return LoginController::Instance().StoredLogin() == LoginType::Custom; }));
    EXPECT_TRUE(pane->_goSigninButton->activeSelf());
    EXPECT_FALSE(pane->_isPlatformsigned);
}

// The setup builds the conflict with two accounts: an auth code is fetched, a second player is
// created and linked with it, and the client returns to the first player. The pane and the lobby
// prompt then each try to link the same Google account.
TEST_F(AccountLinkTest, AGoogleAccountOfAnotherPlayerIsRefusedInEachPlace) {
    // Another player holds the Google account.
    GoogleSignInStandIn::Shared().SetAccount("g-taken");
    std::string code;
    GameServicesController::Instance().AuthenticateGoogleUser(false, [&](const std::string& c) { code = c; });
    GoogleSignInStandIn::Shared().WaitForTasks();
    ASSERT_TRUE(Pump([&] { return !code.empty(); }));
    SavedRecord("holder-of-g");
    {
        LoginWithCustomIDRequest login;
        login.CustomId = "holder-of-g";
        login.CreateAccount = true;
        bool done = false;
        PF_Client::Get().LoginWithCustomID(login, [&](const LoginResult&) { done = true; },
                                           [&](const BackendError&) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
        bool linked = false;
        PF_Authentication::LinkGoogleAccount(code, [&](const auto&) { linked = true; }, nullptr);
        ASSERT_TRUE(Pump([&] { return linked; }));
    }
    SavedRecord("progress-player");

    // From the pane: the toast and every popup closed; not linked.
    manager->DoShow(NetWorkErrorToastPopup::DialogName, {}, true); // some open popup
    Engine::StepFrames(4);
    pane->UpdateAccountInfio(true);
    LinkFromPane();
    ASSERT_TRUE(Pump([&] { return !Toast().empty(); }));
    EXPECT_EQ(Toast(), Localization::Translate("Notice/str_AlreadyLinked"));
    EXPECT_FALSE(IsOpen(NetWorkErrorToastPopup::DialogName));
    EXPECT_TRUE(pane->_goSigninButton->activeSelf());
    EXPECT_NE(LoginController::Instance().StoredLogin(), LoginType::Google);
    CloseToast();

    // From the lobby prompt: the toast, sign-out and the prompt's hide; busy left.
    PlatformSignin::RegisterTemplate();
    GameObject* holder = GameObject::CreateUI("PromptHolder");
    PlatformSignin* prompt = PlatformSignin::DoSpawn(&holder->transform());
    ASSERT_NE(prompt, nullptr);
    int hidden = 0;
    prompt->onHide = [&] { ++hidden; };
    prompt->gameObject()->SetActive(true);
    // The pane's attempt may have left events here. Clearing them makes the two counts below cover
    // the prompt's link alone.
    overlayEvents.clear();
    prompt->LinkWidthGoogleAcount();
    GoogleSignInStandIn::Shared().WaitForTasks();
    ASSERT_TRUE(Pump([&] { return hidden == 1 && !Toast().empty(); }));
    EXPECT_EQ(Toast(), Localization::Translate("Notice/str_AlreadyLinked"));
    // Enter and leave must balance. A missing leave on the refusal path would keep the game marked
    // as busy.
    EXPECT_EQ(OverlayCount(Events::EnterNetworkBusy), 1);
    EXPECT_EQ(OverlayCount(Events::LeaveNetworkBusy), 1);
    EXPECT_TRUE(GameServicesController::Instance().AuthCode().empty());
    EXPECT_TRUE(RewardProbe::opened.empty());
}

TEST_F(AccountLinkTest, NameChangeEnablesConfirmOnlyForADifference) {
    // This flag serves twice: the answer to the first name change raises it, and the lobby event
    // lowers it again. The last wait in the test is for that second change.
    bool named = false;
    PF_Authentication::UpdateDisplayName("nick#KR", [&](const auto&) { named = true; });
    ASSERT_TRUE(Pump([&] { return named; }));
    ASSERT_EQ(PF_PlayerData::DisplayName, "nick");
    Subscription lobby = LobbyChannel::OnGameplayEvent.Subscribe(
        [&](LobbyChannel::GameplayEventTypes type, const std::string&) { if (type == Events::ChangedDisplayName) named = false; });

    auto* modify = Open<DriverLicenseModifyPopup>(DriverLicenseModifyPopup::DialogName);
    ASSERT_NE(modify, nullptr);
    const UIMaterial* grey = UIMaterial::Grayscale();
    EXPECT_EQ(modify->_imageButton->material, grey);
    modify->OnClickConfirm();
    EXPECT_EQ(PF_Client::Get().PendingCalls(), 0) << "nothing changed: nothing sent";
    // JP differs from the saved KR, so the button loses its grey. Choosing KR again brings the
    // grey back, which shows that the dialog compares with the saved values and doesn't just note
    // that something was picked. A changed name alone is enough too.
    modify->OnCountrySelectOk("JP");
    EXPECT_EQ(modify->_imageButton->material, nullptr);
    modify->OnCountrySelectOk("KR");
    EXPECT_EQ(modify->_imageButton->material, grey);
    modify->OnNickNameCreateOk("nick2");
    EXPECT_EQ(modify->_imageButton->material, nullptr);

    modify->OnClickConfirm();
    ASSERT_TRUE(Pump([&] { return !Toast().empty(); }));
    EXPECT_EQ(Toast(), Localization::Translate("Notice/str_CompleteTask"));
    EXPECT_EQ(PF_PlayerData::DisplayName, "nick2");
    EXPECT_TRUE(named) << "the lobby hears it half a second later";
    EXPECT_TRUE(IsOpen(DriverLicenseModifyPopup::DialogName));
    ASSERT_TRUE(Pump([&] { return !named; }));
    Engine::StepFrames(3);
    EXPECT_FALSE(IsOpen(DriverLicenseModifyPopup::DialogName));
}

TEST_F(AccountLinkTest, OlderNamingDialogShowsConfirmAfterThreeSecondsAndAnOldAccountQuits) {
    auto* naming = Open<NewDriverCreatePopup>(NewDriverCreatePopup::DialogName);
    ASSERT_NE(naming, nullptr);
    EXPECT_FALSE(naming->_buttonConfirm->gameObject()->activeSelf());
    // With the four frames of Open this makes 174, short of the 180 frames that three seconds take
    // at 60 a second. The next 12 bring it to 186, past the limit.
    Engine::StepFrames(170);
    EXPECT_FALSE(naming->_buttonConfirm->gameObject()->activeSelf());
    Engine::StepFrames(12);
    EXPECT_TRUE(naming->_buttonConfirm->gameObject()->activeSelf());
    EXPECT_FALSE(naming->_textNickName->text.empty());
    naming->OnNickNameCreateOk("driver");
    naming->OnClickConfirm();
    ASSERT_TRUE(Pump([&] { return PF_PlayerData::PlayerData.tutorial == 4; }));
    const auto tokens = AttributionRecorder::Shared().Tokens();
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), "c9mxre"), tokens.end());
    EXPECT_EQ(PF_PlayerData::DisplayName, "driver");
    Engine::StepFrames(4);
    EXPECT_FALSE(IsOpen(NewDriverCreatePopup::DialogName));

    // A creating login that finds the account already there: told, and the close quits.
    int answered = 0;
    // This id already has an account, so the login can't report a newly created one. The counter
    // shows that the caller's callback isn't run in that case; the popup takes over.
    SignInWithPlayerIdPopup::DoLoginRequest("progress-player", [&](bool) { ++answered; });
    ASSERT_TRUE(Pump([&] { return IsOpen(ToastPopup::DialogName); }));
    Engine::StepFrames(3);
    auto* box = manager->GetDialog(ToastPopup::DialogName)->GetComponent<ToastPopup>();
    EXPECT_EQ(box->_popupData.msg,
              Localization::Format(Localization::Translate("Notice/str_NetworkFail"), "NEWLY_CREATED"));
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(Device::QuitRequested());
    box->OnClickAccept();
    Engine::StepFrames(4);
    EXPECT_TRUE(Device::QuitRequested());
}
