// The player facade's server functions: one call form for all (guard, busy, check), each
// function's argument object, its result record and what the game does with it. The
// login-time functions ("GoodMorning", "NewlyCreated", "CheckIn") and "SdM" are with the
// account load in PF_PlayerData.cpp.
#include "app/bridge/PF_Bridge.h"
#include "app/overlay/GameplayChannels.h"
#include "app/overlay/HudFlow.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/QV_FunctionResults.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/time/Calendar.h"
#include "platform/trace/Trace.h"

using namespace drift;
using Events = PF_GamePlay::GameplayEventTypes;

namespace {

void Raise(Events type, const std::string& text = "") { OverlayChannel::RaiseGameplayEvent(type, text); }

using OnChecked = std::function<void(const Json& value)>;
using OnScriptError = std::function<void()>;
using OnCallError = std::function<void(const BackendError&)>;

// One server-function call: network busy around it when `busy`; the result handler leaves
// busy first, then the bridge's script check (a failed script runs `onScriptError`), then
// `onChecked` with the returned value (null when the function returned nothing). A call that
// failed runs `onCallError`. `argument` null: no argument object is sent.
void Run(const std::string& name, Json argument, bool busy, OnChecked onChecked, OnScriptError onScriptError,
         OnCallError onCallError) {
    // Raised before the request goes out, so the overlay is up for the whole wait. The matching
    // leave event is in the result handler.
    if (busy) Raise(Events::EnterNetworkBusy);
    ExecuteCloudScriptRequest request;
    request.FunctionName = name;
    request.FunctionParameter = std::move(argument);
    // The handlers capture by value because the reply can arrive after this function and its
    // caller have returned.
    PF_Client::Get().ExecuteCloudScript(
        request,
        [busy, onChecked, onScriptError](const ExecuteCloudScriptResult& result) {
            // Placed before the early return below, so a script that failed ends the busy state
            // just as a good one does.
            if (busy) Raise(Events::LeaveNetworkBusy);
            // A call can succeed while the script inside it failed. Both have to pass before
            // `onChecked` may change balances or cars.
            if (!PF_Bridge::VerifyErrorFreeCloudScriptResult(result)) {
                if (onScriptError) onScriptError();
                return;
            }
            if (onChecked) onChecked(result.FunctionResult);
        },
        [onCallError](const BackendError& error) {
            if (onCallError) onCallError(error);
        });
}

// As Run, with the script error's name ("RollGranted", ...) handed to `onScriptError`.
void RunNamed(const std::string& name, Json argument, bool busy, OnChecked onChecked,
              std::function<void(const std::string& error)> onScriptError, OnCallError onCallError) {
    if (busy) Raise(Events::EnterNetworkBusy);
    ExecuteCloudScriptRequest request;
    request.FunctionName = name;
    request.FunctionParameter = std::move(argument);
    PF_Client::Get().ExecuteCloudScript(
        request,
        [busy, onChecked, onScriptError](const ExecuteCloudScriptResult& result) {
            if (busy) Raise(Events::LeaveNetworkBusy);
            if (!PF_Bridge::VerifyErrorFreeCloudScriptResult(result)) {
                // The script check can fail without an error object, and the object can lack a
                // name. Both cases give an empty text, which callers have to take as a failure
                // without a known name.
                if (onScriptError) onScriptError(result.Error ? result.Error->Error.value_or("") : std::string());
                return;
            }
            if (onChecked) onChecked(result.FunctionResult);
        },
        [onCallError](const BackendError& error) {
            if (onCallError) onCallError(error);
        });
}

// The returned value read into its record; none when nothing came back or it does not read.
template <class T>
std::optional<T> Read(const Json& value) {
    // Null, arrays and plain values count as "nothing came back" and give none without a log line.
    // Only an object that does not fit the record is logged.
    if (!value.is_object()) return std::nullopt;
    auto record = FromJson<T>(value);
    if (!record) {
        Trace::Warning("server function result is no record: " + record.Error().Text());
        return std::nullopt;
    }
    return *record;
}

// The balance of a code := value; only a code the map holds unless `insert`.
void SetBalance(const std::string& code, int value, bool insert = false) {
    // `value` is the resulting balance named by the server, not a difference. With GC 500 held, a
    // value of 450 makes it 450. A value for TK, if the map has no TK, is dropped without notice
    // unless `insert` is true.
    auto& balances = PF_PlayerData::VirtualCurrency;
    if (auto it = balances.find(code); it != balances.end()) it->second = value;
    else if (insert) balances[code] = value;
}

// The whole owned-car list after a grant: the in-memory garage rebuilt, the local file rewritten.
void ReplaceGarage(const QV_Garage& garage) {
    PF_PlayerData::Garage.To_QV_O_Garage(garage);
    PF_GamePlay::WriteGarageData(garage);
}

// One car as stored: star, part levels and parts count of the owned car with that id.
void UpdateCar(const QV_CarItem& car) {
    // The garage uses its own item type, so the fields are carried over one by one. A field added
    // to both records reaches the garage only once it is copied here too.
    QV_O_CarItem item;
    item.carId = car.carId;
    item.star = car.star;
    item.lvSpeed = car.lvSpeed;
    item.lvAccel = car.lvAccel;
    item.lvCharge = car.lvCharge;
    item.lvTank = car.lvTank;
    item.partsCount = car.partsCount;
    PF_PlayerData::Garage.UpdateCar(item);
}

// Callbacks are optional throughout, and calling an empty std::function throws, so answers go
// through these two overloads. They return void, which lets a handler write `return Call(...)` to
// answer and leave in one step.
void Call(const std::function<void(bool)>& callback, bool value) {
    if (callback) callback(value);
}
void Call(const std::function<void()>& callback) {
    if (callback) callback();
}

// Call error: report, then the bool callback false (or: callback false, then report).
OnCallError ReportThenFalse(std::function<void(bool)> callback) {
    return [callback](const BackendError& error) {
        PF_Bridge::PlayFabErrorCallback(error);
        Call(callback, false);
    };
}
// The caller gets its false first and can restore its screen before the bridge deals with the
// error. ChangePlayerCar uses the other order.
OnCallError FalseThenReport(std::function<void(bool)> callback) {
    return [callback](const BackendError& error) {
        Call(callback, false);
        PF_Bridge::PlayFabErrorCallback(error);
    };
}
// For functions whose callback cannot express failure. The callback stays silent on a call error,
// so its running means the script passed.
OnCallError ReportOnly() { return [](const BackendError& error) { PF_Bridge::PlayFabErrorCallback(error); }; }

// Sends two events under the same event name, one with the car id and one with the count that
// QV_Data gives for `quantityId`. Callers log when they ask for the grant, so an event does not
// prove that the car arrived.
void CarGrantAnalytics(const std::string& carId, int quantityId) {
    MarlAnalytics::LogEvent(MarlAnalytics::event_car_grant, MarlAnalytics::parameter_car_id, carId);
    MarlAnalytics::LogEvent(MarlAnalytics::event_car_grant, MarlAnalytics::parameter_earn_value,
                            static_cast<std::int32_t>(QV_Data::instance().GetLBCount(quantityId)));
}

void SetMailBoxNotice() {
    // No HUD may be current when a mail reply arrives; the notice is then skipped, while the mail
    // itself is already in the list.
    if (HudFlow* hud = HudFlow::Current()) hud->SetMailBoxNotice();
}

} // namespace

// Sends both the old and the new id. PlayerCarId changes only after the script has passed, so a
// refusal or a call error answers false with the old car still set.
void PF_PlayerData::ChangePlayerCar(const std::string& newCarId, std::function<void(bool)> callback) {
    Run(
        "ChangePlayerCar", Json{{"OldCar", PlayerCarId}, {"NewCar", newCarId}}, true,
        [newCarId, callback](const Json&) {
            // The screen hears of the change while the old id is still set.
            Call(callback, true);
            PlayerCarId = newCarId;
        },
        [callback] { Call(callback, false); }, ReportThenFalse(callback));
}

void PF_PlayerData::ChangePlayerRecord(const std::string& oldRecord, const std::string& newRecord,
                                       std::function<void()> callback) {
    // Completion is reported only once the script passed its check.
    Run(
        "ChangePlayerRecord", Json{{"OldRecord", oldRecord}, {"NewRecord", newRecord}}, true,
        [callback](const Json&) { Call(callback); }, nullptr,
        [callback](const BackendError& error) {
            PF_Bridge::PlayFabErrorCallback(error);
            Call(callback);
        });
}

void PF_PlayerData::UpgradeCar(const std::string& carId, QV_CarStats::PartsType partsType,
                               std::function<void(bool)> callBack) {
    using Parts = QV_CarStats::PartsType;
    // The part is sent as four flags of which at most one is true. Charge gives IsCharge true and
    // the other three false. A part type added to the enum sends all four as false until it gets
    // its own flag here.
    Json argument{{"CarId", carId},
                  {"IsSpeed", partsType == Parts::Speed},
                  {"IsAccel", partsType == Parts::Acceleration},
                  {"IsCharge", partsType == Parts::Charge},
                  {"IsTank", partsType == Parts::NitroTank}};
    Run(
        "UpgradeCar", std::move(argument), true,
        [callBack](const Json& value) {
            auto result = Read<QV_UpgradeResult>(value);
            // A script that passed but returned no readable result counts as a failure here, and
            // neither the car nor the balance is touched.
            if (!result) return Call(callBack, false);
            UpdateCar(result->upgradeCar);
            // Car and balance are both taken from the reply; no cost is worked out locally. With
            // GC 1000 held and 800 returned, the map simply becomes 800. The callback comes last
            // so that the screen reads the new values.
            SetBalance("GC", result->resultBalance.Balance);
            Call(callBack, true);
        },
        [callBack] { Call(callBack, false); }, FalseThenReport(callBack));
}

// Follows UpgradeCar step for step: the stored car and the GC balance come from the reply, and
// true is answered only once both have been handled. Without a readable result the answer is false
// and nothing changes.
void PF_PlayerData::EvolutionCar(const std::string& carId, int carRarity, std::function<void(bool)> callBack) {
    Run(
        "EvolutionCar", Json{{"CarId", carId}, {"Rarity", carRarity}}, true,
        [callBack](const Json& value) {
            auto result = Read<QV_EvolutionResult>(value);
            if (!result) return Call(callBack, false);
            UpdateCar(result->evolutionCar);
            SetBalance("GC", result->resultBalance.Balance);
            Call(callBack, true);
        },
        [callBack] { Call(callBack, false); }, FalseThenReport(callBack));
}

// Has no callback, and a call error ends without a report, so the caller cannot learn whether the
// mail was created.
void PF_PlayerData::SendMail(int id) {
    Run(
        "SendMail", Json{{"mailType", id}}, false,
        [](const Json& value) {
            auto mail = Read<QV_Mail>(value);
            if (!mail) return;
            // The new mail is appended to the local box, which saves reading the whole box again.
            // The notice follows so that it is set with the mail already in the list.
            MailBox.mailList.push_back(*mail);
            SetMailBoxNotice();
        },
        nullptr, [](const BackendError&) {});
}

void PF_PlayerData::RemoveMail(const std::vector<int>& seq, std::function<void(bool)> callback) {
    Run(
        "RmM", Json{{"MailList", seq}}, false,
        [callback](const Json& value) {
            // The reply carries the box after the removal. If it does not read, the local box
            // keeps its old content and the answer is still true, because the script itself
            // passed. A call error answers false without going to the bridge.
            if (auto mailBox = Read<QV_MailBox>(value)) MailBox.UpdateData(*mailBox);
            Call(callback, true);
        },
        [callback] { Call(callback, false); }, [callback](const BackendError&) { Call(callback, false); });
}

void PF_PlayerData::GrantTournamentReward(int grade, std::function<void(bool)> resultCallback) {
    Run(
        "GrantTournamentReward", Json{{"Grade", grade}}, true,
        [resultCallback](const Json& value) {
            auto balance = Read<UB_ResultBalance>(value);
            // The currency code comes from the reply, and a code the map does not hold is not
            // added. The answer is true even when no balance came back, since the script passed.
            if (balance && !balance->VirtualCurrency.empty()) SetBalance(balance->VirtualCurrency, balance->Balance);
            Call(resultCallback, true);
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::GrantEventCar(const std::string& carId, int quantityId, std::function<void(bool)> resultCallback) {
    CarGrantAnalytics(carId, quantityId);
    Run(
        "GrantEventCar", Json{{"carId", carId}, {"quantityId", quantityId}}, true,
        [resultCallback](const Json& value) {
            // The reply has to be the full garage, because ReplaceGarage swaps out the whole list
            // and the file. If it does not read, the current garage stays and the answer is still
            // true; BundleCar answers false in that case.
            if (auto garage = Read<QV_Garage>(value)) ReplaceGarage(*garage);
            Call(resultCallback, true);
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::GrantLvelUpReward(int level, std::function<void(bool)> resultCallback) {
    Run(
        "GrantLvelUpReward", Json{{"Level", level}}, true,
        [resultCallback](const Json& value) {
            auto balance = Read<UB_ResultBalance>(value);
            // Stricter than GrantTournamentReward: without a readable balance the answer is false
            // although the script passed.
            if (!balance) return Call(resultCallback, false);
            if (balance->VirtualCurrency.empty()) return;
            SetBalance(balance->VirtualCurrency, balance->Balance);
            Call(resultCallback, true);
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::GrantTutorialCar(std::function<void(bool)> resultCallback) {
    Run(
        "GrantTutorialCar", nullptr, true,
        [resultCallback](const Json& value) {
            auto balance = Read<UB_ResultBalance>(value);
            // One answer per call: false at once without a result, else true once the garage
            // has been read again.
            if (!balance) {
                Call(resultCallback, false);
                // The garage is read again even though the answer was false, so a car that was
                // granted without a balance in the reply still shows up.
                GetUserReadOnlyData({"Garage"});
                return;
            }
            GetUserReadOnlyData({"Garage"}, [resultCallback](const GetUserDataResult&) { Call(resultCallback, true); });
            // The balance does not wait for the garage read started above. The map is asked for GC
            // first because SetBalance would skip a missing code, and the refresh event would then
            // announce a change that did not happen. A balance of 0 changes nothing.
            if (balance->Balance > 0 && VirtualCurrency.count("GC")) {
                SetBalance("GC", balance->Balance);
                Raise(Events::RefreshAccountInfo, "Immediately");
            }
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::GrantTutorialReward(const std::string& type, bool refreshAccountInfo,
                                        std::function<void(bool)> resultCallback) {
    (void)refreshAccountInfo;
    Run(
        "GrantTutorialReward", Json{{"Type", type}}, true,
        [resultCallback](const Json& value) {
            auto balance = Read<UB_ResultBalance>(value);
            if (!balance) return;
            // A balance of 0 leaves the map as it is and still answers true, so the callback means
            // that the claim passed, not that a balance moved.
            if (balance->Balance > 0) SetBalance(balance->VirtualCurrency, balance->Balance);
            Call(resultCallback, true);
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::BundleCar(const std::string& carId, int amount, std::function<void(bool)> resultCallback) {
    Run(
        "BundleCar", Json{{"CarId", carId}, {"CarCount", amount}}, true,
        [resultCallback](const Json& value) {
            auto garage = value.is_null() ? std::nullopt : Read<QV_Garage>(value);
            // Without a garage in the reply there is nothing to show as added, so the answer is
            // false and the current garage and its file stay.
            if (!garage) return Call(resultCallback, false);
            ReplaceGarage(*garage);
            Call(resultCallback, true);
        },
        // A refused claim answers false too: the car card must not show parts it did not get.
        [resultCallback] { Call(resultCallback, false); }, FalseThenReport(resultCallback));
}

void PF_PlayerData::RefundItem(const std::string& key, int amount, std::function<void(bool)> resultCallback) {
    Run(
        "RefundItem", Json{{"Key", key}, {"Amount", amount}}, true,
        [key, resultCallback](const Json& value) {
            // Under the code that was sent, whatever code came back.
            if (auto balance = Read<UB_ResultBalance>(value); balance && balance->Balance > 0)
                SetBalance(key, balance->Balance);
            Call(resultCallback, true);
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::GrantLootBoxItems(const std::vector<QV_Car>& itemList, int gemQuantity,
                                      std::function<void(bool)> resultCallback, std::optional<LootBoxRoll> roll) {
    // Asked before the loop, so a refused call logs no grant events and sends nothing.
    if (!CheckLoginTracker()) return;
    Json items = Json::array();
    for (const QV_Car& car : itemList) {
        // Runs per list entry, so a car that was drawn twice is logged twice and sent as two
        // entries.
        CarGrantAnalytics(car.carId, car.quantityId);
        items.push_back(Json{{"carId", car.carId}, {"quantityId", car.quantityId}});
    }
    Json argument{{"ItemIds", std::move(items)}, {"GemAmount", gemQuantity}};
    // The two roll fields go together or not at all. Without a roll the keys are absent, not null.
    if (roll) {
        argument["RollId"] = roll->rollId;
        argument["Roll"] = roll->roll;
    }
    Run(
        "GrantLootBoxItem", std::move(argument), true,
        [gemQuantity, resultCallback](const Json& value) {
            if (auto garage = Read<QV_Garage>(value)) ReplaceGarage(*garage);
            // With no gems involved the garage is the only thing that changed, and the answer
            // comes at once. Otherwise the balances are loaded again and the answer is the outcome
            // of that load: a grant that passed followed by a failed load answers false.
            if (gemQuantity == 0) return Call(resultCallback, true);
            GetUserInventory([resultCallback](bool ok) {
                Call(resultCallback, ok);
                // Raised after the caller has had its answer, and also when the load failed, in
                // which case the earlier balances are still in the map.
                Raise(Events::RefreshAccountInfo, "Immediately");
            });
        },
        [resultCallback] { Call(resultCallback, false); }, FalseThenReport(resultCallback));
}

// Adapts a caller that does not want the error name to the other overload. The two differ only in
// the callback's type, so a bare nullptr in that place would be ambiguous.
void PF_PlayerData::RefundLootBoxItem(const std::string& key, int amount, std::function<void(bool)> resultCallback,
                                      std::optional<std::string> rollId) {
    std::function<void(bool, const std::string&)> named;
    // An empty callback is left unwrapped. The wrapper would look callable to the check in the
    // other overload and then throw when it invoked the empty one.
    if (resultCallback) named = [resultCallback](bool ok, const std::string&) { resultCallback(ok); };
    RefundLootBoxItem(key, amount, std::move(named), std::move(rollId));
}

void PF_PlayerData::RefundLootBoxItem(const std::string& key, int amount,
                                      std::function<void(bool, const std::string&)> resultCallback,
                                      std::optional<std::string> rollId) {
    Json argument{{"Key", key}, {"Amount", amount}};
    if (rollId) argument["RollId"] = *rollId;
    auto call = [resultCallback](bool ok, const std::string& error) {
        if (resultCallback) resultCallback(ok, error);
    };
    // Three kinds of answer leave here. A refund that passed gives the outcome of the inventory
    // load with an empty name, a failed script gives false with its error name, and a call error
    // gives false with an empty name. Only a name that is not empty therefore points to a decision
    // of the script.
    RunNamed(
        "RefundLootBoxItem", std::move(argument), true,
        [call](const Json&) { GetUserInventory([call](bool ok) { call(ok, ""); }); },
        [call](const std::string& error) { call(false, error); },
        [call](const BackendError& error) {
            call(false, "");
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

void PF_PlayerData::GrantRaceFinishReward(int distance, bool isWin, std::function<void(bool)> resultCallback) {
    // A refusal ends here without an answer, so a caller must not make leaving the result screen
    // depend on the callback alone.
    if (!CheckLoginTracker()) return;
    Run(
        "GrantRaceFinishReward", Json{{"Distance", distance}, {"isWin", isWin}}, true,
        [resultCallback](const Json& value) {
            auto balance = Read<UB_ResultBalance>(value);
            // The map changes only for a positive balance with a named currency. With GC 1200 held
            // and a reply of GC 1500 it becomes 1500. In the other cases the map stays and the
            // answer is still true.
            if (balance && balance->Balance > 0 && !balance->VirtualCurrency.empty())
                SetBalance(balance->VirtualCurrency, balance->Balance);
            Call(resultCallback, true);
        },
        nullptr, FalseThenReport(resultCallback));
}

void PF_PlayerData::ClaimMissionReward(int missionId, bool showAd, std::function<void()> callbackWithBalance) {
    Run(
        "ClaimMissionReward", Json{{"MissionId", missionId}, {"ShowAd", showAd}}, true,
        [callbackWithBalance](const Json& value) {
            auto balance = Read<UB_ResultBalance>(value);
            // Inserts, unlike the race and tournament rewards, so a currency the player has not
            // held before appears at once and not only after the next inventory load.
            if (balance && !balance->VirtualCurrency.empty()) SetBalance(balance->VirtualCurrency, balance->Balance, true);
            Call(callbackWithBalance);
        },
        nullptr, ReportOnly());
}

void PF_PlayerData::GrantTicket(bool showAd, std::function<void()> callback) {
    Run(
        "GrantTicket", Json{{"ShowAd", showAd}}, true,
        [callback](const Json& value) {
            // Always under "TK", whatever code the result names.
            if (auto balance = Read<UB_ResultBalance>(value)) SetBalance("TK", balance->Balance, true);
            Call(callback);
        },
        nullptr, ReportOnly());
}

// The parameters run new position first, while the argument names each one explicitly. A call with
// 3 and 8 sends NowPosition 3 and OldPosition 8; swapped values would compile and turn a rise into
// a fall.
void PF_PlayerData::UpdateRankUpReward(int myPosition, int oldPosition, std::function<void()> callback) {
    Run(
        "UpdateRankUpReward", Json{{"OldPosition", oldPosition}, {"NowPosition", myPosition}}, true,
        [callback](const Json& value) {
            // The result goes under GC whatever code the reply names. It is the full balance after
            // the reward, not the reward itself.
            if (auto balance = Read<UB_ResultBalance>(value)) SetBalance("GC", balance->Balance, true);
            Call(callback);
        },
        nullptr, ReportOnly());
}

// Failure is told by an empty currency code with amount 0, for a script that failed as well as for
// a reply that does not read. A call error is only reported and does not run the callback.
void PF_PlayerData::Redeem(const std::string& code, std::int64_t nowTicks,
                           std::function<void(const std::string&, int)> callback) {
    // "MM/dd/yyyy" with "/" whatever the device's locale.
    const std::string end = Calendar::DateText(nowTicks + 30LL * 24 * 3600 * 10'000'000LL);
    Run(
        "Redeem", Json{{"Code", code}, {"End", end}}, true,
        [callback](const Json& value) {
            auto result = Read<UB_Result_Redeem>(value);
            if (!result) {
                if (callback) callback("", 0);
                return;
            }
            // Two different numbers are used. `Balance` is the new total and goes into the map,
            // while `Amount` is what the code gave and goes to the screen. A balance of 1300 with
            // an amount of 300 stores 1300 and reports 300.
            SetBalance(result->VirtualCurrency, result->Balance, true);
            if (callback) callback(result->VirtualCurrency, result->Amount);
        },
        [callback] {
            if (callback) callback("", 0);
        },
        ReportOnly());
}

// Starts the script and does not wait for it: no argument, no busy overlay, no use of the returned
// value. Only a call error is reported.
void PF_PlayerData::UpdateAIData() { Run("UpdateAIData", nullptr, false, nullptr, nullptr, ReportOnly()); }

// Works in two modes. Remove-only sends a single call with the busy overlay and answers with an
// empty text. Otherwise the removal and the redemption are both sent, and the redemption's
// returned value is the answer.
void PF_PlayerData::RedeemItemOffer(const CatalogItem& offer, const std::string& instanceToRemove,
                                    std::function<void(const std::string&)> callback, bool onlyRemoveInstance) {
    Json remove{{"PFID", PlayerId}, {"InstanceToRemove", instanceToRemove}};
    if (onlyRemoveInstance) {
        Run(
            "RemoveOfferItem", std::move(remove), true,
            [callback](const Json&) {
                if (callback) callback("");
                PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::ConsumeOffer, MessageDisplayStyle::none);
            },
            nullptr, ReportOnly());
        // This return keeps the two moves of `remove` apart; without it the second removal would
        // be sent with a moved-from argument.
        return;
    }
    // Nothing waits for this removal. The redemption below goes out regardless of its outcome, and
    // the replies may come in either order.
    Run("RemoveOfferItem", std::move(remove), false, nullptr, nullptr, ReportOnly());
    bool singleUse = false;
    // Becomes true as soon as one tag matches and stays so for the rest. Tags "Sale" and
    // "SingleUse" give true, and an offer without tags gives false.
    for (const std::string& tag : offer.Tags) singleUse = singleUse || tag == "SingleUse";
    Run(
        "RedeemItemOffer", Json{{"PFID", PlayerId}, {"Offer", ToJson(offer)}, {"SingleUse", singleUse}}, false,
        [callback](const Json& value) {
            // The returned value is passed on as JSON text without being read into a record, so
            // the caller has to parse it. The callback runs before the bridge event, as in the
            // remove-only mode.
            if (callback) callback(DumpJson(value));
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::ConsumeOffer, MessageDisplayStyle::none);
        },
        nullptr, ReportOnly());
}

// Takes no car id: the request names "car_002". Only the returned car is stored and no balance is
// changed, unlike UpgradeCar, which takes the car and the part from its caller.
void PF_PlayerData::CarUpgrade(std::function<void(bool)> callback) {
    Run(
        "CarUpgrade", Json{{"CarId", "car_002"}}, true,
        [callback](const Json& value) {
            auto car = Read<QV_CarItem>(value);
            // Without a readable car the garage keeps the old levels and the answer is false, so
            // true means that the stored car has been handed to the garage.
            if (!car) return Call(callback, false);
            UpdateCar(*car);
            Call(callback, true);
        },
        nullptr, FalseThenReport(callback));
}
