#include "platform/standins/JsonLinesLog.h"

#include <filesystem>
#include <fstream>

#include "platform/trace/Trace.h"

namespace drift {

void JsonLinesLog::SetFolder(const std::string& path) {
    std::lock_guard lock(mutex);
    folder = path;
}

std::string JsonLinesLog::FilePath() const {
    std::lock_guard lock(mutex);
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / fileName).string();
}

void JsonLinesLog::Append(Json entry) {
    std::lock_guard lock(mutex);
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // One whole line per write: a crash leaves at most a missing last line, never half a line
        // followed by another entry.
        std::filesystem::path path = std::filesystem::path(folder) / fileName;
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << DumpJson(entry) + "\n";
        out.flush();
        // The in-memory record still gets the entry; the file misses it, and says so.
        if (!out) Trace::Warning("log entry not written to " + path.string());
    }
    entries.push_back(std::move(entry));
}

std::vector<Json> JsonLinesLog::Entries() const {
    std::lock_guard lock(mutex);
    return entries;
}

void JsonLinesLog::Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace drift
