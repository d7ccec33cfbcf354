#pragma once
#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// User data (read and write) and read-only user data (read only: the client has no operation
// that writes it).
class PlayerDataOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

private:
    static Json GetUserData(OperationContext& ctx);
    static Json GetUserReadOnlyData(OperationContext& ctx);
    static Json UpdateUserData(OperationContext& ctx);
    static Json Read(OperationContext& ctx, int kind);
};

} // namespace drift::server
