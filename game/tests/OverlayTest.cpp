/*
 * Raises gameplay events at the overlay and checks what each one changes: tint, busy signs, tip
 * banner, canvas, frame rate and top HUD. The fixture supplies the overlay, the dialog manager and
 * a loading flow that keeps its calls as text, and the SetUp here adds the real top HUD, whose
 * requests are read back as text too. Many tests compare such lists exactly, so an extra, missing
 * or reordered call fails them. The test bodies step no frames after an event, so its effect has
 * to be visible as soon as Raise returns.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "app/tip/GameTip.h"
#include "app/tip/GameTipRows.h"
#include "app/bridge/PF_Bridge.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/hud/TopHudManager.h"
#include "platform/random/Random.h"
#include "platform/scene3d/Camera.h"

using namespace drift;

namespace {
using Lines = std::vector<std::string>;

// The overlay with the game's top HUD behind its HudFlow.
class OverlayHandlingTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // Comes after the base SetUp so that this flow is the current one when the test starts,
        // whatever the base installed.
        HudFlow::SetCurrent(std::make_shared<TopHudFlow>());
    }
    TopHudManager* Hud() { return TopHudManager::Instance(); }
    // Reads the object's own active flag, not that of its parents, and takes an empty reference as
    // hidden.
    bool Shown(const Ref<GameObject>& go) const { return go && go->activeSelf(); }
};

// A snapshot of everything the overlay can change.
struct OverlayState {
    bool tint, loading, network, tip, busyFlag, loadingFlag;
    size_t hudRequests, flowCalls, stack;
    int vsync, fps;
    // The defaulted comparison covers each field in turn, so a field added later is compared
    // without further work.
    bool operator==(const OverlayState&) const = default;
};
} // namespace

// Only the exact word gives true. Other text, even an empty argument, still makes a request, but
// with false.
TEST_F(OverlayHandlingTest, RefreshAccountInfoIsImmediateOnlyForImmediately) {
    Raise(Types::RefreshAccountInfo, "Immediately");
    Raise(Types::RefreshAccountInfo, "x");
    Raise(Types::RefreshAccountInfo, "");
    EXPECT_EQ(Hud()->Requests(),
              (Lines{"UpdateVirtualCurrency(true)", "UpdateVirtualCurrency(false)", "UpdateVirtualCurrency(false)"}));
}

// The second "On" is there so that the lower-case "on" starts from a visible tint and has to hide
// it. Without it that case would pass even if "on" were ignored.
TEST_F(OverlayHandlingTest, WhiteTintShowsOnlyForOn) {
    const struct {
        const char* arg;
        bool shown;
    } cases[] = {{"On", true}, {"", false}, {"On", true}, {"on", false}, {"Off", false}};
    for (const auto& c : cases) {
        Raise(Types::OverlayWhiteTint, c.arg);
        EXPECT_EQ(Shown(overlay->goOverlayTint), c.shown) << c.arg;
    }
}

// Id 0 is treated like an empty argument although a row 0 exists: both draw at random and stay for
// 5, while a real id such as 19 is shown directly for 3.
TEST_F(OverlayHandlingTest, ShowGameTipReadsTheIdAndEmptyIsRandom) {
    GameTipRows::Set({{0, "Tip/str_Garage00"}, {19, "Tip/str_Garage19"}});
    const struct {
        const char* arg;
        bool random;
        float time;
        const char* text;
    } cases[] = {{"", true, 5, "Tip/str_Garage00"}, {"0", true, 5, "Tip/str_Garage00"}, {"19", false, 3, "Tip/str_Garage19"}};
    for (const auto& c : cases) {
        // One scripted number shows which path ran. A random pick uses it up and leaves 0, a
        // direct id leaves 1. The value 0.1 lands on the first of the two rows, hence the Garage00
        // text.
        Random::Script({0.1});
        Raise(Types::ShowGameTip, c.arg);
        EXPECT_EQ(Random::ScriptedLeft(), c.random ? 0u : 1u) << c.arg;
        EXPECT_EQ(overlay->gameTip->_tipTime, c.time) << c.arg;
        EXPECT_EQ(overlay->gameTip->_textTip->text, c.text) << c.arg;
        EXPECT_TRUE(Shown(overlay->gameTip->_goGameTip)) << c.arg;
        Raise(Types::HideGameTip);
        EXPECT_FALSE(Shown(overlay->gameTip->_goGameTip)) << c.arg;
        // Drops the number that the direct id left unused, so it cannot reach a later draw.
        Random::Script({});
    }
    // Not a number: refused, the banner stays as it is.
    Raise(Types::ShowGameTip, "19");
    // Raised while tip 19 is still up, so both the old text and its running timer can be seen to
    // survive the refusal.
    Raise(Types::ShowGameTip, "abc");
    EXPECT_EQ(overlay->gameTip->_textTip->text, "Tip/str_Garage19");
    EXPECT_TRUE(overlay->gameTip->_IEActive.IsRunning());
}

TEST_F(OverlayHandlingTest, EnteringLobbyAndGarageRunTheirStepsInOrder) {
    CaptureTrace();
    const struct {
        Types type;
        Lines steps;
        int vsync, fps;
    } cases[] = {
        {Types::EnterLobby,
         {"top hud UpdateVirtualCurrency(true)", "game tip init", "frame rate 60 fps, vsync 1", "top hud UpdateExp",
          "top hud OnHUDChange(Lobby)"},
         1, 60},
        {Types::EnterGarage, {"game tip init", "frame rate 30 fps, vsync 2", "top hud OnHUDChange(Garage)"}, 2, 30},
        {Types::LeaveLobby, {"top hud UpdateVirtualCurrency(true)", "game tip init"}, 2, 30},
        {Types::LeaveGarage, {"game tip init"}, 2, 30},
    };
    // The order of the cases matters, because device settings carry over. The two leave events
    // expect vsync 2 and 30 fps only because EnterGarage ran before them and they touch neither.
    for (const auto& c : cases) {
        // Starts a new trace for each case, so the steps compared are those of this event alone.
        Trace::Reset();
        CaptureTrace();
        // Cleared before each event, so a true value afterwards can only come from the event
        // itself.
        Device::SetRunInBackground(false);
        Raise(c.type);
        EXPECT_EQ(TraceLines({"top hud", "game tip", "frame rate"}), c.steps) << static_cast<int>(c.type);
        EXPECT_EQ(Device::VSyncCount(), c.vsync);
        EXPECT_EQ(Device::TargetFrameRate(), c.fps);
        // Both frame rates keep the game running in the background; leaving changes no setting.
        const bool setsFrameRate = c.type == Types::EnterLobby || c.type == Types::EnterGarage;
        EXPECT_EQ(Device::RunInBackground(), setsFrameRate) << static_cast<int>(c.type);
    }
    // Still Garage after both leave events, as neither of them sends the HUD a change of type.
    EXPECT_EQ(Hud()->hudType(), TopHudManager::HUDType::Garage);
}

TEST_F(OverlayHandlingTest, FrameRateGoesThroughTheInstalledSettings) {
    struct Settings : FrameRateSettings {
        Lines calls;
        void SetupFullFPS() override { calls.push_back("full"); }
        void SetupHalfFPS() override { calls.push_back("half"); }
    };
    // Shared with the installed settings, so the test can still read the calls after handing the
    // object over.
    auto settings = std::make_shared<Settings>();
    FrameRateSettings::SetCurrent(settings);
    Raise(Types::EnterLobby);
    Raise(Types::EnterGarage);
    EXPECT_EQ(settings->calls, (Lines{"full", "half"}));
    EXPECT_EQ(Device::TargetFrameRate(), -1); // the device was left alone
}

// The transition events only reach the flow and leave the loading flag alone; VSPreload is the one
// that sets it. The fade out takes no scene name, though the event carries one.
TEST_F(OverlayHandlingTest, LoadingScreenRequests) {
    Raise(Types::EnterTransition, "ScGarageEx");
    Raise(Types::LeaveTransition, "ScGarageEx");
    EXPECT_FALSE(PF_GamePlay::isLoadingInprogress);
    Raise(Types::VSPreload);
    EXPECT_TRUE(PF_GamePlay::isLoadingInprogress);
    EXPECT_EQ(flow->calls, (Lines{"DoFadeIn(ScGarageEx)", "DoFadeOut", "VSPreloading(loading)"}));
}

// Three enters followed by a single leave must hide the sign. A counter would still stand at 2 and
// keep it visible.
TEST_F(OverlayHandlingTest, BusyOverlaysAreSwitchesThatCountNothing) {
    for (auto [enter, leave, go] : {std::tuple{Types::EnterLoadingBusy, Types::LeaveLoadingBusy, overlay->goLoadingBusy},
                                    std::tuple{Types::EnterNetworkBusy, Types::LeaveNetworkBusy, overlay->goNetworkBusy}}) {
        Raise(enter);
        Raise(enter);
        Raise(enter);
        EXPECT_TRUE(Shown(go));
        Raise(leave);
        EXPECT_FALSE(Shown(go));
    }
    EXPECT_FALSE(overlay->_isNetworkBusy);
}

// Everything is switched on first, so an unhandled event that wrongly hides something is noticed
// as well as one that wrongly shows it.
TEST_F(OverlayHandlingTest, ValuesTheOverlayDoesNotHandleChangeNothing) {
    GameTipRows::Set({{19, "Tip/str_Garage19"}});
    Raise(Types::OverlayWhiteTint, "On");
    Raise(Types::EnterLoadingBusy);
    Raise(Types::EnterNetworkBusy);
    Raise(Types::ShowGameTip, "19");
    // A lambda, so the same fields are read afresh before and after the events.
    auto state = [&] {
        return OverlayState{Shown(overlay->goOverlayTint), Shown(overlay->goLoadingBusy), Shown(overlay->goNetworkBusy),
                            Shown(overlay->gameTip->_goGameTip), overlay->_isNetworkBusy, PF_GamePlay::isLoadingInprogress,
                            Hud()->Requests().size(), flow->calls.size(), manager->StackPopUp().size(),
                            Device::VSyncCount(), Device::TargetFrameRate()};
    };
    const OverlayState before = state();
    // Seven event types with four arguments each make 28 raises. The arguments are ones that other
    // events react to, which would expose a value handled under the wrong type.
    for (Types t : {Types::EnterTrack, Types::LeaveTrack, Types::Advertisement, Types::Null, Types::LoadTrack,
                    Types::EnterLogin, Types::GoRace})
        for (const char* arg : {"", "On", "Off", "Immediately"}) Raise(t, arg);
    EXPECT_EQ(state(), before);
}

// Events raised while the overlay is disabled have no effect. Enabling it again restores the
// listening, and the tint then needs a new event to appear.
TEST_F(OverlayHandlingTest, DisabledOverlayLosesItsEvents) {
    overlay->SetEnabled(false);
    Raise(Types::OverlayWhiteTint, "On");
    Raise(Types::EnterNetworkBusy);
    EXPECT_FALSE(Shown(overlay->goOverlayTint));
    EXPECT_FALSE(Shown(overlay->goNetworkBusy));
    overlay->SetEnabled(true);
    Raise(Types::OverlayWhiteTint, "On");
    EXPECT_TRUE(Shown(overlay->goOverlayTint));
}

// Runs the same event without and then with a main camera. The first part must leave the canvas
// without a camera and its plane distance untouched; the second must set both.
TEST_F(OverlayHandlingTest, LoadingBusyMovesTheCanvasToTheMainCameraWhenThereIsOne) {
    const float distance = overlay->_canvas->planeDistance;
    Raise(Types::EnterLoadingBusy);
    Raise(Types::LeaveLoadingBusy);
    EXPECT_FALSE(overlay->_canvas->worldCamera); // headless: no main camera, nothing moves
    EXPECT_EQ(overlay->_canvas->planeDistance, distance);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    Raise(Types::EnterLoadingBusy);
    EXPECT_EQ(overlay->_canvas->worldCamera.Get(), camera);
    EXPECT_EQ(overlay->_canvas->planeDistance, DialogCanvasController::CONST_PLANE_DISTANCE);
}

TEST_F(OverlayHandlingTest, ListensToTheBridgesSuccessOnlyWhileEnabled) {
    EXPECT_EQ(PF_Bridge::OnPlayfabCallbackSuccess.Count(), 1u);
    PF_Bridge::RaiseCallbackSuccess("Title Data Loaded", PlayFabAPIMethods::GetTitleData_General,
                                    MessageDisplayStyle::none);   // does nothing, changes nothing
    EXPECT_FALSE(Shown(overlay->goNetworkBusy));
    overlay->SetEnabled(false);
    EXPECT_EQ(PF_Bridge::OnPlayfabCallbackSuccess.Count(), 0u);
    overlay->SetEnabled(true);
    EXPECT_EQ(PF_Bridge::OnPlayfabCallbackSuccess.Count(), 1u);
    // The overlay component itself is still enabled here, so this shows that deactivating its root
    // object is enough to unsubscribe it.
    overlayRoot->SetActive(false);
    EXPECT_EQ(PF_Bridge::OnPlayfabCallbackSuccess.Count(), 0u);
}
