#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drift {

// A content bundle file: named entries, an index first, then the bytes.
//
//   offset  size  content
//   0       4     "DRBN"
//   4       4     format version, 1 (unsigned 32-bit little endian, like every number here)
//   8       4     N, the number of entries
//   12      ...   N index rows: name length L (16-bit), L bytes of UTF-8 name, the entry's offset
//                 from the start of the data (64-bit) and its size (64-bit)
//   ...     ...   the data: every entry's bytes
//
// Names are 1 to 1024 bytes and unique; the index keeps the bundle's order. content/tools/
// make_bundle writes these files.
class BundleFile {
public:
    struct Entry {
        std::string name;
        std::string bytes;
    };

    // The file's bytes for these entries, in this order (entries laid out one after the other).
    // None (with the reason) for an empty or too long name, or a name given twice.
    static std::optional<std::string> Write(const std::vector<Entry>& entries, std::string* error = nullptr);
    // The entries of a file, in index order. None (with the reason) for bytes that are not such a
    // file: a wrong mark or version, an index or an entry past the end, a bad or repeated name.
    static std::optional<std::vector<Entry>> Parse(std::string_view bytes, std::string* error = nullptr);

    static constexpr std::string_view kMagic = "DRBN";
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kMaxName = 1024;
};

} // namespace drift
