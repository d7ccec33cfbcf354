// The player facade's direct currency calls, the local balance arithmetic, the inventory
// look-ups and the friend and push wrappers.
#include "app/bridge/PF_Bridge.h"
#include "app/overlay/GameplayChannels.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/bridge/PF_Client.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/reset/ProcessReset.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {
// Uses find rather than operator[], which would insert the key: other functions here treat an
// entry's presence in the map as the sign that the currency is known.
int Lookup(const std::map<std::string, int>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// Registered during static initialisation, so a process reset drops the local amounts. The unary
// plus turns the captureless lambda into a plain function pointer.
[[maybe_unused]] const bool resetRegistered =
    ProcessReset::Add(ResetOrder::Services, +[] { PF_PlayerData::LocalVirtualCurrency.clear(); });
} // namespace

int PF_PlayerData::GetMoney(const std::string& currencyKey) {
    // The displayed total is the server balance plus the amount added locally: 500 and 30 give
    // 530. A currency missing from either map counts as 0 there.
    return Lookup(VirtualCurrency, currencyKey) + Lookup(LocalVirtualCurrency, currencyKey);
}

int PF_PlayerData::GetLocalMoney(const std::string& currencyKey) { return Lookup(LocalVirtualCurrency, currencyKey); }

// Creates the entry at 0 when the currency is new, then adds. The amount stays until a successful
// AddUserVirtualCurrency for that currency sets it to 0 or a process reset clears the map.
void PF_PlayerData::AddLocalMoney(const std::string& currencyKey, int amount) { LocalVirtualCurrency[currencyKey] += amount; }

void PF_PlayerData::SetFreeMoney(const std::string& currencyKey) {
    // Only a currency the server has already listed is set to 1; an unknown one stays absent.
    if (auto it = VirtualCurrency.find(currencyKey); it != VirtualCurrency.end()) it->second = 1;
}

void PF_PlayerData::UseMoney(const std::string& currencyKey, int amount) {
    // Takes the amount from the server part alone and stops at 0: with 50 from the server and 20
    // local, using 60 leaves 0 and 20, so GetMoney gives 20.
    if (auto it = VirtualCurrency.find(currencyKey); it != VirtualCurrency.end())
        it->second = std::max(0, it->second - amount);
}

void PF_PlayerData::AddUserVirtualCurrency(int amount, const std::string& currency, std::function<void()> callback,
                                           std::function<void()> failed) {
    // A refused login tracker ends the call through `failed`, before any event is logged or
    // request sent.
    if (!CheckLoginTracker()) {
        if (failed) failed();
        return;
    }
    // Nothing to add counts as success: the callback runs at once, inside this call, so callers
    // must not assume it comes later.
    if (amount == 0) {
        if (callback) callback();
        return;
    }
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_virtual_currency_name,
                            currency);
    MarlAnalytics::LogEvent(MarlAnalytics::event_earn_virtual_currency, MarlAnalytics::parameter_earn_value,
                            static_cast<std::int32_t>(amount));
    AddUserVirtualCurrencyRequest request;
    request.Amount = amount;
    request.VirtualCurrency = currency;
    PF_Client::Get().AddUserVirtualCurrency(
        request,
        [callback](const ModifyUserVirtualCurrencyResult& result) {
            const std::string code = result.VirtualCurrency.value_or("");
            // The server's balance replaces the cached one instead of being added to it, and the
            // local amount drops to 0. With 500 cached, 30 local and an answer of 530, GetMoney
            // stays at 530; keeping the local part would show 560. Both writes come before the
            // callback, which can therefore read the new total.
            if (auto it = VirtualCurrency.find(code); it != VirtualCurrency.end()) it->second = result.Balance;
            if (auto it = LocalVirtualCurrency.find(code); it != LocalVirtualCurrency.end()) it->second = 0;
            if (callback) callback();
        },
        [failed](const BackendError& error) {
            PF_Bridge::PlayFabErrorCallback(error);
            if (failed) failed();
        });
}

void PF_PlayerData::SubtractUserVirtualCurrency(int amount, const std::string& currencyKey,
                                                std::function<void(bool)> callback) {
    // The busy state covers the round trip. On success it is left only after the callback, so work
    // the callback does directly still runs under it.
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    SubtractUserVirtualCurrencyRequest request;
    request.VirtualCurrency = currencyKey;
    request.Amount = amount;
    PF_Client::Get().SubtractUserVirtualCurrency(
        request,
        [callback](const ModifyUserVirtualCurrencyResult& result) {
            const std::string code = result.VirtualCurrency.value_or("");
            // Only the server balance is replaced here; an amount held in LocalVirtualCurrency
            // stays and still counts in GetMoney.
            if (auto it = VirtualCurrency.find(code); it != VirtualCurrency.end()) it->second = result.Balance;
            if (callback) callback(true);
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
        },
        [callback](const BackendError& error) {
            if (callback) callback(false);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

int PF_PlayerData::GetItemQty(const std::string& itemId) {
    int total = 0;
    for (const ItemInstance& item : PlayerInventory) {
        if (item.ItemId.value_or("") != itemId) continue;
        // An instance without a use count makes the whole answer -1, whatever was summed before.
        // Stacks of 3 and 4 give 7, no instance gives 0, so callers have to test for -1 before
        // doing arithmetic.
        if (!item.RemainingUses) return -1;
        total += *item.RemainingUses;
    }
    return total;
}

const ItemInstance* PF_PlayerData::GetItem(const std::string& itemId) {
    // The first match wins. The pointer refers into PlayerInventory, which the next account-info
    // load reassigns, so it must not be kept across one.
    for (const ItemInstance& item : PlayerInventory)
        if (item.ItemId.value_or("") == itemId) return &item;
    return nullptr;
}

void PF_PlayerData::AddFriend(const std::string& input, AddFriendMethod method, std::function<void(bool)> callback) {
    AddFriendRequest request;
    // The method decides which single identifier field is filled; the others stay unset.
    switch (method) {
    case AddFriendMethod::DisplayName: request.FriendTitleDisplayName = input; break;
    case AddFriendMethod::Email: request.FriendEmail = input; break;
    case AddFriendMethod::Username: request.FriendUsername = input; break;
    case AddFriendMethod::PlayFabID: request.FriendPlayFabId = input; break;
    }
    PF_Client::Get().AddFriend(
        request,
        [callback](const AddFriendResult& result) {
            // The callback gets the server's Created flag, so it can run with false. A failed
            // request goes to the error handler alone and does not reach the callback.
            if (callback) callback(result.Created);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::AddFriend, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_PlayerData::RemoveFriend(const std::string& id, std::function<void()> callback) {
    RemoveFriendRequest request;
    request.FriendPlayFabId = id;
    PF_Client::Get().RemoveFriend(
        request,
        [callback](const RemoveFriendResult&) {
            // Runs only after the server confirmed the removal; a caller's own friend list has to
            // be updated from here, since this function changes no cached list.
            if (callback) callback();
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::RemoveFriend, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_PlayerData::SetFriendTags(const std::string& id, const std::vector<std::string>& tags,
                                  std::function<void()> callback) {
    SetFriendTagsRequest request;
    request.FriendPlayFabId = id;
    request.Tags = tags;
    PF_Client::Get().SetFriendTags(
        request,
        [callback](const SetFriendTagsResult&) {
            if (callback) callback();
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::SetFriendTags, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_PlayerData::RegisterForPushNotification(const std::string& pushToken, std::function<void()> callback) {
    // Without a token no request is sent and the callback does not run.
    if (pushToken.empty()) return;
    AndroidDevicePushNotificationRegistrationRequest request;
    request.DeviceToken = pushToken;
    PF_Client::Get().AndroidDevicePushNotificationRegistration(
        request,
        [callback](const AndroidDevicePushNotificationRegistrationResult&) {
            if (callback) callback();
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::RegisterForPush, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}
