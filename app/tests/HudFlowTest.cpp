/*
 * Checks which HUD calls follow from overlay events, by installing a recorder as the current
 * HudFlow and comparing its list. Events are raised first with no flow installed, where the target
 * frame rate shows that the rest of the handling still runs.
 */
#include <memory>
#include <string>
#include <vector>

#include "OverlayFixture.h"
#include "app/overlay/HudFlow.h"

using namespace drift;

namespace {
// Writes down what the overlay asked of the HUD.
struct HudFlowRecorder : HudFlow {
    std::vector<std::string> calls;
    void OnHUDChange(HUDType type) override { calls.push_back("OnHUDChange(" + std::to_string(static_cast<int>(type)) + ")"); }
    void UpdateVirtualCurrency(bool immediately) override {
        calls.push_back(immediately ? "UpdateVirtualCurrency(true)" : "UpdateVirtualCurrency(false)");
    }
    void UpdateExp() override { calls.push_back("UpdateExp"); }
    void ClearMoneyTransfer() override { calls.push_back("ClearMoneyTransfer"); }
};
using HudFlowTest = OverlayTest;
} // namespace

TEST_F(HudFlowTest, TheOverlayReachesTheHudOnlyThroughTheInstalledFlow) {
    // None installed: the HUD requests go nowhere and the rest of each step still runs.
    ASSERT_EQ(HudFlow::Current(), nullptr);
    Raise(Types::EnterLobby);
    Raise(Types::RefreshAccountInfo, "Immediately");
    // The lobby runs at 60 frames per second and the garage at 30, both set without a HUD flow.
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    Raise(Types::EnterGarage);
    EXPECT_EQ(Device::TargetFrameRate(), 30);

    auto hud = std::make_shared<HudFlowRecorder>();
    HudFlow::SetCurrent(hud);
    Raise(Types::EnterLobby);
    Raise(Types::EnterGarage);
    Raise(Types::RefreshAccountInfo, "x");
    // The calls of the three events run on in one list in the order raised; the refresh with "x"
    // ends it with a currency update that is not immediate.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"UpdateVirtualCurrency(true)", "UpdateExp", "OnHUDChange(2)",
                                                    "OnHUDChange(3)", "UpdateVirtualCurrency(false)"}));
}
