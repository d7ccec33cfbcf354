/*
 * Runs the start of the game frame by frame on the fixture's clock, from the splash logos to the
 * login scene and its loading bar. The splash tests install a scripted logo player before
 * "ScSplash" loads; it records its starts and ends in the fixture's PlayLog, which the checks then
 * compare in game time and in frames. The other tests use the default player, load the login scene
 * directly or spawn the bar alone.
 */
#include <memory>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "game/GameBoot.h"
#include "app/boot/GameContainer.h"
#include "app/boot/LoadingBarController.h"
#include "app/boot/LogoPlayer.h"
#include "app/boot/SplashController.h"
#include "app/overlay/DialogCanvasController.h"
#include "app/scene/SceneController.h"
#include "platform/device/Device.h"

using namespace drift;
using Step = LoadingBarController::LoadingEventType;

namespace {

// A logo player that plays for a chosen time, never becomes prepared, or fails.
struct ScriptedLogo {
    // NeverPrepared answers false to both isPrepared and failed, so the splash can leave it only
    // by its own time limit. Fails reports the failure as soon as the URL is set.
    enum class Kind { Plays, NeverPrepared, Fails };
    Kind kind = Kind::Plays;
    double duration = 1;
};

// Entries are added by Play and by the poll that finds a logo finished, so a skipped logo leaves
// no trace here.
struct PlayLog {
    std::vector<std::string> urls;
    std::vector<double> started, ended; // game time
    std::vector<int64_t> startFrames, endFrames;
};

class ScriptedLogoPlayer : public LogoPlayer {
public:
    // The script is the player's own copy, but the log is a reference and must outlive the player.
    ScriptedLogoPlayer(std::vector<ScriptedLogo> script, PlayLog& log) : script(std::move(script)), log(log) {}

    void SetUrl(const std::string& url) override {
        // Each URL takes the next script entry. Past the end of the script a default entry is
        // used, which plays for 1 s.
        current = next < script.size() ? script[next++] : ScriptedLogo{};
        this->url = url;
        playing = false;
    }
    void Prepare() override {}
    bool isPrepared() const override { return current.kind == ScriptedLogo::Kind::Plays; }
    bool failed() const override { return current.kind == ScriptedLogo::Kind::Fails; }
    void Play() override {
        playing = true;
        // The length is measured in unscaled time while the log keeps game time, so a test can
        // tell the two apart under a changed time scale.
        playStart = Time::unscaledTimeAsDouble();
        log.urls.push_back(url);
        log.started.push_back(Time::timeAsDouble());
        log.startFrames.push_back(Time::frameCount());
    }
    // Polling is what ends a logo: the first call past the duration clears the flag and logs the
    // end once. The 1e-9 absorbs rounding, as 120 steps of 1/60 s may add up to slightly less than
    // 2 s and would cost an extra frame.
    bool isPlaying() const override {
        if (!playing) return false;
        if (Time::unscaledTimeAsDouble() - playStart < current.duration - 1e-9) return true;
        playing = false;
        log.ended.push_back(Time::timeAsDouble());
        log.endFrames.push_back(Time::frameCount());
        return false;
    }
    std::shared_ptr<Texture> texture() const override { return nullptr; }

private:
    std::vector<ScriptedLogo> script;
    PlayLog& log;
    size_t next = 0;
    ScriptedLogo current;
    std::string url;
    mutable bool playing = false;
    double playStart = 0;
};

class BootTest : public ServicesTest {
protected:
    void TearDown() override {
        // The factory is static and its lambda holds this fixture, so it must be gone before the
        // next test.
        SplashController::CreatePlayer() = nullptr;
        ServicesTest::TearDown();
    }
    // Every player made by the factory begins at the first script entry, and they share one log.
    void Script(std::vector<ScriptedLogo> script) {
        SplashController::CreatePlayer() = [this, script](SplashController&) {
            return std::make_unique<ScriptedLogoPlayer>(script, plays);
        };
    }
    // Frames with real time moving along.
    bool StepRealUntil(const std::function<bool()>& done, int maxFrames) {
        // The condition is tested before each frame, so no frame runs once it holds, and again
        // after the last one.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            clock.Advance(Time::fixedStep());
            Engine::StepFrame();
        }
        return done();
    }
    static bool InLogin() { return SceneManager::GetActiveScene().name == "ScLogin"; }

    PlayLog plays;
};

} // namespace

TEST_F(BootTest, TwoLogosPlayHalfASecondOfGameTimeApartThenTheLoginSceneLoads) {
    GameBoot::RegisterScenes();
    Script({{ScriptedLogo::Kind::Plays, 2}, {ScriptedLogo::Kind::Plays, 3}});
    // At half speed a 0.5 s pause of game time is 60 frames; the logos play in unscaled time.
    Time::SetTimeScale(0.5f);
    SceneManager::LoadScene("ScSplash");
    ASSERT_TRUE(StepRealUntil(InLogin, 1000));
    EXPECT_TRUE(Device::RunInBackground());
    ASSERT_EQ(plays.urls.size(), 2u);
    EXPECT_TRUE(plays.urls[0].ends_with("/Logo_Quarlo.mp4"));
    EXPECT_TRUE(plays.urls[1].ends_with("/Logo_Twindle.mp4"));
    // 2 s of unscaled time at 1/60 s a frame is 120 frames. Tied to game time at half speed, the
    // logo would take 240.
    EXPECT_EQ(plays.endFrames[0] - plays.startFrames[0], 120);
    EXPECT_NEAR(plays.started[1] - plays.ended[0], 0.5, 1e-6);
    EXPECT_EQ(plays.startFrames[1] - plays.endFrames[0], 60);
    // The login scene loads in the frame the second logo ends.
    ASSERT_EQ(plays.endFrames.size(), 2u);
    EXPECT_EQ(Time::frameCount(), plays.endFrames[1]);
}

TEST_F(BootTest, ALogoThatIsNeverPreparedIsSkippedAfterFiveSecondsAndAFailedOneAtOnce) {
    GameBoot::RegisterScenes();
    Script({{ScriptedLogo::Kind::NeverPrepared, 0}, {ScriptedLogo::Kind::Plays, 1}});
    SceneManager::LoadScene("ScSplash");
    const int64_t begin = Time::frameCount();
    ASSERT_TRUE(StepRealUntil(InLogin, 1000));
    // The first logo never reached Play, so the only entry is the second one.
    ASSERT_EQ(plays.urls.size(), 1u);
    EXPECT_TRUE(plays.urls[0].ends_with("/Logo_Twindle.mp4"));
    // The splash starts in the first frame; 5 s real (300 frames) of waiting,
    // then the 0.5 s pause (30 frames).
    EXPECT_EQ(plays.startFrames[0] - begin, 1 + 300 + 30);

    Engine::Reset();
    // Emptied so that the last check sees the failed logos alone.
    plays = {};
    GameBoot::RegisterScenes();
    Script({{ScriptedLogo::Kind::Fails, 0}, {ScriptedLogo::Kind::Fails, 0}});
    SceneManager::LoadScene("ScSplash");
    // 100 frames is well under the 300 of a single preparation timeout, so arriving in time proves
    // that failures are not waited out.
    ASSERT_TRUE(StepRealUntil(InLogin, 100));
    EXPECT_TRUE(plays.urls.empty());
}

// No script is installed, so the splash makes its own player.
TEST_F(BootTest, TheRealPlayerOnTheGeneratedLogosReachesTheLoginScene) {
    GameBoot::RegisterScenes();
    SceneManager::LoadScene("ScSplash");
    // Two logos of 2 s and the 0.5 s pause: 270 frames.
    ASSERT_TRUE(StepRealUntil(InLogin, 400));
    // 120 + 30 + 120 frames, with a few to spare. Logos skipped as failed would arrive far sooner.
    EXPECT_GE(Time::frameCount(), 265);
}

TEST_F(BootTest, TheLoginSceneCreatesThePersistentObjectsOnceAndCountsTheFirstStep) {
    GameBoot::RegisterScenes();
    SceneManager::LoadScene("ScLogin");
    Engine::StepFrames(3);
    ASSERT_EQ(Engine::FindAllWithTag("GameController").size(), 1u);
    GameObject* app = Engine::FindWithTag("GameController");
    EXPECT_EQ(app->name(), "GameController");
    EXPECT_NE(app->GetComponent<SceneController>(), nullptr);
    auto* bar = Engine::FindObjectOfType<LoadingBarController>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->curLoadingState(), Step::CreateGameController);
    GameObject* ui = Engine::Find("Canvas_UI");
    ASSERT_NE(ui, nullptr);
    EXPECT_NE(Engine::FindObjectOfType<DialogCanvasController>(), nullptr);
    // Pages under the HUD, popups over it.
    auto order = [ui](const char* name) {
        for (int i = 0; i < ui->transform().childCount(); ++i)
            if (ui->transform().GetChild(i)->gameObject()->name() == name) return i;
        return -1;
    };
    // A missing child gives -1, which would pass as lying under the HUD, so RootDialog's presence
    // is checked before the order.
    ASSERT_GE(order("RootDialog"), 0);
    EXPECT_LT(order("RootDialog"), order("TopHud"));
    EXPECT_GT(order("RootPopup"), order("TopHud"));
    EXPECT_GT(order("RootPopup"), order("BottomHud"));

    // A second visit finds the application object and creates nothing.
    SceneManager::LoadScene("ScLogin");
    Engine::StepFrames(3);
    EXPECT_EQ(Engine::FindAllWithTag("GameController").size(), 1u);
    EXPECT_EQ(Engine::FindObjectsOfType<DialogCanvasController>().size(), 1u);
    EXPECT_EQ(Engine::FindWithTag("GameController"), app);
    EXPECT_EQ(Engine::FindObjectsOfType<LoadingBarController>().size(), 1u);
    // The bar belongs to the scene and is made anew, and the step is raised again although the
    // application object already existed.
    EXPECT_EQ(Engine::FindObjectOfType<LoadingBarController>()->curLoadingState(), Step::CreateGameController);
}

TEST_F(BootTest, TheBarEasesToTheLastStepReceivedBackwardsToo) {
    GameBoot::RegisterTemplates();
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->sizeDelta = {1920, 1080};
    EXPECT_EQ(LoadingBarController::DoSpawn(&canvas->transform()), nullptr); // the load finishes later
    LoadingBarController::RaiseLoadingEvent(Step::GetLeaderboardAroundPlayer); // no bar yet: lost
    Engine::StepFrames(2);
    auto* bar = canvas->GetComponentInChildren<LoadingBarController>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->gameObject()->rectTransform()->sizeDelta, Vector2(0, 0));
    EXPECT_EQ(bar->curLoadingState(), Step::None);
    RectTransform* fill = bar->_rtImageLoading->rectTransform();
    RectTransform* car = bar->_rtImageCar->rectTransform();

    // Time scale 0 does not stop the bar: it eases in unscaled time.
    Time::SetTimeScale(0);
    LoadingBarController::RaiseLoadingEvent(Step::GetLeaderboardAroundPlayer);
    float last = 0;
    for (int i = 0; i < 600; ++i) {
        Engine::StepFrame();
        ASSERT_GE(fill->sizeDelta.x, last); // eases, never jumps back
        last = fill->sizeDelta.x;
    }
    // This is the last step, so the rate is 1 and the fill reaches the full 1450 units. The
    // tolerance allows for an ease that only approaches its target.
    EXPECT_NEAR(fill->sizeDelta.x, 1450, 0.5);
    EXPECT_FLOAT_EQ(fill->sizeDelta.y, 36);
    // The car rides on the right end of the fill.
    EXPECT_EQ(car->anchoredPosition, Vector2(fill->sizeDelta.x, 0));

    // GetTitleData is step 5 of 11, so the target falls from 1450 to about 659. The bar follows
    // the latest event, not the highest one.
    LoadingBarController::RaiseLoadingEvent(Step::GetTitleData);
    Engine::StepFrame();
    EXPECT_LT(fill->sizeDelta.x, last);
    Engine::StepFrames(600);
    EXPECT_NEAR(fill->sizeDelta.x, 1450 * 5 / 11.0, 0.5);
    EXPECT_FLOAT_EQ(bar->curLoadingRate(), 5 / 11.0f);
}
