// The review prompt and the FAQ on the dialog stack, frames stepped on the fake clock: the
// prompt's race-count stages and its one-day window, its three answers; the FAQ's measured
// cell sizes, one open answer at a time, the view kept on its entry, "scene_faq".
#include <filesystem>
#include <string>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/scene/SceneController.h"
#include "app/tests/OverlayFixture.h"
#include "backend/player/PF_PlayerData.h"
#include "lobby/help/FAQPopup.h"
#include "lobby/help/HelpDialogs.h"
#include "lobby/help/ReviewPopup.h"
#include "app/popup/TermsOfUsePopup.h"
#include "app/settings/WebLinks.h"
#include "platform/fs/Folders.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "platform/prefs/Preferences.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "platform/time/Clock.h"

using namespace drift;

namespace {

// A tick is 100 ns, so a day is 86,400 s × 10,000,000 ticks.
constexpr std::int64_t kTicksPerDay = 864000000000LL;

// Adds a GameController and a fake UTC clock to the overlay world. The fake clock moves only when
// a test sets it, apart from the frames that StepReal runs, so dates can be jumped freely.
class HelpDialogsTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        GameObject* go = GameObject::Create("GameController");
        // Keeps the controller, and with it the settings the tests read through app, alive across
        // a scene load.
        go->SetSurviveSceneLoad();
        go->AddComponent<SceneController>();
        app = go->AddComponent<GameController>();
        HelpDialogs::RegisterTemplates();
        utc = &Clock::SetFake(637999200000000000LL); // a UTC midnight
        StepReal(1);
    }
    // Not a plain query: it runs two frames first, so that a requested dialog has time to appear
    // or a hidden one to go.
    bool ReviewShown() {
        StepReal(2);
        return IsOpen(ReviewPopup::DialogName);
    }
    // Takes the click handler as a member pointer, so the three answers share one path. Each of
    // them must close the prompt. A failed ASSERT returns from this helper only, and the test goes
    // on.
    void Answer(void (ReviewPopup::*click)()) {
        auto* popup = Dialog<ReviewPopup>(ReviewPopup::DialogName);
        ASSERT_NE(popup, nullptr);
        (popup->*click)();
        StepReal(2);
        ASSERT_FALSE(IsOpen(ReviewPopup::DialogName));
    }
    // Neither pointer owns its object: the controller belongs to its GameObject and the fake
    // source to Clock.
    GameController* app = nullptr;
    FakeClockSource* utc = nullptr;
};

// The review state is the stage: 0 waits for 8 races, 1 for 16, 2 for 24, and 3 means finished.
// Each stage stores the day it was first offered under its own key, and reaching the race count
// does not help once that day is over.
TEST_F(HelpDialogsTest, TheReviewPromptComesAtEightSixteenAndTwentyFourRacesForOneUtcDayEach) {
    PF_PlayerData::PlayerData.raceCount = 7;
    ReviewPopup::DoShowReviewPopup();
    EXPECT_FALSE(ReviewShown());
    EXPECT_FALSE(Preferences::HasKey("DoNotShowAgainReviewPopup0")); // no stage reached: nothing stored

    PF_PlayerData::PlayerData.raceCount = 8;
    ReviewPopup::DoShowReviewPopup();
    EXPECT_TRUE(ReviewShown());
    // Hidden without an answer, so the state stays 0 and the same stage can be offered again.
    manager->DoHideMe(ReviewPopup::DialogName, true);
    StepReal(2);
    // Again the same day (later that day): offered again; the next day: not.
    utc->SetUtcTicks(637999200000000000LL + kTicksPerDay - 1);
    // The first offer was made at midnight, so one tick short of a full day is the last moment
    // that still belongs to its window.
    ReviewPopup::DoShowReviewPopup();
    EXPECT_TRUE(ReviewShown());
    Answer(&ReviewPopup::OnClickNext);
    EXPECT_EQ(app->systemOption().GetReviewState(), 1);
    // Read from the preferences too, because the stage has to survive a restart. The default of -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(Preferences::GetInt("ReviewState", -1), 1);
    // Next: the second stage waits for 16 races.
    PF_PlayerData::PlayerData.raceCount = 15;
    ReviewPopup::DoShowReviewPopup();
    EXPECT_FALSE(ReviewShown());
    // One race more than the refused 15, so the limit includes 16. The clock has not moved since,
    // which shows that the new stage opens its own window.
    PF_PlayerData::PlayerData.raceCount = 16;
    ReviewPopup::DoShowReviewPopup();
    EXPECT_TRUE(ReviewShown());
    // Dismissed unanswered, the state is still 1 and 16 races are still enough, so only the date
    // can hold the prompt back here.
    utc->SetUtcTicks(637999200000000000LL + 3 * kTicksPerDay);
    manager->DoHideMe(ReviewPopup::DialogName, true);
    StepReal(2);
    ReviewPopup::DoShowReviewPopup();
    EXPECT_FALSE(ReviewShown()); // the stage's day has passed

    // Accept: done, and the store listing opens; nothing more after that.
    WebLinks::Active().storeUrl = "https://store.example/drift";
    // Jumps over stage 1, whose window is used up. Stage 2 has not been offered yet, so its day
    // starts now.
    app->systemOption().SetReviewState(2);
    PF_PlayerData::PlayerData.raceCount = 30;
    ReviewPopup::DoShowReviewPopup();
    ASSERT_TRUE(ReviewShown());
    Answer(&ReviewPopup::OnClickAccept);
    EXPECT_EQ(app->systemOption().GetReviewState(), 3);
    EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{"https://store.example/drift"});
    // 30 races are above every limit, so only state 3 keeps the prompt away.
    ReviewPopup::DoShowReviewPopup();
    EXPECT_FALSE(ReviewShown());

    // Decline: done, no page.
    app->systemOption().SetReviewState(0);
    utc->SetUtcTicks(637999200000000000LL + 10 * kTicksPerDay);
    // Stage 0 was first offered ten days earlier on the fake clock. Without removing its key the
    // prompt would not come and there would be nothing to decline.
    Preferences::DeleteKey("DoNotShowAgainReviewPopup0");
    ReviewPopup::DoShowReviewPopup();
    ASSERT_TRUE(ReviewShown());
    Answer(&ReviewPopup::OnClickDecline);
    EXPECT_EQ(app->systemOption().GetReviewState(), 3);
    // The list of opened pages is never reset, so the one entry is the listing from Accept, and
    // Decline has added none.
    EXPECT_EQ(Device::OpenedUrls().size(), 1u);
}

// Opens the FAQ with 16 rows, enough to scroll, before each test. The popup pointer is null if the
// dialog did not appear, so the tests assert it first.
class FAQTest : public HelpDialogsTest {
protected:
    void SetUp() override {
        HelpDialogsTest::SetUp();
        // Loaded before the popup is shown, because the cells measure the translated texts. A
        // fatal failure in SetUp makes the test body be skipped.
        ASSERT_TRUE(Localization::LoadTableText("English", R"({"FAQ/t1": "First question", "FAQ/d1": "A long answer that runs over more than one line of the fixed-width answer text, so that it is measured taller than a single line would be, and more.",
            "FAQ/t2": "Second question", "FAQ/d2": "Short answer.", "FAQ/t3": "Third", "FAQ/d3": "Three.", "FAQ/t4": "Fourth", "FAQ/d4": "Four.",
            "FAQ/t5": "Fifth", "FAQ/d5": "Five.", "FAQ/t6": "Sixth", "FAQ/d6": "Six.", "FAQ/t7": "Seventh", "FAQ/d7": "Seven.", "FAQ/t8": "Eighth", "FAQ/d8": "Eight."})"));
        auto& rows = DataTable::Instance()->data.faqList;
        rows.clear();
        for (int i = 1; i <= 16; ++i) // rows 9 to 16 show their keys
            rows.push_back({i, "FAQ/t" + std::to_string(i), "FAQ/d" + std::to_string(i)});
        // Cleared just before the popup is shown, so a "scene_faq" event found later comes from
        // this opening.
        AnalyticsRecorder::Shared().Reset();
        manager->DoShowPopup(FAQPopup::DialogName);
        StepReal(3);
        popup = Dialog<FAQPopup>(FAQPopup::DialogName);
    }
    // Gives nullptr for an entry that has no cell at the moment, for instance one scrolled out of
    // view. The scroller may reuse its cells, so fetch the cell again after a click and don't hold
    // on to it.
    FAQListItem* Cell(int dataIndex) const {
        return dynamic_cast<FAQListItem*>(popup->_faqList->scroller->GetCellViewAtDataIndex(dataIndex));
    }
    FAQPopup* popup = nullptr;
};

TEST_F(FAQTest, CellsMeasureTheirTextsAndOnlyOneAnswerIsOpen) {
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(IsOpen(FAQPopup::DialogName));
    bool logged = false;
    for (auto& e : AnalyticsRecorder::Shared().Events())
        logged |= e.name == "scene_faq" && e.parameter == "scene_name" && e.value == "scene_faq";
    EXPECT_TRUE(logged);
    FAQList* list = popup->_faqList.Get();
    ASSERT_EQ(list->_data.size(), 16u);
    EXPECT_EQ(list->_data[0].headerText, "First question");
    EXPECT_FALSE(list->_data[0].isExpanded);
    // With both tween times at 0 an entry changes size at once, which is why one frame after a
    // click is enough in these tests.
    EXPECT_EQ(list->_data[0].tweenTimeExpand, 0);
    EXPECT_EQ(list->_data[0].tweenTimeCollapse, 0);

    FAQListItem* a = Cell(0);
    ASSERT_NE(a, nullptr);
    const float header = a->headerText->preferredHeight();
    const float desc = a->descriptionText->preferredHeight();
    EXPECT_GT(desc, header); // the long answer wraps
    // The size is the measured text plus fixed padding, 60 closed and 120 open. A header of 40 and
    // an answer of 90 would give 100 and 250.
    EXPECT_FLOAT_EQ(list->_data[0].collapsedSize, header + 60);
    EXPECT_FLOAT_EQ(list->_data[0].expandedSize, header + desc + 120);
    EXPECT_FALSE(a->descriptionText->gameObject()->activeSelf());
    EXPECT_TRUE(a->_goArrow->activeSelf());

    // Open A: its answer shows, the arrow goes, look-ahead 200.
    a->CellButton_Clicked();
    StepReal(1);
    EXPECT_TRUE(list->_data[0].isExpanded);
    EXPECT_EQ(list->scroller->lookAheadBefore, 200);
    a = Cell(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->descriptionText->gameObject()->activeSelf());
    EXPECT_FALSE(a->_goArrow->activeSelf());
    // The scroller lays out by this value, so it must follow the open state and not just the
    // cell's look.
    EXPECT_FLOAT_EQ(list->GetCellViewSize(nullptr, 0), list->_data[0].expandedSize);
    // Open B: A closes.
    FAQListItem* b = Cell(1);
    ASSERT_NE(b, nullptr);
    b->CellButton_Clicked();
    StepReal(1);
    // Nothing touched A's cell, so the list itself has to close the open entry when another is
    // opened.
    EXPECT_FALSE(list->_data[0].isExpanded);
    EXPECT_TRUE(list->_data[1].isExpanded);
    // The first visible entry keeps its place.
    EXPECT_EQ(list->scroller->StartDataIndex(), 0);
    EXPECT_FLOAT_EQ(list->scroller->ScrollPosition(), 0);
    // Close B: everything collapsed, look-ahead back to 0.
    Cell(1)->CellButton_Clicked();
    StepReal(1);
    EXPECT_FALSE(list->_data[1].isExpanded);
    EXPECT_EQ(list->scroller->lookAheadAfter, 0);

    popup->OnClickCancel();
    StepReal(2);
    EXPECT_FALSE(IsOpen(FAQPopup::DialogName));
}

// Scrolls partway into entry 2 and opens entry 3 below it. The change of size must not move what
// the player is looking at.
TEST_F(FAQTest, OpeningAnAnswerKeepsTheFirstVisibleEntryInPlace) {
    ASSERT_NE(popup, nullptr);
    RecyclingScroller* scroller = popup->_faqList->scroller.Get();
    StepReal(1);
    scroller->ReloadData(0); // the measured sizes
    StepReal(1);
    const float start2 = scroller->GetScrollPositionForDataIndex(2, CellViewPosition::Before);
    // 30 units past the start of entry 2 makes it the first visible entry, cut off at the top. The
    // check below makes sure the scroller accepted that position and did not clamp it.
    scroller->SetScrollPosition(start2 + 30);
    StepReal(1);
    ASSERT_NEAR(scroller->ScrollPosition(), start2 + 30, 0.5);
    FAQListItem* c = Cell(3);
    ASSERT_NE(c, nullptr);
    c->CellButton_Clicked();
    StepReal(1);
    EXPECT_TRUE(popup->_faqList->_data[3].isExpanded);
    // Measured from entry 2's start as it is now, since absolute positions may shift when sizes
    // change. The offset must remain 30, with half a unit allowed for rounding.
    EXPECT_NEAR(scroller->ScrollPosition() - scroller->GetScrollPositionForDataIndex(2, CellViewPosition::Before), 30, 0.5);
}

TEST_F(HelpDialogsTest, TheTermsNeedEveryTickByLanguageThenStoreTheAgreementAndContinue) {
    TermsOfUsePopup::RegisterTemplate();
    TermsData terms{"KR terms", "EN terms\\nline two", "KR privacy", "EN privacy", "GDPR\\ntext"};
    struct Case {
        const char* language;
        bool gdpr;
        float width;
        // French stands for a language that gets the English texts and a third tick for GDPR;
        // Korean has its own texts, wider columns and two ticks.
        const char* service;
    } cases[] = {{"fr", true, 500, "EN terms\nline two"}, {"ko", false, 800, "KR terms"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Without this the second case would find the first one's "OK" and pass the later check
        // without storing anything.
        Preferences::DeleteKey("TermOfUse");
        AnalyticsRecorder::Shared().Reset();
        bool continued = false;
        manager->DoShow(TermsOfUsePopup::DialogName, TermsOfUsePopup::PopupData{terms, c.language}, true, nullptr,
                        [&continued](KelDialog*) { continued = true; });
        StepReal(30);
        auto* popup = Dialog<TermsOfUsePopup>(TermsOfUsePopup::DialogName);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->_textService->text, c.service);
        EXPECT_EQ(popup->_goGDPR->activeSelf(), c.gdpr);
        if (c.gdpr) {
            EXPECT_EQ(popup->_textGDPR->text, "GDPR\ntext");
        }
        EXPECT_EQ(popup->_layoutService->minWidth, c.width);
        EXPECT_EQ(popup->_layoutPrivacy->minWidth, c.width);
        // Unticking keeps it open; the last tick closes it.
        popup->OnClickService(true);
        // Leaves privacy as the only tick after the next line. If unticking were ignored, Korean
        // would have both its ticks and close too early.
        popup->OnClickService(false);
        popup->OnClickPrivacy(true);
        StepReal(2);
        EXPECT_TRUE(IsOpen(TermsOfUsePopup::DialogName));
        popup->OnClickService(true);
        // For Korean the service tick was the last one needed. For French the dialog must still
        // wait, and only the GDPR tick closes it.
        if (c.gdpr) {
            StepReal(2);
            EXPECT_TRUE(IsOpen(TermsOfUsePopup::DialogName));
            popup->OnClickGDPR(true);
        }
        StepReal(3);
        EXPECT_FALSE(IsOpen(TermsOfUsePopup::DialogName));
        EXPECT_EQ(Preferences::GetString("TermOfUse", ""), "OK");
        int agreed = 0;
        // Adds 1 per matching event. The total must be exactly 1, so neither single ticks nor the
        // untick may log an agreement.
        for (auto& e : AnalyticsRecorder::Shared().Events()) agreed += e.name == "Terms_Agree";
        EXPECT_EQ(agreed, 1);
        EXPECT_TRUE(continued);
    }
}

TEST_F(HelpDialogsTest, AnIncompleteTermsAssetShowsNothingAndNeverContinues) {
    TermsOfUsePopup::RegisterTemplate();
    // A content folder of the test's own holding the terms asset.
    const std::filesystem::path shipped = Folders::ContentRoot();
    Folders::SetContentRoot(dataFolder.path() / "content");
    // Resolved after the content root is switched, so the file lands in the test's own folder and
    // the shipped asset stays as it is.
    const std::filesystem::path file = KeyedSaveFile::PathOf(TermsOfUsePopup::TERMS_FILE, SaveLocation::Resources);
    std::filesystem::create_directories(file.parent_path());
    auto write = [&](const TermsData& terms) {
        // An ASSERT inside the lambda ends only the lambda, so a failed write is reported but the
        // test continues.
        ASSERT_TRUE(KeyedSaveFile::Save(TermsOfUsePopup::TERMS_KEY, DumpJson(ToJson(terms)), file.string()).Ok());
    };
    int continued = 0;
    // One empty text is enough: the player must neither see a partial agreement nor be let through
    // without one.
    write({"KR terms", "EN terms", "KR privacy", "", "GDPR"}); // no English privacy text
    TermsOfUsePopup::DoCheckTermsOfUsePopup([&] { ++continued; });
    StepReal(4);
    EXPECT_FALSE(IsOpen(TermsOfUsePopup::DialogName));
    EXPECT_EQ(continued, 0);
    // Overwrites the same file with a complete asset. That it now shows proves the earlier silence
    // came from the empty text and not from a wrong path or key.
    write({"KR terms", "EN terms", "KR privacy", "EN privacy", "GDPR"});
    TermsOfUsePopup::DoCheckTermsOfUsePopup([&] { ++continued; });
    StepReal(4);
    EXPECT_TRUE(IsOpen(TermsOfUsePopup::DialogName)) << "the complete asset shows";
    EXPECT_EQ(continued, 0) << "continues only on agreement";
    // The content root is shared by the whole process, so tests that run later would otherwise
    // look in this one's folder.
    Folders::SetContentRoot(shipped);
}

} // namespace
