#pragma once
#include <map>
#include <string>

#include "server/OperationContext.h"
#include "server/OperationTable.h"

namespace drift::server {

class TitleStore;

// Turns one HTTP request into one answer: finds the operation, reads the body, finds the title
// (login: "TitleId"; otherwise the title the ticket was issued for), checks the session, and runs
// the operation in one transaction. Any refusal rolls the transaction back, so a refused request
// changes nothing.
class RequestDispatcher {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    static constexpr int kMaxNesting = 64;

    RequestDispatcher(const OperationTable& operations, std::map<std::string, TitleStore*> titles,
                      const ServiceEnvironment& env)
        : operations(operations), titles(std::move(titles)), env(env) {}

    Answer Handle(const std::string& path, const std::string& sessionTicket, const std::string& entityToken,
                  const std::string& body) const;

    static Answer ErrorAnswer(const class ApiError& error);
    // False when arrays and objects nest deeper than `maxDepth` (checked before parsing, so a
    // hostile body cannot exhaust the stack).
    static bool NestingWithin(const std::string& body, int maxDepth);

private:
    // Refuses an answer larger than the title allows (a write then rolls back, changing nothing).
    static void CheckAnswerSize(SqliteConnection& db, const std::string& answer);
    TitleStore* TitleFor(const std::string& titleId) const;

    const OperationTable& operations;
    std::map<std::string, TitleStore*> titles;
    const ServiceEnvironment& env;
};

} // namespace drift::server
