/*
 * Runs a named server function inside a client request and wraps its outcome in a result object. A
 * function that is missing or fails is reported in that object's "Error" while the request itself
 * succeeds; bad request fields and database errors fail the whole request.
 */
#include "server/CloudScriptOperations.h"

#include <chrono>

#include "server/ApiError.h"
#include "server/CloudScriptRegistry.h"
#include "server/OperationTable.h"
#include "server/TitleStore.h"
#include "server/SqliteTransaction.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

void CloudScriptOperations::Register(OperationTable& table) {
    table.Add("/Client/ExecuteCloudScript", OperationTable::Auth::SessionTicket, true, ExecuteCloudScript);
}

Json CloudScriptOperations::ExecuteCloudScript(OperationContext& ctx) {
    auto& r = ctx.request;
    std::string name = r.String("FunctionName", 128);
    if (auto revision = r.OptString("RevisionSelection", 16);
        revision && *revision != "Live" && *revision != "Latest" && *revision != "Specific")
        throw InvalidField("RevisionSelection", "The RevisionSelection field must be Live, Latest or Specific.");
    // These two fields are read for their checks alone, and their values change nothing below.
    r.OptInt32("SpecificRevision");
    r.OptBool("GeneratePlayStreamEvent");
    const Json* given = r.OptValue("FunctionParameter");
    Json argument = given ? *given : Json();

    auto started = std::chrono::steady_clock::now();
    Json result;
    result["FunctionName"] = name;
    result["Revision"] = 1;
    Json error;
    Json logs = Json::array();
    // A missing registry and an unknown name both end in an empty handler, so they give the same
    // CloudScriptNotFound answer.
    CloudScriptHandler handler = ctx.env.functions ? ctx.env.functions->Find(name) : CloudScriptHandler();
    if (!handler) {
        error = {{"Error", "CloudScriptNotFound"},
                 {"Message", "No function named " + name + " was found to execute"},
                 {"StackTrace", ""}};
    } else {
        CloudScriptContext script(ctx, argument);
        // The savepoint sits inside the request's own work, so a failing function loses its writes
        // without undoing what the request did before it.
        SqliteSavepoint savepoint(ctx.db);
        try {
            Json value = handler(script);
            savepoint.Release();
            // A function that returns null leaves "FunctionResult" out of the answer.
            if (!value.is_null()) result["FunctionResult"] = std::move(value);
        } catch (const CloudScriptError& e) {
            savepoint.Rollback();
            error = {{"Error", e.error}, {"Message", e.what()}, {"StackTrace", ""}};
        } catch (const ApiError& e) {
            // ApiError derives from std::exception, so this handler must stay above the general
            // one or its error name would be lost to "JavascriptException".
            savepoint.Rollback();
            error = {{"Error", std::string(ErrorName(e.code))}, {"Message", e.message}, {"StackTrace", ""}};
        } catch (const SqliteError&) {
            throw;   // the database failed: the whole request fails
        } catch (const std::exception& e) {
            savepoint.Rollback();
            error = {{"Error", "JavascriptException"}, {"Message", e.what()}, {"StackTrace", ""}};
        }
        // Reached after a caught failure too, so the lines logged before the error are still
        // returned.
        logs = script.Logs();
    }
    // The steady clock cannot jump back, so the duration is never negative. The same wall time
    // fills both time fields.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result["Logs"] = logs;
    result["ExecutionTimeSeconds"] = seconds;
    result["ProcessorTimeSeconds"] = seconds;
    result["MemoryConsumedBytes"] = 0;
    result["APIRequestsIssued"] = 0;
    result["HttpRequestsIssued"] = 0;
    if (!error.is_null()) result["Error"] = error;
    return result;
}

} // namespace drift::server
