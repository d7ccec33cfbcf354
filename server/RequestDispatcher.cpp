/*
 * Carries a request from raw text to finished answer in one or two passes. Handle resolves the
 * operation, parses the body, picks the title and runs Execute in a transaction on the calling
 * thread. An operation that raises WriteNeeded there is run a second time by Register, through the
 * title's Registrations(). Refusals travel as exceptions, which ErrorAnswer, FaultAnswer and
 * InternalFailure turn into answers. The parsed body and the time read in the first pass are
 * handed to the second, so both work on the same input.
 */
#include "server/RequestDispatcher.h"

#include <future>
#include <optional>

#include "server/ApiError.h"
#include "server/PlayerAccounts.h"
#include "server/ServiceClock.h"
#include "server/Sessions.h"
#include "server/SqliteTransaction.h"
#include "server/TitleRules.h"
#include "server/TitleStore.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

namespace {

RequestDispatcher::Answer Success(Json data, const std::string& playerId) {
    RequestDispatcher::Answer out;
    out.playerId = playerId;
    if (out.playerId.empty() && data.is_object()) {
        // A login: the player it signed in.
        auto it = data.find("PlayFabId");
        if (it != data.end() && it->is_string()) out.playerId = it->get<std::string>();
    }
    // An ordered_json writes its keys in insertion order: code, status, data. The data is moved
    // away here, so the player id has to be read from it before this point.
    Json answer;
    answer["code"] = 200;
    answer["status"] = "OK";
    answer["data"] = std::move(data);
    out.status = 200;
    out.body = answer.dump();
    return out;
}

RequestDispatcher::Answer InternalFailure(const std::string& cause) {
    auto out = RequestDispatcher::ErrorAnswer(
        ApiError(ErrorCode::InternalServerError, "The service failed to handle the request", 500));
    // ErrorAnswer has already stored the generic client message as the cause; this replaces it
    // with the real one for the log.
    out.cause = cause;
    return out;
}

} // namespace

RequestDispatcher::Answer RequestDispatcher::ErrorAnswer(const ApiError& error) {
    Answer out;
    out.status = error.httpStatus;
    out.body = error.ToWire().dump();
    out.errorName = std::string(ErrorName(error.code));
    if (error.httpStatus >= 500) out.cause = error.message;
    return out;
}

RequestDispatcher::Answer RequestDispatcher::FaultAnswer(const SqliteError& error) {
    // Errors that are not storage faults become a plain 500, since the 503 text below invites the
    // client to try again.
    if (!error.IsStorageFault()) return InternalFailure(error.what());
    auto out = ErrorAnswer(ApiError(ErrorCode::ServiceUnavailable,
                                    "The service cannot store data right now; try again later", 503));
    out.cause = error.what();
    return out;
}

bool RequestDispatcher::AdminTokenMatches(const std::string& offered, const std::string& setting) {
    // Equal lengths are also what lets the loop index both texts with one counter.
    if (setting.empty() || offered.size() != setting.size()) return false;
    // Each differing byte leaves bits in diff that later bytes cannot clear: "ab" against "ac"
    // gives 0x62 ^ 0x63 = 1, so the result is false.
    unsigned char diff = 0;
    for (size_t i = 0; i < setting.size(); ++i)
        diff |= static_cast<unsigned char>(offered[i] ^ setting[i]);
    return diff == 0;
}

// Scans the raw text once, tracking only strings and brackets. With maxDepth 2, "[[1]]" reaches
// depth 2 and passes, while the third bracket of "[[[1]]]" makes 3 and fails. It does not match
// bracket kinds or reject stray closers; the parser does that afterwards.
bool RequestDispatcher::NestingWithin(const std::string& body, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            // A backslash shields exactly the next character, so an escaped quote does not end the
            // string and brackets after it are still text.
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
    // Short answers skip loading the title's rules. This holds only while kSmallestAnswerCap is no
    // larger than any cap a title can have.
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

// Runs inside the caller's transaction, in both passes. The session is resolved and the player's
// access checked before the handler starts; for Auth::None the player id stays unset here, and
// Success may take it from the result instead.
Json RequestDispatcher::Execute(const OperationTable::Operation& op, OperationContext& ctx,
                                const Request& request) const {
    if (op.auth != OperationTable::Auth::None) {
        const std::string& key = ctx.title.TicketKey();
        Sessions::Caller caller = op.auth == OperationTable::Auth::EntityToken
                                      ? Sessions::ByEntityToken(ctx.db, key, request.entityToken, ctx.now)
                                      : Sessions::ByTicket(ctx.db, key, request.sessionTicket, ctx.now);
        ctx.playerId = caller.playerId;
        ctx.titlePlayerId = caller.titlePlayerId;
        PlayerAccounts::CheckAccess(ctx.db, caller.banned, caller.displayName);
    }
    // A missing or wrong admin token is no error at this point; the handler only sees the flag as
    // false.
    ctx.adminAuthorized = AdminTokenMatches(request.adminToken, env.adminToken);
    return op.handler(ctx);
}

void RequestDispatcher::Handle(Request request, Done done) const {
    Answer answer;
    const OperationTable::Operation* op = operations.Find(request.path);
    // Stays empty for an unknown path, so text chosen by the client is not reported as an
    // operation name.
    std::string operation = op ? request.path : std::string();
    try {
        if (!op) throw ApiError(ErrorCode::InvalidAPIEndpoint, "Unknown operation " + request.path, 404);
        if (!NestingWithin(request.body, kMaxNesting))
            throw ApiError(ErrorCode::InvalidRequest, "The request body nests deeper than " +
                                                          std::to_string(kMaxNesting) + " levels");
        // Shared ownership, because the reader only refers to the body and Register needs it after
        // this call has returned. An empty body counts as {}, and with exceptions turned off a
        // syntax error gives a discarded value, tested next.
        auto body = std::make_shared<Json>(request.body.empty() ? Json::object()
                                                                : Json::parse(request.body, nullptr, false));
        if (body->is_discarded()) throw ApiError(ErrorCode::InvalidRequest, "The request body is not valid JSON");
        if (!body->is_object()) throw ApiError(ErrorCode::InvalidRequest, "The request body must be a JSON object");
        RequestReader reader(*body);

        TitleStore* title = nullptr;
        if (op->auth == OperationTable::Auth::None) {
            std::string titleId = reader.String("TitleId", 64);
            title = TitleFor(titleId);
            if (!title) throw ApiError(ErrorCode::InvalidTitleId, "Unknown title " + titleId);
        } else {
            // The title named by the credential only selects a store here. The credential itself
            // is checked in Execute, against that title's TicketKey().
            const std::string& credential =
                op->auth == OperationTable::Auth::EntityToken ? request.entityToken : request.sessionTicket;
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

        int64_t now = env.clock->NowMs();
        bool needsWrite = false;
        {
            // The order of these locals matters: they are destroyed in reverse, so the transaction
            // ends before the write lock is released and the connection goes last.
            auto db = title->Pool().Acquire();
            std::unique_lock<WaitLimitedLock> writeLock;
            if (op->writes) writeLock = title->LockWrites();
            SqliteTransaction tx(*db, op->writes ? SqliteTransaction::Kind::Write : SqliteTransaction::Kind::Read);
            OperationContext ctx{*db, *title, env, reader, now, {}, {}};
            // A WhenNeeded operation starts with writable false. If it raises WriteNeeded, this
            // attempt ends without a commit and the operation is run again from the start.
            ctx.writable = op->access != OperationTable::Writes::WhenNeeded;
            try {
                // Success takes the player id by reference and reads it after Execute has filled
                // it in. Passed by value, it could be copied while still empty, as the evaluation
                // order of arguments is not fixed.
                answer = Success(Execute(*op, ctx, request), ctx.playerId);
                CheckAnswerSize(*db, answer.body);
                // The commit comes last, so a refusal, an answer that cannot be serialized or one
                // over the cap leaves the transaction uncommitted.
                tx.Commit();
            } catch (const WriteNeeded&) {
                needsWrite = true;
            }
        }
        // Tested outside the block above, so the connection, lock and transaction of the first
        // attempt are gone before the second is submitted.
        if (needsWrite) {
            Register(*op, *title, std::move(request), std::move(body), now, std::move(done));
            return;
        }
    } catch (const ApiError& error) {
        answer = ErrorAnswer(error);
    } catch (const SqliteError& error) {
        answer = FaultAnswer(error);
    } catch (const std::exception& e) {
        answer = InternalFailure(e.what());
    } catch (const WriteNeeded&) {
        answer = InternalFailure("an operation asked for a write outside its write transaction");
    }
    // The error handlers build fresh answers without an operation name, so it is set here for all
    // of them.
    answer.operation = operation;
    done(std::move(answer));
}

void RequestDispatcher::Register(const OperationTable::Operation& op, TitleStore& title, Request request,
                                 std::shared_ptr<Json> body, int64_t now, Done done) const {
    struct State {
        Request request;
        std::shared_ptr<Json> body;
        Answer answer;
        Done done;
    };
    // Both callbacks may run after this function has returned, so they share one heap-allocated
    // state. The operation and the title are captured by reference and must outlive the
    // submission.
    auto state = std::make_shared<State>(State{std::move(request), std::move(body), {}, std::move(done)});
    // Leaves the answer in the shared state without sending it, because the outcome of the commit
    // is not known yet. True means the operation succeeded within the size cap; false means an
    // error answer was stored.
    auto work = [this, &op, &title, state, now](SqliteConnection& db) {
        RequestReader reader(*state->body);
        OperationContext ctx{db, title, env, reader, now, {}, {}};
        try {
            state->answer = Success(Execute(op, ctx, state->request), ctx.playerId);
            CheckAnswerSize(db, state->answer.body);
            return true;
        } catch (const ApiError& error) {
            state->answer = ErrorAnswer(error);
        } catch (const SqliteError& error) {
            state->answer = FaultAnswer(error);
        } catch (const std::exception& e) {
            state->answer = InternalFailure(e.what());
        }
        return false;
    };
    auto settle = [state](bool committed, const std::string& cause) {
        Answer answer = std::move(state->answer);
        // A prepared success would claim changes that were not stored, so a failed commit replaces
        // the answer.
        if (!committed) answer = FaultAnswer(SqliteError(cause, 5 /* busy: nothing was stored, a retry may work */));
        answer.operation = state->request.path;
        state->done(std::move(answer));
    };
    title.Registrations().Submit(work, settle);
}

RequestDispatcher::Answer RequestDispatcher::Handle(const std::string& path, const std::string& sessionTicket,
                                                    const std::string& entityToken, const std::string& body,
                                                    const std::string& adminToken) const {
    std::promise<Answer> promise;
    auto future = promise.get_future();
    // Capturing the promise by reference works because this frame stays in get() until the answer
    // is set, even if another thread sets it.
    Handle(Request{path, sessionTicket, entityToken, body, adminToken}, [&promise](Answer answer) { promise.set_value(std::move(answer)); });
    return future.get();
}

} // namespace drift::server
