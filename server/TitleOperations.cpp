/*
 * Answers client calls that read the title's data, its news and the service's clock. Register
 * enters the handlers in the operation table under session-ticket authentication; each one then
 * takes what it needs from the context and returns a JSON object. Nothing here writes to the
 * database.
 */
#include "server/TitleOperations.h"

#include "server/ApiError.h"
#include "server/OperationTable.h"
#include "server/TitleStore.h"
#include "server/WireTime.h"

namespace drift::server {

using Json = nlohmann::ordered_json;

void TitleOperations::Register(OperationTable& table) {
    using Auth = OperationTable::Auth;
    table.Add("/Client/GetTitleData", Auth::SessionTicket, false, GetTitleData);
    table.Add("/Client/GetTitleNews", Auth::SessionTicket, false, GetTitleNews);
    table.Add("/Client/GetTime", Auth::SessionTicket, false, GetTime);
}

// An absent list and an empty one differ: without keys each row is returned in key order, while an
// empty list gives an empty object. Unknown keys are left out of the answer.
Json TitleOperations::TitleData(SqliteConnection& db, const std::optional<std::vector<std::string>>& keys) {
    Json out = Json::object();
    if (!keys) {
        auto q = db.Query("SELECT key, value FROM title_data ORDER BY key");
        while (q.Next()) out[q.Text(0)] = q.Text(1);
        return out;
    }
    for (const auto& key : *keys) {
        auto q = db.Query("SELECT value FROM title_data WHERE key = ?", key);
        if (q.Next()) out[key] = q.Text(0);
    }
    return out;
}

Json TitleOperations::GetTitleData(OperationContext& ctx) {
    auto keys = ctx.request.OptStringList("Keys", 100, 256);
    ctx.request.OptString("OverrideLabel", 64);
    return Json{{"Data", TitleData(ctx.db, keys)}};
}

Json TitleOperations::GetTitleNews(OperationContext& ctx) {
    int32_t count = ctx.request.OptInt32("Count").value_or(10);
    // SQLite reads a negative LIMIT as no limit, so -1 would return the whole table. Zero is
    // allowed and gives an empty list.
    if (count < 0 || count > 100) throw InvalidField("Count", "The Count field must be between 0 and 100.");
    Json news = Json::array();
    auto q = ctx.db.Query("SELECT news_id, timestamp, title, body FROM news ORDER BY timestamp DESC, news_id LIMIT ?",
                          count);
    while (q.Next())
        news.push_back({{"Body", q.Text(3)},
                        {"NewsId", q.Text(0)},
                        {"Timestamp", FormatWireTime(q.Int(1))},
                        {"Title", q.Text(2)}});
    return Json{{"News", news}};
}

Json TitleOperations::GetTime(OperationContext& ctx) { return Json{{"Time", FormatWireTime(ctx.now)}}; }

} // namespace drift::server
