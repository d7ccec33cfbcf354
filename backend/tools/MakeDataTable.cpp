// Writes the shipped data table: <content>/Resources/ES/DataTable.bytes, key
// "TAG_GAME_DATA", through the keyed save-file layer.
//   make-datatable [content-folder]   (default: the build's content folder)
#include <cstdio>
#include <filesystem>
#include <string>

#include "backend/data/data_GameData.h"
#include "backend/tools/ShippedDataTable.h"
#include "platform/prefs/KeyedSaveFile.h"

int main(int argc, char** argv) {
    std::filesystem::path content = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(DRIFT_CONTENT_DIR);
    std::filesystem::path file = std::filesystem::absolute(content / "Resources" / data_GameData::DATA_FILE);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // A fresh file: only the table's key.
    std::filesystem::remove(file, ec);
    drift::FileStatus status = drift::KeyedSaveFile::Save(data_GameData::TAG_GAME_DATA, ShippedDataTable(), file.string());
    if (!status) {
        std::fprintf(stderr, "make-datatable: %s\n", status.Error().Text().c_str());
        return 1;
    }
    std::printf("%s\n", file.string().c_str());
    return 0;
}
