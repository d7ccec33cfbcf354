// The nickname and country pickers, the flag grid and the geo-IP lookup of the licence dialogs,
// headless on a fake clock.
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "AppTestFixture.h"
#include "LoopbackFileServer.h"
#include "app/account/AccountDialogs.h"
#include "app/account/CountrySelectPopup.h"
#include "app/account/DriverLicensePopup.h"
#include "app/account/GeoIpLookup.h"
#include "app/account/InputTextPopup.h"
#include "app/account/NetWorkErrorToastPopup.h"
#include "app/account/NewDriverCreatePopup.h"
#include "app/signin/NickNameCreatePopup.h"
#include "app/audio/AudioContainer.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/fs/Folders.h"
#include "platform/l10n/Localization.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/UI.h"

using namespace drift;

namespace {

// Sets up a canvas with a dialog manager and a data folder of its own for each test. A test opens
// a dialog by name, calls its handlers and steps frames until the effect is due; StepUntil is for
// answers that come from the server's thread.
class AccountPickersTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::random_device rd;
        // Two random numbers in the name keep runs on the same machine apart, so one doesn't read
        // or delete another's files.
        dir = std::filesystem::temp_directory_path() / ("drift-pickers-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        Folders::SetPersistentDataPath(dir);
        Preferences::Reset();
        // A fixed screen size keeps sizes taken from the layout, such as the scroller's view, the
        // same on each machine.
        Canvas::SetScreenSizeOverride({1920, 1080});
        GameObject* canvas = GameObject::CreateUI("Canvas_UI");
        canvas->AddComponent<Canvas>();
        canvas->SetSurviveSceneLoad();
        manager = DialogRegistry::SetupDialogCanvas(*canvas);
        ToastPopup::RegisterTemplate();
        InstanceToastPopup::RegisterTemplate();
        AudioContainer::RegisterTemplate();
        AccountDialogs::RegisterTemplates();
        Engine::StepFrame();
    }
    void TearDown() override {
        AppTest::TearDown();
        Folders::Reset();
        Preferences::Reset();
        std::error_code ec;
        // The overload with an error code doesn't throw on a failed delete, so a file still in use
        // can't turn a passed test into a failure.
        std::filesystem::remove_all(dir, ec);
    }

    template <class T>
    T* Open(const std::string& name, std::any data = {}) {
        manager->DoShow(name, std::move(data), true);
        Engine::StepFrames(4);
        GameObject* go = manager->GetDialog(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool IsOpen(const std::string& name) const {
        const auto& s = manager->StackPopUp();
        return std::find(s.begin(), s.end(), name) != s.end();
    }
    // The text of the toast last opened ("" when none is open).
    std::string ToastText() const {
        if (!IsOpen(InstanceToastPopup::DialogName)) return "";
        return manager->GetDialog(InstanceToastPopup::DialogName)->GetComponent<InstanceToastPopup>()->_strContents;
    }
    // Steps frames (no sleeping) until `done`, with a wall-clock bound for answers from threads.
    static bool StepUntil(const std::function<bool()>& done) {
        // The limit is measured on the steady clock because the fake clock doesn't tell how long a
        // server thread takes. A condition that already holds returns true without stepping a
        // frame.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Engine::StepFrame();
            std::this_thread::yield();
        }
        return true;
    }

    std::filesystem::path dir;
    KelDialogManager* manager = nullptr;
};

} // namespace

TEST_F(AccountPickersTest, NicknameIsCleanedCountedAndFilteredAsPlainText) {
    std::vector<std::string> accepted;
    auto* nick = Open<NickNameCreatePopup>(NickNameCreatePopup::DialogName,
                                           NickNameCreatePopup::PopupData(
                                               [&](const std::string& n) { accepted.push_back(n); }, "Start"));
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(nick->_inputField->text(), "Start");
    // The shipped word list is read when shown.
    ASSERT_FALSE(nick->_filterList.empty());
    EXPECT_EQ(nick->_filterList.front().id, "badword");

    struct Typed {
        std::string input, shown, counter;
    };
    // The space and the hyphen are dropped from the first text, leaving 4. The counter counts
    // characters: the second text keeps 5, though they take 10 bytes in UTF-8. Punctuation alone
    // leaves nothing.
    for (const Typed& t : std::vector<Typed>{{"ab -cd", "abcd", "4/10"},
                                             {"한글_é x", "한글_éx", "5/10"},
                                             {"!?.,", "", "0/10"}}) {
        nick->_inputField->SetText(t.input);
        EXPECT_EQ(nick->_inputField->text(), t.shown) << t.input;
        EXPECT_EQ(nick->_textLength->text, t.counter) << t.input;
    }

    struct Confirm {
        std::vector<std::string> filter;
        std::string input, after, toast;
        bool accepts;
    };
    // Two characters are too few and three are accepted. A matching word is cut out wherever it
    // occurs, so xxbadyybad becomes xxyy, and that confirm is still refused. Read as a regular
    // expression, a+b would match the aab in zzaabzz, and (x wouldn't even compile.
    const std::vector<Confirm> cases = {
        {{}, "ab", "ab", "Notice/str_NickNameMsg", false},
        {{}, "abc", "abc", "", true},
        {{"bad"}, "xxbadyybad", "xxyy", "Notice/str_BadWordMg", false},
        {{"bad"}, "xxyy", "xxyy", "", true},
        // Only the first matching word goes per confirm.
        {{"zz", "yy"}, "zzyyqq", "yyqq", "Notice/str_BadWordMg", false},
        // Words with pattern characters are plain text.
        {{"a+b"}, "zza+bzz", "zzzz", "Notice/str_BadWordMg", false},
        {{"a+b"}, "zzaabzz", "zzaabzz", "", true},
        {{"(x"}, "qq(xqq", "qqqq", "Notice/str_BadWordMg", false},
    };
    for (const Confirm& c : cases) {
        // An accepted name closes the popup, so it must be opened again; after a refusal the open
        // one is used further.
        if (!IsOpen(NickNameCreatePopup::DialogName))
            nick = Open<NickNameCreatePopup>(NickNameCreatePopup::DialogName,
                                             NickNameCreatePopup::PopupData(
                                                 [&](const std::string& n) { accepted.push_back(n); }, ""));
        ASSERT_NE(nick, nullptr);
        // The popup reads the shipped list when shown, so the test words have to replace it after
        // opening.
        nick->_filterList.clear();
        for (const std::string& w : c.filter) nick->_filterList.push_back({w});
        // Set without notifying, because the cleaning that runs on a change could strip characters
        // such as + and ( before the filter saw them.
        nick->_inputField->SetTextWithoutNotify(c.input);
        accepted.clear();
        nick->OnClickConfirm();
        EXPECT_EQ(nick->_inputField->text(), c.after) << c.input;
        Engine::StepFrames(4);
        EXPECT_EQ(ToastText(), c.toast.empty() ? "" : Localization::Translate(c.toast)) << c.input;
        EXPECT_EQ(!accepted.empty(), c.accepts) << c.input;
        if (c.accepts) {
            EXPECT_EQ(accepted.front(), c.input);
        }
        EXPECT_EQ(IsOpen(NickNameCreatePopup::DialogName), !c.accepts) << c.input;
        // A toast left open would be read again by the next case.
        if (IsOpen(InstanceToastPopup::DialogName)) manager->DoHideMe(InstanceToastPopup::DialogName, true);
        Engine::StepFrames(4);
    }
}

TEST_F(AccountPickersTest, FlagGridOpensOnTheGivenCodeAndReportsThePick) {
    auto* fresh = GameObject::Create("Loose")->AddComponent<NationFlagList>();
    // A loose component has the default of 200; the one built for the popup has 126, and the
    // scroll target below is calculated with 126.
    EXPECT_EQ(fresh->_cellViewSize, 200);

    std::vector<std::string> picked;
    auto* country = Open<CountrySelectPopup>(
        CountrySelectPopup::DialogName,
        CountrySelectPopup::PopupData("KR", [&](const std::string& code) { picked.push_back(code); }));
    ASSERT_NE(country, nullptr);
    NationFlagList* list = country->_nationFlagList.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->_cellViewSize, 126);
    // 49 flags at three a row need 17 rows: 16 full ones and a last one with a single flag.
    EXPECT_EQ(list->GetNumberOfCells(list->_scroller.Get()), 17);
    ASSERT_EQ(list->_nationFlagListItemDataList.size(), 49u);
    for (const auto& entry : list->_nationFlagListItemDataList) EXPECT_EQ(entry.isSelected, entry.flagName == "KR");

    // KR is entry 38: row 12, brought to 0.45 of the view's height over 1 s, linearly.
    RecyclingScroller* scroller = list->_scroller.Get();
    // Row 12 starts at 12 times 126, which is 1512; taking off 0.45 of the view's height leaves
    // the row's top a little above the middle.
    const float target = 12 * 126.0f - 0.45f * scroller->ScrollRectSize();
    Engine::StepFrames(20);
    // Measured in the middle of the move: 24 frames have passed since opening and 36 at the second
    // reading, out of 60. The 12 frames between must cover a fifth of the way.
    const float before = scroller->ScrollPosition();
    Engine::StepFrames(12);
    EXPECT_NEAR(scroller->ScrollPosition() - before, target * 12 / 60, 0.5f) << "linear over 1 s";
    Engine::StepFrames(40);
    EXPECT_NEAR(scroller->ScrollPosition(), target, 0.5f);
    EXPECT_FALSE(scroller->IsTweening());

    // The last row shows only VN.
    list->SetFalg("VN");
    Engine::StepFrames(70);
    auto* last = dynamic_cast<NationFlagListItem*>(scroller->GetCellViewAtDataIndex(16));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->FlagListItemColumn[0]->gameObject()->activeSelf());
    EXPECT_EQ(last->FlagListItemColumn[0]->_nation, "VN");
    // Row 16 times three plus column 0 gives 48, the last index.
    EXPECT_EQ(last->FlagListItemColumn[0]->_index, 48);
    EXPECT_FALSE(last->FlagListItemColumn[1]->gameObject()->activeSelf());
    EXPECT_FALSE(last->FlagListItemColumn[2]->gameObject()->activeSelf());

    // Confirm without a tap reports the code it opened on.
    country->OnClickConfirm();
    // SetFalg moved the list to VN, yet Confirm still reports KR: that call doesn't count as a
    // pick.
    EXPECT_EQ(picked, (std::vector<std::string>{"KR"}));
    Engine::StepFrames(4);
    EXPECT_FALSE(IsOpen(CountrySelectPopup::DialogName));

    // A tap moves the selection and is what Confirm reports.
    country = Open<CountrySelectPopup>(
        CountrySelectPopup::DialogName,
        CountrySelectPopup::PopupData("KR", [&](const std::string& code) { picked.push_back(code); }));
    // The scroll needs 60 frames, after which row 12 is in view and has a cell to fetch.
    Engine::StepFrames(70);
    auto* row = dynamic_cast<NationFlagListItem*>(country->_nationFlagList->_scroller->GetCellViewAtDataIndex(12));
    ASSERT_NE(row, nullptr);
    row->FlagListItemColumn[1]->OnSelectItem(); // entry 37: ZA
    EXPECT_TRUE(country->_nationFlagList->_nationFlagListItemDataList[37].isSelected);
    EXPECT_FALSE(country->_nationFlagList->_nationFlagListItemDataList[38].isSelected);
    EXPECT_TRUE(row->FlagListItemColumn[1]->_goSelectBG->activeSelf());
    country->OnClickConfirm();
    EXPECT_EQ(picked.back(), "ZA");
}

TEST_F(AccountPickersTest, NetworkErrorMessageClosesOnEveryButton) {
    // The loop goes over member function pointers, and each round needs a new showing because the
    // click before closed the popup.
    for (auto click : {&NetWorkErrorToastPopup::OnClickAccept, &NetWorkErrorToastPopup::OnClickDecline,
                       &NetWorkErrorToastPopup::OnClickCancel}) {
        auto* popup = Open<NetWorkErrorToastPopup>(NetWorkErrorToastPopup::DialogName);
        ASSERT_NE(popup, nullptr);
        (popup->*click)();
        Engine::StepFrames(4);
        EXPECT_FALSE(IsOpen(NetWorkErrorToastPopup::DialogName));
    }
}

TEST_F(AccountPickersTest, LookupTakesOnlyNationCodesWithinFiveSeconds) {
    LoopbackFileServer geo;
    PF_Client::Get().Settings().geoIpAddress = geo.Url("");
    struct Case {
        std::string answer;
        LoopbackFileServer::Mode mode;
        bool ios;
        std::string code;
    };
    // ZZ has the form of a code but isn't accepted as a nation, so it ends in DF, like a missing
    // field or text that isn't JSON. The late and iOS rows serve a valid KR to show that it isn't
    // used.
    const std::vector<Case> cases = {
        {R"({"countryCode":"KR"})", LoopbackFileServer::Mode::Serve, false, "KR"},
        {R"({"countryCode":"ZZ"})", LoopbackFileServer::Mode::Serve, false, "DF"},
        {R"({"country":"Korea"})", LoopbackFileServer::Mode::Serve, false, "DF"},
        {"not json", LoopbackFileServer::Mode::Serve, false, "DF"},
        {R"({"countryCode":"KR"})", LoopbackFileServer::Mode::Late, false, "DF"},
        {R"({"countryCode":"KR"})", LoopbackFileServer::Mode::Serve, true, "DF"},
    };
    for (const char* dialog : {DriverLicensePopup::DialogName, NewDriverCreatePopup::DialogName}) {
        for (const Case& c : cases) {
            const std::string label = std::string(dialog) + " " + c.answer + (c.ios ? " ios" : "");
            geo.Put("/json", std::vector<std::uint8_t>(c.answer.begin(), c.answer.end()));
            geo.SetMode(c.mode, 3);
            GeoIpLookup::runningOnIos = c.ios;
            // Hits adds up over the whole test, so the requests of one case are the difference
            // from this value.
            const int hits = geo.Hits();
            manager->DoShow(dialog, {}, true);
            Engine::StepFrames(4);
            GameObject* go = manager->GetDialog(dialog);
            ASSERT_NE(go, nullptr);
            // The two dialogs keep the code in different places: DriverLicensePopup in its own
            // field, the other in PF_PlayerData::Nationflag.
            auto flag = [&] {
                if (auto* l = go->GetComponent<DriverLicensePopup>()) return l->_nationFlag;
                return PF_PlayerData::Nationflag;
            };
            if (c.mode == LoopbackFileServer::Mode::Late) {
                // The answer is late: 5 s of real time give up on it.
                ASSERT_TRUE(StepUntil([&] { return geo.Hits() > hits; }));
                // Time is moved once the request has arrived, so the lookup is surely under way.
                // The steps of 4.9 and 0.2 seconds together pass the limit of five.
                clock.Advance(4.9);
                Engine::StepFrames(7);
                EXPECT_EQ(flag(), "DF");
                clock.Advance(0.2);
                Engine::StepFrames(7);
            } else if (!c.ios) {
                // DF may stand there before an answer comes, so the flag alone could end the wait
                // too early; the hit shows that the request was made. The extra frames give the
                // answer time to be handled before the final check.
                ASSERT_TRUE(StepUntil([&] { return flag() == c.code && geo.Hits() > hits; })) << label;
                Engine::StepFrames(7);
            }
            EXPECT_EQ(flag(), c.code) << label;
            EXPECT_EQ(geo.Hits() - hits, c.ios ? 0 : 1) << label;
            manager->DoHideMe(dialog, true);
            Engine::StepFrames(4);
        }
    }
}

TEST_F(AccountPickersTest, TextPromptHandsOverTheTextOnAcceptOnly) {
    std::vector<std::string> got;
    auto open = [&] {
        return Open<InputTextPopup>(InputTextPopup::DialogName,
                                    InputTextPopup::PopupData("Coupon", "Enter the code",
                                                              [&](const std::string& t) { got.push_back(t); }));
    };
    auto* prompt = open();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->_textTitle->text, "Coupon");
    EXPECT_EQ(prompt->_textMsg->text, "Enter the code");
    EXPECT_EQ(prompt->_inputField->text(), "");
    prompt->_inputField->SetText("ABC-123");
    prompt->OnClickAccept();
    Engine::StepFrames(4);
    EXPECT_EQ(got, (std::vector<std::string>{"ABC-123"}));
    EXPECT_FALSE(IsOpen(InputTextPopup::DialogName));
    prompt = open();
    EXPECT_EQ(prompt->_inputField->text(), "") << "emptied when shown again";
    prompt->_inputField->SetText("nope");
    prompt->OnClickCancel();
    Engine::StepFrames(4);
    // Still one entry, from the first round: cancelling handed nothing over.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(IsOpen(InputTextPopup::DialogName));
}
