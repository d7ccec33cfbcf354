// Writes the game's read-only resources under <content>/Resources/ES/, each a
// fresh keyed save file:
//   DataTable.bytes  key "TAG_GAME_DATA": the shipped data table (ShippedDataTable.cpp)
//   Title.bytes      keys "GameContents", "CarStats", "CarSpec": the guest's
//                    configuration, the JSON texts of those keys of
//                    <content>/title/title-data.json (the same values the service seeds)
//   Terms.bytes      key "TERMS_DATA": the terms record's JSON text, from the
//                    texts in <content>/texts/ (terms-en.txt, terms-ko.txt,
//                    privacy-en.txt, privacy-ko.txt, gdpr.txt)
//   Filter.bytes     key "TAG_FILTER": the JSON text of the forbidden-word list
//                    [{"id": word}], one word a line of <content>/texts/filter.txt
//   make-datatable [content-folder]   (default: the build's content folder)
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "backend/data/data_GameData.h"
#include "backend/tools/ShippedDataTable.h"
#include "platform/fs/File.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/KeyedSaveFile.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
    std::string message;
};

std::string Read(const fs::path& path) {
    auto text = drift::File::ReadText(path);
    if (!text) throw Failure{path.string() + ": " + text.Error().Text()};
    return text.Value();
}

// A fresh file holding only the given keys.
void Fresh(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::remove(file, ec);
}

void Check(const drift::FileStatus& status, const fs::path& file) {
    if (!status) throw Failure{file.string() + ": " + status.Error().Text()};
}

void WriteDataTable(const fs::path& es) {
    fs::path file = es / "DataTable.bytes";
    Fresh(file);
    Check(drift::KeyedSaveFile::Save(data_GameData::TAG_GAME_DATA, ShippedDataTable(), file.string()), file);
}

void WriteTitle(const fs::path& content, const fs::path& es) {
    fs::path source = content / "title" / "title-data.json";
    auto data = drift::ParseJson(Read(source));
    if (!data || !data.Value().is_object()) throw Failure{source.string() + ": not a JSON object"};
    fs::path file = es / "Title.bytes";
    Fresh(file);
    for (const char* key : {"GameContents", "CarStats", "CarSpec"}) {
        auto it = data.Value().find(key);
        if (it == data.Value().end()) throw Failure{source.string() + ": no \"" + key + "\""};
        Check(drift::KeyedSaveFile::Save(key, drift::DumpJson(*it), file.string()), file);
    }
}

std::string Trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(" \n\r\t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void WriteTerms(const fs::path& content, const fs::path& es) {
    fs::path texts = content / "texts";
    drift::Json terms = drift::Json::object();
    terms["termsOfServiceContents_kr"] = Trimmed(Read(texts / "terms-ko.txt"));
    terms["termsOfServiceContents_en"] = Trimmed(Read(texts / "terms-en.txt"));
    terms["privacyPolicyContents_kr"] = Trimmed(Read(texts / "privacy-ko.txt"));
    terms["privacyPolicyContents_en"] = Trimmed(Read(texts / "privacy-en.txt"));
    terms["GDPRContents"] = Trimmed(Read(texts / "gdpr.txt"));
    fs::path file = es / "Terms.bytes";
    Fresh(file);
    Check(drift::KeyedSaveFile::Save("TERMS_DATA", drift::DumpJson(terms), file.string()), file);
}

void WriteFilter(const fs::path& content, const fs::path& es) {
    std::istringstream lines(Read(content / "texts" / "filter.txt"));
    drift::Json words = drift::Json::array();
    for (std::string line; std::getline(lines, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        words.push_back(drift::Json{{"id", line}});
    }
    fs::path file = es / "Filter.bytes";
    Fresh(file);
    Check(drift::KeyedSaveFile::Save("TAG_FILTER", drift::DumpJson(words), file.string()), file);
}

} // namespace

int main(int argc, char** argv) {
    fs::path content = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(DRIFT_CONTENT_DIR));
    fs::path es = content / "Resources" / "ES";
    try {
        WriteDataTable(es);
        WriteTitle(content, es);
        WriteTerms(content, es);
        WriteFilter(content, es);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "make-datatable: %s\n", failure.message.c_str());
        return 1;
    }
    for (const char* name : {"DataTable.bytes", "Title.bytes", "Terms.bytes", "Filter.bytes"})
        std::printf("%s\n", (es / name).string().c_str());
    return 0;
}
