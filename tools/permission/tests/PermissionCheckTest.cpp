/*
 * Walks the permission flow through its outcomes: already granted, granted in the dialog, refused,
 * and declined in the box. Settable permission state, focus and dialog answers stand in for the
 * platform, and stepped frames, 60 to the second, run the waits. The done counter shows whether
 * and how often the caller was continued. A last test covers the rewarded-video callback.
 */
#include <gtest/gtest.h>

#include "OverlayFixture.h"
#include "platform/device/Device.h"
#include "platform/device/Permissions.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "tools/permission/PermissionCheck.h"

using namespace drift;

namespace {

class PermissionCheckTest : public OverlayTest {
protected:
    PermissionCheck* check = nullptr;
    int done = 0;
    void SetUp() override {
        OverlayTest::SetUp();
        check = GameObject::Create("Permission")->AddComponent<PermissionCheck>();
    }
    // The five frames give the message box time to open before a test looks for it.
    void Start() {
        check->DoCheckPermition([this] { ++done; });
        Engine::StepFrames(5);
    }
};

TEST_F(PermissionCheckTest, AGrantedPermissionContinuesAtOnceWithoutABox) {
    check->DoCheckPermition([this] { ++done; });
    // Checked before any frame is stepped: the continuation must run inside the call.
    EXPECT_EQ(done, 1);
    Engine::StepFrames(5);
    EXPECT_FALSE(IsOpen("SystemToastPopup"));
}

TEST_F(PermissionCheckTest, GrantedInThePlatformDialogContinuesOnceTheFocusIsBackAfterAtLeastOneAndAHalfSeconds) {
    Permissions::SetGranted(PermissionCheck::kPermission, false);
    // The function plays the player's answer in the platform dialog; true grants the permission.
    Permissions::SetDialog([](const std::string&) { return true; });
    Start();
    auto* box = Dialog<SystemToastPopup>("SystemToastPopup");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->_textMsg->text, "Drift Racing needs permission to continue.");
    EXPECT_EQ(box->_textOk->text, "Allow");
    EXPECT_EQ(box->_textNo->text, "Exit");
    box->OnClickAccept();
    // One frame takes the routine past its end-of-frame wait to the platform request.
    Engine::StepFrames(1);
    ASSERT_EQ(Permissions::Requests().size(), 1u);
    Engine::StepFrames(120); // 2 s: granted, but the platform dialog still has the focus
    EXPECT_EQ(done, 0);
    Permissions::SetFocus(true);
    Engine::StepFrames(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Permissions::StartedActivities().empty());
}

TEST_F(PermissionCheckTest, FocusBackBeforeTheWaitStillWaitsTheOneAndAHalfSeconds) {
    Permissions::SetGranted(PermissionCheck::kPermission, false);
    Permissions::SetDialog([](const std::string&) {
        // With the focus already back, only the fixed wait can hold the routine, which is what
        // this test isolates.
        Permissions::SetFocus(true); // answered at once
        return true;
    });
    Start();
    Dialog<SystemToastPopup>("SystemToastPopup")->OnClickAccept();
    // One frame reaches the request and 89 more make about 1.48 s, just short of the wait; the two
    // frames after that cross it.
    Engine::StepFrames(1 + 89);
    EXPECT_EQ(done, 0);
    Engine::StepFrames(2);
    EXPECT_EQ(done, 1);
}

TEST_F(PermissionCheckTest, ARefusalOpensTheSettingsPageOnceAndDropsTheContinuation) {
    Permissions::SetGranted(PermissionCheck::kPermission, false);
    Permissions::SetDialog([](const std::string&) { return false; });
    Permissions::SetPackageName("com.example.drift");
    Start();
    Dialog<SystemToastPopup>("SystemToastPopup")->OnClickAccept();
    // 100 frames outlast the 1.5 s, so the routine is now waiting for the focus alone.
    Engine::StepFrames(100);
    Permissions::SetFocus(true);
    Engine::StepFrames(5);
    EXPECT_EQ(done, 0);
    // The flag is written as a number, so a changed constant in the code under test would fail
    // here.
    Permissions::Intent expected{"android.settings.APPLICATION_DETAILS_SETTINGS", "package:com.example.drift",
                                 {"android.intent.category.DEFAULT"}, 0x10000000};
    ASSERT_EQ(Permissions::StartedActivities().size(), 1u);
    EXPECT_EQ(Permissions::StartedActivities()[0], expected);
    EXPECT_FALSE(IsOpen("SystemToastPopup"));
}

TEST_F(PermissionCheckTest, DenyQuits) {
    Permissions::SetGranted(PermissionCheck::kPermission, false);
    Start();
    Dialog<SystemToastPopup>("SystemToastPopup")->OnClickDeny();
    // Quitting only sets a request that can be read back, so the test process goes on.
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_EQ(done, 0);
}

TEST_F(PermissionCheckTest, AdvertisingAnswersFalseWithoutAVideoAndOnceForASkippedOne) {
    PF_Advertising& ads = PF_Advertising::Instance();
    ads.Init();
    RewardedAdsStandIn::Shared().SetAvailable(false);
    // Having no callback is allowed; the return value alone tells that no video started.
    EXPECT_FALSE(ads.DoShowAd(nullptr));
    std::vector<bool> answers;
    EXPECT_FALSE(ads.DoShowAd([&](bool w) { answers.push_back(w); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    answers.clear();
    RewardedAdsStandIn::Shared().SetAvailable(true);
    RewardedAdsStandIn::Shared().SetOutcome(RewardedAdsStandIn::Outcome::Skipped);
    EXPECT_TRUE(ads.DoShowAd([&](bool w) { answers.push_back(w); }));
    // The skipped result arrives through the callback as false during these frames, although
    // DoShowAd itself returned true.
    Engine::StepFrames(10);
    ads.OnRewardedAdCompleted(true); // a late report without a waiting caller is ignored
    EXPECT_EQ(answers, std::vector<bool>{false});
}

} // namespace
