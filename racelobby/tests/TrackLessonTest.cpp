// The lessons of a story race on the dialog stack, frames stepped on the fake clock: the
// lesson script over a scripted progress feed, counting against the goals, the countdown, the
// skip and the guards. The component is driven directly (no race scene): its countdown starter
// is a counter, the race channel's FinishRace and the tutorial channel's TutorialComplete are
// recorded.
#include <string>
#include <utility>
#include <vector>

#include "app/data/DataTable.h"
#include "app/overlay/GameplayChannels.h"
#include "app/tests/OverlayFixture.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/standins/AnalyticsRecorder.h"
#include "race/flow/GamePlayController.h"
#include "racelobby/tutorial/TrackTutorialController.h"
#include "racelobby/tutorial/TutoriaNpcType1Popup.h"
#include "racelobby/tutorial/TutorialGoal.h"
#include "racelobby/tutorial/TutorialSkipButton.h"
#include "racelobby/tutorial/TutorialTemplates.h"
#include "platform/pool/Pools.h"

using namespace drift;
using Sub = TutorialControllerEx::TutorialSubType;

namespace {

class TrackLessonTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        TutorialTemplates::Register();
        ASSERT_TRUE(Localization::LoadTableText(
            "English", R"({"Tutorial/line": "Line", "Tutorial/str_Story1_1_Drift_Goal": "Drifts {0}/3",
                "Tutorial/str_Story1_1_PerfectDrift_Goal": "Perfect {0}/3", "Tutorial/str_Story1_2_SuperBoost_Goal": "Boosts {0}/2"})"));
        for (int s = 1; s <= 31; ++s) {
            data_Tutorial row;
            row.key = TutorialControllerEx::SubTypeName(s);
            row.msgList = {"line"};
            row.msgOwner = {0};
            row.prefab = TutoriaNpcType1Popup::DialogName;
            DataTable::Instance()->data.tutorialInfoList.push_back(row);
        }
        hud = GameObject::CreateUI("HUD", &canvas->transform());
        hud->SetTag("HUD");
        subs.push_back(GameplayChannel<GamePlayController>::OnGameplayEvent.Subscribe(
            [this](Types t, const std::string&) {
                if (t == Types::FinishRace) ++finishes;
            }));
        subs.push_back(TutorialChannel::OnGameplayEvent.Subscribe([this](Types t, const std::string& a) {
            if (t == Types::TutorialComplete) completes.push_back(a);
        }));
        AnalyticsRecorder::Shared().Reset();
    }
    void TearDown() override {
        subs.clear();
        OverlayTest::TearDown();
    }

    // A new lesson component entered at `step`/`sub`, as the race flow does at track entry.
    TrackTutorialController* Enter(int step, Sub sub) {
        PF_PlayerData::PlayerData.tutorial = step;
        PF_PlayerData::PlayerData.tutorialSub(static_cast<int>(sub));
        auto* lessons = GameObject::Create("TrackTutorialController")->AddComponent<TrackTutorialController>();
        lessons->Init();
        lessons->OnCheckTutorial([this] { ++countdowns; });
        return lessons;
    }
    // A dialog asked for shows on the stack in the next frame.
    bool LessonOpen() {
        StepReal(1);
        return IsOpen(TutoriaNpcType1Popup::DialogName);
    }
    // Closes the lesson on screen and steps until its close has run (its follow-up may open
    // the next lesson).
    void CloseLesson() {
        ASSERT_TRUE(LessonOpen());
        bool closed = false;
        manager->DoHideMe(TutoriaNpcType1Popup::DialogName, false, [&closed] { closed = true; });
        for (int i = 0; i < 120 && !closed; ++i) StepReal(1);
        ASSERT_TRUE(closed);
        StepReal(1);
    }
    static int Logged(const std::string& name) {
        int n = 0;
        for (auto& e : AnalyticsRecorder::Shared().Events()) n += e.name == name;
        return n;
    }
    static int SubStep() { return PF_PlayerData::PlayerData.tutorialSub(); }

    GameObject* hud = nullptr;
    std::vector<Subscription> subs;
    int countdowns = 0, finishes = 0;
    std::vector<std::string> completes;
};

TEST_F(TrackLessonTest, ProgressChecksOpenTheirLessonsOnceAtTheirThresholds) {
    struct Case {
        int step;
        Sub entry;
        float below, at; // the last sample that does nothing, the first that acts
        Sub after;
        const char* event;
    };
    const Case cases[] = {
        {3, Sub::RaceLobby_1_3_FirstRacing_Waiting, 99.49f, 99.5f, Sub::RaceLobby_1_3_FirstRacing1, "Qx_tuto_4"},
        {4, Sub::RaceLobby_1_4_1_WaitStart, 99.49f, 99.5f, Sub::RaceLobby_1_4_1_RivalRacing1, "Qx_tuto_5"},
        {7, Sub::RaceLobby_1_5_WaitFor_Race, 199.49f, 199.5f, Sub::RaceLobby_1_5_Revenge_Result, "Qx_tuto_10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        AnalyticsRecorder::Shared().Reset();
        countdowns = finishes = 0;
        completes.clear();
        TrackTutorialController* lessons = Enter(c.step, c.entry);
        // The countdown starts at once; the lap count is the step's.
        EXPECT_EQ(countdowns, 1);
        EXPECT_EQ(PF_GamePlay::maxLapCount, c.step == 7 ? 2 : 1);
        lessons->OnUpdateRacing(c.below);
        EXPECT_FALSE(LessonOpen());
        lessons->OnUpdateRacing(c.at);
        EXPECT_EQ(Logged(c.event), 1);
        EXPECT_TRUE(LessonOpen());
        lessons->OnUpdateRacing(c.at + 50); // fires once per race
        EXPECT_EQ(Logged(c.event), 1);
        if (c.step == 7) {
            // The result lesson moves to the nickname lesson; the step completes only when that opens.
            EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_5_Revenge_NickName));
            EXPECT_TRUE(completes.empty());
            CloseLesson();
            EXPECT_EQ(completes, std::vector<std::string>{"7"});
            EXPECT_EQ(finishes, 0);
        } else {
            EXPECT_EQ(SubStep(), static_cast<int>(c.after));
            // The step completes while the lesson is still on screen.
            EXPECT_EQ(completes, std::vector<std::string>{std::to_string(c.step)});
        }
        EXPECT_EQ(finishes, 0);
        CloseLesson();
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(countdowns, 1);
        Engine::DestroyImmediate(lessons->gameObject());
    }
}

TEST_F(TrackLessonTest, StepOneTeachesDriftsAndPerfectDriftsThenLeaves) {
    TrackTutorialController* lessons = Enter(1, Sub::RaceLobby_1_1_Controll);
    EXPECT_EQ(PF_GamePlay::maxLapCount, 1000);
    // The controls lesson comes before any countdown; closing it starts the countdown.
    EXPECT_TRUE(LessonOpen());
    EXPECT_EQ(countdowns, 0);
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_Drift1));
    CloseLesson();
    EXPECT_EQ(countdowns, 1);
    // The skip dialog one second of game time later, its button after ten.
    EXPECT_FALSE(IsOpen(TutorialSkipButton::DialogName));
    StepReal(62);
    ASSERT_TRUE(IsOpen(TutorialSkipButton::DialogName));
    auto* skip = Dialog<TutorialSkipButton>(TutorialSkipButton::DialogName);
    EXPECT_FALSE(skip->_goButton->activeSelf());
    StepReal(9 * 60);
    EXPECT_FALSE(skip->_goButton->activeSelf());
    StepReal(62);
    EXPECT_TRUE(skip->_goButton->activeSelf());

    // The drift lesson: strictly above 3.645.
    lessons->OnUpdateRacing(3.645f);
    EXPECT_FALSE(LessonOpen());
    lessons->OnUpdateRacing(3.7f);
    EXPECT_TRUE(LessonOpen());
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_Drift1_Check));
    // Before the goal exists nothing counts.
    lessons->OnStopDift(DriftCar::StopType::Release);
    EXPECT_EQ(lessons->_driftCount, 0);
    CloseLesson();
    TutorialGoal* goal = lessons->_tutorialGoalDrift.Get();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->transform().parent(), &hud->transform());
    EXPECT_EQ(goal->ShownText(), "Drifts 0/3");
    // Every drift end counts, spins included.
    lessons->OnStopDift(DriftCar::StopType::Release);
    lessons->OnStopDift(DriftCar::StopType::Spin);
    EXPECT_EQ(goal->ShownText(), "Drifts 2/3");
    EXPECT_EQ(Logged("Qx_tuto_1"), 0);
    lessons->OnStopDift(DriftCar::StopType::Release);
    EXPECT_EQ(Logged("Qx_tuto_1"), 1);
    EXPECT_EQ(lessons->_tutorialGoalDrift.Get(), nullptr);
    // The drift-done lesson, then the perfect-drift lesson and its goal.
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_PerfectDrift1));
    CloseLesson();
    EXPECT_TRUE(LessonOpen());
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_PerfectDrift1_Check));
    CloseLesson();
    ASSERT_NE(lessons->_tutorialGoalPerfectDrift.Get(), nullptr);
    for (int i = 0; i < 3; ++i) lessons->OnShortBoost();
    EXPECT_EQ(Logged("Qx_tuto_2"), 1);
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_PerfectDrift2));
    EXPECT_EQ(completes, std::vector<std::string>{"1"});
    EXPECT_EQ(finishes, 0);
    CloseLesson();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(countdowns, 1); // later checks never start it again
    // A skip press after the done lesson completed the step asks for step 1 again: the
    // controller's stale-step guard refuses it (the record says 2 by then).
    skip->OnClick();
    skip->OnClick();
    EXPECT_EQ(completes, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(finishes, 2);
}

TEST_F(TrackLessonTest, StepTwoCountsEveryBoostAndTheSkipLeavesWithoutItsAnalytics) {
    TrackTutorialController* lessons = Enter(2, Sub::RaceLobby_1_2_SuperBoost1);
    EXPECT_EQ(countdowns, 0);
    CloseLesson();
    EXPECT_EQ(countdowns, 1);
    TutorialGoal* goal = lessons->_tutorialGoalSuperBoosts.Get();
    ASSERT_NE(goal, nullptr);
    lessons->OnFireBoost(false);
    EXPECT_EQ(goal->ShownText(), "Boosts 1/2");
    lessons->OnFireBoost(true);
    EXPECT_EQ(Logged("Qx_tuto_3"), 1);
    EXPECT_EQ(completes, std::vector<std::string>{"2"});
    CloseLesson();
    EXPECT_EQ(finishes, 1);

    // A fresh entry: skipping completes the step captured at entry, once, without "Qx_tuto_3".
    AnalyticsRecorder::Shared().Reset();
    completes.clear();
    finishes = 0;
    Engine::DestroyImmediate(lessons->gameObject());
    lessons = Enter(2, Sub::RaceLobby_1_2_SuperBoost1);
    CloseLesson();
    StepReal(62);
    auto* skip = Dialog<TutorialSkipButton>(TutorialSkipButton::DialogName);
    ASSERT_NE(skip, nullptr);
    skip->OnClick();
    skip->OnClick();
    EXPECT_EQ(completes, std::vector<std::string>{"2"});
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(Logged("Qx_tuto_3"), 0);
}

TEST_F(TrackLessonTest, GuardsStartTheCountdownAndRunFollowUpsWithoutALesson) {
    // Steps and sub-steps that open no lesson start the countdown at once, once.
    const std::pair<int, Sub> none[] = {{5, Sub::None}, {6, Sub::None}, {1, Sub::RaceLobby_1_1_WaitStart},
                                        {2, Sub::RaceLobby_1_2_SuperBoost1_Check}};
    for (auto [step, sub] : none) {
        countdowns = 0;
        TrackTutorialController* lessons = Enter(step, sub);
        EXPECT_EQ(countdowns, 1) << step;
        lessons->OnCheckTutorial();
        EXPECT_EQ(countdowns, 1) << step;
        EXPECT_FALSE(LessonOpen());
        Engine::DestroyImmediate(lessons->gameObject());
    }
    // A lesson row removed: its follow-up runs at once (the controls lesson's: the countdown).
    auto& rows = DataTable::Instance()->data.tutorialInfoList;
    rows.erase(rows.begin() + 1); // "RaceLobby_1_1_Controll"
    countdowns = 0;
    Enter(1, Sub::RaceLobby_1_1_Controll);
    EXPECT_FALSE(LessonOpen());
    EXPECT_EQ(countdowns, 1);
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_Drift1));
    // A goal that cannot spawn counts nothing.
    Pools::DestroyPool(TutorialGoal::PoolName);
    TrackTutorialController* lessons = Enter(1, Sub::RaceLobby_1_1_Drift1);
    lessons->OnUpdateRacing(4);
    CloseLesson();
    EXPECT_EQ(lessons->_tutorialGoalDrift.Get(), nullptr);
    for (int i = 0; i < 5; ++i) lessons->OnStopDift(DriftCar::StopType::Release);
    EXPECT_EQ(lessons->_driftCount, 0);
    EXPECT_EQ(SubStep(), static_cast<int>(Sub::RaceLobby_1_1_Drift1_Check));
}

} // namespace
