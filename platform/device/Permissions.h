#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drift {

// The device's runtime permissions, input focus and the settings page. On this desktop
// platform every permission is granted and a request answers at once; tests and tools
// script the phone's behaviour: which permissions are granted, what the platform's
// permission dialog answers, when the application has the focus again.
class Permissions {
public:
    static bool HasPermission(const std::string& permission);
    // Asks the platform. A scripted dialog takes the focus until `SetFocus(true)`.
    static void RequestPermission(const std::string& permission);
    static std::vector<std::string> Requests();

    // Whether the application has the input focus (false while the platform's dialog shows).
    static bool HasFocus();
    static void SetFocus(bool focused);

    // An activity intent, as the platform starts it (the settings page of this app ...).
    struct Intent {
        std::string action;
        std::string data; // "scheme:specific part"
        std::vector<std::string> categories;
        std::int64_t flags = 0;
        bool operator==(const Intent&) const = default;
    };
    static constexpr std::int64_t kFlagActivityNewTask = 0x10000000;
    static void StartActivity(const Intent& intent);
    static std::vector<Intent> StartedActivities();
    // The application's package name ("package:<name>" addresses its settings page).
    static std::string PackageName();
    static void SetPackageName(const std::string& name);

    // Scripting: the permissions granted now, and the platform dialog's answer
    // (a scripted dialog takes the focus away; null: granted at once).
    static void SetGranted(const std::string& permission, bool granted);
    static void SetDialog(std::function<bool(const std::string& permission)> answer);
    static void Reset();
};

} // namespace drift
