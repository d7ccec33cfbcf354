/*
 * Holds the data that travels to and from the backend as plain structs, plus two codecs for shapes
 * the records share: keyed maps and date-times. A request struct is filled by the caller and
 * written as JSON; a result struct is read from the answer and given to the success callback. Each
 * struct is followed by a DRIFT_RECORD line that names its fields for the JSON layer. Records
 * nest, so a part is defined before the record that holds it. Reading reports trouble through the
 * JsonReadContext and a false return, which pass outward from the nested value.
 */
#pragma once
// Wire records of the backend client operations: the request and result types with the names,
// JSON keys and shapes the backend platform's client API documents. Optional fields of requests
// are std::optional (left out when empty); optional scalars and records of results are
// std::optional (absent on the wire), optional lists and maps of results read as empty.
// Enumerations travel as their names (text).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/BackendDateTime.h"
#include "platform/backend/WireMap.h"
#include "platform/json/JsonRecord.h"

namespace drift {

// Reads and writes a JSON object as a map for any value type that has a codec itself, so maps of
// text, numbers, raw Json and whole records all share this code.
template <class V>
struct JsonCodec<WireMap<V>> {
    static bool Read(const Json& value, WireMap<V>& out, JsonReadContext& ctx) {
        // Emptied first, so a target that is used again does not keep keys from an earlier answer.
        out.clear();
        // A null counts as an empty map and succeeds; any other value that is not an object fails
        // on the next line.
        if (value.is_null()) return true;
        if (!value.is_object()) return ctx.Fail(std::string("expected an object, got ") + value.type_name());
        for (const auto& [key, element] : value.items()) {
            // A fresh item for each key, so nothing read for one element can carry over into the
            // next.
            V item{};
            if (!JsonCodec<V>::Read(element, item, ctx)) {
                // The key is added on the way out, after the inner read has failed, so with nested
                // maps the innermost key is added first. Elements read before the failure stay in
                // out, which therefore must not be used after a false return.
                ctx.AddKey(key);
                return false;
            }
            out[key] = std::move(item);
        }
        return true;
    }
    static Json Write(const WireMap<V>& value) {
        // Starts as an object because a default Json is null: an empty map is written as {} and
        // not as null.
        Json object = Json::object();
        for (const auto& [key, item] : value) object[key] = JsonCodec<V>::Write(item);
        return object;
    }
};

// Carries date-times as text. A null is not text, so it fails here; a time that may be missing is
// declared as an optional in the records.
template <>
struct JsonCodec<BackendDateTime> {
    static bool Read(const Json& value, BackendDateTime& out, JsonReadContext& ctx) {
        // Has to come before get_ref, which throws when the value is of another type. This way a
        // wrong type is a normal read failure.
        if (!value.is_string()) return ctx.Fail(std::string("expected a date-time text, got ") + value.type_name());
        auto parsed = BackendDateTime::Parse(value.get_ref<const std::string&>());
        // The offending text goes into the message, so a bad answer can be diagnosed from the
        // error alone.
        if (!parsed) return ctx.Fail("not an ISO 8601 date-time: " + value.get<std::string>());
        // Assigned only after parsing succeeded, so a failed read leaves out as it was.
        out = *parsed;
        return true;
    }
    static Json Write(const BackendDateTime& value) { return Json(value.ToWireText()); }
};

// One advertising campaign that a player was attributed to. The time is a plain member and starts
// at ticks 0, while the two texts can be told apart from "not sent".
struct AdCampaignAttributionModel {
    BackendDateTime AttributedAt;
    std::optional<std::string> CampaignId;
    std::optional<std::string> Platform;
};
// The macro sees only the names listed here, so a new field has to be added both to the struct and
// to this list. The names are the JSON keys as well: renaming a member changes what goes over the
// wire. The same holds for every DRIFT_RECORD below.
DRIFT_RECORD(AdCampaignAttributionModel, AttributedAt, CampaignId, Platform)

struct AddFriendRequest {
    // Four ways to point at the same person. The caller sets the one it knows, and the others are
    // left out of the request.
    std::optional<std::string> FriendEmail;
    std::optional<std::string> FriendPlayFabId;
    std::optional<std::string> FriendTitleDisplayName;
    std::optional<std::string> FriendUsername;
};
DRIFT_RECORD(AddFriendRequest, FriendEmail, FriendPlayFabId, FriendTitleDisplayName, FriendUsername)

struct AddFriendResult {
    bool Created = false;
};
DRIFT_RECORD(AddFriendResult, Created)

struct AddUserVirtualCurrencyRequest {
    // How much to add. The direction lies in the operation and not in the sign:
    // SubtractUserVirtualCurrencyRequest has the same three fields.
    std::int32_t Amount = 0;
    // Unset and empty differ: an unset map is left out of the request, while a map that is set but
    // has no entries is written as {}. This goes for CustomTags in the other requests too.
    std::optional<WireMap<std::string>> CustomTags;
    std::string VirtualCurrency;
};
DRIFT_RECORD(AddUserVirtualCurrencyRequest, Amount, CustomTags, VirtualCurrency)

struct AndroidDevicePushNotificationRegistrationRequest {
    std::optional<std::string> ConfirmationMessage;
    std::string DeviceToken;
    // An optional bool has three states. Unset leaves the decision to the service, which is not
    // the same as sending false.
    std::optional<bool> SendPushNotificationConfirmation;
};
DRIFT_RECORD(AndroidDevicePushNotificationRegistrationRequest, ConfirmationMessage, DeviceToken, SendPushNotificationConfirmation)

struct AndroidDevicePushNotificationRegistrationResult {
};
// A record without fields: the answer tells nothing beyond its success. It is still registered, so
// the operation can be handled like those that return data.
DRIFT_RECORD(AndroidDevicePushNotificationRegistrationResult)

struct CatalogItemBundleInfo {
    std::vector<std::string> BundledItems;
    std::vector<std::string> BundledResultTables;
    // Currency code to amount. The amounts are unsigned, unlike player balances, which are signed.
    WireMap<std::uint32_t> BundledVirtualCurrencies;
};
DRIFT_RECORD(CatalogItemBundleInfo, BundledItems, BundledResultTables, BundledVirtualCurrencies)

struct CatalogItemConsumableInfo {
    // No value and 0 are different answers here, so test for a value before comparing the count.
    std::optional<std::uint32_t> UsageCount;
    std::optional<std::uint32_t> UsagePeriod;
    std::optional<std::string> UsagePeriodGroup;
};
DRIFT_RECORD(CatalogItemConsumableInfo, UsageCount, UsagePeriod, UsagePeriodGroup)

struct CatalogItemContainerInfo {
    std::vector<std::string> ItemContents;
    // Names another catalog item by its ItemId; without a value the container names no key.
    std::optional<std::string> KeyItemId;
    std::vector<std::string> ResultTableContents;
    WireMap<std::uint32_t> VirtualCurrencyContents;
};
DRIFT_RECORD(CatalogItemContainerInfo, ItemContents, KeyItemId, ResultTableContents, VirtualCurrencyContents)

struct CatalogItem {
    // Bundle, Consumable and Container are independent optional parts. Whether an item has one of
    // these roles is seen from the part being present, and the type allows more than one at once.
    std::optional<::drift::CatalogItemBundleInfo> Bundle;
    bool CanBecomeCharacter = false;
    std::optional<std::string> CatalogVersion;
    std::optional<::drift::CatalogItemConsumableInfo> Consumable;
    std::optional<::drift::CatalogItemContainerInfo> Container;
    // Plain text in the catalog, whereas ItemInstance has a text map and StoreItem raw Json under
    // the same name. Code written for one of them does not fit the others.
    std::optional<std::string> CustomData;
    std::optional<std::string> Description;
    std::optional<std::string> DisplayName;
    // Read it together with IsLimitedEdition: a 0 alone does not tell a missing count from a real
    // one.
    std::int32_t InitialLimitedEditionCount = 0;
    bool IsLimitedEdition = false;
    bool IsStackable = false;
    bool IsTradable = false;
    std::optional<std::string> ItemClass;
    std::string ItemId;
    std::optional<std::string> ItemImageUrl;
    // Currency code to price. An item not sold for real money has an empty map, and a single
    // currency may be missing, so look the key up instead of assuming it is there.
    WireMap<std::uint32_t> RealCurrencyPrices;
    std::vector<std::string> Tags;
    WireMap<std::uint32_t> VirtualCurrencyPrices;
};
DRIFT_RECORD(CatalogItem, Bundle, CanBecomeCharacter, CatalogVersion, Consumable, Container, CustomData, Description, DisplayName, InitialLimitedEditionCount, IsLimitedEdition, IsStackable, IsTradable, ItemClass, ItemId, ItemImageUrl, RealCurrencyPrices, Tags, VirtualCurrencyPrices)

struct ItemInstance {
    // An ItemInstance is one owned copy of a catalog item. Most of its fields are optional, so
    // even the identifiers have to be tested before use.
    std::optional<std::string> Annotation;
    std::vector<std::string> BundleContents;
    std::optional<std::string> BundleParent;
    std::optional<std::string> CatalogVersion;
    WireMap<std::string> CustomData;
    std::optional<std::string> DisplayName;
    // No value means that no expiry was sent. Falling back to a default BackendDateTime would turn
    // that into ticks 0, and the item would look long expired.
    std::optional<BackendDateTime> Expiration;
    std::optional<std::string> ItemClass;
    std::optional<std::string> ItemId;
    // Identifies this one copy, while ItemId names the kind of item. Two copies of one kind share
    // the ItemId but not this value, and ConsumeItemRequest asks for this one.
    std::optional<std::string> ItemInstanceId;
    std::optional<BackendDateTime> PurchaseDate;
    // No value means that no count of uses was sent, which is different from 0 uses left.
    std::optional<std::int32_t> RemainingUses;
    std::optional<std::string> UnitCurrency;
    // Starts at 0 without a mark for "not sent", so check UnitCurrency before treating 0 as a
    // price that was paid.
    std::uint32_t UnitPrice = 0;
    std::optional<std::int32_t> UsesIncrementedBy;
};
DRIFT_RECORD(ItemInstance, Annotation, BundleContents, BundleParent, CatalogVersion, CustomData, DisplayName, Expiration, ItemClass, ItemId, ItemInstanceId, PurchaseDate, RemainingUses, UnitCurrency, UnitPrice, UsesIncrementedBy)

struct CharacterInventory {
    std::optional<std::string> CharacterId;
    // The same ItemInstance record as in the player's own inventory, so code that handles items
    // works for both.
    std::vector<::drift::ItemInstance> Inventory;
};
DRIFT_RECORD(CharacterInventory, CharacterId, Inventory)

struct CharacterResult {
    std::optional<std::string> CharacterId;
    std::optional<std::string> CharacterName;
    std::optional<std::string> CharacterType;
};
DRIFT_RECORD(CharacterResult, CharacterId, CharacterName, CharacterType)

struct ConsumeItemRequest {
    std::optional<std::string> CharacterId;
    // Starts at 0, so the caller has to set it: a request left at its defaults asks for no uses to
    // be consumed.
    std::int32_t ConsumeCount = 0;
    std::optional<WireMap<std::string>> CustomTags;
    // The value of ItemInstance::ItemInstanceId and not the catalog's ItemId. Both are plain
    // strings, so the compiler does not catch a mix-up.
    std::string ItemInstanceId;
};
DRIFT_RECORD(ConsumeItemRequest, CharacterId, ConsumeCount, CustomTags, ItemInstanceId)

struct ConsumeItemResult {
    std::optional<std::string> ItemInstanceId;
    // What is left after the call. Here it is a plain number, whereas ItemInstance holds the same
    // count as an optional.
    std::int32_t RemainingUses = 0;
};
DRIFT_RECORD(ConsumeItemResult, ItemInstanceId, RemainingUses)

struct ContactEmailInfoModel {
    std::optional<std::string> EmailAddress;
    std::optional<std::string> Name;
    std::optional<std::string> VerificationStatus;
};
DRIFT_RECORD(ContactEmailInfoModel, EmailAddress, Name, VerificationStatus)

struct EntityKey {
    // The one part that is not optional; the two type texts may be missing from an answer.
    std::string Id;
    std::optional<std::string> Type;
    std::optional<std::string> TypeString;
};
DRIFT_RECORD(EntityKey, Id, Type, TypeString)

struct EntityTokenResponse {
    // Nested in LoginResult: the entity the token stands for, the token itself and its expiry.
    // Each can be absent, so test the token before using it.
    std::optional<::drift::EntityKey> Entity;
    std::optional<std::string> EntityToken;
    std::optional<BackendDateTime> TokenExpiration;
};
DRIFT_RECORD(EntityTokenResponse, Entity, EntityToken, TokenExpiration)

struct ExecuteCloudScriptRequest {
    std::optional<WireMap<std::string>> CustomTags;
    std::string FunctionName;
    // Raw Json, since each script defines its own parameter shape. Left alone it is a null value
    // and not an empty object.
    Json FunctionParameter;
    std::optional<bool> GeneratePlayStreamEvent;
    // A choice sent as its name in text; SpecificRevision beside it carries the number for a
    // choice that needs one.
    std::optional<std::string> RevisionSelection;
    std::optional<std::int32_t> SpecificRevision;
};
DRIFT_RECORD(ExecuteCloudScriptRequest, CustomTags, FunctionName, FunctionParameter, GeneratePlayStreamEvent, RevisionSelection, SpecificRevision)

struct ScriptExecutionError {
    std::optional<std::string> Error;
    std::optional<std::string> Message;
    std::optional<std::string> StackTrace;
};
DRIFT_RECORD(ScriptExecutionError, Error, Message, StackTrace)

struct LogStatement {
    // Whatever the script logged, in any JSON shape, so check the type before reading members from
    // it.
    Json Data;
    std::optional<std::string> Level;
    std::optional<std::string> Message;
};
DRIFT_RECORD(LogStatement, Data, Level, Message)

struct ExecuteCloudScriptResult {
    std::int32_t APIRequestsIssued = 0;
    // A script that fails on the service is reported here, inside an answer that otherwise
    // succeeded. The success callback therefore has to test this field; the failure callback
    // covers only the call itself.
    std::optional<::drift::ScriptExecutionError> Error;
    double ExecutionTimeSeconds = 0;
    std::optional<std::string> FunctionName;
    // Null both when the script returned nothing and when no result was sent;
    // FunctionResultTooLarge helps to tell a result left out for its size.
    Json FunctionResult;
    std::optional<bool> FunctionResultTooLarge;
    std::int32_t HttpRequestsIssued = 0;
    std::vector<::drift::LogStatement> Logs;
    std::optional<bool> LogsTooLarge;
    std::uint32_t MemoryConsumedBytes = 0;
    double ProcessorTimeSeconds = 0;
    std::int32_t Revision = 0;
};
DRIFT_RECORD(ExecuteCloudScriptResult, APIRequestsIssued, Error, ExecutionTimeSeconds, FunctionName, FunctionResult, FunctionResultTooLarge, HttpRequestsIssued, Logs, LogsTooLarge, MemoryConsumedBytes, ProcessorTimeSeconds, Revision)

struct GetAccountInfoRequest {
    // Like AddFriendRequest, this offers several ways to name one account, each left out of the
    // request unless set.
    std::optional<std::string> Email;
    std::optional<std::string> PlayFabId;
    std::optional<std::string> TitleDisplayName;
    std::optional<std::string> Username;
};
DRIFT_RECORD(GetAccountInfoRequest, Email, PlayFabId, TitleDisplayName, Username)

struct UserAndroidDeviceInfo {
    // This and the similar small records below wrap the identity on one platform. UserAccountInfo
    // holds most of them as optionals, so the record being present already says that the platform
    // was reported.
    std::optional<std::string> AndroidDeviceId;
};
DRIFT_RECORD(UserAndroidDeviceInfo, AndroidDeviceId)

struct UserAppleIdInfo {
    std::optional<std::string> AppleSubjectId;
};
DRIFT_RECORD(UserAppleIdInfo, AppleSubjectId)

struct UserBattleNetInfo {
    std::optional<std::string> BattleNetAccountId;
    std::optional<std::string> BattleNetBattleTag;
};
DRIFT_RECORD(UserBattleNetInfo, BattleNetAccountId, BattleNetBattleTag)

struct UserCustomIdInfo {
    std::optional<std::string> CustomId;
};
DRIFT_RECORD(UserCustomIdInfo, CustomId)

struct UserFacebookInfo {
    std::optional<std::string> FacebookId;
    std::optional<std::string> FullName;
};
DRIFT_RECORD(UserFacebookInfo, FacebookId, FullName)

struct UserFacebookInstantGamesIdInfo {
    std::optional<std::string> FacebookInstantGamesId;
};
DRIFT_RECORD(UserFacebookInstantGamesIdInfo, FacebookInstantGamesId)

struct UserGameCenterInfo {
    std::optional<std::string> GameCenterId;
};
DRIFT_RECORD(UserGameCenterInfo, GameCenterId)

struct UserGoogleInfo {
    std::optional<std::string> GoogleEmail;
    std::optional<std::string> GoogleGender;
    std::optional<std::string> GoogleId;
    std::optional<std::string> GoogleLocale;
    std::optional<std::string> GoogleName;
};
DRIFT_RECORD(UserGoogleInfo, GoogleEmail, GoogleGender, GoogleId, GoogleLocale, GoogleName)

struct UserGooglePlayGamesInfo {
    std::optional<std::string> GooglePlayGamesPlayerAvatarImageUrl;
    std::optional<std::string> GooglePlayGamesPlayerDisplayName;
    std::optional<std::string> GooglePlayGamesPlayerId;
};
DRIFT_RECORD(UserGooglePlayGamesInfo, GooglePlayGamesPlayerAvatarImageUrl, GooglePlayGamesPlayerDisplayName, GooglePlayGamesPlayerId)

struct UserIosDeviceInfo {
    std::optional<std::string> IosDeviceId;
};
DRIFT_RECORD(UserIosDeviceInfo, IosDeviceId)

struct UserKongregateInfo {
    std::optional<std::string> KongregateId;
    std::optional<std::string> KongregateName;
};
DRIFT_RECORD(UserKongregateInfo, KongregateId, KongregateName)

struct UserNintendoSwitchAccountIdInfo {
    std::optional<std::string> NintendoSwitchAccountSubjectId;
};
DRIFT_RECORD(UserNintendoSwitchAccountIdInfo, NintendoSwitchAccountSubjectId)

struct UserNintendoSwitchDeviceIdInfo {
    std::optional<std::string> NintendoSwitchDeviceId;
};
DRIFT_RECORD(UserNintendoSwitchDeviceIdInfo, NintendoSwitchDeviceId)

struct UserOpenIdInfo {
    // ConnectionId tells several OpenID connections of one account apart, which is why
    // UserAccountInfo keeps these records in a list.
    std::optional<std::string> ConnectionId;
    std::optional<std::string> Issuer;
    std::optional<std::string> Subject;
};
DRIFT_RECORD(UserOpenIdInfo, ConnectionId, Issuer, Subject)

struct UserPrivateAccountInfo {
    std::optional<std::string> Email;
};
DRIFT_RECORD(UserPrivateAccountInfo, Email)

struct UserPsnInfo {
    std::optional<std::string> PsnAccountId;
    std::optional<std::string> PsnOnlineId;
};
DRIFT_RECORD(UserPsnInfo, PsnAccountId, PsnOnlineId)

struct UserServerCustomIdInfo {
    // The same field name as in UserCustomIdInfo but a separate type, so the two kinds of custom
    // identifier cannot be assigned to each other by mistake.
    std::optional<std::string> CustomId;
};
DRIFT_RECORD(UserServerCustomIdInfo, CustomId)

struct UserSteamInfo {
    std::optional<std::string> SteamActivationStatus;
    std::optional<std::string> SteamCountry;
    std::optional<std::string> SteamCurrency;
    std::optional<std::string> SteamId;
    std::optional<std::string> SteamName;
};
DRIFT_RECORD(UserSteamInfo, SteamActivationStatus, SteamCountry, SteamCurrency, SteamId, SteamName)

struct UserTitleInfo {
    std::optional<std::string> AvatarUrl;
    BackendDateTime Created;
    std::optional<std::string> DisplayName;
    // Optional, unlike Created above: an account can exist without a login time having been sent
    // for it.
    std::optional<BackendDateTime> FirstLogin;
    // The small first letter is deliberate to keep: the member name is the JSON key, and changing
    // it to match its neighbours would stop the value from being read.
    std::optional<bool> isBanned;
    std::optional<BackendDateTime> LastLogin;
    std::optional<std::string> Origination;
    std::optional<::drift::EntityKey> TitlePlayerAccount;
};
DRIFT_RECORD(UserTitleInfo, AvatarUrl, Created, DisplayName, FirstLogin, isBanned, LastLogin, Origination, TitlePlayerAccount)

struct UserTwitchInfo {
    std::optional<std::string> TwitchId;
    std::optional<std::string> TwitchUserName;
};
DRIFT_RECORD(UserTwitchInfo, TwitchId, TwitchUserName)

struct UserXboxInfo {
    std::optional<std::string> XboxUserId;
    std::optional<std::string> XboxUserSandbox;
};
DRIFT_RECORD(UserXboxInfo, XboxUserId, XboxUserSandbox)

struct UserAccountInfo {
    // One optional record per platform. To learn whether a platform is linked, test the record
    // itself before looking at the fields inside it, which are optional in turn.
    std::optional<::drift::UserAndroidDeviceInfo> AndroidDeviceInfo;
    std::optional<::drift::UserAppleIdInfo> AppleAccountInfo;
    std::optional<::drift::UserBattleNetInfo> BattleNetAccountInfo;
    BackendDateTime Created;
    std::optional<::drift::UserCustomIdInfo> CustomIdInfo;
    std::optional<::drift::UserFacebookInfo> FacebookInfo;
    std::optional<::drift::UserFacebookInstantGamesIdInfo> FacebookInstantGamesIdInfo;
    std::optional<::drift::UserGameCenterInfo> GameCenterInfo;
    std::optional<::drift::UserGoogleInfo> GoogleInfo;
    std::optional<::drift::UserGooglePlayGamesInfo> GooglePlayGamesInfo;
    std::optional<::drift::UserIosDeviceInfo> IosDeviceInfo;
    std::optional<::drift::UserKongregateInfo> KongregateInfo;
    std::optional<::drift::UserNintendoSwitchAccountIdInfo> NintendoSwitchAccountInfo;
    std::optional<::drift::UserNintendoSwitchDeviceIdInfo> NintendoSwitchDeviceIdInfo;
    // The one list among the platform records. An empty list covers both "none linked" and "not
    // sent".
    std::vector<::drift::UserOpenIdInfo> OpenIdInfo;
    std::optional<std::string> PlayFabId;
    std::optional<::drift::UserPrivateAccountInfo> PrivateInfo;
    std::optional<::drift::UserPsnInfo> PsnInfo;
    std::optional<::drift::UserServerCustomIdInfo> ServerCustomIdInfo;
    std::optional<::drift::UserSteamInfo> SteamInfo;
    std::optional<::drift::UserTitleInfo> TitleInfo;
    std::optional<::drift::UserTwitchInfo> TwitchInfo;
    std::optional<std::string> Username;
    std::optional<::drift::UserXboxInfo> XboxInfo;
};
DRIFT_RECORD(UserAccountInfo, AndroidDeviceInfo, AppleAccountInfo, BattleNetAccountInfo, Created, CustomIdInfo, FacebookInfo, FacebookInstantGamesIdInfo, GameCenterInfo, GoogleInfo, GooglePlayGamesInfo, IosDeviceInfo, KongregateInfo, NintendoSwitchAccountInfo, NintendoSwitchDeviceIdInfo, OpenIdInfo, PlayFabId, PrivateInfo, PsnInfo, ServerCustomIdInfo, SteamInfo, TitleInfo, TwitchInfo, Username, XboxInfo)

struct GetAccountInfoResult {
    // Optional even in a successful answer, so a success callback has to test it before reading
    // on.
    std::optional<::drift::UserAccountInfo> AccountInfo;
};
DRIFT_RECORD(GetAccountInfoResult, AccountInfo)

struct GetCatalogItemsRequest {
    // Left unset, the choice of the catalog falls to the service. Use the same version for
    // catalog, store and purchase calls so that their item ids belong together.
    std::optional<std::string> CatalogVersion;
};
DRIFT_RECORD(GetCatalogItemsRequest, CatalogVersion)

struct GetCatalogItemsResult {
    std::vector<::drift::CatalogItem> Catalog;
};
DRIFT_RECORD(GetCatalogItemsResult, Catalog)

struct PlayerProfileViewConstraints {
    // Each flag asks for one part of PlayerProfileModel. They are plain bools that start false, so
    // a set of constraints left at its defaults is still written and asks for none of these parts.
    bool ShowAvatarUrl = false;
    bool ShowBannedUntil = false;
    bool ShowCampaignAttributions = false;
    bool ShowContactEmailAddresses = false;
    bool ShowCreated = false;
    bool ShowDisplayName = false;
    bool ShowExperimentVariants = false;
    bool ShowLastLogin = false;
    bool ShowLinkedAccounts = false;
    bool ShowLocations = false;
    bool ShowMemberships = false;
    bool ShowOrigination = false;
    bool ShowPushNotificationRegistrations = false;
    bool ShowStatistics = false;
    bool ShowTags = false;
    // Written "Usd" here but "USD" in PlayerProfileModel::TotalValueToDateInUSD. Both are wire
    // keys, so neither spelling may be adapted to the other.
    bool ShowTotalValueToDateInUsd = false;
    bool ShowValuesToDate = false;
};
DRIFT_RECORD(PlayerProfileViewConstraints, ShowAvatarUrl, ShowBannedUntil, ShowCampaignAttributions, ShowContactEmailAddresses, ShowCreated, ShowDisplayName, ShowExperimentVariants, ShowLastLogin, ShowLinkedAccounts, ShowLocations, ShowMemberships, ShowOrigination, ShowPushNotificationRegistrations, ShowStatistics, ShowTags, ShowTotalValueToDateInUsd, ShowValuesToDate)

struct GetFriendLeaderboardRequest {
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<std::string> ExternalPlatformFriends;
    std::optional<bool> IncludeFacebookFriends;
    std::optional<bool> IncludeSteamFriends;
    // Without a value the service chooses how many entries to send, so do not assume a fixed page
    // length in that case.
    std::optional<std::int32_t> MaxResultsCount;
    std::optional<::drift::PlayerProfileViewConstraints> ProfileConstraints;
    // Counted from 0 at the top of the board. With MaxResultsCount at 20, the second page starts
    // at 20 and the third at 40.
    std::int32_t StartPosition = 0;
    std::string StatisticName;
    // Goes together with Version: set both to ask for one particular version of the statistic.
    // With neither set, neither key is sent.
    std::optional<bool> UseSpecificVersion;
    std::optional<std::int32_t> Version;
    std::optional<std::string> XboxToken;
};
DRIFT_RECORD(GetFriendLeaderboardRequest, CustomTags, ExternalPlatformFriends, IncludeFacebookFriends, IncludeSteamFriends, MaxResultsCount, ProfileConstraints, StartPosition, StatisticName, UseSpecificVersion, Version, XboxToken)

struct GetLeaderboardAroundPlayerRequest {
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<std::int32_t> MaxResultsCount;
    // Takes the place of a StartPosition: the page is laid around this player. Left unset, the
    // signed-in player is the centre.
    std::optional<std::string> PlayFabId;
    std::optional<::drift::PlayerProfileViewConstraints> ProfileConstraints;
    std::string StatisticName;
    std::optional<bool> UseSpecificVersion;
    std::optional<std::int32_t> Version;
};
DRIFT_RECORD(GetLeaderboardAroundPlayerRequest, CustomTags, MaxResultsCount, PlayFabId, ProfileConstraints, StatisticName, UseSpecificVersion, Version)

struct LinkedPlatformAccountModel {
    std::optional<std::string> Email;
    // An enumeration carried as its name, so a platform that this code has never heard of still
    // reads without an error.
    std::optional<std::string> Platform;
    std::optional<std::string> PlatformUserId;
    std::optional<std::string> Username;
};
DRIFT_RECORD(LinkedPlatformAccountModel, Email, Platform, PlatformUserId, Username)

struct LocationModel {
    std::optional<std::string> City;
    std::optional<std::string> ContinentCode;
    std::optional<std::string> CountryCode;
    // Optional because 0 is a real coordinate; a plain double could not tell the equator from a
    // position that was not sent.
    std::optional<double> Latitude;
    std::optional<double> Longitude;
};
DRIFT_RECORD(LocationModel, City, ContinentCode, CountryCode, Latitude, Longitude)

struct SubscriptionModel {
    BackendDateTime Expiration;
    BackendDateTime InitialSubscriptionTime;
    // The service's own verdict, sent beside the expiry time, so the state can be shown without
    // comparing Expiration to a device clock that may be wrong.
    bool IsActive = false;
    std::optional<std::string> Status;
    std::optional<std::string> SubscriptionId;
    std::optional<std::string> SubscriptionItemId;
    std::optional<std::string> SubscriptionProvider;
};
DRIFT_RECORD(SubscriptionModel, Expiration, InitialSubscriptionTime, IsActive, Status, SubscriptionId, SubscriptionItemId, SubscriptionProvider)

struct MembershipModel {
    bool IsActive = false;
    BackendDateTime MembershipExpiration;
    std::optional<std::string> MembershipId;
    // Kept beside MembershipExpiration instead of replacing it, so both dates stay readable. Test
    // for a value as well as OverrideIsSet before using it.
    std::optional<BackendDateTime> OverrideExpiration;
    std::optional<bool> OverrideIsSet;
    std::vector<::drift::SubscriptionModel> Subscriptions;
};
DRIFT_RECORD(MembershipModel, IsActive, MembershipExpiration, MembershipId, OverrideExpiration, OverrideIsSet, Subscriptions)

struct PushNotificationRegistrationModel {
    std::optional<std::string> NotificationEndpointARN;
    std::optional<std::string> Platform;
};
DRIFT_RECORD(PushNotificationRegistrationModel, NotificationEndpointARN, Platform)

struct StatisticModel {
    std::optional<std::string> Name;
    std::int32_t Value = 0;
    // Signed here but unsigned in StatisticValue and StatisticUpdate, so moving a version between
    // these records needs a conversion.
    std::int32_t Version = 0;
};
DRIFT_RECORD(StatisticModel, Name, Value, Version)

struct TagModel {
    std::optional<std::string> TagValue;
};
DRIFT_RECORD(TagModel, TagValue)

struct ValueToDateModel {
    std::optional<std::string> Currency;
    // The total as a whole number; TotalValueAsDecimal is text, so it can carry digits after the
    // point without rounding.
    std::uint32_t TotalValue = 0;
    std::optional<std::string> TotalValueAsDecimal;
};
DRIFT_RECORD(ValueToDateModel, Currency, TotalValue, TotalValueAsDecimal)

struct PlayerProfileModel {
    // The lists in a profile read as empty both when the player has no such entries and when they
    // were not asked for. Look at the PlayerProfileViewConstraints of the request before drawing
    // conclusions from an empty one.
    std::vector<::drift::AdCampaignAttributionModel> AdCampaignAttributions;
    std::optional<std::string> AvatarUrl;
    std::optional<BackendDateTime> BannedUntil;
    std::vector<::drift::ContactEmailInfoModel> ContactEmailAddresses;
    // Optional here but plain in UserAccountInfo, because a profile contains it only on request.
    std::optional<BackendDateTime> Created;
    std::optional<std::string> DisplayName;
    std::vector<std::string> ExperimentVariants;
    std::optional<BackendDateTime> LastLogin;
    std::vector<::drift::LinkedPlatformAccountModel> LinkedAccounts;
    std::vector<::drift::LocationModel> Locations;
    std::vector<::drift::MembershipModel> Memberships;
    std::optional<std::string> Origination;
    std::optional<std::string> PlayerId;
    std::optional<std::string> PublisherId;
    std::vector<::drift::PushNotificationRegistrationModel> PushNotificationRegistrations;
    std::vector<::drift::StatisticModel> Statistics;
    std::vector<::drift::TagModel> Tags;
    std::optional<std::string> TitleId;
    std::optional<std::uint32_t> TotalValueToDateInUSD;
    std::vector<::drift::ValueToDateModel> ValuesToDate;
};
DRIFT_RECORD(PlayerProfileModel, AdCampaignAttributions, AvatarUrl, BannedUntil, ContactEmailAddresses, Created, DisplayName, ExperimentVariants, LastLogin, LinkedAccounts, Locations, Memberships, Origination, PlayerId, PublisherId, PushNotificationRegistrations, Statistics, Tags, TitleId, TotalValueToDateInUSD, ValuesToDate)

struct PlayerLeaderboardEntry {
    std::optional<std::string> DisplayName;
    std::optional<std::string> PlayFabId;
    // Counted from 0, so a displayed rank is Position + 1: position 0 is shown as rank 1. An entry
    // left at its defaults therefore looks like first place.
    std::int32_t Position = 0;
    // Depends on the ProfileConstraints of the request. DisplayName and PlayFabId above are
    // separate fields, so a simple list can be drawn without it.
    std::optional<::drift::PlayerProfileModel> Profile;
    std::int32_t StatValue = 0;
};
DRIFT_RECORD(PlayerLeaderboardEntry, DisplayName, PlayFabId, Position, Profile, StatValue)

struct GetLeaderboardAroundPlayerResult {
    // The same three fields as GetLeaderboardResult, yet a different type: code meant for both has
    // to work on the entry list or be a template.
    std::vector<::drift::PlayerLeaderboardEntry> Leaderboard;
    std::optional<BackendDateTime> NextReset;
    std::int32_t Version = 0;
};
DRIFT_RECORD(GetLeaderboardAroundPlayerResult, Leaderboard, NextReset, Version)

struct GetLeaderboardRequest {
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<std::int32_t> MaxResultsCount;
    std::optional<::drift::PlayerProfileViewConstraints> ProfileConstraints;
    // Same counting as in GetFriendLeaderboardRequest. Entries can move between two page requests,
    // so a player may show up on both pages or on neither.
    std::int32_t StartPosition = 0;
    std::string StatisticName;
    std::optional<bool> UseSpecificVersion;
    std::optional<std::int32_t> Version;
};
DRIFT_RECORD(GetLeaderboardRequest, CustomTags, MaxResultsCount, ProfileConstraints, StartPosition, StatisticName, UseSpecificVersion, Version)

struct GetLeaderboardResult {
    std::vector<::drift::PlayerLeaderboardEntry> Leaderboard;
    // No value means that no coming reset was announced; a countdown has to be hidden then instead
    // of being computed from ticks 0.
    std::optional<BackendDateTime> NextReset;
    std::int32_t Version = 0;
};
DRIFT_RECORD(GetLeaderboardResult, Leaderboard, NextReset, Version)

struct GetPlayerCombinedInfoRequestParams {
    // Each flag switches on one part of GetPlayerCombinedInfoResultPayload. All start false, so
    // parts have to be asked for one by one, and each one adds to the size of the answer.
    bool GetCharacterInventories = false;
    bool GetCharacterList = false;
    bool GetPlayerProfile = false;
    bool GetPlayerStatistics = false;
    bool GetTitleData = false;
    bool GetUserAccountInfo = false;
    bool GetUserData = false;
    bool GetUserInventory = false;
    bool GetUserReadOnlyData = false;
    bool GetUserVirtualCurrency = false;
    // Narrows what GetPlayerStatistics brings and does not replace that flag. The key lists below
    // relate to their own flags in the same way: for example TitleDataKeys goes with GetTitleData.
    std::optional<std::vector<std::string>> PlayerStatisticNames;
    std::optional<::drift::PlayerProfileViewConstraints> ProfileConstraints;
    std::optional<std::vector<std::string>> TitleDataKeys;
    std::optional<std::vector<std::string>> UserDataKeys;
    std::optional<std::vector<std::string>> UserReadOnlyDataKeys;
};
DRIFT_RECORD(GetPlayerCombinedInfoRequestParams, GetCharacterInventories, GetCharacterList, GetPlayerProfile, GetPlayerStatistics, GetTitleData, GetUserAccountInfo, GetUserData, GetUserInventory, GetUserReadOnlyData, GetUserVirtualCurrency, PlayerStatisticNames, ProfileConstraints, TitleDataKeys, UserDataKeys, UserReadOnlyDataKeys)

struct GetPlayerCombinedInfoRequest {
    std::optional<WireMap<std::string>> CustomTags;
    ::drift::GetPlayerCombinedInfoRequestParams InfoRequestParameters;
    std::optional<std::string> PlayFabId;
};
// InfoRequestParameters is a plain member here, so it is sent even with every flag off. The login
// requests hold the same record as an optional and can leave it out.
DRIFT_RECORD(GetPlayerCombinedInfoRequest, CustomTags, InfoRequestParameters, PlayFabId)

struct StatisticValue {
    // Pairs with StatisticUpdate: this is the form in which a statistic is read, the other the
    // form in which it is written.
    std::optional<std::string> StatisticName;
    std::int32_t Value = 0;
    std::uint32_t Version = 0;
};
DRIFT_RECORD(StatisticValue, StatisticName, Value, Version)

struct UserDataRecord {
    BackendDateTime LastUpdated;
    std::optional<std::string> Permission;
    // Text even when it holds a number or a JSON document, so the caller has to parse it and deal
    // with malformed content.
    std::optional<std::string> Value;
};
DRIFT_RECORD(UserDataRecord, LastUpdated, Permission, Value)

struct VirtualCurrencyRechargeTime {
    // The ceiling of the timed refill, not of the balance: a player may own more through purchases
    // or grants.
    std::int32_t RechargeMax = 0;
    BackendDateTime RechargeTime;
    // Counts from the moment of the answer and goes stale from then on. RechargeTime is an
    // absolute time, so it is the one to keep for a countdown.
    std::int32_t SecondsToRecharge = 0;
};
DRIFT_RECORD(VirtualCurrencyRechargeTime, RechargeMax, RechargeTime, SecondsToRecharge)

struct GetPlayerCombinedInfoResultPayload {
    // Parts that were not requested are absent or empty. An empty UserInventory therefore proves
    // that the player owns nothing only if GetUserInventory was set.
    std::optional<::drift::UserAccountInfo> AccountInfo;
    std::vector<::drift::CharacterInventory> CharacterInventories;
    std::vector<::drift::CharacterResult> CharacterList;
    std::optional<::drift::PlayerProfileModel> PlayerProfile;
    std::vector<::drift::StatisticValue> PlayerStatistics;
    WireMap<std::string> TitleData;
    WireMap<::drift::UserDataRecord> UserData;
    // Versions of the two data sets are counted separately; do not compare this one with
    // UserReadOnlyDataVersion.
    std::uint32_t UserDataVersion = 0;
    std::vector<::drift::ItemInstance> UserInventory;
    WireMap<::drift::UserDataRecord> UserReadOnlyData;
    std::uint32_t UserReadOnlyDataVersion = 0;
    WireMap<std::int32_t> UserVirtualCurrency;
    // Uses the same currency codes as UserVirtualCurrency, but a currency with a balance need not
    // have an entry here.
    WireMap<::drift::VirtualCurrencyRechargeTime> UserVirtualCurrencyRechargeTimes;
};
DRIFT_RECORD(GetPlayerCombinedInfoResultPayload, AccountInfo, CharacterInventories, CharacterList, PlayerProfile, PlayerStatistics, TitleData, UserData, UserDataVersion, UserInventory, UserReadOnlyData, UserReadOnlyDataVersion, UserVirtualCurrency, UserVirtualCurrencyRechargeTimes)

struct GetPlayerCombinedInfoResult {
    // The same payload type as in LoginResult, so one function can take in the data after a login
    // and after a refresh.
    std::optional<::drift::GetPlayerCombinedInfoResultPayload> InfoResultPayload;
    std::optional<std::string> PlayFabId;
};
DRIFT_RECORD(GetPlayerCombinedInfoResult, InfoResultPayload, PlayFabId)

struct StatisticNameVersion {
    std::string StatisticName;
    std::uint32_t Version = 0;
};
DRIFT_RECORD(StatisticNameVersion, StatisticName, Version)

struct GetPlayerStatisticsRequest {
    std::optional<WireMap<std::string>> CustomTags;
    // Names alone, with no say over the version; StatisticNameVersions below is the list to use
    // when particular versions are wanted.
    std::optional<std::vector<std::string>> StatisticNames;
    std::optional<std::vector<::drift::StatisticNameVersion>> StatisticNameVersions;
};
DRIFT_RECORD(GetPlayerStatisticsRequest, CustomTags, StatisticNames, StatisticNameVersions)

struct GetPlayerStatisticsResult {
    std::vector<::drift::StatisticValue> Statistics;
};
DRIFT_RECORD(GetPlayerStatisticsResult, Statistics)

struct GetStoreItemsRequest {
    std::optional<std::string> CatalogVersion;
    // A plain string and so part of every request, whereas the catalog may be left to the service.
    std::string StoreId;
};
DRIFT_RECORD(GetStoreItemsRequest, CatalogVersion, StoreId)

struct StoreMarketingModel {
    std::optional<std::string> Description;
    std::optional<std::string> DisplayName;
    // Raw Json defined by the title; null when nothing was sent.
    Json Metadata;
};
DRIFT_RECORD(StoreMarketingModel, Description, DisplayName, Metadata)

struct StoreItem {
    Json CustomData;
    // No value is not the same as position 0, so sorting needs a rule of its own for items without
    // a position.
    std::optional<std::uint32_t> DisplayPosition;
    // The link to CatalogItem::ItemId. A store entry has prices but no name or description, so
    // showing it takes the matching catalog item as well.
    std::string ItemId;
    WireMap<std::uint32_t> RealCurrencyPrices;
    WireMap<std::uint32_t> VirtualCurrencyPrices;
};
DRIFT_RECORD(StoreItem, CustomData, DisplayPosition, ItemId, RealCurrencyPrices, VirtualCurrencyPrices)

struct GetStoreItemsResult {
    std::optional<std::string> CatalogVersion;
    std::optional<::drift::StoreMarketingModel> MarketingData;
    std::optional<std::string> Source;
    std::vector<::drift::StoreItem> Store;
    std::optional<std::string> StoreId;
};
DRIFT_RECORD(GetStoreItemsResult, CatalogVersion, MarketingData, Source, Store, StoreId)

// A download address of a file in the title's content service, by its key ("Android/promo").
struct GetContentDownloadUrlRequest {
    std::optional<std::string> HttpMethod;
    std::string Key;
    std::optional<bool> ThruCDN;
};
DRIFT_RECORD(GetContentDownloadUrlRequest, HttpMethod, Key, ThruCDN)

struct GetContentDownloadUrlResult {
    // A plain string that starts empty, so test it before starting a download.
    std::string URL;
};
DRIFT_RECORD(GetContentDownloadUrlResult, URL)

struct GetTimeRequest {
};
DRIFT_RECORD(GetTimeRequest)

struct GetTimeResult {
    // The service's clock. Comparing it with the device's clock at the time of the answer gives an
    // offset that does not depend on the player's settings.
    BackendDateTime Time;
};
DRIFT_RECORD(GetTimeResult, Time)

struct GetTitleDataRequest {
    // Unset asks without narrowing to certain keys. A list that is set but empty is a different
    // request, because then the key itself is sent.
    std::optional<std::vector<std::string>> Keys;
    std::optional<std::string> OverrideLabel;
};
DRIFT_RECORD(GetTitleDataRequest, Keys, OverrideLabel)

struct GetTitleDataResult {
    // The values are text, and structured settings have to be parsed by the caller. A requested
    // key that does not exist is simply missing from the map.
    WireMap<std::string> Data;
};
DRIFT_RECORD(GetTitleDataResult, Data)

struct GetTitleNewsRequest {
    std::optional<std::int32_t> Count;
};
DRIFT_RECORD(GetTitleNewsRequest, Count)

struct TitleNewsItem {
    std::optional<std::string> Body;
    std::optional<std::string> NewsId;
    // A plain time, so news can be sorted by it without testing for a value first.
    BackendDateTime Timestamp;
    std::optional<std::string> Title;
};
DRIFT_RECORD(TitleNewsItem, Body, NewsId, Timestamp, Title)

struct GetTitleNewsResult {
    std::vector<::drift::TitleNewsItem> News;
};
DRIFT_RECORD(GetTitleNewsResult, News)

struct GetUserDataRequest {
    // Pass the DataVersion of the last answer to save traffic. With version 7 in hand and the
    // service still at 7, the answer comes without data, so an empty map then means "unchanged"
    // and must not wipe the local copy.
    std::optional<std::uint32_t> IfChangedFromDataVersion;
    std::optional<std::vector<std::string>> Keys;
    // Left unset, the call is about the signed-in player.
    std::optional<std::string> PlayFabId;
};
DRIFT_RECORD(GetUserDataRequest, IfChangedFromDataVersion, Keys, PlayFabId)

struct GetUserDataResult {
    WireMap<::drift::UserDataRecord> Data;
    // Keep it together with the data it came with, because it is the number to send as
    // IfChangedFromDataVersion next time.
    std::uint32_t DataVersion = 0;
};
DRIFT_RECORD(GetUserDataResult, Data, DataVersion)

struct GetUserInventoryRequest {
    std::optional<WireMap<std::string>> CustomTags;
};
DRIFT_RECORD(GetUserInventoryRequest, CustomTags)

struct GetUserInventoryResult {
    std::vector<::drift::ItemInstance> Inventory;
    // Currency code to balance. A code may be missing from the map, so treat that case apart from
    // a balance of 0 where it matters.
    WireMap<std::int32_t> VirtualCurrency;
    WireMap<::drift::VirtualCurrencyRechargeTime> VirtualCurrencyRechargeTimes;
};
DRIFT_RECORD(GetUserInventoryResult, Inventory, VirtualCurrency, VirtualCurrencyRechargeTimes)

struct LinkGameCenterAccountRequest {
    std::optional<WireMap<std::string>> CustomTags;
    // Asks for the link even if the identity already belongs to another account, which then loses
    // it. Leave it unset unless the player has agreed to that.
    std::optional<bool> ForceLink;
    std::string GameCenterId;
    // The address, salt, signature and timestamp are one proof of identity. They have to come from
    // the same Game Center reply, since the signature covers the salt and the timestamp.
    std::optional<std::string> PublicKeyUrl;
    std::optional<std::string> Salt;
    std::optional<std::string> Signature;
    // Text and not a BackendDateTime, so it goes out exactly as given. Reformatting it as ISO 8601
    // would break the match with the signature.
    std::optional<std::string> Timestamp;
};
DRIFT_RECORD(LinkGameCenterAccountRequest, CustomTags, ForceLink, GameCenterId, PublicKeyUrl, Salt, Signature, Timestamp)

struct LinkGameCenterAccountResult {
};
DRIFT_RECORD(LinkGameCenterAccountResult)

struct LinkGoogleAccountRequest {
    // The access token and the server auth code are two forms of proof from Google sign-in; the
    // caller sets the one it has.
    std::optional<std::string> AccessToken;
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<bool> ForceLink;
    std::optional<std::string> ServerAuthCode;
};
DRIFT_RECORD(LinkGoogleAccountRequest, AccessToken, CustomTags, ForceLink, ServerAuthCode)

struct LinkGoogleAccountResult {
};
DRIFT_RECORD(LinkGoogleAccountResult)

struct UserSettings {
    bool GatherDeviceInfo = false;
    bool GatherFocusInfo = false;
    bool NeedsAttribution = false;
};
DRIFT_RECORD(UserSettings, GatherDeviceInfo, GatherFocusInfo, NeedsAttribution)

struct Variable {
    std::string Name;
    // A variable can be sent with a name only; that is not the same as an empty text.
    std::optional<std::string> Value;
};
DRIFT_RECORD(Variable, Name, Value)

struct TreatmentAssignment {
    std::vector<::drift::Variable> Variables;
    std::vector<std::string> Variants;
};
DRIFT_RECORD(TreatmentAssignment, Variables, Variants)

struct LoginResult {
    std::optional<::drift::EntityTokenResponse> EntityToken;
    // Present only if the login request carried InfoRequestParameters; what it contains follows
    // the flags set there.
    std::optional<::drift::GetPlayerCombinedInfoResultPayload> InfoResultPayload;
    // The login before this one, so a new account has no value here.
    std::optional<BackendDateTime> LastLoginTime;
    // Can be true only when the request allowed the service to create an account. It marks the
    // moment for first-time setup.
    bool NewlyCreated = false;
    std::optional<std::string> PlayFabId;
    // The credential for later calls. It is optional on the wire, so a login answer has to be
    // tested for it and not assumed to hold one.
    std::optional<std::string> SessionTicket;
    std::optional<::drift::UserSettings> SettingsForUser;
    // The leading ::drift:: is needed here: the member has the same name as its type, and inside
    // the struct the short name would change its meaning from the type to the member.
    std::optional<::drift::TreatmentAssignment> TreatmentAssignment;
};
DRIFT_RECORD(LoginResult, EntityToken, InfoResultPayload, LastLoginTime, NewlyCreated, PlayFabId, SessionTicket, SettingsForUser, TreatmentAssignment)

struct LoginWithAndroidDeviceIDRequest {
    std::optional<std::string> AndroidDevice;
    std::optional<std::string> AndroidDeviceId;
    // Without it an unknown device identifier leads to an error such as AccountNotFound instead of
    // a new account.
    std::optional<bool> CreateAccount;
    std::optional<::drift::GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<std::string> OS;
    // Sent with the login itself because no session exists yet that could tell the service which
    // title is meant. It starts empty, so it has to be filled before sending.
    std::string TitleId;
};
DRIFT_RECORD(LoginWithAndroidDeviceIDRequest, AndroidDevice, AndroidDeviceId, CreateAccount, InfoRequestParameters, OS, TitleId)

struct UnlinkAndroidDeviceIDRequest {
    std::optional<std::string> AndroidDeviceId;
};
DRIFT_RECORD(UnlinkAndroidDeviceIDRequest, AndroidDeviceId)

struct UnlinkAndroidDeviceIDResult {
};
DRIFT_RECORD(UnlinkAndroidDeviceIDResult)

struct LoginWithCustomIDRequest {
    std::optional<bool> CreateAccount;
    // Whoever presents this text signs in to the account, so it has to be unique to the player and
    // stay the same between runs.
    std::optional<std::string> CustomId;
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<std::string> EncryptedRequest;
    std::optional<::drift::GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<bool> LoginTitlePlayerAccountEntity;
    std::optional<std::string> PlayerSecret;
    std::string TitleId;
};
DRIFT_RECORD(LoginWithCustomIDRequest, CreateAccount, CustomId, CustomTags, EncryptedRequest, InfoRequestParameters, LoginTitlePlayerAccountEntity, PlayerSecret, TitleId)

struct LoginWithGameCenterRequest {
    std::optional<bool> CreateAccount;
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<std::string> EncryptedRequest;
    std::optional<::drift::GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<bool> LoginTitlePlayerAccountEntity;
    // The counterpart of LinkGameCenterAccountRequest::GameCenterId under another name. Here it is
    // optional, so the compiler does not remind the caller to set it.
    std::optional<std::string> PlayerId;
    std::optional<std::string> PlayerSecret;
    std::optional<std::string> PublicKeyUrl;
    std::optional<std::string> Salt;
    std::optional<std::string> Signature;
    std::optional<std::string> Timestamp;
    std::string TitleId;
};
DRIFT_RECORD(LoginWithGameCenterRequest, CreateAccount, CustomTags, EncryptedRequest, InfoRequestParameters, LoginTitlePlayerAccountEntity, PlayerId, PlayerSecret, PublicKeyUrl, Salt, Signature, Timestamp, TitleId)

struct LoginWithGoogleAccountRequest {
    std::optional<std::string> AccessToken;
    std::optional<bool> CreateAccount;
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<std::string> EncryptedRequest;
    std::optional<::drift::GetPlayerCombinedInfoRequestParams> InfoRequestParameters;
    std::optional<bool> LoginTitlePlayerAccountEntity;
    std::optional<std::string> PlayerSecret;
    std::optional<std::string> PublisherId;
    // An alternative to AccessToken above, as in LinkGoogleAccountRequest.
    std::optional<std::string> ServerAuthCode;
    std::optional<bool> SetEmail;
    std::string TitleId;
};
DRIFT_RECORD(LoginWithGoogleAccountRequest, AccessToken, CreateAccount, CustomTags, EncryptedRequest, InfoRequestParameters, LoginTitlePlayerAccountEntity, PlayerSecret, PublisherId, ServerAuthCode, SetEmail, TitleId)

struct ModifyUserVirtualCurrencyResult {
    // The total after the change. Showing this value directly is better than adding BalanceChange
    // to a cached balance, which may have missed other changes.
    std::int32_t Balance = 0;
    std::int32_t BalanceChange = 0;
    std::optional<std::string> PlayFabId;
    std::optional<std::string> VirtualCurrency;
};
DRIFT_RECORD(ModifyUserVirtualCurrencyResult, Balance, BalanceChange, PlayFabId, VirtualCurrency)

struct PurchaseItemRequest {
    std::optional<std::string> CatalogVersion;
    std::optional<std::string> CharacterId;
    std::optional<WireMap<std::string>> CustomTags;
    std::string ItemId;
    // The price the player was shown, for the service to check against its own; a difference is
    // answered with an error such as WrongPrice. It is signed while catalog and store prices are
    // unsigned, so a price above 2147483647 does not fit.
    std::int32_t Price = 0;
    // Needed when the price came from a store, since StoreItem has its own prices that can differ
    // from the catalog's.
    std::optional<std::string> StoreId;
    std::string VirtualCurrency;
};
DRIFT_RECORD(PurchaseItemRequest, CatalogVersion, CharacterId, CustomTags, ItemId, Price, StoreId, VirtualCurrency)

struct PurchaseItemResult {
    // A list because one purchase can grant several items, for example when a bundle is bought.
    std::vector<::drift::ItemInstance> Items;
};
DRIFT_RECORD(PurchaseItemResult, Items)

struct RedeemCouponRequest {
    std::optional<std::string> CatalogVersion;
    std::optional<std::string> CharacterId;
    std::string CouponCode;
    std::optional<WireMap<std::string>> CustomTags;
};
DRIFT_RECORD(RedeemCouponRequest, CatalogVersion, CharacterId, CouponCode, CustomTags)

struct RedeemCouponResult {
    // As with a purchase, one code can grant several items, so go through the whole list.
    std::vector<::drift::ItemInstance> GrantedItems;
};
DRIFT_RECORD(RedeemCouponResult, GrantedItems)

struct RemoveFriendRequest {
    // Only the player id is accepted here, while AddFriendRequest also takes a name or an e-mail
    // address. Keep the id of each friend for this call.
    std::string FriendPlayFabId;
};
DRIFT_RECORD(RemoveFriendRequest, FriendPlayFabId)

struct RemoveFriendResult {
};
DRIFT_RECORD(RemoveFriendResult)

struct SetFriendTagsRequest {
    std::string FriendPlayFabId;
    // A plain list, so it is sent even when empty. It stands for the friend's complete set of
    // tags: to add one, send the existing tags along with it.
    std::vector<std::string> Tags;
};
DRIFT_RECORD(SetFriendTagsRequest, FriendPlayFabId, Tags)

struct SetFriendTagsResult {
};
DRIFT_RECORD(SetFriendTagsResult)

struct SetProfileLanguageRequest {
    std::optional<WireMap<std::string>> CustomTags;
    std::optional<::drift::EntityKey> Entity;
    // Guards against overwriting another change. If the caller knows version 4 and the profile has
    // moved on to 5, the service can refuse with EntityProfileVersionMismatch. Unset, there is no
    // such check.
    std::optional<std::int32_t> ExpectedVersion;
    std::optional<std::string> Language;
};
DRIFT_RECORD(SetProfileLanguageRequest, CustomTags, Entity, ExpectedVersion, Language)

struct SetProfileLanguageResponse {
    std::optional<std::string> OperationResult;
    // The version after the call, to be used as ExpectedVersion in the next one.
    std::optional<std::int32_t> VersionNumber;
};
DRIFT_RECORD(SetProfileLanguageResponse, OperationResult, VersionNumber)

struct StatisticUpdate {
    std::string StatisticName;
    std::int32_t Value = 0;
    // Set it to tie the update to one version of the statistic, so that a score from before a
    // reset does not land on the new board.
    std::optional<std::uint32_t> Version;
};
DRIFT_RECORD(StatisticUpdate, StatisticName, Value, Version)

struct SubtractUserVirtualCurrencyRequest {
    // The amount to take away, given as a positive number; see AddUserVirtualCurrencyRequest.
    std::int32_t Amount = 0;
    std::optional<WireMap<std::string>> CustomTags;
    std::string VirtualCurrency;
};
DRIFT_RECORD(SubtractUserVirtualCurrencyRequest, Amount, CustomTags, VirtualCurrency)

struct UnlinkGoogleAccountRequest {
    std::optional<WireMap<std::string>> CustomTags;
};
DRIFT_RECORD(UnlinkGoogleAccountRequest, CustomTags)

struct UnlinkGoogleAccountResult {
};
DRIFT_RECORD(UnlinkGoogleAccountResult)

struct UpdatePlayerStatisticsRequest {
    std::optional<WireMap<std::string>> CustomTags;
    // Several statistics can go in one call, which saves sending a request for each of them.
    std::vector<::drift::StatisticUpdate> Statistics;
};
DRIFT_RECORD(UpdatePlayerStatisticsRequest, CustomTags, Statistics)

struct UpdatePlayerStatisticsResult {
};
DRIFT_RECORD(UpdatePlayerStatisticsResult)

struct UpdateUserDataRequest {
    std::optional<WireMap<std::string>> CustomTags;
    // Keys to write with their new text. The map cannot hold a null, so a key is deleted through
    // KeysToRemove and not through an empty text, which would be stored as a value.
    std::optional<WireMap<std::string>> Data;
    std::optional<std::vector<std::string>> KeysToRemove;
    // One setting for all keys written by this request; keys that need different permissions take
    // separate calls.
    std::optional<std::string> Permission;
};
DRIFT_RECORD(UpdateUserDataRequest, CustomTags, Data, KeysToRemove, Permission)

struct UpdateUserDataResult {
    // The version after the write. Storing it keeps a later GetUserData with
    // IfChangedFromDataVersion from fetching the caller's own change again.
    std::uint32_t DataVersion = 0;
};
DRIFT_RECORD(UpdateUserDataResult, DataVersion)

struct UpdateUserTitleDisplayNameRequest {
    std::optional<WireMap<std::string>> CustomTags;
    std::string DisplayName;
};
DRIFT_RECORD(UpdateUserTitleDisplayNameRequest, CustomTags, DisplayName)

struct UpdateUserTitleDisplayNameResult {
    // Prefer this over the name that was sent when showing it, but fall back to that one if there
    // is no value.
    std::optional<std::string> DisplayName;
};
DRIFT_RECORD(UpdateUserTitleDisplayNameResult, DisplayName)

struct WriteClientPlayerEventRequest {
    // The outer level has to be an object, which the map ensures, while each value may have any
    // JSON shape. An event without data is written as {}.
    WireMap<Json> Body;
    std::optional<WireMap<std::string>> CustomTags;
    std::string EventName;
    // Set it when the event happened earlier than it is sent; otherwise the time is left to the
    // service.
    std::optional<BackendDateTime> Timestamp;
};
DRIFT_RECORD(WriteClientPlayerEventRequest, Body, CustomTags, EventName, Timestamp)

struct WriteEventResponse {
    std::optional<std::string> EventId;
};
DRIFT_RECORD(WriteEventResponse, EventId)

} // namespace drift
