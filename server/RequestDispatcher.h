#pragma once
#include <functional>
#include <map>
#include <string>

#include "server/OperationContext.h"
#include "server/OperationTable.h"

namespace drift::server {

class ApiError;
class SqliteError;
class TitleStore;

// Turns one request into one answer: finds the operation, reads the body, finds the title
// (login: "TitleId"; otherwise the title the ticket was issued for), checks the session, and runs
// the operation in one transaction. Any refusal rolls the transaction back, so a refused request
// changes nothing. Knows nothing of sockets: the HTTP front end and in-process callers share it.
class RequestDispatcher {
public:
    struct Request {
        std::string path;
        std::string sessionTicket;
        std::string entityToken;
        std::string body;
        std::string adminToken;   // "X-Admin-Token"; never logged
    };
    struct Answer {
        int status = 200;
        std::string body;
        // For the request log: the operation ("" when unknown), the signed-in player, the error
        // name and, for a failure of the service, its cause (never shown to the client).
        std::string operation;
        std::string playerId;
        std::string errorName;
        std::string cause;
    };
    using Done = std::function<void(Answer)>;

    static constexpr int kMaxNesting = 64;

    RequestDispatcher(const OperationTable& operations, std::map<std::string, TitleStore*> titles,
                      const ServiceEnvironment& env)
        : operations(operations), titles(std::move(titles)), env(env) {}

    // Blocks on the database; `done` runs once, on this thread or (a new account, settled by the
    // title's group commit) on another database thread.
    void Handle(Request request, Done done) const;
    // The same, waiting for the answer.
    Answer Handle(const std::string& path, const std::string& sessionTicket, const std::string& entityToken,
                  const std::string& body, const std::string& adminToken = {}) const;

    static Answer ErrorAnswer(const ApiError& error);
    // A storage failure as the client sees it (ServiceUnavailable when a retry may work), with
    // SQLite's text kept as the cause for the log.
    static Answer FaultAnswer(const SqliteError& error);
    // False when arrays and objects nest deeper than `maxDepth` (checked before parsing, so a
    // hostile body cannot exhaust the stack).
    static bool NestingWithin(const std::string& body, int maxDepth);
    // Whether `offered` is the service's admin token (an empty setting matches nothing); the
    // comparison takes the same time wherever the texts differ.
    static bool AdminTokenMatches(const std::string& offered, const std::string& setting);

private:
    // Refuses an answer larger than the title allows (a write then rolls back, changing nothing).
    static void CheckAnswerSize(SqliteConnection& db, const std::string& answer);
    TitleStore* TitleFor(const std::string& titleId) const;
    nlohmann::ordered_json Execute(const OperationTable::Operation& op, OperationContext& ctx,
                                   const Request& request) const;
    void Register(const OperationTable::Operation& op, TitleStore& title, Request request,
                  std::shared_ptr<nlohmann::ordered_json> body, int64_t now, Done done) const;

    const OperationTable& operations;
    std::map<std::string, TitleStore*> titles;
    const ServiceEnvironment& env;
};

} // namespace drift::server
