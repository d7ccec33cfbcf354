#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace drift {

// What a stand-in service was asked: kept in memory (for tests) and, once a folder is set,
// appended as one JSON line per entry to a file there.
class JsonLinesLog {
public:
    explicit JsonLinesLog(std::string fileName) : fileName(std::move(fileName)) {}

    // Entries from now on are also appended to "<folder>/<fileName>"; empty: memory only.
    void SetFolder(const std::string& folder);
    void Append(Json entry);
    std::vector<Json> Entries() const;
    void Clear();
    std::string FilePath() const;

private:
    std::string fileName;
    std::string folder;
    mutable std::mutex mutex;
    std::vector<Json> entries;
};

} // namespace drift
