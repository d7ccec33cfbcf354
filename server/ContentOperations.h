#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// The title's content service: files under one folder (LocalServiceOptions::contentFilesDir),
// each named by its key, the path below that folder with "/" between its parts ("Android/promo").
// GetContentDownloadUrl answers the service's own address of a file ("<base>/Content/<key>"),
// which the HTTP front end serves with the file's bytes.
class ContentOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

    // The file of a key, or none: a key is 1 to 1024 bytes of non-empty "/"-separated parts, none
    // of them "." or "..", without a backslash, a colon or a control character, naming a regular
    // file that lies inside the folder once links are followed. Nothing outside the folder is ever
    // named.
    static std::optional<std::filesystem::path> Resolve(const std::string& folder, std::string_view key);
    // The bytes of a key's file, or none (no such file, or it cannot be read).
    static std::optional<std::string> Read(const std::string& folder, std::string_view key);

    // "%XX" escapes decoded; none for a broken escape.
    static std::optional<std::string> DecodePath(std::string_view path);
    // A key written for a URL path: letters, digits, "-._~/" kept, every other byte "%XX".
    static std::string EncodePath(std::string_view key);

    static constexpr std::string_view kPathPrefix = "/Content/";

private:
    static Json GetContentDownloadUrl(OperationContext& ctx);
};

} // namespace drift::server
