/*
 * Encrypts string values before they go into Preferences and decrypts them on the way back, using
 * one AES-256-GCM key that is read from disk on demand and then held in a process-wide State. A
 * write runs Key(true), Seal, Base64, the prefix, then Preferences::SetString. A read undoes those
 * steps with Key(false), so reading never creates a key. The prefix alone tells the encrypted form
 * from the plain one. Key() does not lock, so its callers must hold State's mutex.
 */
#include "platform/prefs/ProtectedPreferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <vector>

#include "platform/crypto/Aes256Gcm.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/Preferences.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {
namespace {
struct State {
    std::mutex mutex;
    std::optional<std::vector<std::uint8_t>> key;
    std::filesystem::path keyFor; // the file the held key came from
};
State& S() {
    static State s;
    return s;
}
// The comma expression runs Add during static initialisation and then yields true, so the constant
// is there for its side effect; Key() mentions it to count as a use.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Services, &ProtectedPreferences::Reset), true);

std::optional<std::vector<std::uint8_t>> ReadKey(const std::filesystem::path& path) {
    auto text = File::ReadText(path.string());
    if (!text) return std::nullopt;
    auto key = Aes256Gcm::FromBase64(text.Value());
    // A key of the wrong length counts as no key at all, which sends Key(true) down the path that
    // moves the file aside and makes a new one.
    if (!key || key->size() != Aes256Gcm::kKeySize) return std::nullopt;
    return key;
}

// The key, made when `create` and there is none. Created 0600 and exclusively, so two
// writers never end with different keys.
std::optional<std::vector<std::uint8_t>> Key(bool create) {
    (void)kResetAdded;
    State& s = S();
    std::filesystem::path path = ProtectedPreferences::KeyPath();
    // The path is compared as well because the data folder can change while the process runs, and
    // a key held for one folder must not seal values stored in another.
    if (s.key && s.keyFor == path) return s.key;
    s.key.reset();
    if (auto k = ReadKey(path)) {
        s.key = k;
        s.keyFor = path;
        return s.key;
    }
    if (!create) return std::nullopt;
    std::error_code ec;
    // ReadKey has already failed, so a file here is damaged or unreadable; it has to leave this
    // name because link() below does not replace an existing file.
    if (std::filesystem::exists(path, ec)) {
        Trace::Warning("protected preferences: the key file " + path.string() + " is unreadable; protected values are lost");
        std::filesystem::rename(path, path.string() + ".corrupt", ec);
    }
    auto fresh = Aes256Gcm::RandomKey();
    if (!fresh) return std::nullopt;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string tmp = path.string() + ".tmp";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) return std::nullopt;
    std::string text = Aes256Gcm::Base64(*fresh);
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // rename() would overwrite a key that another writer had just put in place, while link() fails
    // if the name is taken, and the name appears only once the text is written and synced.
    if (!ok || ::link(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (auto k = ReadKey(path)) fresh = k; // another writer was first: use its key
        else return std::nullopt;
    } else {
        ::unlink(tmp.c_str());
    }
    s.key = fresh;
    s.keyFor = path;
    return s.key;
}
} // namespace

std::filesystem::path ProtectedPreferences::KeyPath() { return std::filesystem::path(Folders::PersistentDataPath()) / "prefs.key"; }

bool ProtectedPreferences::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(S().mutex);
    auto k = Key(true);
    if (!k) {
        Trace::Error("protected preferences: no key; '" + key + "' was not stored");
        return false;
    }
    auto sealed = Aes256Gcm::Seal(*k, value, key);
    if (!sealed) return false;
    return Preferences::SetString(key, kPrefix + Aes256Gcm::Base64(*sealed));
}

std::string ProtectedPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    if (!Preferences::HasKey(key)) return defaultValue;
    std::string stored = Preferences::GetString(key, defaultValue);
    // Plain values return before the lock and need no key.
    if (stored.rfind(kPrefix, 0) != 0) return stored; // plain form
    std::lock_guard lock(S().mutex);
    // A fresh key could not open a value sealed earlier, so a missing key ends in the default
    // instead of a new file.
    auto k = Key(false);
    auto sealed = Aes256Gcm::FromBase64(std::string_view(stored).substr(std::string_view(kPrefix).size()));
    std::optional<std::string> plain;
    if (k && sealed) plain = Aes256Gcm::Open(*k, *sealed, key);
    if (!plain) {
        Trace::Warning("protected preferences: '" + key + "' does not open with this device's key");
        return defaultValue;
    }
    return *plain;
}

bool ProtectedPreferences::HasKey(const std::string& key) { return Preferences::HasKey(key); }
bool ProtectedPreferences::DeleteKey(const std::string& key) { return Preferences::DeleteKey(key); }

bool ProtectedPreferences::IsProtected(const std::string& key) {
    return Preferences::GetString(key).rfind(kPrefix, 0) == 0;
}

void ProtectedPreferences::Reset() {
    std::lock_guard lock(S().mutex);
    S().key.reset();
    S().keyFor.clear();
}

} // namespace drift
