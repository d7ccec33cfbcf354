#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// Title data, title news and the service's clock.
class TitleOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

    // {key: text} for the given keys (all keys when none are given).
    static Json TitleData(SqliteConnection& db, const std::optional<std::vector<std::string>>& keys);

private:
    static Json GetTitleData(OperationContext& ctx);
    static Json GetTitleNews(OperationContext& ctx);
    static Json GetTime(OperationContext& ctx);
};

} // namespace drift::server
