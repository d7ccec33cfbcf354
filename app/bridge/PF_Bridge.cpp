/*
 * Spreads backend outcomes to listeners through two static events and records failures in
 * analytics. A failed call enters at the common reporter, which logs it, clears the busy overlays
 * and raises the error event; a script error inside an answer enters at the check, which raises
 * the same event itself. Player events go out through the client with that reporter as their
 * failure path. Both events are shared by the whole program, so a subscriber stays until it is
 * removed or ResetStatics runs.
 */
#include "app/bridge/PF_Bridge.h"

#include "app/core/SingletonSlots.h"
#include "app/overlay/GameplayChannels.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/bridge/PF_Client.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

namespace {
// Subscribers reach the events directly, so the reset is registered when the
// program starts rather than on a first call.
const bool tracked = (SingletonSlots::Track(&PF_Bridge::ResetStatics), true);

// One log statement of a server function's answer on its own line: "Level: message" and the data.
std::string LogLine(const drift::LogStatement& log) {
    // An absent level or message becomes empty text and null data is left off: level "Info" with
    // message "done" gives "Info: done".
    std::string line = log.Level.value_or("") + ": " + log.Message.value_or("");
    if (!log.Data.is_null()) line += " " + drift::DumpJson(log.Data);
    return line;
}
} // namespace

void PF_Bridge::RaiseCallbackSuccess(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
    (void)tracked;
    if (OnPlayfabCallbackSuccess.Empty()) return;
    OnPlayfabCallbackSuccess.Invoke(details, method, style);
}

void PF_Bridge::RaiseCallbackError(const std::string& details, PlayFabAPIMethods method, MessageDisplayStyle style) {
    if (OnPlayFabCallbackError.Empty()) return;
    OnPlayFabCallbackError.Invoke(details, method, style);
}

std::string PF_Bridge::ErrorReportLine(const drift::BackendError& error) {
    std::string line = "[ERR] " + error.apiEndpoint + " " +
                       drift::Calendar::TimeOfDayText(drift::Clock::LocalNowTicks()) + "\n " +
                       error.GenerateErrorReport() + " ";
    // The first entry may be read only when there is one. A field "Name" with messages "short" and
    // "taken" adds "Name: short; taken" on a line of its own.
    if (!error.errorDetails.empty()) {
        // Only the first entry: "field: message; message".
        const auto& [field, messages] = *error.errorDetails.begin();
        line += "\n" + field + ":";
        for (size_t i = 0; i < messages.size(); ++i) line += (i == 0 ? " " : "; ") + messages[i];
    }
    return line;
}

void PF_Bridge::PlayFabErrorCallback(const drift::BackendError& error) {
    // Logging comes first and the event last, so handlers run after both overlays were told to
    // leave. They get Generic whatever endpoint failed; the endpoint itself goes into the logged
    // line.
    MarlAnalytics::LogEvent(MarlAnalytics::event_error_playfab_packet, MarlAnalytics::parameter_error_log,
                            ErrorReportLine(error));
    OverlayChannel::RaiseGameplayEvent(OverlayChannel::GameplayEventTypes::LeaveNetworkBusy, "");
    OverlayChannel::RaiseGameplayEvent(OverlayChannel::GameplayEventTypes::LeaveLoadingBusy, "");
    RaiseCallbackError(error.errorMessage, PlayFabAPIMethods::Generic, MessageDisplayStyle::error);
}

bool PF_Bridge::VerifyErrorFreeCloudScriptResult(const drift::ExecuteCloudScriptResult& result) {
    if (!result.Error) return true;
    // This gates the analytics entry as well as the event. The answer is false either way, so a
    // caller can rely on the return value alone.
    if (!OnPlayFabCallbackError.Empty()) {
        std::string text = result.FunctionName.value_or("") + ": ERROR: [" + result.Error->Error.value_or("") +
                           "] -- " + result.Error->Message.value_or("");
        // Raised before the log statements are appended: listeners get the short text, analytics
        // the same text followed by an entry for each statement.
        RaiseCallbackError(text, PlayFabAPIMethods::ExecuteCloudScript, MessageDisplayStyle::error);
        for (const drift::LogStatement& log : result.Logs) text += "\n" + LogLine(log);
        MarlAnalytics::LogEvent(MarlAnalytics::event_error_cloud_script, MarlAnalytics::parameter_error_log, text);
    }
    return false;
}

// The callback is moved into the success handler, so it does not depend on the caller's copy
// staying alive. On failure it is dropped uncalled, and the caller learns of it only through the
// error event.
void PF_Bridge::SendCustomEvent(CustomEventTypes eventName, const drift::WireMap<drift::Json>& eventData,
                                std::function<void()> callback) {
    drift::WriteClientPlayerEventRequest request;
    request.EventName = std::string(CustomEventName(eventName));
    request.Body = eventData;
    PF_Client::Get().WritePlayerEvent(
        request,
        [callback = std::move(callback)](const drift::WriteEventResponse&) {
            if (callback) callback();
        },
        [](const drift::BackendError& error) { PlayFabErrorCallback(error); });
}

// SendCustomEvent sends these texts as the event names, so changing one changes what the backend
// receives. The switch has no default: a gap value such as 3 matches no case and reaches the empty
// text at the end. The views point at literals and stay valid for the whole run.
std::string_view PF_Bridge::CustomEventName(CustomEventTypes type) {
    switch (type) {
    case CustomEventTypes::None: return "None";
    case CustomEventTypes::Client_Logback: return "Client_Logback";
    case CustomEventTypes::Client_LootBoxFail: return "Client_LootBoxFail";
    case CustomEventTypes::Client_UpdatePlayerRecord: return "Client_UpdatePlayerRecord";
    case CustomEventTypes::Send_PlayerData: return "Send_PlayerData";
    case CustomEventTypes::Send_AdminCommand: return "Send_AdminCommand";
    case CustomEventTypes::Result_LootBox: return "Result_LootBox";
    case CustomEventTypes::Result_Race_Victory: return "Result_Race_Victory";
    case CustomEventTypes::Result_Race_Defeat: return "Result_Race_Defeat";
    case CustomEventTypes::Change_Garage: return "Change_Garage";
    case CustomEventTypes::Change_Attend: return "Change_Attend";
    case CustomEventTypes::Change_Mail: return "Change_Mail";
    case CustomEventTypes::Change_Shop: return "Change_Shop";
    case CustomEventTypes::Change_Mission: return "Change_Mission";
    case CustomEventTypes::Change_BattlePass: return "Change_BattlePass";
    case CustomEventTypes::Reset_BattlePass: return "Reset_BattlePass";
    case CustomEventTypes::FirstEnter_Attendation: return "FirstEnter_Attendation";
    case CustomEventTypes::FirstEnter_BattlePass: return "FirstEnter_BattlePass";
    case CustomEventTypes::FirstEnter_Player: return "FirstEnter_Player";
    case CustomEventTypes::FirstEnter_Garage: return "FirstEnter_Garage";
    }
    return "";
}

void PF_Bridge::ResetStatics() {
    OnPlayFabCallbackError.Clear();
    OnPlayfabCallbackSuccess.Clear();
}
