// The built main lobby in a window on a virtual display: the car on its turntable, the guide's
// speech box and the leaderboard rows with the player's own row.
#include <climits>

#include "DevRaceFixture.h"
#include "app/data/DataTable.h"
#include "app/tests/BoardEntry.h"
#include "app/overlay/GameplayChannels.h"
#include "app/store/PF_GameData.h"
#include "app/tip/GameTipRows.h"
#include "backend/player/PF_PlayerData.h"
#include "game/GameBoot.h"
#include "lobby/main/MainLobbyController.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/scene3d/Camera.h"

using namespace drift;

namespace {

class LobbyScreenTest : public DevRaceTest {
protected:
    LobbyScreenTest() : DevRaceTest("drift-lobbyscreen-") {}
};

} // namespace

TEST_F(LobbyScreenTest, TheBuiltLobbyShowsTheCarTheGuideAndTheRows) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) GTEST_SKIP() << why;
    GameBoot::RegisterScenes();
    bool loaded = false;
    DataTable::Instance()->LoadData([&loaded] { loaded = true; });
    ASSERT_TRUE(FramesUntil([&] { return loaded; }, 120));
    GameTipRows::Set({{1, "Tip/MainLobby_1"}});

    PF_PlayerData::PlayerId = "me";
    PF_PlayerData::PlayerCarId = "car_001";
    PF_PlayerData::DisplayName = "Me#KR";
    PF_PlayerData::PlayerData.tutorial = 1000;
    PF_PlayerData::PlayerData.missionTimeStamp = 1;
    PF_PlayerData::isOffLineMode = false;
    PF_GameData::totalLeaderboard.clear();
    for (int p = 9; p >= 0; --p)
        PF_GameData::totalLeaderboard.push_back(BoardEntryWithProfile(p == 4 ? "me" : "bot-" + std::to_string(p),
                                                      (p == 4 ? "Me" : "Bot" + std::to_string(p)) + "#KR", p, 4000 - 10 * p));
    PF_GameData::myPosition = 4;

    SceneManager::LoadScene("ScMainLobby");
    Engine::StepFrame();
    auto* lobby = Engine::FindObjectOfType<MainLobbyController>();
    ASSERT_NE(lobby, nullptr);
    LobbyChannel::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::EnterLobby);
    FramesUntil([] { return false; }, 150); // the guide's first tip after 1 s, the board in place
    ASSERT_TRUE(lobby->_tCar);
    ASSERT_TRUE(lobby->_npcGuide);
    ASSERT_TRUE(screen->CaptureFrame());

    // The car: the turntable's centre is not the background.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 p = cam->WorldToScreenPoint(lobby->_trRootCar->transform().position() + Vector3{0, 0.6f, 0});
    const auto bg = cam->backgroundColor;
    const auto px = screen->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(std::abs(px.r - static_cast<int>(bg.r * 255)) + std::abs(px.g - static_cast<int>(bg.g * 255)) +
                  std::abs(px.b - static_cast<int>(bg.b * 255)),
              40);

    // The guide's box, the rows and the own row's sprite were drawn.
    ASSERT_TRUE(lobby->_npcGuide->_messageBox);
    EXPECT_NE(screen->DrawnRect(lobby->_npcGuide->_messageBox.Get()), nullptr);
    auto& list = *lobby->_leaderBoardList;
    int rows = 0, mine = 0;
    for (auto& row : list._handedOut) {
        if (!row || !row->_imageBG || !screen->DrawnRect(row->_imageBG->gameObject())) continue;
        ++rows;
        if (row->_isMine && row->_imageBG->sprite && row->_imageBG->sprite->name() == "ListItemMineWithShadow") ++mine;
    }
    EXPECT_GE(rows, 3);
    EXPECT_EQ(mine, 1);
    screen.reset();
}
