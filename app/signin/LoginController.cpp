/*
 * Keeps two things: the last sign-in kind and its argument, which pass straight through to the
 * system options, and the guest id, which lives in its own file. The guest id is looked up in
 * memory first, then in the file, and is generated only when neither gives a valid one. The
 * process reset drops both the instance and the remembered id, so the next request reads the file
 * again.
 */
#include "app/signin/LoginController.h"

#include <memory>
#include <optional>

#include "app/controller/GameController.h"
#include "platform/crypto/RandomGuid.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {

std::unique_ptr<LoginController>& Slot() {
    static std::unique_ptr<LoginController> slot;
    return slot;
}

std::optional<std::string>& CachedId() {
    static std::optional<std::string> id;
    return id;
}

// Reads the kept id, or makes and keeps a new one. A file that holds no GUID is moved aside
// (its content is not reported: it may be a credential) and replaced.
std::string DeviceCustomId() {
    if (CachedId()) return *CachedId();
    const auto path = Folders::PersistentDataPath() / LoginController::CUSTOM_ID_FILE;
    if (File::Exists(path)) {
        auto text = File::ReadText(path);
        // A failed read and a text that is no GUID are treated alike: both fall through to the
        // replacement below.
        if (text && RandomGuid::IsGuid(*text)) {
            CachedId() = *text;
            return *CachedId();
        }
        Trace::Warning("sign-in: the kept guest id is unreadable; it is moved aside and a new one made");
        std::error_code ec;
        // The error code overload does not throw, and its result is ignored: a new id is written
        // to the path whether or not the move worked.
        std::filesystem::rename(path, path.string() + ".corrupt", ec);
    }
    std::string id = RandomGuid::New();
    if (auto status = File::WriteAtomic(path, id); !status)
        Trace::Error("sign-in: the guest id could not be kept in the data folder (" + status.Error().message + ")");
    // The id is remembered even if the write failed, so it stays the same for the rest of this
    // run, though a later start cannot read it back.
    CachedId() = id;
    return id;
}

} // namespace

LoginController& LoginController::Instance() {
    if (!Slot()) Slot().reset(new LoginController());
    return *Slot();
}

LoginController::LoginType LoginController::StoredLogin() const {
    int stored = GameController::Instance()->systemOption().LoginType();
    // A stored 3 becomes None, while 6 (ReloadGameCenter) passes through. Other numbers are cast
    // without a range check.
    if (stored == static_cast<int>(LoginType::GameCenter)) return LoginType::None;
    return static_cast<LoginType>(stored);
}

void LoginController::SetStoredLogin(LoginType type) {
    GameController::Instance()->systemOption().SetLoginType(static_cast<int>(type));
}

std::string LoginController::CustomId() const { return GameController::Instance()->systemOption().LoginArg(); }

void LoginController::SetCustomId(const std::string& id) { GameController::Instance()->systemOption().SetLoginArg(id); }

std::string LoginController::GetDeviceId() { return DeviceCustomId(); }
std::string LoginController::GetCustomId() { return DeviceCustomId(); }

void LoginController::ResetStatics() {
    Slot().reset();
    CachedId().reset();
}

namespace {
[[maybe_unused]] const bool resetRegistered = ProcessReset::Add(ResetOrder::Services, &LoginController::ResetStatics);
} // namespace
