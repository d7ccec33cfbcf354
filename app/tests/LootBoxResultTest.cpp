// The loot-box result dialog, its cells, the new-car showcase and the odds view, headless with
// the frame pump and the UI driver.
#include "OverlayFixture.h"

#include <filesystem>
#include <random>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/LootBoxListItem.h"
#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/ViewSpinDataPopup.h"
#include "app/scene/SceneController.h"
#include "app/store/PF_GameData.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "backend/player/PF_PlayerData.h"
#include "backend/data/data_GameData.h"
#include "platform/core/SceneManager.h"
#include "platform/fs/Folders.h"
#include "platform/pool/Pools.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/ui/UIDriver.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;
using Item = LootBoxExPopup::LootBoxItem;
using ItemType = data_ItemType::Type;

namespace {

Item CarItem(const std::string& car, int count, bool isNew = false) { return Item{car, ItemType::Car, 0, count, isNew}; }
// A gem entry still names a car, whose picture its cell shows in grey. It is never marked new.
Item GemItem(const std::string& car, int count) { return Item{car, ItemType::Gem, 0, count, false}; }

// Adds to the overlay fixture a throwaway data folder, a three-car table, a scene controller and a
// recorder of lobby events. The tests measure time by counting frames at 60 to the second, so 12
// frames are 0.2 s and 18 are 0.3 s.
class LootBoxResultTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The random suffix keeps test runs that overlap out of each other's folder.
        dataDir = std::filesystem::temp_directory_path() / ("drift-lootbox-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dataDir);
        Folders::SetPersistentDataPath(dataDir);
        Preferences::Reset();
        // One car for each rarity the tests need: common, epic and rare. An id outside this table,
        // such as car_999, plays the unknown car.
        table.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}, {"car_017", "Comet"}, {"car_065", "Meister"}};
        table.carInfoDictionary.carIdToAlias = {{"car_001", "Car/car_001"}};
        table.carInfoDictionary.carIdToRarity = {{"car_001", "common"}, {"car_017", "epic"}, {"car_065", "rare"}};
        DataTable::Instance()->data.carInfoDictionary = table.carInfoDictionary;
        GameObject* go = GameObject::Create("GameController");
        // EnterMainLobby changes the scene; without this the controller that scenes points to
        // would go with the old one.
        go->SetSurviveSceneLoad();
        scenes = go->AddComponent<SceneController>();
        go->AddComponent<GameController>();
        LootBoxResultPopup::RegisterTemplates();
        lobby = LobbyChannel::OnGameplayEvent.Subscribe(
            [this](Types t, const std::string& arg) { lobbyEvents.emplace_back(t, arg); });
        Engine::StepFrame();
    }
    // The subscription goes first, because its callback writes into this fixture and the base
    // teardown may still raise events. The folder goes last, once the path has been reset, and the
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        lobby.Reset();
        OverlayTest::TearDown();
        Folders::Reset();
        Preferences::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Registers an empty lobby scene and steps up to 600 frames until the controller reports it.
    // The recorded events are then cleared, so a test compares only what it caused itself. A
    // failed ASSERT here leaves this helper, not the calling test.
    void EnterMainLobby() {
        SceneManager::Register("ScMainLobby", 5, [] {});
        ASSERT_TRUE(scenes->RequestSceneChange("ScMainLobby", 0));
        for (int i = 0; i < 600 && scenes->nowScene() != SceneController::GameScenes::ScMainLobby; ++i) StepReal(1);
        ASSERT_EQ(scenes->nowScene(), SceneController::GameScenes::ScMainLobby);
        lobbyEvents.clear();
    }
    // Opens the result dialog and steps to its OnShow (the title is written then).
    LootBoxResultPopup* Open(const std::vector<Item>& list, std::function<void()> notify = nullptr,
                             LootBoxResultPopup::PopupType type = LootBoxResultPopup::PopupType::LootBox) {
        // The popup data points at the caller's list instead of copying it, so pass a named vector
        // that lives as long as the dialog, not a temporary. The result is null if no title
        // appears within ten frames, which callers check before they use it.
        manager->DoShow(LootBoxResultPopup::DialogName, LootBoxResultPopup::PopupData(list, type, notify), true);
        for (int i = 0; i < 10; ++i) {
            Engine::StepFrame();
            auto* popup = Dialog<LootBoxResultPopup>(LootBoxResultPopup::DialogName);
            if (popup && popup->_textTitle && !popup->_textTitle->text.empty()) return popup;
        }
        return nullptr;
    }
    static bool On(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    // A spawned cell stays inactive until its reveal, so this count lags behind the size of
    // _spawnedItems. The null check passes over cells that have already been released.
    static int Revealed(const LootBoxResultPopup& popup) {
        int n = 0;
        for (const auto& cell : popup._spawnedItems) n += cell && cell->gameObject()->activeSelf();
        return n;
    }
    // Steps until the button shows; the frames it took.
    static int StepToButton(LootBoxResultPopup& popup, int limit = 400) {
        // It steps before it looks, so a success is at least 1. The -1 means the limit ran out,
        // which is why callers assert on >= 0.
        for (int f = 1; f <= limit; ++f) {
            Engine::StepFrame();
            if (On(popup._goButton)) return f;
        }
        return -1;
    }
    std::vector<Types> LobbyTypes() const {
        std::vector<Types> out;
        for (const auto& e : lobbyEvents) out.push_back(e.first);
        return out;
    }

    std::filesystem::path dataDir;
    data_GameData table;
    SceneController* scenes = nullptr;
    Subscription lobby;
    std::vector<std::pair<Types, std::string>> lobbyEvents;
};

TEST_F(LootBoxResultTest, TenItemsSpawnOnePerFrameRevealThreeTenthsApartAndTheButtonFollows) {
    std::vector<Item> items;
    // Amounts run from 20 to 29, so the last cell can be told from the others by its text.
    for (int i = 0; i < 10; ++i) items.push_back(CarItem(i % 2 ? "car_001" : "car_065", 20 + i));
    LootBoxResultPopup* popup = Open(items);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_textTitle->text, Localization::Translate("Popup/str_LootBoxResult"));
    EXPECT_FALSE(On(popup->_goButton));
    // 0.2 s, then one cell per frame, each in its own slot and hidden until revealed.
    int frame = 0;
    // The bound of 30 makes a dialog that never spawns a cell fail the checks below instead of
    // hanging the test.
    while (popup->_spawnedItems.empty() && frame < 30) {
        Engine::StepFrame();
        ++frame;
    }
    // 0.2 s is 12 frames; the timer may end a frame to either side.
    EXPECT_NEAR(frame, 12, 1);
    ASSERT_EQ(popup->_spawnedItems.size(), 1u);
    // One cell is there already, so nine more frames at one cell each must give exactly ten.
    for (int i = 0; i < 9; ++i) Engine::StepFrame();
    ASSERT_EQ(popup->_spawnedItems.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(popup->_spawnedItems[i]->transform().parent()->gameObject(), popup->_parentItems[i].Get()) << i;
    // Reveals 0.3 s (18 frames) apart.
    std::vector<int> revealedAt;
    // Each newly revealed cell records the frame it appeared in. Two cells revealed in the same
    // frame would record the same number, giving a gap of 0 and failing the check for 18.
    int f = 0;
    while (!On(popup->_goButton) && f < 400) {
        Engine::StepFrame();
        ++f;
        while (static_cast<int>(revealedAt.size()) < Revealed(*popup)) revealedAt.push_back(f);
    }
    ASSERT_EQ(revealedAt.size(), 10u);
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(revealedAt[i] - revealedAt[i - 1], 18) << i;
    // Ten reveals, 1 s: about 4.2 s after the dialog showed.
    const float total = (12 + 10 + f) / 60.0f;
    // The 0.2 s wait, ten steps of 0.3 s and the last 1 s add up to 4.2 s. The ten spawning frames
    // add about 0.17 s, which the tolerance takes in.
    EXPECT_NEAR(total, 4.2f, 0.25f);
    // The dialog works on the caller's own vector, as the pointer check below shows, so it must
    // not take entries out while it reveals them.
    EXPECT_EQ(items.size(), 10u) << "the caller's list is left alone";
    EXPECT_EQ(popup->_popupData.items.get(), &items) << "held by reference";
    // A car cell: "x#,##0", opened to full size.
    LootBoxListItem* cell = popup->_spawnedItems[9].Get();
    EXPECT_EQ(cell->_textAmount->text, "x29");
    // A cell that played its opening animation stands at 1.01, while a skipped one is set to
    // exactly 1, as the skipping test checks.
    EXPECT_NEAR(cell->transform().localScale().x, 1.01f, 1e-3f);
}

TEST_F(LootBoxResultTest, OneItemGoesToSlotTwoAndFewerSlotsDoNotCrash) {
    std::vector<Item> one{CarItem("car_001", 5)};
    LootBoxResultPopup* popup = Open(one);
    ASSERT_NE(popup, nullptr);
    ASSERT_GE(StepToButton(*popup), 0);
    ASSERT_EQ(popup->_spawnedItems.size(), 1u);
    // A lone item goes to slot index 2, unlike the ten-item case, where item i goes to slot i.
    EXPECT_EQ(popup->_spawnedItems[0]->transform().parent()->gameObject(), popup->_parentItems[2].Get());
    popup->OnClickConfirm();
    // The same dialog is opened again below, so the first one gets ten frames to finish closing.
    for (int i = 0; i < 10; ++i) Engine::StepFrame();

    // Twelve items on ten slots: the last two get no cell.
    std::vector<Item> twelve(12, CarItem("car_001", 5));
    popup = Open(twelve);
    ASSERT_NE(popup, nullptr);
    ASSERT_GE(StepToButton(*popup, 600), 0);
    // Running out of slots ends the spawning but not the sequence: the button still came, so the
    // player can close the dialog.
    EXPECT_EQ(popup->_spawnedItems.size(), 10u);
}

TEST_F(LootBoxResultTest, SkippingShowsTheRestOnePerFrameAndConfirmClosesOnceAfterwards) {
    std::vector<Item> items(10, CarItem("car_065", 20));
    int closed = 0;
    LootBoxResultPopup* popup = Open(items, [&] { ++closed; });
    ASSERT_NE(popup, nullptr);
    while (Revealed(*popup) < 2) Engine::StepFrame();
    // Confirm during the reveal only skips it; so does cancel.
    popup->OnClickConfirm();
    // The click only clears this flag. The wait already running, at most 18 frames, still has to
    // end before the faster pace begins.
    EXPECT_FALSE(popup->_showAnimation);
    EXPECT_EQ(closed, 0);
    Engine::StepFrames(18); // the running wait ends
    // How many cells are out by now depends on where in the wait the click fell, so the test
    // compares two neighbouring frames instead of a fixed count.
    const int before = Revealed(*popup);
    Engine::StepFrame();
    EXPECT_EQ(Revealed(*popup), before + 1) << "one per frame";
    const int frames = StepToButton(*popup);
    ASSERT_GE(frames, 0);
    // At least three cells are out, so at most seven remain. Even with a full last second that
    // makes about 67 frames, while seven cells at the normal 18 frames each would need 126 before
    // that second.
    EXPECT_LT(frames, 80);
    EXPECT_EQ(Revealed(*popup), 10);
    // Skipped cells show at full size at once.
    EXPECT_EQ(popup->_spawnedItems[9]->transform().localScale().x, 1.0f);
    EXPECT_TRUE(popup->_spawnedItems[9]->_textAmount->gameObject()->activeSelf());
    popup->OnClickCancel(); // after the reveal: nothing
    EXPECT_EQ(closed, 0);
    popup->OnClickConfirm();
    // The close action has run by the time the click returns. The dialog itself needs the frames
    // that follow to close.
    EXPECT_EQ(closed, 1);
    for (int i = 0; i < 10; ++i) Engine::StepFrame();
    EXPECT_FALSE(IsOpen(LootBoxResultPopup::DialogName));
    EXPECT_EQ(items.size(), 10u);
    for (const auto& cell : popup->_spawnedItems) EXPECT_FALSE(cell) << "cells back in the pool";
    EXPECT_TRUE(popup->_spawnedItems.empty());
}

TEST_F(LootBoxResultTest, GemCellsReadTheirAmountGreyAndBlinkAndEpicCarsShine) {
    // One gem entry and one new epic car in the same list, so each check on one cell has its
    // opposite on the other. The 1200 also exercises the thousands separator.
    std::vector<Item> items{GemItem("car_001", 1200), CarItem("car_017", 20, true)};
    LootBoxResultPopup* popup = Open(items, nullptr, LootBoxResultPopup::PopupType::NonLootBox);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_textTitle->text, Localization::Translate("Popup/str_RewardResult"));
    ASSERT_GE(StepToButton(*popup), 0);
    LootBoxListItem* gem = popup->_spawnedItems[0].Get();
    LootBoxListItem* epic = popup->_spawnedItems[1].Get();
    EXPECT_EQ(gem->_textAmount_Gem->text, "x1,200");
    // The gem amount has a label of its own, and the ordinary one must stay empty or the cell
    // would show two amounts.
    EXPECT_EQ(gem->_textAmount->text, "");
    EXPECT_TRUE(gem->_imageCar->greyscale());
    EXPECT_TRUE(gem->goMaxAmount->activeSelf() && gem->goGemIcon->activeSelf() && gem->goMaxLevel->activeSelf());
    EXPECT_FALSE(epic->_imageCar->greyscale());
    EXPECT_TRUE(epic->goNewCarIcon->activeSelf());
    EXPECT_FALSE(epic->goMaxAmount->activeSelf());
    // The blink starts 0.5 s after the button: transparent until then, then fading in.
    EXPECT_TRUE(gem->IsBlinking());
    EXPECT_FALSE(epic->IsBlinking());
    // 0.5 s is 30 frames. 29 steps stop just short of the start, and ten more land about nine
    // frames into the fade.
    Engine::StepFrames(29);
    EXPECT_EQ(gem->_canvasGroup->alpha, 0.0f);
    Engine::StepFrames(10);
    EXPECT_GT(gem->_canvasGroup->alpha, 0.0f);
    // The epic car's shine, animated.
    ASSERT_TRUE(epic->_tSuperPassive);
    EXPECT_EQ(epic->_tSuperPassive->rectTransform()->sizeDelta, Vector2(550, 550));
    EXPECT_FALSE(gem->_tSuperPassive);
    // Outside the main lobby no showcase: confirming closes at once; the shine goes back.
    GameObject* shine = epic->_tSuperPassive.Get();
    popup->OnClickConfirm();
    for (int i = 0; i < 10; ++i) Engine::StepFrame();
    EXPECT_FALSE(IsOpen(LootBoxPickAnimPopup::DialogName));
    EXPECT_FALSE(IsOpen(LootBoxResultPopup::DialogName));
    EXPECT_FALSE(Pools::IsSpawned(shine));

    // Skipped: the shine all the same.
    popup = Open(items);
    ASSERT_NE(popup, nullptr);
    // 13 frames pass the opening 0.2 s wait of 12, so the cancel below falls while the cells are
    // being brought in.
    Engine::StepFrames(13);
    popup->OnClickCancel();
    ASSERT_GE(StepToButton(*popup), 0);
    EXPECT_TRUE(popup->_spawnedItems[1]->_tSuperPassive);
}

TEST_F(LootBoxResultTest, InTheMainLobbyEachNewCarShowsOnceOnTheShowcaseCamera) {
    EnterMainLobby();
    // car_017 is new three times, car_065 once, and car_001 is not new. The showcase list must
    // drop the repeats and the car already owned and keep the order of first appearance: car_017,
    // car_065.
    std::vector<Item> items{CarItem("car_017", 20, true), CarItem("car_001", 20), CarItem("car_017", 20, true),
                            CarItem("car_065", 20, true), CarItem("car_017", 20, true)};
    int closed = 0;
    LootBoxResultPopup* popup = Open(items, [&] { ++closed; });
    ASSERT_NE(popup, nullptr);
    ASSERT_GE(StepToButton(*popup), 0);
    EXPECT_EQ(popup->_newCarList, (std::vector<std::string>{"car_017", "car_065"}));
    // Nothing is clicked here: once the button is up, the dialog opens the showcase by itself.
    for (int i = 0; i < 10; ++i) Engine::StepFrame();
    auto* showcase = Dialog<LootBoxPickAnimPopup>(LootBoxPickAnimPopup::DialogName);
    ASSERT_NE(showcase, nullptr);
    EXPECT_TRUE(IsOpen(LootBoxPickAnimPopup::DialogName));
    EXPECT_EQ(showcase->_popupData.items, (std::vector<std::string>{"car_017", "car_065"}));
    // The button reads Next while another car follows and Cancel on the last one, so its text
    // tells what the next click will do.
    EXPECT_EQ(showcase->_textConfirm->text, Localization::Translate("Popup/str_Next"));
    EXPECT_EQ(showcase->_textCarName->text, "Comet");
    showcase->OnClickNextNewCar();
    EXPECT_EQ(showcase->_textCarName->text, "Meister");
    EXPECT_EQ(showcase->_textConfirm->text, Localization::Translate("Popup/str_Cancel"));
    showcase->OnClickNextNewCar(); // the last: closes
    for (int i = 0; i < 10; ++i) Engine::StepFrame();
    EXPECT_FALSE(IsOpen(LootBoxPickAnimPopup::DialogName));
    // The whole sequence is compared, so order matters: rotation stops first, each car gets one
    // camera event, and closing puts the camera back on the pickup car before rotation resumes. An
    // extra or missing event fails the test too.
    const std::vector<std::pair<Types, std::string>> expected{
        {Types::RenderCarDontRotate, ""},
        {Types::OnRenderCarCamera, "car_017"},
        {Types::OnRenderCarCamera, "car_065"},
        {Types::OnRenderCarCamera, PF_GameData::GameContents.carLootBoxPickup},
        {Types::RenderCarRotate, ""},
    };
    EXPECT_EQ(lobbyEvents, expected);
    // The showcase was owed once: confirming now runs the close action once and closes.
    EXPECT_EQ(closed, 0);
    popup->OnClickConfirm();
    EXPECT_EQ(closed, 1);
    for (int i = 0; i < 10; ++i) Engine::StepFrame();
    EXPECT_FALSE(IsOpen(LootBoxResultPopup::DialogName));
    EXPECT_FALSE(IsOpen(LootBoxPickAnimPopup::DialogName));
}

TEST_F(LootBoxResultTest, AShowcaseOfOneCarOffersCancelAtOnceAndAnEmptyOneClosesAtOnce) {
    int closed = 0;
    // The showcase is opened directly here, without the result dialog or the main lobby, so only
    // its own list and close action are in play.
    LootBoxPickAnimPopup::PopupData one{{"car_065"}, [&] { ++closed; }};
    manager->DoShowPopup(LootBoxPickAnimPopup::DialogName, one);
    Engine::StepFrames(5);
    auto* showcase = Dialog<LootBoxPickAnimPopup>(LootBoxPickAnimPopup::DialogName);
    ASSERT_NE(showcase, nullptr);
    EXPECT_EQ(showcase->_textConfirm->text, Localization::Translate("Popup/str_Cancel"));
    showcase->OnClickNextNewCar();
    Engine::StepFrames(10);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IsOpen(LootBoxPickAnimPopup::DialogName));

    // With no car to show there is nothing to click, yet the action must still run, taking closed
    // from 1 to 2. A caller that waits for it would otherwise never go on.
    LootBoxPickAnimPopup::PopupData none{{}, [&] { ++closed; }};
    manager->DoShowPopup(LootBoxPickAnimPopup::DialogName, none);
    Engine::StepFrames(10);
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(IsOpen(LootBoxPickAnimPopup::DialogName));
}

TEST_F(LootBoxResultTest, TheOddsViewSplitsTheRowsInTwoColumnsAndPrintsTheShares) {
    ViewSpinDataPopup::PopupData data;
    data.title = "Loot Box Odds";
    // The values cover two decimals, one and none: the text keeps at most the digits needed, so
    // 12.5 does not become 12.50 nor 10 become 10.00.
    const float values[] = {33.33f, 12.5f, 10, 9.5f, 0.01f, 1, 100};
    for (float v : values) {
        QV_ViewSpinData row;
        row.carName = "car";
        row.spinValue = v;
        row.rarityType = "rare";
        data.list.push_back(row);
    }
    data.list[6].rarityType = "legendary";
    manager->DoShowPopup(ViewSpinDataPopup::DialogName, data);
    Engine::StepFrames(5);
    auto* odds = Dialog<ViewSpinDataPopup>(ViewSpinDataPopup::DialogName);
    ASSERT_NE(odds, nullptr);
    EXPECT_EQ(odds->_textTitle->text, "Loot Box Odds");
    // Seven rows split as 7 / 2 = 3 on the left and the remaining 4 on the right, so an odd row
    // goes right.
    EXPECT_EQ(odds->_tLeftList->transform().childCount(), 3);
    EXPECT_EQ(odds->_tRightList->transform().childCount(), 4);
    // The extra height follows the longer column: 4 rows give 200 here, and 2 rows give 100 when
    // three rows are shown below, which is 50 a row.
    EXPECT_EQ(odds->_rtBg->rectTransform()->sizeDelta.y, odds->_preferredHeight + 200);
    ASSERT_EQ(odds->_listItem.size(), 7u);
    EXPECT_EQ(odds->_listItem[0]->_textValue->text, "33.33%");
    EXPECT_EQ(odds->_listItem[1]->_textValue->text, "12.5%");
    EXPECT_EQ(odds->_listItem[2]->_textValue->text, "10%");
    EXPECT_EQ(odds->_listItem[0]->_textRarity->text, Localization::Translate("Popup/str_ViewSpinDataRare"));
    // An unknown rarity keeps the row's rarity text: a new row keeps its empty one.
    EXPECT_EQ(odds->_listItem[6]->_textRarity->text, "");

    // The odds as title data builds them: 1, 1, 1 → 33.33 each; the featured car doubled.
    QV_O_SpinData spin;
    spin.Gem = {{"A", 1}, {"B", 1}, {"C", 1}};
    spin.totalWeightGem = 3;
    // The weights 10, 30 and 30 add up to 70. Doubling car_065 to 60 raises the total to 100, so
    // the shares are 60, 30 and 10 percent, and the rows come out largest first instead of in this
    // order.
    spin.Pickup = {{"A", 10}, {"B", 30}, {"car_065", 30}};
    spin.totalWeightPickup = 70;
    QV_O_ViewSpinData view;
    view.To_QV_O_ViewSpinData(spin);
    for (const auto& row : view.LootBox) EXPECT_EQ(ViewSpinDataListItem::ValueText(row.spinValue), "33.33%");
    ASSERT_EQ(view.PickUp.size(), 3u);
    EXPECT_EQ(ViewSpinDataListItem::ValueText(view.PickUp[0].spinValue), "60%");
    EXPECT_EQ(ViewSpinDataListItem::ValueText(view.PickUp[1].spinValue), "30%");
    EXPECT_EQ(ViewSpinDataListItem::ValueText(view.PickUp[2].spinValue), "10%");

    // Shown again with fewer rows: the rows are reused, the left column holds 1 of 3.
    odds->OnClickCancel();
    Engine::StepFrames(10);
    // Three rows split 1 and 2, so the longer column now has two.
    data.list.resize(3);
    manager->DoShowPopup(ViewSpinDataPopup::DialogName, data);
    Engine::StepFrames(5);
    odds = Dialog<ViewSpinDataPopup>(ViewSpinDataPopup::DialogName);
    ASSERT_NE(odds, nullptr);
    // _listItem keeps all seven row objects for reuse, so its size is not the number of rows on
    // show.
    EXPECT_EQ(odds->_listItem.size(), 7u);
    EXPECT_EQ(odds->_rtBg->rectTransform()->sizeDelta.y, odds->_preferredHeight + 100);
}

TEST_F(LootBoxResultTest, ARevealedTenItemResultDrawsTenCells) {
    Device::SetScreen(1280, 720, Device::Dpi());
    Canvas::SetScreenSizeOverride({0, 0}); // lay out for the window
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    // A machine that cannot open a window skips the test, with the reason, instead of failing it.
    if (!screen) GTEST_SKIP() << why;
    std::vector<Item> items;
    // Entries 0, 3, 6 and 9 are gems and the other six are cars, so grey and coloured pictures are
    // both checked.
    for (int i = 0; i < 10; ++i) items.push_back(i % 3 ? CarItem("car_001", 20) : GemItem("car_065", 1200));
    LootBoxResultPopup* popup = Open(items);
    ASSERT_NE(popup, nullptr);
    popup->OnClickCancel();
    // The first cancel comes before the opening 0.2 s is over. These 15 frames go past it, so the
    // second one reaches a dialog that is already bringing in cells.
    Engine::StepFrames(15);
    popup->OnClickCancel(); // skipped: every cell at full size at once
    ASSERT_GE(StepToButton(*popup), 0);
    ASSERT_EQ(popup->_spawnedItems.size(), 10u);
    ASSERT_TRUE(screen->CaptureFrame());
    // Each cell's picture is drawn and is not the panel behind it.
    const Rect* panel = screen->DrawnRect(popup->_textTitle->transform().parent()->gameObject());
    ASSERT_NE(panel, nullptr);
    // One pixel just inside the panel's corner, away from the cells, serves as the background
    // colour for all ten.
    const ScreenshotWindow::Rgb back = screen->PixelAt(static_cast<int>(panel->x) + 4, static_cast<int>(panel->y) + 4);
    for (size_t i = 0; i < 10; ++i) {
        auto [drawn, area] = screen->Count(popup->_spawnedItems[i]->_imageCar->gameObject(), [&](ScreenshotWindow::Rgb p) {
            // A pixel counts as picture when its three channel differences add up to more than 40.
            // Being off by 10 in each channel gives 30 and still counts as panel.
            return std::abs(p.r - back.r) + std::abs(p.g - back.g) + std::abs(p.b - back.b) > 40;
        });
        EXPECT_GT(area, 0) << "cell " << i << " drawn";
        // A third is enough, so a picture with see-through parts passes while a cell that shows
        // only the panel does not.
        EXPECT_GT(drawn, area / 3) << "cell " << i << " not blank";
    }
    const std::string png = (std::filesystem::temp_directory_path() / "drift_lootbox_result.png").string();
    EXPECT_TRUE(screen->display().SaveCapture(png, &why)) << why;
    // The window is closed before the last step, so that frame runs without it.
    screen.reset();
    Engine::StepFrame();
}

TEST_F(LootBoxResultTest, TheRarityBackgroundIsGreyUntilTheGarageHoldsTheCar) {
    GameObject* go = GameObject::CreateUI("Rarity", &canvas->transform());
    auto* image = go->AddComponent<Image>();
    auto* rarity = go->AddComponent<RarityImage>();
    // The first two cases differ only in ownership, which must change the grey and not the sprite.
    // An id the table does not know falls back to the common background.
    const struct {
        std::string car;
        bool held;
        const char* sprite;
    } cases[] = {{"car_017", false, "Rarity_epic"}, {"car_017", true, "Rarity_epic"}, {"car_999", false, "Rarity_common"},
                 {"", false, "Rarity_common"}};
    for (const auto& c : cases) {
        // The car list is static and outlives the test, so it is emptied before each case and once
        // more at the end.
        PF_PlayerData::carList.clear();
        if (c.held) PF_PlayerData::carList.push_back(QV_O_CarItem{c.car, 1, 1, 1, 1, 1, 0});
        rarity->SetRarity(c.car);
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite->name(), c.sprite) << c.car;
        EXPECT_EQ(image->greyscale(), !c.held) << c.car;
    }
    // Only the sprite changes here. The last case left the image grey, and it must still be grey
    // afterwards.
    rarity->SetRarityAsRare();
    EXPECT_EQ(image->sprite->name(), "Rarity_rare");
    EXPECT_TRUE(image->greyscale()) << "the material stays";
    PF_PlayerData::carList.clear();
}

TEST(RarityWidgets, RarityIconAndStarRow) {
    // This test has no fixture, so it resets the shared state itself, before and after.
    ProcessReset::Run();
    GameObject* go = GameObject::CreateUI("Widgets");
    auto* icon = go->AddComponent<UIRarityIcon>();
    auto* image = GameObject::CreateUI("Icon", &go->transform())->AddComponent<Image>();
    icon->_iconRarity = image;
    icon->SetRarity("epic");
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name(), "Rarity_epic");
    auto* stars = go->AddComponent<UIEvolutionStar>();
    for (int i = 0; i < 3; ++i) stars->_imageStars.emplace_back(GameObject::CreateUI("S", &go->transform())->AddComponent<Image>());
    stars->SetStar(2);
    std::vector<std::string> names;
    for (auto& s : stars->_imageStars) names.push_back(s->sprite->name());
    EXPECT_EQ(names, (std::vector<std::string>{"StarOn", "StarOn", "StarOff"}));
    // Going down from 2 to 0 shows that stars lit earlier are put out again, not just that new
    // ones are lit.
    stars->SetStar(0);
    EXPECT_EQ(stars->_imageStars[0]->sprite->name(), "StarOff");
    ProcessReset::Run();
}

} // namespace
