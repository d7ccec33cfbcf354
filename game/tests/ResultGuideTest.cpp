// The race result's guide seam as the game installs it: the lobby's guide panel on the race
// screen, whose Win presentation calls the result dialog back.
#include <gtest/gtest.h>

#include "backend/player/PF_PlayerData.h"
#include "game/GameBoot.h"
#include "lobby/guide/NpcGuidePanel.h"
#include "platform/core/Core.h"
#include "platform/core/Engine.h"
#include "platform/pool/Pools.h"
#include "platform/reset/ProcessReset.h"
#include "race/flow/RaceResultPopup.h"

using namespace drift;

// InstallGuideReaction fills the show and hide functions reached through RaceResultPopup::Guide(),
// and the test calls them as the result dialog would, then reads the effect off the panel's own
// fields.
TEST(ResultGuideTest, TheInstalledReactionDrivesTheGuidePanelAndItsWinCallsBack) {
    ProcessReset::Run();
    GameBoot::InstallGuideReaction();
    PF_PlayerData::PlayerData.tutorial = 1000;
    GameObject* root = GameObject::CreateUI("Root");
    GameObject* panel = Pools::Spawn("CommonUI", "NpcGuidePanel", &root->transform());
    ASSERT_NE(panel, nullptr);
    NpcGuidePanel* guide = panel->GetComponent<NpcGuidePanel>();
    ASSERT_NE(guide, nullptr);
    bool done = false;
    RaceResultPopup::Guide().show(*panel, RaceResultPopup::GuideWin, 0.3f, 30, false, [&] { done = true; });
    EXPECT_EQ(guide->_contentsType, NpcGuidePanel::ContentsType::Race);
    EXPECT_EQ(guide->_aniType, NpcGuidePanel::AniType::Win);
    ASSERT_TRUE(guide->_popupData.has_value());
    EXPECT_EQ(guide->_popupData->lp, 30);
    // The callback must not run inside show(): it is due when the Win presentation ends, which
    // gets up to 600 frames to happen.
    EXPECT_FALSE(done);
    EXPECT_TRUE(Engine::StepUntil([&] { return done; }, 600)) << "the Win presentation calls back";
    // A second show on the same panel replaces the Win state, here with no callback to run.
    RaceResultPopup::Guide().show(*panel, RaceResultPopup::GuideSad, 0.3f, 0, true, nullptr);
    EXPECT_EQ(guide->_aniType, NpcGuidePanel::AniType::Sad);
    RaceResultPopup::Guide().hide(*panel);
    EXPECT_FALSE(guide->_goContents->activeSelf());
    // Guide() hands out shared state that outlives this test, so the installed functions are
    // emptied here and cannot answer calls in a later test.
    RaceResultPopup::Guide() = {};
    ProcessReset::Run();
}
