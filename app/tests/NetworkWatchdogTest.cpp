/*
 * Drives the overlay's network-busy watchdog frame by frame and checks when its apology box opens
 * and what follows the player's answer. An enter event shows the overlay and starts a 30 s
 * countdown; a leave event or a reported backend error ends it. When the countdown runs out, the
 * overlay hides, a ToastPopup opens, and accepting it sends a scene request to the recorder in
 * flow. Times are counted in frames of 1/60 s, so 30 s is 1800 frames.
 */
#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "app/bridge/PF_Bridge.h"
#include "platform/backend/BackendError.h"

using namespace drift;

namespace {
using Lines = std::vector<std::string>;

class NetworkWatchdogTest : public OverlayTest {
protected:
    bool NetworkShown() const { return overlay->goNetworkBusy->activeSelf(); }
    // Steps until the watchdog has asked for its box: the frame of the request
    // is the last one before the box is on the stack.
    int FramesUntilBox(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Engine::StepFrame();
            if (IsOpen(ToastPopup::DialogName)) return i - 1;
        }
        // Cannot be mistaken for a count, as a box found on the first step gives 0.
        return -1;
    }
    ToastPopup* ShownBox() {
        Engine::StepFrames(3);
        return Dialog<ToastPopup>(ToastPopup::DialogName);
    }
    void Accept(ToastPopup* box) {
        // ASSERT_TRUE in a void helper leaves the helper, not the calling test, so the test goes
        // on after a failed click.
        ASSERT_TRUE(UIDriver::Click(box->_goAccept.Get()));
        Engine::StepFrames(3);
    }
};
} // namespace

TEST_F(NetworkWatchdogTest, ApologyBoxAfterThirtySecondsOfBusy) {
    Raise(Types::EnterNetworkBusy);
    EXPECT_TRUE(NetworkShown());
    // 300 waits of 0.1 s at six frames each make 1800 frames; one frame short of that, nothing may
    // have changed.
    Engine::StepFrames(1799);
    EXPECT_TRUE(NetworkShown());
    EXPECT_TRUE(manager->StackPopUp().empty());
    Engine::StepFrame(); // frame 1800: the 300th wait of 0.1 s is over
    EXPECT_FALSE(NetworkShown());
    EXPECT_TRUE(overlay->_isNetworkBusy); // only a leave clears it
    EXPECT_LE(overlay->_remainWaitTime, 0.0f);
    Engine::StepFrame();
    EXPECT_TRUE(IsOpen(ToastPopup::DialogName));

    ToastPopup* box = ShownBox();
    ASSERT_NE(box, nullptr);
    const std::string title = Localization::Translate("Notice/str_Sorry");
    const std::string message = Localization::Translate("Notice/str_NetworkOrServerFail");
    EXPECT_NE(title, "Notice/str_Sorry"); // the texts are translated before the box opens
    EXPECT_NE(message, "Notice/str_NetworkOrServerFail");
    EXPECT_EQ(box->_textTitle->text, title);
    EXPECT_EQ(box->_textMsg->text, message);
    EXPECT_TRUE(box->_goAccept->activeSelf());
    EXPECT_FALSE(box->_goDecline->activeSelf());
    EXPECT_FALSE(box->_goCancel->activeSelf());
    EXPECT_TRUE(flow->calls.empty()); // the return waits for the player
}

TEST_F(NetworkWatchdogTest, EveryEnterRestartsTheThirtySeconds) {
    Raise(Types::EnterNetworkBusy);
    Engine::StepFrames(1200); // 20 s
    Raise(Types::EnterNetworkBusy);
    // Counted from the second enter: the box comes after 1200 + 1800 = 3000 frames in all, not
    // after the 600 that the first countdown had left.
    EXPECT_EQ(FramesUntilBox(4000), 1800);
}

TEST_F(NetworkWatchdogTest, FrozenWhileTheGameIsPaused) {
    Time::SetTimeScale(0);
    Raise(Types::EnterNetworkBusy);
    EXPECT_EQ(FramesUntilBox(3000), -1);
    EXPECT_TRUE(NetworkShown());
    EXPECT_FLOAT_EQ(overlay->_remainWaitTime, 29.9f); // the first step, then no time passes
    Time::SetTimeScale(1);
    // Back at normal speed the countdown picks up again; 2000 frames are more than the full 1800
    // it can need.
    EXPECT_GT(FramesUntilBox(2000), 0);
}

TEST_F(NetworkWatchdogTest, LeaveWithoutEnterOnlyHidesTheOverlay) {
    // Shown by hand, so there is a visible overlay but no countdown behind it.
    overlay->goNetworkBusy->SetActive(true);
    Raise(Types::LeaveNetworkBusy);
    EXPECT_FALSE(NetworkShown());
    EXPECT_FALSE(overlay->_isNetworkBusy);
    EXPECT_EQ(FramesUntilBox(2000), -1);
    EXPECT_TRUE(flow->calls.empty());
}

TEST_F(NetworkWatchdogTest, LeaveInTimeEndsTheWatchdog) {
    Raise(Types::EnterNetworkBusy);
    Engine::StepFrames(1700);
    Raise(Types::LeaveNetworkBusy);
    EXPECT_FALSE(overlay->_IECheckTimeOutForNetworkBusy.IsRunning());
    EXPECT_EQ(FramesUntilBox(2000), -1);
}

TEST_F(NetworkWatchdogTest, ClosingTheBoxGoesBackToTheLobbyOrReloadsTheLogin) {
    const struct {
        const char* scene;
        Lines calls;
    } cases[] = {
        {"ScGarageEx", {"RequestSceneChange(ScMainLobby, 1)"}},
        {"ScMainLobby", {"RequestSceneChange(ScMainLobby, 1)"}},
        {"ScLogin", {"ReloadLogin"}},
    };
    int index = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        flow->calls.clear();
        SceneManager::Register(c.scene, index++, [] {});
        // The scene loaded here decides the return: ScLogin is reloaded, the other two ask for the
        // lobby, even from the lobby itself.
        SceneManager::LoadScene(c.scene);
        Raise(Types::EnterNetworkBusy);
        ASSERT_EQ(FramesUntilBox(2000), 1800);
        ToastPopup* box = ShownBox();
        ASSERT_NE(box, nullptr);
        Engine::StepFrames(60);
        EXPECT_TRUE(flow->calls.empty());
        Accept(box);
        EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
        EXPECT_EQ(flow->calls, c.calls);
        // The timeout leaves _isNetworkBusy set, so it is cleared here before the next scene's
        // round.
        Raise(Types::LeaveNetworkBusy);
    }
}

TEST_F(NetworkWatchdogTest, LateLeaveClearsTheFlagButTheReturnStillFollowsTheClose) {
    Raise(Types::EnterNetworkBusy);
    ASSERT_EQ(FramesUntilBox(2000), 1800);
    ToastPopup* box = ShownBox();
    // By now the countdown has ended, so the leave has no box to prevent; it neither closes the
    // open one nor drops its return.
    Raise(Types::LeaveNetworkBusy);
    EXPECT_FALSE(overlay->_isNetworkBusy);
    Engine::StepFrames(10);
    EXPECT_TRUE(IsOpen(ToastPopup::DialogName));
    Accept(box);
    EXPECT_EQ(flow->calls, (Lines{"RequestSceneChange(ScMainLobby, 1)"}));
}

TEST_F(NetworkWatchdogTest, AnOpenToastPopupDropsTheApologyAndTheReturn) {
    manager->DoShow(ToastPopup::DialogName, ToastPopup::PopupData("t", "m", true, nullptr, false, nullptr, false, nullptr), true);
    Engine::StepFrames(4);
    ToastPopup* other = Dialog<ToastPopup>(ToastPopup::DialogName);
    ASSERT_NE(other, nullptr);
    Raise(Types::EnterNetworkBusy);
    // Five frames past the expiry. The apology shares its dialog name with the box already open,
    // so it is not shown, and the return attached to it is lost as well.
    Engine::StepFrames(1805);
    EXPECT_FALSE(NetworkShown());
    EXPECT_EQ(other->_textTitle->text, "t"); // still the first box
    Accept(other);
    Engine::StepFrames(10);
    EXPECT_FALSE(IsOpen(ToastPopup::DialogName));
    EXPECT_TRUE(flow->calls.empty());
}

// A failed backend call ends both busy states through the bridge's reporter:
// no apology box follows, whatever the watchdog had left.
TEST_F(NetworkWatchdogTest, AReportedBackendErrorClearsBothBusyOverlaysAndTheWatchdog) {
    Raise(Types::EnterLoadingBusy);
    Raise(Types::EnterNetworkBusy);
    ASSERT_TRUE(NetworkShown());
    ASSERT_TRUE(overlay->goLoadingBusy->activeSelf());
    // 10 s gone leaves 1200 frames, which the 1500 stepped below would pass if the countdown still
    // ran.
    Engine::StepFrames(600);
    BackendError error;
    error.apiEndpoint = "/Client/GetTitleData";
    error.errorCode = 1123;
    error.errorName = "ServiceUnavailable";
    error.errorMessage = "No answer from the backend: connection refused";
    PF_Bridge::PlayFabErrorCallback(error);
    EXPECT_FALSE(NetworkShown());
    EXPECT_FALSE(overlay->_isNetworkBusy);
    EXPECT_FALSE(overlay->goLoadingBusy->activeSelf());
    EXPECT_EQ(FramesUntilBox(1500), -1);
}
