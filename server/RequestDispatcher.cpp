#include "server/RequestDispatcher.h"

#include "server/ApiError.h"
#include "server/PlayerAccounts.h"
#include "server/ServiceClock.h"
#include "server/Sessions.h"
#include "server/SqliteTransaction.h"
#include "server/TitleRules.h"
#include "server/TitleStore.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

RequestDispatcher::Answer RequestDispatcher::ErrorAnswer(const ApiError& error) {
    return Answer{error.httpStatus, error.ToWire().dump()};
}

bool RequestDispatcher::NestingWithin(const std::string& body, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

void RequestDispatcher::CheckAnswerSize(SqliteConnection& db, const std::string& answer) {
    if (static_cast<int64_t>(answer.size()) < TitleRules::kSmallestAnswerCap) return;
    auto cap = TitleRules::Load(db).answerMaxBytes;
    if (static_cast<int64_t>(answer.size()) > cap)
        throw ApiError(ErrorCode::DataLengthExceeded, "The answer would be larger than " + std::to_string(cap) +
                                                          " bytes; ask for less at once");
}

TitleStore* RequestDispatcher::TitleFor(const std::string& titleId) const {
    auto it = titles.find(titleId);
    return it == titles.end() ? nullptr : it->second;
}

RequestDispatcher::Answer RequestDispatcher::Handle(const std::string& path, const std::string& sessionTicket,
                                                    const std::string& entityToken, const std::string& body) const {
    try {
        const OperationTable::Operation* op = operations.Find(path);
        if (!op) throw ApiError(ErrorCode::InvalidAPIEndpoint, "Unknown operation " + path, 404);
        if (!NestingWithin(body, kMaxNesting))
            throw ApiError(ErrorCode::InvalidRequest, "The request body nests deeper than " +
                                                          std::to_string(kMaxNesting) + " levels");
        Json request = body.empty() ? Json::object() : Json::parse(body, nullptr, false);
        if (request.is_discarded()) throw ApiError(ErrorCode::InvalidRequest, "The request body is not valid JSON");
        if (!request.is_object())
            throw ApiError(ErrorCode::InvalidRequest, "The request body must be a JSON object");
        RequestReader reader(request);

        TitleStore* title = nullptr;
        if (op->auth == OperationTable::Auth::None) {
            std::string titleId = reader.String("TitleId", 64);
            title = TitleFor(titleId);
            if (!title) throw ApiError(ErrorCode::InvalidTitleId, "Unknown title " + titleId);
        } else {
            const std::string& credential =
                op->auth == OperationTable::Auth::EntityToken ? entityToken : sessionTicket;
            title = TitleFor(Sessions::TitleOf(credential));
            if (!title) {
                if (op->auth == OperationTable::Auth::EntityToken)
                    throw ApiError(credential.empty() ? ErrorCode::EntityTokenMissing : ErrorCode::EntityTokenInvalid,
                                   credential.empty() ? "An entity token is required" : "Invalid entity token", 401);
                if (credential.empty())
                    throw ApiError(ErrorCode::NotAuthenticated, "This API method does not allow anonymous callers.",
                                   401);
                throw ApiError(ErrorCode::InvalidSessionTicket, "Invalid session ticket", 401);
            }
        }

        auto db = title->Pool().Acquire();
        std::unique_lock writeLock(title->WriteMutex(), std::defer_lock);
        if (op->writes) writeLock.lock();
        SqliteTransaction tx(*db, op->writes ? SqliteTransaction::Kind::Write : SqliteTransaction::Kind::Read);
        OperationContext ctx{*db, *title, env, reader, env.clock->NowMs(), {}, {}};
        if (op->auth != OperationTable::Auth::None) {
            Sessions::Caller caller = op->auth == OperationTable::Auth::EntityToken
                                          ? Sessions::ByEntityToken(*db, entityToken, ctx.now)
                                          : Sessions::ByTicket(*db, sessionTicket, ctx.now);
            PlayerAccounts::CheckAccess(*db, caller.banned, caller.displayName);
            ctx.playerId = caller.playerId;
            ctx.titlePlayerId = caller.titlePlayerId;
        }
        Json data = op->handler(ctx);
        Json answer;
        answer["code"] = 200;
        answer["status"] = "OK";
        answer["data"] = std::move(data);
        std::string text = answer.dump();
        CheckAnswerSize(*db, text);
        tx.Commit();
        return Answer{200, std::move(text)};
    } catch (const ApiError& error) {
        return ErrorAnswer(error);
    } catch (const std::exception& e) {
        return ErrorAnswer(ApiError(ErrorCode::InternalServerError, std::string("The service failed: ") + e.what(), 500));
    }
}

} // namespace drift::server
