/*
 * Plays the part of a phone's permission system in memory: it keeps grants, the focus flag and
 * records of requests and started activities. A request is answered by the scripted dialog if
 * there is one and is granted otherwise, and HasPermission then reads the stored answer. The
 * methods share one State without a lock, so callers have to keep to one thread at a time.
 */
#include "platform/device/Permissions.h"

#include <map>

#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {
struct State {
    std::map<std::string, bool> granted; // absent: granted (desktop)
    std::function<bool(const std::string&)> dialog;
    std::vector<std::string> requests;
    std::vector<Permissions::Intent> started;
    bool focus = true;
    std::string packageName = "com.drift.game";
};
State& S() {
    static State s;
    return s;
}
// The comma expression runs the registration for its effect and makes the constant true.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &Permissions::Reset), true);
} // namespace

bool Permissions::HasPermission(const std::string& permission) {
    (void)kResetAdded;
    // Uses find because operator[] would insert `false` for an unknown name and so turn the
    // default grant into a denial.
    auto it = S().granted.find(permission);
    return it == S().granted.end() || it->second;
}

void Permissions::RequestPermission(const std::string& permission) {
    State& s = S();
    // Recorded before the answer, so a dialog that reads Requests finds its own request there.
    s.requests.push_back(permission);
    DRIFT_TRACE("permission request " + permission);
    if (!s.dialog) {
        // Overrides even an earlier SetGranted(permission, false).
        s.granted[permission] = true;
        return;
    }
    // Cleared before the dialog runs, so its callback already sees the focus gone; answering does
    // not bring it back.
    s.focus = false;
    s.granted[permission] = s.dialog(permission);
}

std::vector<std::string> Permissions::Requests() { return S().requests; }
bool Permissions::HasFocus() { return S().focus; }
void Permissions::SetFocus(bool focused) { S().focus = focused; }

// Only records and traces the intent; nothing is launched.
void Permissions::StartActivity(const Intent& intent) {
    S().started.push_back(intent);
    DRIFT_TRACE("start activity " + intent.action + " " + intent.data);
}

std::vector<Permissions::Intent> Permissions::StartedActivities() { return S().started; }
std::string Permissions::PackageName() { return S().packageName; }
void Permissions::SetPackageName(const std::string& name) { S().packageName = name; }
void Permissions::SetGranted(const std::string& permission, bool granted) { S().granted[permission] = granted; }
void Permissions::SetDialog(std::function<bool(const std::string&)> answer) { S().dialog = std::move(answer); }
// Also removes the dialog, gives the focus back and restores the default package name.
void Permissions::Reset() { S() = State{}; }

} // namespace drift
