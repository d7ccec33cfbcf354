/*
 * Moves whole texts between files, resources and callers, keeping no state between calls. The
 * header's JSON templates sit on top: a save serialises the record and ends in Save, while a load
 * parses what Load or ResourceLoad returned. A failed write comes back as false, and a failed read
 * as the empty text.
 */
#include "tools/content/DataUtil.h"

#include <filesystem>

#include "platform/core/Resources.h"
#include "platform/fs/File.h"
#include "platform/trace/Trace.h"

namespace drift {

namespace {
std::filesystem::path Join(const std::string& path, const std::string& filename) {
    return std::filesystem::path(path + "/" + filename);
}

// `part` must not be empty: an empty match erases nothing, and the loop would never end.
void RemoveAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
} // namespace

bool DataUtil::Save(const std::string& path, const std::string& filename, const std::string& contents) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    FileStatus status = File::WriteAtomic(Join(path, filename), contents);
    if (!status) {
        Warn("DataUtil::Save " + path + "/" + filename + ": " + status.Error().Text());
        return false;
    }
    return true;
}

std::string DataUtil::Load(const std::string& path, const std::string& filename) {
    const std::filesystem::path file = Join(path, filename);
    if (!File::Exists(file)) return "";
    auto text = File::ReadText(file);
    // A read failure gives "" too, so Parse reports no record without a warning.
    return text ? text.Value() : std::string();
}

std::string DataUtil::ResourceLoad(const std::string& path, const std::string& filename) {
    std::string name = filename;
    RemoveAll(name, ".json");
    RemoveAll(name, ".xml");
    return Resources::LoadText(path + "/" + name).value_or("");
}

void DataUtil::Warn(const std::string& text) { Trace::Warning(text); }

CarSpecData CarSpecData::LoadData() {
    CarSpecData data;
    (void)DataUtil::Load(DataUtil::SavePath(), "CarSpecData");
    return data;
}

} // namespace drift
