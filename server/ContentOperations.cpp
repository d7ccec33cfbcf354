/*
 * Turns content keys into files below one folder, and into URLs for them. Resolve is the gate: it
 * checks the key's text, then the real path on disk, and both Read and GetContentDownloadUrl go
 * through it. DecodePath and EncodePath only translate text and check nothing about the key.
 */
#include "server/ContentOperations.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "server/ApiError.h"
#include "server/OperationTable.h"

namespace drift::server {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

void ContentOperations::Register(OperationTable& table) {
    table.Add("/Client/GetContentDownloadUrl", OperationTable::Auth::SessionTicket, false, GetContentDownloadUrl);
}

namespace {

bool KeyIsWellFormed(std::string_view key) {
    if (key.empty() || key.size() > 1024) return false;
    size_t start = 0;
    // "<=" lets the loop see the empty part after a trailing slash: for "a/" the second round
    // starts at 2, the size, finds an empty part and refuses the key.
    while (start <= key.size()) {
        size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        std::string_view part = key.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
        start = end + 1;
    }
    return true;
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool Within(const fs::path& outer, const fs::path& inner) {
    // Compares whole path parts, so "/data/content2/x" is not inside "/data/content", as a plain
    // text prefix test would claim.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<fs::path> ContentOperations::Resolve(const std::string& folder, std::string_view key) {
    if (folder.empty() || !KeyIsWellFormed(key)) return std::nullopt;
    std::error_code ec;
    // The folder is made canonical too; if it were itself a link, no resolved file would appear to
    // lie below it.
    fs::path root = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    // Joining an absolute path would replace the root, but the key check has already refused a
    // leading slash. A missing file also fails here.
    fs::path file = fs::canonical(root / fs::path(std::string(key)), ec);
    if (ec || !Within(root, file) || file == root) return std::nullopt;
    if (!fs::is_regular_file(file, ec) || ec) return std::nullopt;
    return file;
}

std::optional<std::string> ContentOperations::Read(const std::string& folder, std::string_view key) {
    auto file = Resolve(folder, key);
    if (!file) return std::nullopt;
    // The file can vanish after Resolve, so the open is tested again.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// Decodes once: "a%20b" gives "a b", while "%2520" gives "%20". A "%2F" becomes a real "/", so key
// checks belong on the decoded text.
std::optional<std::string> ContentOperations::DecodePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        if (i + 2 >= path.size()) return std::nullopt;
        int hi = HexValue(path[i + 1]), lo = HexValue(path[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::string ContentOperations::EncodePath(std::string_view key) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned keeps the shift below within 0 to 15: byte 0xE9 gives 14 and 9, written "%E9".
    for (unsigned char c : key) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

Json ContentOperations::GetContentDownloadUrl(OperationContext& ctx) {
    std::string key = ctx.request.String("Key", 1024);
    ctx.request.OptString("HttpMethod", 16);
    ctx.request.OptBool("ThruCDN");
    if (!Resolve(ctx.env.contentFolder, key)) throw ApiError(ErrorCode::ContentNotFound, "Content not found.", 404);
    const int port = ctx.env.contentPort ? ctx.env.contentPort->load() : 0;
    return Json{{"URL", "http://" + ctx.env.contentHost + ":" + std::to_string(port) + std::string(kPathPrefix) +
                            EncodePath(key)}};
}

} // namespace drift::server
