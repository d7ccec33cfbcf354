#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"

namespace IMQV {

// One fetch of the download cache: a "file:///" address is read from the disk,
// anything else is an HTTP GET. Awaited by the loaders' download routines.
class LoaderFetch {
public:
    struct Result {
        bool ok = false;
        bool local = false; // read from the disk, not downloaded
        std::vector<std::uint8_t> bytes;
        std::string error;
    };

    // `timeoutSeconds` 0 leaves the HTTP client's own limit. Traces the request
    // and its outcome (tests read the trace to see when requests leave).
    static drift::Routine Fetch(std::string url, double timeoutSeconds, std::shared_ptr<Result> out);
};

} // namespace IMQV
