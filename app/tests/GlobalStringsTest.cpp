/*
 * Pins the contents, sizes and order of the GlobalStrings tables, so that an accidental edit to a
 * popup pool, nation code, title key or language name shows up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/dialog/GlobalStrings.h"

TEST(GlobalStringsTest, PoolMapHoldsAll41EntriesPerPool) {
    std::map<std::string, int> perPool;
    // A pool not yet in the map starts at 0, so this counts entries per pool; 26 + 10 + 1 + 4
    // gives the 41 checked below.
    for (auto& [name, pool] : GlobalStrings::POPUP_NAME_TO_POOL_NAME) ++perPool[pool];
    EXPECT_EQ(GlobalStrings::POPUP_NAME_TO_POOL_NAME.size(), 41u);
    EXPECT_EQ(perPool, (std::map<std::string, int>{{"PopupCommon", 26}, {"PopupLobby", 10}, {"PopupGarage", 1}, {"PopupGame", 4}}));
    // Spellings and the unused entries are kept as they are.
    EXPECT_EQ(GlobalStrings::PoolOf("TutoriaNpcType1Popup"), "PopupCommon");
    EXPECT_EQ(GlobalStrings::PoolOf("RallyInfoPopup"), "PopupLobby");
    // A popup name without an entry gives an empty string, not an exception.
    EXPECT_EQ(GlobalStrings::PoolOf("TutorialStartLinePopup"), "");
}

TEST(GlobalStringsTest, NationsInListOrder) {
    const auto& n = GlobalStrings::NATIONS;
    ASSERT_EQ(n.size(), 49u);
    EXPECT_EQ(n.front(), "DF");
    // A code that is not in the list gives the list size, 49, which cannot satisfy the neighbour
    // checks while "VN" is last.
    auto at = [&](const char* code) { return std::find(n.begin(), n.end(), code) - n.begin(); };
    EXPECT_EQ(at("KR"), at("ZA") + 1);
    EXPECT_EQ(at("ES"), at("KR") + 1);
    EXPECT_EQ(n.back(), "VN");
}

TEST(GlobalStringsTest, TitleKeysInRequestOrder) {
    EXPECT_EQ(GlobalStrings::InitTitleKeys, (std::vector<std::string>{"CarSpec", "CarStats", "TrackInfo", "SpinData",
                                                                      "GameContents", "MailInfo", "ShopItem"}));
    EXPECT_EQ(GlobalStrings::MakeDefalutPlayerTitleKeys, std::vector<std::string>{"GameContents"});
    EXPECT_EQ(GlobalStrings::NAME_TO_NATIVE_NAME.at("Korean"), "한국어");
    EXPECT_EQ(GlobalStrings::NAME_TO_NATIVE_NAME.size(), 10u);
}
