#pragma once
#include <string>
#include <vector>

#include "platform/standins/JsonLinesLog.h"

namespace drift {

// Stand-in for the attribution service: events identified by their tokens, recorded in memory
// and in "attribution.jsonl" of the data folder.
class AttributionRecorder {
public:
    static AttributionRecorder& Shared();

    void SetDataFolder(const std::string& folder) { log.SetFolder(folder); }
    void TrackEvent(const std::string& token);
    std::vector<std::string> Tokens() const;
    const JsonLinesLog& Log() const { return log; }
    void Reset() { log.Clear(); }

private:
    JsonLinesLog log{"attribution.jsonl"};
};

} // namespace drift
