/*
 * Maps exact request paths to handlers and their access rules. `Standard` passes one empty table
 * through the operation classes, which fill it with `Add`; `Find` then looks up one path and
 * `Paths` lists them in sorted order.
 */
#include "server/OperationTable.h"

#include "server/AccountOperations.h"
#include "server/CloudScriptOperations.h"
#include "server/ContentOperations.h"
#include "server/EconomyOperations.h"
#include "server/PlayerDataOperations.h"
#include "server/SocialOperations.h"
#include "server/StatisticsOperations.h"
#include "server/TitleOperations.h"

namespace drift::server {

void OperationTable::Add(const std::string& path, Auth auth, bool writes, OperationHandler handler) {
    Add(path, auth, writes ? Writes::Yes : Writes::No, std::move(handler));
}

void OperationTable::Add(const std::string& path, Auth auth, Writes access, OperationHandler handler) {
    // Registering a path again replaces its entry. `writes` is true only for `Yes`, so a
    // `WhenNeeded` operation reads as not writing and only `access` tells it from `No`.
    operations[path] = Operation{auth, access == Writes::Yes, std::move(handler), access};
}

const OperationTable::Operation* OperationTable::Find(const std::string& path) const {
    auto it = operations.find(path);
    // Null for an unregistered path; otherwise the pointer is into the table and must not outlive
    // it.
    return it == operations.end() ? nullptr : &it->second;
}

std::vector<std::string> OperationTable::Paths() const {
    std::vector<std::string> out;
    for (const auto& [path, op] : operations) out.push_back(path);
    return out;
}

OperationTable OperationTable::Standard() {
    OperationTable table;
    AccountOperations::Register(table);
    PlayerDataOperations::Register(table);
    StatisticsOperations::Register(table);
    EconomyOperations::Register(table);
    TitleOperations::Register(table);
    SocialOperations::Register(table);
    CloudScriptOperations::Register(table);
    ContentOperations::Register(table);
    return table;
}

} // namespace drift::server
