#pragma once
#include <functional>
#include <string>

#include "app/dialog/KelDialog.h"
#include "platform/ui/InputField.h"

// The move to another account by its player id (the account's custom id), and the custom-id
// checks of the account creation. The checks log in with LoginWithCustomID straight through the
// client, so the title's post-login chain does not run for them. The id is the account's only
// credential: it goes into the request and the stored login, never into a log, analytics or a
// shown error. Loaded by name.
class SignInWithPlayerIdPopup : public KelDialog {
public:
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _goTint;
    drift::Ref<drift::InputField> inputPlayerId;

    void OnEnableFS() override;
    // Closes the dialog, then (for a typed id) checks it: a known account is stored as the custom
    // login and the game reloads 0.1 s of real time later; no such account: "Option/str_WorngId";
    // no answer: "NetWorkErrorToastPopup". Saves are held back (the login guard is not valid)
    // from the check on, and the earlier state comes back when the check fails.
    void OnClickAccept();
    void OnClickDecline();
    void OnClickCancel();

    // LoginWithCustomID without creation: true for an account, false for a refusal. With no
    // answer at all "NetWorkErrorToastPopup" opens and `noAnswer` runs instead.
    static void CheckValidCustomId(const std::string& customId, std::function<void(bool)> callback,
                                   std::function<void()> noAnswer = nullptr);
    // The account creation's check: nothing for an empty id. An existing account: returnCallback,
    // LeaveNetworkBusy and "Notice/str_AlreadyCreated" (with its backend player id) whose Accept
    // signs in to it; AccountNotFound (1001): resultCallback(true); any other error: nothing.
    static void IsValidToCreateAcount(const std::string& customId, std::function<void(bool)> resultCallback,
                                      std::function<void()> returnCallback);
    // LoginWithCustomID with creation: a new account calls back true; an existing one shows
    // "Notice/str_NetworkFail" ("NEWLY_CREATED") and quits when it closes; an error calls back false.
    static void DoLoginRequest(const std::string& customId, std::function<void(bool)> callback);
    // Network busy, closes this dialog if open; after 0.5 s of real time leaves the busy state,
    // stores the id as the custom login and reloads the login scene.
    static void DoLoginAndReload(const std::string& customId);
    // A new random guest id (32 hex digits, no hyphens). Nothing calls it.
    static void DoChangeOfflineId();

    static constexpr const char* DialogName = "SignInWithPlayerIdPopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
