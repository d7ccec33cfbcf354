#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/HudFlow.h"
#include "app/shop/ShopItemController.h"
#include "app/store/PF_GameData.h"
#include "app/tests/EconomyFixture.h"
#include "backend/data/QV_Data.h"
#include "garage/shop/DriftShop.h"
#include "garage/shop/DriftShopDeals.h"
#include "garage/shop/DriftShopSalePopup.h"
#include "garage/shop/ShopTemplates.h"
#include "platform/time/Calendar.h"
#include "platform/ui/Text.h"

// What flew to the HUD: "GC 3000" ... (the HUD is a display; the balances are the service's).
class RecordingHud : public HudFlow {
public:
    std::vector<std::string> flights;
    void OnHUDChange(HUDType) override {}
    void UpdateVirtualCurrency(bool) override {}
    void UpdateExp() override {}
    void ClearMoneyTransfer() override {}
    void DoGetGold(int amount, drift::Vector3, bool, std::function<void()>, bool, bool) override {
        flights.push_back("GC " + std::to_string(amount));
    }
    void DoGetGem(int amount, drift::Vector3, bool, std::function<void()>, bool, bool) override {
        flights.push_back("GM " + std::to_string(amount));
    }
    void DoGetTicketLootbox(int amount, drift::Vector3, bool, std::function<void()>, bool, bool) override {
        flights.push_back("LT " + std::to_string(amount));
    }
    void DoGetTicket(int amount, drift::Vector3, bool, std::function<void()>) override {
        flights.push_back("GT " + std::to_string(amount));
    }
};

// A signed-in player on the service's shipped catalog (hot deals at positions 0 to 3, the
// limited offers "Limited_1" and "Limited_2"), the shop's templates and package rows, a
// recording HUD, and a sale table of the test's own.
class ShopWorld : public EconomyWorld {
protected:
    using Category = GameEnums::ProductCategory;
    static constexpr std::int64_t kHour = 36'000'000'000LL;
    static constexpr std::int64_t kMinute = 600'000'000LL;
    static constexpr std::int64_t kSecond = 10'000'000LL;

    void SetUp() override {
        EconomyWorld::SetUp();
        ShopTemplates::Register();
        using Package = data_ShopPackageInfo::PackageType;
        for (const char* id : {"Hotdeal_1", "Hotdeal_2", "Hotdeal_3", "CarParts_1", "Limited_1", "Limited_2"})
            table.shopPackageInfoList.push_back({id, Package::SpecialPackage, "", 0, std::string("Shop/Package/") + id});
        hud = std::make_shared<RecordingHud>();
        HudFlow::SetCurrent(hud);
        At(2024, 1, 10, 12);
        PF_GameData::GetCatalogInfo();
        ASSERT_TRUE(Settle());
        ASSERT_FALSE(PF_GameData::bundleCataogItems.empty());
        QV_Data::instance().shopItem.saleItems = {{"Limited_1", "", 1, 5, 48, 1}};
        // This device's login is the one the service holds, so the guard's refresh answers.
        PF_PlayerData::LoginTracker = 4242;
        service.Admin().SetLoginTracker(PF_PlayerData::PlayerId, PF_PlayerData::LoginTracker);
    }
    void TearDown() override {
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }
    // The service's, the game's backend and the device's clocks at that UTC time.
    void At(int year, int month, int day, int hour, int minute = 0) {
        BackendClockAt(year, month, day, hour, minute);
        drift::Clock::SetFake(*drift::Calendar::ToTicks(year, month, day, hour, minute));
    }
    // Frames at 60 per second with real time moving along (the backend clock follows it).
    void Step(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
    }
    std::int64_t Now() const { return ServerClock::ServerTime(); }
    QV_ShopData& shopData() { return PF_PlayerData::PlayerData.shopData; }
    ShopItemController& sale() { return GameController::Instance()->shopItemController(); }

    template <class T>
    T* Shown(const std::string& name) {
        drift::GameObject* go = manager->GetDialog(name);
        return go && go->activeInHierarchy() ? go->GetComponent<T>() : nullptr;
    }
    DriftShop* OpenShop() {
        GameController::Instance()->OnClickShopGold();
        EXPECT_TRUE(StepUntil([&] { return Shown<DriftShop>("DriftShop") && !manager->StackPopUp().empty(); }));
        Step(0.5);
        Settle();
        Step(0.5);
        return Shown<DriftShop>("DriftShop");
    }
    template <class Row>
    Row* ActiveRow(DriftShop* shop) {
        for (drift::CellView* cell : shop->_shopProductList->_scroller->ActiveCellViews())
            if (auto* row = dynamic_cast<Row*>(cell)) return row;
        return nullptr;
    }
    DriftShopProductListItemHotdeal_Item* HotdealCard(DriftShop* shop) {
        auto* row = ActiveRow<DriftShopProductListItemHotdeal>(shop);
        return row && !row->_items.empty() ? row->_items.front().Get() : nullptr;
    }
    // Accepts the message box on top.
    bool Accept() {
        drift::GameObject* go = manager->GetDialog(ToastPopup::DialogName);
        if (!go || !go->activeInHierarchy()) return false;
        go->GetComponent<ToastPopup>()->OnClickAccept();
        return true;
    }
    // Waits for the message box, then accepts it.
    bool AcceptBox() {
        if (!StepUntil([&] {
                drift::GameObject* go = manager->GetDialog(ToastPopup::DialogName);
                return go && go->activeInHierarchy();
            }))
            return false;
        Step(0.1);
        return Accept();
    }
    QV_DriftShopItem Product(const std::string& id, Category category, int position) {
        QV_DriftShopItem item;
        item.productId = id;
        item.category = category;
        item.position = position;
        return item;
    }

    std::shared_ptr<RecordingHud> hud;
};
