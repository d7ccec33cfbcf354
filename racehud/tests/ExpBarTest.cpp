// The race result's experience bar against the real service: the count-up, the flashes, one
// level save and one level-up dialog per result, and the skip.
#include "app/tests/ProgressFixture.h"

#include "app/popup/LevelUpRewardPopup.h"
#include "app/popup/RewardPopup.h"
#include "racehud/RaceHudTemplates.h"
#include "racehud/RacingResultExp.h"
#include "platform/pool/Pools.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;

namespace {

// Drives the result screen's experience bar frame by frame and checks what it shows, what it saves
// and which dialog it opens. Run stores a final total and starts the bar, the engine is stepped,
// Settle lets the requests finish, and the helpers then read the sent bodies and the open dialog.
// A level takes 198 points in these tests, so a boundary lies at 198, 396 and so on. Engine frames
// move the count-up, while the skip's callback waits on the fake clock held by the fixture.
class ExpBarTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        RaceHudTemplates::Register();
        RewardPopup::RegisterTemplates();
        realClock.emplace();
        GameObject* root = GameObject::CreateUI("Bar");
        root->transform().SetParent(manager->rootPopup(), false);
        bar = root->AddComponent<RacingResultExp>();
        bar->_textGetExp = root->AddComponent<Text>();
        GameObject* level = GameObject::CreateUI("Level", &root->transform());
        bar->_textCurLevel = level->AddComponent<Text>();
        GameObject* points = GameObject::CreateUI("Points", &root->transform());
        bar->_textCurExp = points->AddComponent<Text>();
        bar->_rtProgressExp = GameObject::CreateUI("Fill", &root->transform());
        bar->_rootTransForm = GameObject::CreateUI("Fx", &root->transform());
    }
    // Total `before` + `gain` in the record, `lastLevelUp` as given; the bar started.
    void Run(int before, int gain, int lastLevelUp) {
        // The record already includes the gain, and the bar works back to its start: Run(150, 100,
        // 1) stores 250 and the count goes from 150 to 250.
        PF_PlayerData::PlayerData.exp = before + gain;
        PF_PlayerData::PlayerData.lastLevelUp = lastLevelUp;
        report.gettingExp = gain;
        bar->OnEnterReport(report, [this] { ++callbacks; });
    }
    // Flashes under the bar's root so far (each spawn is a child while it lives).
    int FlashesNow() const {
        int n = 0;
        // Only active children count, so an inactive object left under the root is not taken for a
        // flash.
        for (Transform* child : bar->_rootTransForm->transform().children())
            if (child->gameObject()->activeSelf()) ++n;
        return n;
    }
    std::vector<int> SavedLevels() const {
        std::vector<int> out;
        for (const Json& body : Sent("UpdateUserData")) {
            // PlayerData travels as a JSON string inside the JSON body, hence the second parse.
            // Each UpdateUserData request adds one entry, so a double save shows as two.
            Json record = Json::parse(body["Data"]["PlayerData"].get<std::string>());
            out.push_back(record["lastLevelUp"].get<int>());
        }
        return out;
    }
    int LevelUpDialogLevel() const {
        GameObject* go = manager->GetDialog(LevelUpRewardPopup::DialogName);
        auto* popup = go ? go->GetComponent<LevelUpRewardPopup>() : nullptr;
        // 0 means that no level-up dialog is showing: it is absent, lacks the component or is
        // hidden.
        return popup && popup->gameObject()->activeInHierarchy() ? popup->_popupData.level : 0;
    }
    RacingResultExp* bar = nullptr;
    RacingReport report;
    int callbacks = 0;
    std::optional<FakeClock> realClock; // installed after the reset
};

} // namespace

TEST_F(ExpBarTest, OneBoundaryFlashesSavesOnceAndOpensTheLevelUpDialog) {
    EXPECT_FALSE(RacingResultExp::CheckLevelUp([] { RacingReport r; r.gettingExp = 0; return r; }()));
    Run(197, 1, 1);
    EXPECT_TRUE(RacingResultExp::CheckLevelUp(report));
    // After 54 frames the bar must still show the starting total, 198 - 1 = 197, just short of the
    // boundary.
    Engine::StepFrames(30 + 24);
    EXPECT_EQ(bar->_textGetExp->text, "+1");
    EXPECT_EQ(bar->_textCurExp->text, "197/198");
    int flashes = 0;
    for (int i = 0; i < 31; ++i) {
        Engine::StepFrame();
        // A flash is only active for a while, so every frame is sampled and the peak kept. Looking
        // once at the end could miss it.
        flashes = std::max(flashes, FlashesNow());
    }
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(bar->_textCurLevel->text, "2");
    EXPECT_EQ(bar->_textCurExp->text, "0/198");
    EXPECT_EQ(bar->_rtProgressExp->rectTransform()->sizeDelta, Vector2(0, 60));
    Settle();
    Engine::StepFrames(15);
    EXPECT_EQ(SavedLevels(), std::vector<int>{2});
    EXPECT_EQ(LevelUpDialogLevel(), 2);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(ExpBarTest, SeveralLevelsAreProcessedOnceForTheLastAndNoGainSavesNothing) {
    // 400 = 2 x 198 + 4, so two boundaries are crossed and the bar ends on level 3. Level 2 must
    // get no save of its own.
    Run(0, 400, 1);
    Engine::StepFrames(100);
    Settle();
    Engine::StepFrames(10);
    EXPECT_EQ(bar->_textCurLevel->text, "3");
    EXPECT_EQ(SavedLevels(), std::vector<int>{3});
    EXPECT_EQ(LevelUpDialogLevel(), 3);

    // The first run's dialog and requests must go, or the checks below would find level 3 again.
    manager->DoHideMe(LevelUpRewardPopup::DialogName, true);
    Engine::StepFrames(5);
    fake->Clear();
    callbacks = 0;
    Run(50, 0, 1);
    Engine::StepFrames(100);
    Settle();
    EXPECT_TRUE(SavedLevels().empty());
    EXPECT_EQ(callbacks, 1);
    Run(198, 1, 2); // the level was rewarded before
    Engine::StepFrames(100);
    Settle();
    EXPECT_TRUE(SavedLevels().empty());
    EXPECT_EQ(LevelUpDialogLevel(), 0);
}

TEST_F(ExpBarTest, SkipProcessesABoundaryOnceWhenItCameAndCallsBackInRealTime) {
    const struct {
        int framesBeforeSkip; // after the start
        const char* when;
    } cases[] = {{10, "before the boundary"}, {30 + 24 + 20, "after the shown boundary"}, {200, "after the end"}};
    for (const auto& c : cases) {
        fake->Clear();
        manager->DoHideMe(LevelUpRewardPopup::DialogName, true);
        Engine::StepFrames(5);
        callbacks = 0;
        // Setting lastLevelUp back to 1 makes level 2 due again in every pass, since the pass
        // before ended with it saved.
        Run(150, 100, 1);
        Engine::StepFrames(c.framesBeforeSkip);
        int skips = 0;
        bar->SkipAnimation(report, [&] { ++skips; });
        Settle();
        // Whether the count-up or the skip reaches 198 first, there is one save. The text ends at
        // 250 - 198 = 52.
        EXPECT_EQ(SavedLevels(), std::vector<int>{2}) << c.when;
        EXPECT_EQ(bar->_textCurExp->text, "52/198") << c.when;
        EXPECT_EQ(skips, 0) << c.when;
        // Frames alone do not bring the callback; it comes once the real-time clock has moved 0.21
        // s and the engine has stepped.
        realClock->Advance(0.21);
        Engine::StepFrames(2);
        EXPECT_EQ(skips, 1) << c.when;
    }
    // "45/198" gives 220 x 45/198 by 60.
    bar->UpdateProgress(45 / 198.0f, 45, 198);
    EXPECT_EQ(bar->_textCurExp->text, "45/198");
    EXPECT_NEAR(bar->_rtProgressExp->rectTransform()->sizeDelta.x, 220 * 45 / 198.0f, 1e-3);
}
