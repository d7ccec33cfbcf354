#pragma once
#include <filesystem>
#include <string>

namespace drift {

// Credentials in the preferences store, encrypted: AES-256-GCM (the key name authenticated
// with the value) under a random key kept in "prefs.key" in the persistent data folder,
// readable by the owner only (0600), made on the first write. A value stored in plain form
// (by an older build) is still read as it stands and encrypted on its next write; a value that
// does not open (another key, tampering) reads as the default and is reported.
class ProtectedPreferences {
public:
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    // Whether the stored value is in the encrypted form.
    static bool IsProtected(const std::string& key);
    static std::filesystem::path KeyPath();
    static constexpr const char* kPrefix = "gcm1:";
    static void Reset(); // forgets the key held in memory (tests)
};

} // namespace drift
