/*
 * Packs named byte strings into one file and reads them back, checking each length before it is
 * used. Writing makes two passes over the entries, first the index with running offsets and then
 * the data in the same order. Parsing walks the index with a cursor that moves only after a
 * successful read, then cuts each entry out of what follows. Both directions refuse empty,
 * overlong and repeated names, and report failure as an empty optional with a reason.
 */
#include "platform/bundle/BundleFile.h"

#include <set>

namespace drift {

namespace {

void PutLe(std::string& out, uint64_t value, int bytes) {
    // Lowest byte first, whatever the machine's own byte order: 258 (0x0102) in two bytes becomes
    // 02 01.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool GetLe(std::string_view bytes, size_t& at, int size, uint64_t& value) {
    // The subtraction wraps when the cursor is past the end, and the second test catches that
    // case. On failure neither the cursor nor the value changes.
    if (bytes.size() - at < static_cast<size_t>(size) || at > bytes.size()) return false;
    value = 0;
    // The cast to unsigned char matters where char is signed: a byte of 0xFF would otherwise widen
    // to a negative number and fill the higher bits.
    for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += static_cast<size_t>(size);
    return true;
}

std::nullopt_t Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

} // namespace

std::optional<std::string> BundleFile::Write(const std::vector<Entry>& entries, std::string* error) {
    // The views point into the caller's entries, which outlive this set, so no names are copied.
    std::set<std::string_view> names;
    std::string out(kMagic);
    PutLe(out, kVersion, 4);
    PutLe(out, entries.size(), 4);
    uint64_t offset = 0;
    for (const auto& entry : entries) {
        if (entry.name.empty() || entry.name.size() > kMaxName)
            return Fail(error, "an entry name must be 1 to " + std::to_string(kMaxName) + " bytes");
        if (!names.insert(entry.name).second) return Fail(error, "the entry \"" + entry.name + "\" is given twice");
        PutLe(out, entry.name.size(), 2);
        out += entry.name;
        // Offsets count from the start of the data, not of the file: entries of 5 and 3 bytes get
        // offsets 0 and 5.
        PutLe(out, offset, 8);
        PutLe(out, entry.bytes.size(), 8);
        offset += entry.bytes.size();
    }
    for (const auto& entry : entries) out += entry.bytes;
    return out;
}

std::optional<std::vector<BundleFile::Entry>> BundleFile::Parse(std::string_view bytes, std::string* error) {
    // For input shorter than the mark substr returns what there is, so empty input fails the
    // comparison without a separate length check.
    if (bytes.substr(0, kMagic.size()) != kMagic) return Fail(error, "not a content bundle");
    size_t at = kMagic.size();
    uint64_t version = 0, count = 0;
    if (!GetLe(bytes, at, 4, version) || !GetLe(bytes, at, 4, count)) return Fail(error, "the bundle's header is cut short");
    if (version != kVersion) return Fail(error, "bundle format version " + std::to_string(version) + " is not read here");
    // Every index row takes at least 19 bytes: nothing is sized from the count before they exist.
    if (count > (bytes.size() - at) / 19) return Fail(error, "the bundle's index is cut short");
    struct Row {
        std::string name;
        uint64_t offset, size;
    };
    std::vector<Row> rows;
    std::set<std::string> names;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        Row row{};
        if (!GetLe(bytes, at, 2, length) || length == 0 || length > kMaxName || bytes.size() - at < length)
            return Fail(error, "entry " + std::to_string(i) + " of the bundle's index is broken");
        row.name = std::string(bytes.substr(at, length));
        at += length;
        if (!GetLe(bytes, at, 8, row.offset) || !GetLe(bytes, at, 8, row.size))
            return Fail(error, "the bundle's index is cut short");
        if (!names.insert(row.name).second) return Fail(error, "the entry \"" + row.name + "\" is given twice");
        rows.push_back(std::move(row));
    }
    const std::string_view data = bytes.substr(at);
    std::vector<Entry> out;
    out.reserve(rows.size());
    for (auto& row : rows) {
        // Testing the size against what remains after the offset avoids adding two 64-bit numbers
        // from the file, whose sum could wrap. With 8 data bytes, offset 5 and size 3 just fit,
        // and size 4 is refused.
        if (row.offset > data.size() || row.size > data.size() - row.offset)
            return Fail(error, "the entry \"" + row.name + "\" lies past the end of the bundle");
        out.push_back(Entry{std::move(row.name), std::string(data.substr(row.offset, row.size))});
    }
    return out;
}

} // namespace drift
