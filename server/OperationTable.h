#pragma once
#include <map>
#include <string>
#include <vector>

#include "server/OperationContext.h"

namespace drift::server {

// The client operations the service answers, by path ("/Client/GetUserData").
class OperationTable {
public:
    enum class Auth { None, SessionTicket, EntityToken };
    // Yes: one write transaction per request. WhenNeeded: a read transaction first; when the
    // operation calls RequireWrite it runs again in the title's group commit (new accounts).
    enum class Writes { No, Yes, WhenNeeded };
    struct Operation {
        Auth auth = Auth::SessionTicket;
        bool writes = false;   // runs in a write transaction
        OperationHandler handler;
        Writes access = Writes::No;
    };

    void Add(const std::string& path, Auth auth, bool writes, OperationHandler handler);
    void Add(const std::string& path, Auth auth, Writes access, OperationHandler handler);
    const Operation* Find(const std::string& path) const;
    std::vector<std::string> Paths() const;

    // Every operation of the game's client, registered by the operation classes.
    static OperationTable Standard();

private:
    std::map<std::string, Operation> operations;
};

} // namespace drift::server
