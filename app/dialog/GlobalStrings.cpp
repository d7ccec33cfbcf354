/*
 * Holds the constant tables that decide where a dialog is stored and which names and codes are
 * listed. PoolOf is the only logic: the registry asks it where to file a template, and the manager
 * asks it again when opening and when closing. One table entry therefore settles both where a copy
 * comes from and whether closing returns it to a pool or destroys it.
 */
#include "app/dialog/GlobalStrings.h"

// "LootBoxPopup", "VideoPlayerPopup" and "RallyInfoPopup" name no dialog class;
// their entries stay so the table reads as it always has.
const std::map<std::string, std::string> GlobalStrings::POPUP_NAME_TO_POOL_NAME = {
    {"InstanceToastPopup", "PopupCommon"},
    {"LevelUpRewardPopup", "PopupCommon"},
    {"LootBoxResultPopup", "PopupCommon"},
    {"LootBoxPickAnimPopup", "PopupCommon"},
    {"RewardPopup", "PopupCommon"},
    {"ToastPopup", "PopupCommon"},
    {"DriftShop", "PopupCommon"},
    {"LootBoxRewardPopup", "PopupCommon"},
    {"LootBoxPopup", "PopupCommon"},
    {"FAQPopup", "PopupCommon"},
    {"TicketShopPopup", "PopupCommon"},
    {"VideoPlayerPopup", "PopupCommon"},
    {"EvolutionPopup", "PopupCommon"},
    {"TutoriaNpcType1Popup", "PopupCommon"},
    {"TutoriaNpcType2Popup", "PopupCommon"},
    {"TutoriaNpcType3Popup", "PopupCommon"},
    {"TutorialSkipButton", "PopupCommon"},
    {"TutorialTouchPopup", "PopupCommon"},
    {"DriverLicensePopup", "PopupCommon"},
    {"DriverLicenseModifyPopup", "PopupCommon"},
    {"CountrySelectPopup", "PopupCommon"},
    {"NetWorkErrorToastPopup", "PopupCommon"},
    {"ViewSpinDataPopup", "PopupCommon"},
    {"TierChangeAnimPopup", "PopupCommon"},
    {"InputTextPopup", "PopupCommon"},
    {"MissionRewardPopup", "PopupCommon"},
    {"KelMission", "PopupLobby"},
    {"DriftShopSalePopup", "PopupLobby"},
    {"MainLobbyMailBox", "PopupLobby"},
    {"OptionPopup", "PopupLobby"},
    {"PlayerInfoPopup", "PopupLobby"},
    {"RallyInfoPopup", "PopupLobby"},
    {"RaceLobbyPopup", "PopupLobby"},
    {"LootBoxExPopup", "PopupLobby"},
    {"LobbyEventPopup", "PopupLobby"},
    {"BattlePassPopup", "PopupLobby"},
    {"UpgradePartsPopup", "PopupGarage"},
    {"TrafficLightPopup", "PopupGame"},
    {"RaceResultPopup", "PopupGame"},
    {"RacingReportPopup", "PopupGame"},
    {"PausePopup", "PopupGame"},
};

const std::vector<std::string> GlobalStrings::InitTitleKeys = {
    "CarSpec", "CarStats", "TrackInfo", "SpinData", "GameContents", "MailInfo", "ShopItem",
};

// Its single key also appears in InitTitleKeys.
const std::vector<std::string> GlobalStrings::MakeDefalutPlayerTitleKeys = {"GameContents"};

const std::string GlobalStrings::LANGUAGE_CODE_EN = "en";
const std::string GlobalStrings::LANGUAGE_CODE_KO = "ko";

// Iterating this map follows the sorted keys, not the order written here: English, French, German,
// Japanese and so on, ending with Traditional.
const std::map<std::string, std::string> GlobalStrings::NAME_TO_NATIVE_NAME = {
    {"English", "English"},
    {"Korean", "한국어"},
    {"Japanese", "日本語"},
    {"Simplified", "简体中文"},
    {"Traditional", "正體中文"},
    {"Russian", "Русский"},
    {"French", "Français"},
    {"Spanish", "Español"},
    {"Portuguese", "Português"},
    {"German", "Deutsch"},
};

// A vector keeps the order as written, which is not alphabetical by code: DE follows FR, for
// example. Sorting it would change the list order and move "DF" from index 0.
const std::vector<std::string> GlobalStrings::NATIONS = {
    "DF", "AR", "AU", "AT", "BE", "BR", "CA", "CL", "CN", "CZ", "DK", "EG", "FI", "FR", "DE", "HK", "IN",
    "ID", "IE", "IL", "IT", "JP", "MY", "MX", "NL", "NZ", "NG", "NO", "PK", "PE", "PH", "PL", "PT", "RO",
    "RU", "SA", "SG", "ZA", "KR", "ES", "SE", "CH", "TW", "TH", "TR", "AE", "GB", "US", "VN",
};

// The name must match exactly, including case. "PausePopup" gives "PopupGame", while a name
// without an entry gives an empty string, which callers test to choose the template path.
std::string GlobalStrings::PoolOf(const std::string& dialogName) {
    auto it = POPUP_NAME_TO_POOL_NAME.find(dialogName);
    return it == POPUP_NAME_TO_POOL_NAME.end() ? std::string() : it->second;
}
