// The garage's stat panel in a test host: rows, bars, stars, button states and the pointer.
#include "app/tests/OverlayFixture.h"

#include "app/data/DataTable.h"
#include "app/store/PF_GameData.h"
#include "app/widget/RarityWidgets.h"
#include "app/widget/UIHandInput.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/carstats/CarStatsController.h"
#include "platform/pool/Pools.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/UIImageEffect.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;

namespace {

// Feeds the stat panel hand-written tables and reads the values back from its widgets. SetUp
// writes the car specs, stat rows and car dictionary into process-wide tables, spawns the panel
// from its pool and hands it callbacks that note each call in the fixture. A test then puts a car
// into the player's list with Own, calls DoShow and compares texts, bar sizes, sprites and button
// states. The tables and the car list have to be filled before DoShow, whose results are derived
// from them.
class CarStatsTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        table.carInfoDictionary.carIdToAlias = {{"car_001", "Car/car_001"}};
        table.carInfoDictionary.carIdToRarity = {{"car_001", "epic"}};
        DataTable::Instance()->data.carInfoDictionary = table.carInfoDictionary;
        QV_O_CarSpecData& spec = PF_GameData::CarSpecs;
        spec.topSpeed = 100;
        spec.tsPerLevel = 0.5f;
        spec.acceleration = 10;
        spec.acPerLevel = 1.5f;
        spec.nitroCharge = 200;
        spec.chPerLevel = 1.5f;
        spec.raritySpecs = {{0, 5}};
        // Each row reads target star, parts, gold: star 0 to 1 takes 10 parts, star 1 to 2 takes
        // 20. The rows end at 3, the highest star.
        spec.enhanceInfo_B = {{1, 10, 0}, {2, 20, 100}, {3, 40, 200}};
        // For car_001 the 2 is the speed spec and the closing 3 the tank's base; the widths and
        // values expected below are worked out from them.
        PF_GameData::CarStatsList = {QV_CarStats{"car_001", 0, 2, 1, 1, 3}, QV_CarStats{"car_002", 0, 1, 1, 1, 1}};
        // Has to come before the spawn, which asks the pool for this very item.
        CarStatsController::RegisterTemplates();
        GameObject* go = Pools::Spawn(CarStatsController::PoolName, CarStatsController::ItemName, &canvas->transform());
        // A fatal failure in SetUp keeps the test body from running, so no test sees a null panel.
        ASSERT_NE(go, nullptr);
        panel = go->GetComponent<CarStatsController>();
        // The third callback, for the evolution button, is null on purpose: one test clicks that
        // button and expects nothing to happen.
        panel->Init([this](const std::string& id) { selected.push_back(id); },
                    [this](const std::string& id) { upgraded.push_back(id); }, nullptr, [this] { ++lootBox; });
    }
    void TearDown() override {
        OverlayTest::TearDown();
    }
    // Appends without looking for an existing entry of the same id. The returned reference points
    // into a vector, so the next Own may invalidate it.
    QV_O_CarItem& Own(const std::string& id, int star, int speed, int accel, int charge, int tank, int parts) {
        PF_PlayerData::carList.push_back(QV_O_CarItem{id, star, speed, accel, charge, tank, parts});
        return PF_PlayerData::carList.back();
    }
    static float Width(const Ref<GameObject>& bar) { return bar->rectTransform()->sizeDelta.x; }
    static float Height(const Ref<GameObject>& bar) { return bar->rectTransform()->sizeDelta.y; }
    GarageExButtonController& buttons() { return *panel->_buttonController; }
    // Adds one for each image whose sprite is named "StarOn"; an image without a sprite counts as
    // zero because the null test comes first.
    int Stars() const {
        int n = 0;
        for (auto& s : panel->_evolutionStar->_imageStars) n += s->sprite && s->sprite->name() == "StarOn";
        return n;
    }

    data_GameData table;
    CarStatsController* panel = nullptr;
    std::vector<std::string> selected, upgraded;
    int lootBox = 0;
};

TEST_F(CarStatsTest, RowsShowValuesAndBarsOfTheOwnedCar) {
    Own("car_001", 1, 3, 0, 0, 4, 0);
    panel->DoShow("car_001", false);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->_textCarName->text, Localization::Translate("Car/car_001"));
    EXPECT_EQ(panel->_carRarity->Rarity(), "epic");
    EXPECT_EQ(Stars(), 1);
    // A reference to the row itself, so the check after the second DoShow reads the same widget
    // again.
    CarStatsItem& speed = *panel->_statsTopSpeed;
    // 100 + 60 + (3 + 2) × 14
    EXPECT_EQ(speed._textSpec->text, "230");
    // The label counts levels from one: the stored level 3 is shown as 4.
    EXPECT_EQ(speed._textNameLevel->text, Localization::Format(Localization::Translate("Car/str_TopSpeed"), 4));
    ASSERT_TRUE(speed._iconCarStat->sprite);
    EXPECT_EQ(speed._iconCarStat->sprite->name(), "CarStat_MaxSpeed64");
    EXPECT_EQ(panel->_statsTank->_iconCarStat->sprite->name(), "CarStat_BoostTank64");
    // (5 + spec + potential), (5 + spec), (5 + spec + level) levels of 15, 38 high; cap 5 at star 1.
    EXPECT_EQ(Width(speed._rtPerformancePotential), (5 + 2 + 5) * 15.0f);
    // In numbers: 105 for the base bar, 150 with the three levels, 180 for the potential, so the
    // upgrade bar ends between the other two.
    EXPECT_EQ(Width(speed._rtPerformance), (5 + 2) * 15.0f);
    EXPECT_EQ(Width(speed._rtPerformanceUpgrade), (5 + 2 + 3) * 15.0f);
    EXPECT_EQ(Height(speed._rtPerformance), 38.0f);
    // The tank from its level alone: 4 × 176 + 1000, whatever the base (3 here).
    EXPECT_EQ(panel->_statsTank->_textSpec->text, "1704");
    // Spec 1 plus level 0 gives one step of 12.6, hence 22.6; the format drops unused decimals.
    EXPECT_EQ(panel->_statsAcceletion->_textSpec->text, NumberFormat::Format(10 + 1 * (1.5f * 8.4f), "0.##"));

    // A car without a "CarStats" row leaves the rows as they were.
    panel->DoShow("car_404", false);
    EXPECT_EQ(speed._textSpec->text, "230");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
}

TEST_F(CarStatsTest, UpgradeRowsShowTheGainOrMaxAtTheCap) {
    GameObject* go = GameObject::CreateUI("Row", &canvas->transform());
    auto* row = go->AddComponent<CarStatsItemForUpgrade>();
    // The list holds the addresses of the row's three bar fields, so the assignment fills the
    // fields and not copies. The row is put together by hand and gets just these bars and two
    // texts.
    for (auto* bar : {&row->_rtPerformance, &row->_rtPerformancePotential, &row->_rtPerformanceUpgrade})
        *bar = GameObject::CreateUI("Bar", &go->transform());
    row->_textSpec = GameObject::CreateUI("Value", &go->transform())->AddComponent<Text>();
    row->_textNameLevel = GameObject::CreateUI("Name", &go->transform())->AddComponent<Text>();
    // Arguments are level, base and cap. Level 3 on base 2 gives the same 230 as in the panel, and
    // one more level adds 14.
    row->UpdateData(3, 2, 5);
    EXPECT_EQ(row->_textSpec->text, "230  ( +14 )");
    // The upgrade bar runs one level ahead, 165 against 150. Unlike in the panel, the performance
    // bar here already includes the reached levels.
    EXPECT_EQ(Width(row->_rtPerformanceUpgrade), (5 + 2 + 3 + 1) * 15.0f);
    EXPECT_EQ(Width(row->_rtPerformance), (5 + 2 + 3) * 15.0f);
    // Level equals cap: no gain is shown, and the bar stops at 12 levels, 180 wide, instead of
    // running to a thirteenth.
    row->UpdateData(5, 2, 5);
    EXPECT_EQ(row->_textSpec->text, Localization::Translate("Car/str_MaxLevel"));
    EXPECT_EQ(Width(row->_rtPerformanceUpgrade), (5 + 2 + 5) * 15.0f);
    row->_partsType = PartsType::NitroTank;
    // Both bases have to give the same text, since the tank counts its level alone: 4 × 176 +
    // 1000, and 176 for the next level.
    for (int base : {0, 3}) {
        row->UpdateData(4, base, 9);
        EXPECT_EQ(row->_textSpec->text, "1704  ( +176 )") << base;
    }
}

TEST_F(CarStatsTest, ButtonStatesFollowTheCar) {
    // Stars, label and both flags are the expected outcome of each setup. At star 1 the next row
    // asks for 20 parts, so 0 parts block the evolution and 30 allow it. Four levels of 5 reach
    // the cap and switch the upgrade off. At star 3 even 999 parts do not help.
    struct Case {
        const char* what;
        std::function<void()> setup;
        int stars;
        const char* label;
        bool evolution, upgrade;
    } cases[] = {
        {"not owned", [] {}, 0, "Car/str_CarCreate", false, false},
        {"star 0 with enough parts", [this] { Own("car_001", 0, 0, 0, 0, 0, 10); }, 0, "Car/str_CarCreate", true, false},
        {"created, parts below the cap", [this] { Own("car_001", 1, 1, 1, 1, 1, 0); }, 1, "Car/str_CarEvolution", false, true},
        {"created, every part capped", [this] { Own("car_001", 1, 5, 5, 5, 5, 30); }, 1, "Car/str_CarEvolution", true, false},
        {"highest star", [this] { Own("car_001", 3, 1, 1, 1, 1, 999); }, 3, "Car/str_CarEvolution", false, true},
    };
    for (const Case& c : cases) {
        // Own only appends, so without this the car_001 of the previous case would stay in the
        // list beside the new one.
        PF_PlayerData::carList.clear();
        c.setup();
        // The same panel serves all cases, so each one also shows that the state of the case
        // before is undone.
        panel->DoShow("car_001", false);
        EXPECT_EQ(Stars(), c.stars) << c.what;
        EXPECT_EQ(panel->_textButtonEvolution->text, Localization::Translate(c.label)) << c.what;
        EXPECT_EQ(buttons()._ButtonEvolution->interactable(), c.evolution) << c.what;
        // Greyscale is checked apart from interactable because the look and the click are separate
        // settings; they have to be opposites.
        EXPECT_EQ(buttons()._imageButtonEvolution->greyscale(), !c.evolution) << c.what;
        EXPECT_EQ(buttons()._ButtonUpgrade->interactable(), c.upgrade) << c.what;
        EXPECT_EQ(buttons()._imageButtonUpgrade->greyscale(), !c.upgrade) << c.what;
    }
    // Not owned: the bars collapse to the base width.
    PF_PlayerData::carList.clear();
    panel->DoShow("car_001", false);
    CarStatsItem& speed = *panel->_statsTopSpeed;
    EXPECT_EQ(Width(speed._rtPerformancePotential), Width(speed._rtPerformance));
    EXPECT_EQ(Width(speed._rtPerformanceUpgrade), Width(speed._rtPerformance));
}

TEST_F(CarStatsTest, SelectAndTheOtherButtons) {
    Own("car_001", 1, 1, 1, 1, 1, 0);
    // The second argument marks the car as the one in use, which turns a select click into a toast
    // instead of a callback.
    panel->DoShow("car_001", true);
    // The car in use: one toast, not a second while it shows.
    panel->OnClickSelect();
    Engine::StepFrames(3);
    panel->OnClickSelect();
    Engine::StepFrames(3);
    EXPECT_TRUE(IsOpen(InstanceToastPopup::DialogName));
    auto* toast = Dialog<InstanceToastPopup>(InstanceToastPopup::DialogName);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->_strContents, Localization::Translate("Car/str_SelectedCar"));
    EXPECT_TRUE(selected.empty());
    // Another car: each tap asks the garage again.
    panel->DoShow("car_001", false);
    panel->OnClickSelect();
    panel->OnClickSelect();
    // Two entries for two taps: the panel does not filter repeats, and it did not report the car
    // in use above.
    EXPECT_EQ(selected, (std::vector<std::string>{"car_001", "car_001"}));
    panel->OnClickUpgrade();
    EXPECT_EQ(upgraded, std::vector<std::string>{"car_001"});
    panel->OnClickEvolution(); // no callback: nothing
    panel->OnClickGoLootBox();
    EXPECT_EQ(lootBox, 1);

    // The lessons' pointer under the upgrade button, returned at the end.
    panel->OnTutorialStartImprove();
    ASSERT_TRUE(panel->_tHandInput);
    // The raw pointer is kept because the panel drops its own handle at the end, and the pool is
    // still asked about this object afterwards.
    GameObject* hand = panel->_tHandInput.Get();
    EXPECT_EQ(hand->transform().parent(), &panel->tRootHandImprove->transform());
    EXPECT_NE(hand->GetComponent<UIImageEffect>(), nullptr);
    panel->OnTutorialEnd();
    EXPECT_FALSE(panel->_tHandInput);
    EXPECT_FALSE(Pools::IsSpawned(hand));
}

} // namespace
