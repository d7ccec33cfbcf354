/*
 * Holds the process-wide device settings in one DeviceState that is built from the host system on
 * first use. The getters and setters reach it through Locked, which holds a single mutex for the
 * length of a small lambda. Installed hooks are copied out under that lock and called after it is
 * released. The quit request is not part of this state; it is passed on to Engine. Reset is
 * registered with ProcessReset during static initialization and rebuilds the state from the host.
 */
#include "platform/device/Device.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/crypto/Md5.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"

namespace drift {

namespace {

// The casts to unsigned char matter because std::isspace is undefined for negative char values,
// which non-ASCII bytes can be.
std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// A missing or unreadable file gives an empty string rather than an error; the DeviceState
// constructor relies on that to pick its fallbacks.
std::string FirstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Trimmed(line);
}

std::string HostName() {
    char buffer[256] = {};
    // The zeroed buffer and the size reduced by one keep the name terminated even when it is cut
    // short.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "localhost";
    return buffer;
}

std::string LanguageFromLocale() {
    const char* locale = nullptr;
    // The usual POSIX precedence: the first variable that is set and not empty decides, so LC_ALL
    // overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    if (!locale) return "English";
    std::string code(locale); // "ko_KR.UTF-8", "zh_TW", "C"
    // "ko_KR.UTF-8" splits into "ko" and "KR" and gives Korean. "C" has no separator, stays whole,
    // is not in the table and ends up as English.
    std::string language = code.substr(0, code.find_first_of("_.@"));
    std::string region = code.find('_') != std::string::npos ? code.substr(code.find('_') + 1, 2) : "";
    // Chinese is decided by region, so it is handled before the table: "zh_TW" and "zh_HK" give
    // the traditional name, and a bare "zh" the simplified one.
    if (language == "zh") return region == "TW" || region == "HK" ? "ChineseTraditional" : "ChineseSimplified";
    static const std::map<std::string, std::string> names = {
        {"en", "English"},    {"ko", "Korean"},     {"ja", "Japanese"},  {"de", "German"},
        {"fr", "French"},     {"es", "Spanish"},    {"it", "Italian"},   {"pt", "Portuguese"},
        {"ru", "Russian"},    {"th", "Thai"},       {"vi", "Vietnamese"}, {"id", "Indonesian"},
        {"tr", "Turkish"},    {"pl", "Polish"},     {"nl", "Dutch"},     {"ar", "Arabic"},
    };
    auto it = names.find(language);
    return it == names.end() ? "English" : it->second;
}

// The initial values double as the reset values, since Reset assigns a newly built object.
struct DeviceState {
    std::string deviceId;
    std::string model;
    std::string name;
    std::string language;
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int sleepTimeout = -2;
    bool runInBackground = false;
    int dragThreshold = 10;
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    bool fullScreen = false;
    std::vector<std::string> openedUrls;
    std::function<void(const std::string&)> urlOpener;
    bool pushEnabled = true;
    std::string clipboard;
    std::function<std::string()> clipboardGet;
    std::function<void(const std::string&)> clipboardSet;

    DeviceState() {
        std::string machineId = FirstLineOf("/etc/machine-id");
        // The id depends on the trimmed text, so changing Trimmed or this fallback could change
        // the id a machine reports.
        deviceId = Md5::Hex(machineId.empty() ? HostName() : machineId);
        model = FirstLineOf("/sys/devices/virtual/dmi/id/product_name");
        if (model.empty()) model = "Linux PC";
        name = HostName();
        language = LanguageFromLocale();
    }
};

// A function-local static is created on first call, so it is ready even for callers that run
// during static initialization.
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

// Call this only with the mutex held, as Locked does; the reference gives no protection of its
// own.
DeviceState& State() {
    static DeviceState state;
    return state;
}

// The plain `auto` return type yields a value, never a reference, so a getter's copy is finished
// before the lock is released. The mutex is not recursive: a lambda passed here must not call
// another Device method that locks, or it would deadlock.
template <class F>
auto Locked(F&& f) {
    std::lock_guard lock(Mutex());
    return f(State());
}

} // namespace

std::string Device::DeviceId() { return Locked([](DeviceState& s) { return s.deviceId; }); }
void Device::SetDeviceId(const std::string& id) { Locked([&](DeviceState& s) { s.deviceId = id; }); }
std::string Device::Model() { return Locked([](DeviceState& s) { return s.model; }); }
void Device::SetModel(const std::string& model) { Locked([&](DeviceState& s) { s.model = model; }); }
std::string Device::Name() { return Locked([](DeviceState& s) { return s.name; }); }
void Device::SetName(const std::string& name) { Locked([&](DeviceState& s) { s.name = name; }); }
std::string Device::SystemLanguage() { return Locked([](DeviceState& s) { return s.language; }); }
void Device::SetSystemLanguage(const std::string& language) {
    Locked([&](DeviceState& s) { s.language = language; });
}

int Device::ScreenWidth() { return Locked([](DeviceState& s) { return s.width; }); }
int Device::ScreenHeight() { return Locked([](DeviceState& s) { return s.height; }); }
float Device::Dpi() { return Locked([](DeviceState& s) { return s.dpi; }); }
// All three values change under one lock, but a reader calling ScreenWidth and then ScreenHeight
// takes the lock twice and can see a change in between.
void Device::SetScreen(int width, int height, float dpi) {
    Locked([&](DeviceState& s) {
        s.width = width;
        s.height = height;
        s.dpi = dpi;
    });
}

int Device::TargetFrameRate() { return Locked([](DeviceState& s) { return s.targetFrameRate; }); }
void Device::SetTargetFrameRate(int fps) { Locked([&](DeviceState& s) { s.targetFrameRate = fps; }); }
int Device::VSyncCount() { return Locked([](DeviceState& s) { return s.vSyncCount; }); }
void Device::SetVSyncCount(int count) { Locked([&](DeviceState& s) { s.vSyncCount = count; }); }
int Device::SleepTimeout() { return Locked([](DeviceState& s) { return s.sleepTimeout; }); }
void Device::SetSleepTimeout(int seconds) { Locked([&](DeviceState& s) { s.sleepTimeout = seconds; }); }
bool Device::RunInBackground() { return Locked([](DeviceState& s) { return s.runInBackground; }); }
void Device::SetRunInBackground(bool run) { Locked([&](DeviceState& s) { s.runInBackground = run; }); }
void Device::SetResolution(int width, int height, bool fullScreen) {
    Locked([&](DeviceState& s) {
        s.resolutionWidth = width;
        s.resolutionHeight = height;
        s.fullScreen = fullScreen;
    });
}
int Device::ResolutionWidth() { return Locked([](DeviceState& s) { return s.resolutionWidth; }); }
int Device::ResolutionHeight() { return Locked([](DeviceState& s) { return s.resolutionHeight; }); }
bool Device::FullScreen() { return Locked([](DeviceState& s) { return s.fullScreen; }); }
int Device::DragThreshold() { return Locked([](DeviceState& s) { return s.dragThreshold; }); }
void Device::SetDragThreshold(int pixels) { Locked([&](DeviceState& s) { s.dragThreshold = pixels; }); }

void Device::OpenUrl(const std::string& url) {
    DRIFT_TRACE("open url: " + url);
    // Working on a copy also lets SetUrlOpener replace the hook from another thread while this one
    // is still running.
    std::function<void(const std::string&)> opener;
    Locked([&](DeviceState& s) {
        s.openedUrls.push_back(url);
        opener = s.urlOpener;
    });
    if (opener) opener(url); // outside the lock: the opener may call back in
}

std::vector<std::string> Device::OpenedUrls() { return Locked([](DeviceState& s) { return s.openedUrls; }); }

void Device::SetUrlOpener(std::function<void(const std::string&)> opener) {
    Locked([&](DeviceState& s) { s.urlOpener = std::move(opener); });
}

bool Device::PushEnabled() { return Locked([](DeviceState& s) { return s.pushEnabled; }); }

void Device::SetPushEnabled(bool enabled) {
    DRIFT_TRACE(std::string("push notifications ") + (enabled ? "on" : "off"));
    Locked([&](DeviceState& s) { s.pushEnabled = enabled; });
}

// An installed getter takes precedence over the stored text. It runs after the lock is released,
// so it may use Device itself.
std::string Device::Clipboard() {
    std::function<std::string()> get;
    std::string text = Locked([&](DeviceState& s) {
        get = s.clipboardGet;
        return s.clipboard;
    });
    return get ? get() : text;
}

void Device::SetClipboard(const std::string& text) {
    std::function<void(const std::string&)> set;
    Locked([&](DeviceState& s) {
        // Stored even when a backend is installed, so this text is what Clipboard returns once the
        // backend's getter is removed.
        s.clipboard = text;
        set = s.clipboardSet;
    });
    if (set) set(text);
}

// Both hooks are swapped under one lock, so no caller sees a new getter beside an old setter.
// Empty functions bring back the in-memory clipboard.
void Device::SetClipboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    Locked([&](DeviceState& s) {
        s.clipboardGet = std::move(get);
        s.clipboardSet = std::move(set);
    });
}

void Device::Quit() {
    DRIFT_TRACE("quit requested");
    Engine::RequestQuit();
}

bool Device::QuitRequested() { return Engine::QuitRequested(); }

FramePacing Device::Pacing() {
    // One lock covers both reads, so the pair belongs to a single moment, which two getter calls
    // could not ensure.
    return Locked([](DeviceState& s) { return FramePacing{s.targetFrameRate, s.vSyncCount}; });
}

void Device::Reset() {
    // Building a new DeviceState reads the machine id, host name and locale variables again, so a
    // test that changes LANG sees the new language after a reset. Recorded URLs and stored
    // clipboard text are dropped as well.
    Locked([](DeviceState& s) { s = DeviceState(); });
}

} // namespace drift

namespace {
// The test reset of this service (see ProcessReset).
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::Device::Reset);
} // namespace
