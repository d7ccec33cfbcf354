/*
 * Sends buffered log lines to a log server over HTTP. Register names the file and starts a routine
 * on the owning component; the routine registers the device, then looks at the buffer after each
 * one-second pause and posts what has gathered. Lines leave the buffer only when the server
 * confirms them, so a failed post is repeated with whatever was added since. The server address is
 * shared by all streams and can be changed or reset at run time.
 */
#include "tools/log/LogSender.h"

#include <algorithm>
#include <cstdlib>

#include "platform/crypto/RandomGuid.h"
#include "platform/device/Device.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/Preferences.h"
#include "platform/reset/ProcessReset.h"

namespace drift {

namespace {
struct ServerSetting {
    std::string host;
    int port = LogServer::DefaultPort;
};
ServerSetting& TheSetting() {
    static ServerSetting setting;
    return setting;
}
constexpr const char* InstallIdKey = "LogSenderInstallId";
} // namespace

// A host given through Set wins, then a non-empty DRIFT_LOG_SERVER, then the local machine.
std::string LogServer::Host() {
    const ServerSetting& s = TheSetting();
    if (!s.host.empty()) return s.host;
    const char* env = std::getenv("DRIFT_LOG_SERVER");
    return env && *env ? env : "127.0.0.1";
}
int LogServer::Port() { return TheSetting().port; }
void LogServer::Set(std::string host, int port) { TheSetting() = {std::move(host), port}; }
void LogServer::Reset() { TheSetting() = {}; }

std::string LogStream::UriRegister() {
    return "http://" + LogServer::Host() + ":" + std::to_string(LogServer::Port()) + "/register_device";
}
std::string LogStream::UriAdd() {
    return "http://" + LogServer::Host() + ":" + std::to_string(LogServer::Port()) + "/add_log";
}

// Created on first use and saved at once, so that later runs report the same ID.
std::string LogStream::InstallId() {
    std::string id = Preferences::GetString(InstallIdKey);
    if (id.empty()) {
        id = RandomGuid::New();
        Preferences::SetString(InstallIdKey, id);
        Preferences::Save();
    }
    return id;
}

void LogStream::initDeviceInfo() {
    _deviceInfo = "Model : " + Device::Model() + ", Name : " + Device::Name() + ", ID: " + InstallId();
}

bool LogStream::Register(Component& owner, std::string newFile) {
    // Removes every ".txt" in the name, not just one at the end. The search restarts from the
    // front, so an occurrence formed by a removal is caught too.
    for (size_t at; (at = newFile.find(".txt")) != std::string::npos;) newFile.erase(at, 4);
    if (_deviceInfo.empty()) initDeviceInfo();
    // Registering the current name again leaves the running routine alone and returns false.
    if (newFile == _fileinfo) return false;
    _fileinfo = std::move(newFile);
    // The old routine must stop first, or two of them would post from the same buffer.
    if (_coUpdate) owner.StopRoutine(_coUpdate);
    _coUpdate = owner.StartRoutine(CoLogUpdate());
    return true;
}

std::string LogStream::RegisterBody() const {
    Json body = Json::object();
    body["device_name"] = _deviceInfo;
    body["file_name"] = _fileinfo;
    body["Text"] = "";
    return DumpJson(body);
}

std::string LogStream::AddBody(const std::string& lines) const {
    Json body = Json::object();
    body["device_name"] = _deviceInfo;
    body["file_name"] = _fileinfo;
    body["Text"] = "";
    // JSON keys are case-sensitive: "Text" stays empty as in the register body, and the lines
    // travel in "text".
    body["text"] = lines;
    return DumpJson(body);
}

std::string LogStream::ErrorText(const HttpResponse& response) {
    // A transport error takes precedence over the status; an empty result means a status from 200
    // to 299.
    if (!response.error.empty()) return response.error;
    if (response.status < 200 || response.status >= 300) return "HTTP/1.1 " + std::to_string(response.status);
    return {};
}

bool LogStream::IsSuccess(const HttpResponse& response, bool add) {
    if (ErrorText(response).size() > 1) return false;
    if (!add) return true;
    std::string body = response.Text();
    std::transform(body.begin(), body.end(), body.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // An add needs more than a good status: the whole body must read "success" in upper or lower
    // case, so even a trailing line break counts as failure.
    return body == "success";
}

Routine LogStream::CoLogUpdate() {
    // The answer lands through the main-thread queue; a routine stopped meanwhile leaves
    // the shared slot to the callback alone.
    auto reply = std::make_shared<std::optional<HttpResponse>>();
    auto answered = [reply] { return reply->has_value(); };
    Http::PostJson(UriRegister(), RegisterBody(), [reply](const HttpResponse& r) { *reply = r; });
    co_await Until(answered);
    _enableServer = IsSuccess(**reply, false);
    for (;;) {
        co_await Seconds(1);
        if (_logBuffer.empty()) continue;
        std::string sent = _logBuffer;
        // Each request gets a fresh slot. Reusing the old one would end the wait at once, as it
        // already holds an answer.
        reply = std::make_shared<std::optional<HttpResponse>>();
        auto addAnswered = [reply] { return reply->has_value(); };
        Http::PostJson(UriAdd(), AddBody(sent), [reply](const HttpResponse& r) { *reply = r; });
        co_await Until(addAnswered);
        // Only what went out is cleared: lines appended meanwhile wait for the next add.
        if (IsSuccess(**reply, true) && _logBuffer.starts_with(sent)) _logBuffer.erase(0, sent.size());
    }
}

// Turns each three bytes into four characters of six bits: "Man" is 0x4D616E, which splits into
// 19, 22, 5 and 46 and gives "TWFu".
std::string LogStream::Base64Encoding(std::string_view text) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += table[v >> 6 & 63];
        out += table[v & 63];
    }
    // One or two bytes are left over. Missing bits are zero and "=" fills up to four characters:
    // "M" gives "TQ==", "Ma" gives "TWE=".
    if (i < text.size()) {
        unsigned v = (unsigned char)text[i] << 16;
        if (i + 1 < text.size()) v |= (unsigned char)text[i + 1] << 8;
        out += table[v >> 18 & 63];
        out += table[v >> 12 & 63];
        out += i + 1 < text.size() ? table[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace drift

namespace {
// Registered during static initialisation, so that a process reset also drops a host or port
// chosen through Set.
[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &drift::LogServer::Reset);
} // namespace
