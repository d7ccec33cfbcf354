#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Core.h"
#include "platform/http/Http.h"

namespace drift {

// Where the developer log server listens: a setting (never built in). The host is
// "127.0.0.1" unless DRIFT_LOG_SERVER names another or Set changes it; the port is 9080.
class LogServer {
public:
    static constexpr int DefaultPort = 9080;
    static std::string Host();
    static int Port();
    static void Set(std::string host, int port = DefaultPort);
    static void Reset();
};

// What the two remote log senders share: the stream's state, the protocol and the sender
// routine. Each sender component owns one and runs its routine.
//
// The protocol: POST "/register_device" {"device_name","file_name","Text":""}, then every
// second, while lines wait, POST "/add_log" with the same keys and "text" = the lines. A
// reply is good when the transfer has no error (or one of at most one character); an add
// also needs the body "success" (any case). The device text names the model, the name and
// an install id of the senders' own (kept in the preferences), never the account's ids.
class LogStream {
public:
    std::string _deviceInfo;
    std::string _fileinfo;
    bool _enableServer = false;
    std::string _logBuffer;
    RoutineHandle _coUpdate;

    static std::string UriRegister();
    static std::string UriAdd();
    // "Model : {0}, Name : {1}, ID: {2}".
    void initDeviceInfo();
    // Removes ".txt"; a name equal to the current one changes nothing (false); else the
    // owner's routine restarts at its register step (true).
    bool Register(Component& owner, std::string newFile);
    std::string RegisterBody() const;
    std::string AddBody(const std::string& lines) const;
    // A transfer's error text: the client's error, or the status line of an answer
    // outside 2xx; empty for a good answer.
    static std::string ErrorText(const HttpResponse& response);
    static bool IsSuccess(const HttpResponse& response, bool add);
    // The install id the device text carries (created on first use).
    static std::string InstallId();
    static std::string Base64Encoding(std::string_view text);

private:
    Routine CoLogUpdate();
};

} // namespace drift
