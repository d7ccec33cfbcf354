#pragma once
#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// ExecuteCloudScript: runs a registered server function in a savepoint of the request's
// transaction; a refusal or an unknown name is a script error in a successful answer.
class CloudScriptOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

private:
    static Json ExecuteCloudScript(OperationContext& ctx);
};

} // namespace drift::server
