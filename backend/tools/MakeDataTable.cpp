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
// and, beside the service's title content, <content>/title/data-table.json:
// the table's rows the server functions bound by (item types, missions,
// attendance, mail templates, the time-reward constants), projected from the
// same table so the two never disagree.
//   make-datatable [content-folder]   (default: the build's content folder)
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

// {"key": value, ...} on one line.
std::string OneLine(const drift::Json& object) {
    std::string text = "{";
    for (auto it = object.begin(); it != object.end(); ++it)
        text += (it == object.begin() ? "" : ", ") + drift::DumpJson(it.key()) + ": " + drift::DumpJson(it.value());
    return text + "}";
}

// The rows the service bounds by, one row a line, the table's field names.
void WriteServiceRows(const fs::path& content) {
    const drift::Json table = drift::ToJson(ShippedDataTable());
    struct List {
        const char* name;
        std::vector<const char*> fields;
    };
    const List lists[] = {
        {"itemTypeList", {"type", "vcKey"}},
        {"missionInfoList", {"id", "reward", "rewardType"}},
        {"attendationInfoList", {"attendType", "dayCount", "rewardType", "rewardSubId", "amount"}},
        {"mailInfoList", {"mailRewardType", "rewardType", "id", "amount", "rewardSubId"}},
        {"trackInfoList", {"trackName", "length"}},
        {"lootBoxBundleInfoList", {"lootBoxType", "gachaType", "itemType", "price"}},
    };
    std::string text = "{\n";
    for (const List& list : lists) {
        text += "  \"" + std::string(list.name) + "\": [\n";
        const drift::Json& rows = table[list.name];
        for (size_t i = 0; i < rows.size(); ++i) {
            drift::Json row = drift::Json::object();
            for (const char* field : list.fields) row[field] = rows[i][field];
            text += "    " + OneLine(row) + (i + 1 < rows.size() ? ",\n" : "\n");
        }
        text += "  ],\n";
    }
    drift::Json constants = drift::Json::object();
    for (const char* field : {"timeRewardTimeCount1", "timeRewardTimeCount2", "timeRewardTimeCount3", "timeRewardTimeCount4",
                              "timeRewardMailId1", "timeRewardMailId2", "timeRewardCycle"})
        constants[field] = table["constData"][field];
    text += "  \"constData\": " + OneLine(constants) + "\n}\n";
    fs::path file = content / "title" / "data-table.json";
    Check(drift::File::WriteAtomic(file, text), file);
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
        WriteServiceRows(content);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "make-datatable: %s\n", failure.message.c_str());
        return 1;
    }
    for (const char* name : {"DataTable.bytes", "Title.bytes", "Terms.bytes", "Filter.bytes"})
        std::printf("%s\n", (es / name).string().c_str());
    std::printf("%s\n", (content / "title" / "data-table.json").string().c_str());
    return 0;
}
