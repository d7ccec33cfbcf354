#pragma once
#include <string>
#include <vector>

// The shop's templates: the dialog "DriftShop" with its rows and deal cards, the popup
// "DriftShopSalePopup", and the deals' placeholder pictures in the texture library.
class ShopTemplates {
public:
    static constexpr const char* HotdealRow = "Shop/Row/Hotdeal";
    static constexpr const char* LimitedDealRow = "Shop/Row/LimitedDeal";
    static constexpr const char* MoneyRow = "Shop/Row/Money";
    static constexpr const char* CarRow = "Shop/Row/Car";
    static constexpr const char* HotdealCard = "Shop/Card/Hotdeal";
    static constexpr int MONEY_CARDS = 3;
    static constexpr int CAR_CARDS = 3;

    static void Register();
    // The package pictures the shipped data table names ("Shop/Package/<product id>").
    static const std::vector<std::string>& PackagePictures();
    static void RegisterPackagePictures();
};
