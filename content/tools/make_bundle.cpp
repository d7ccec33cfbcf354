// make-bundle OUT ENTRY...: writes the content bundle OUT from files, in the order given. An
// ENTRY is a file (named in the bundle by its file name) or NAME=FILE. OUT is written whole or
// not at all.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bundle/BundleFile.h"
#include "platform/fs/File.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-bundle OUT [NAME=]FILE...\n");
        return 2;
    }
    std::vector<drift::BundleFile::Entry> entries;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i], name, path = arg;
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            path = arg.substr(eq + 1);
        } else {
            name = std::filesystem::path(path).filename().string();
        }
        auto bytes = drift::File::ReadText(path);
        if (!bytes) {
            std::fprintf(stderr, "make-bundle: cannot read %s\n", path.c_str());
            return 1;
        }
        entries.push_back({name, bytes.Value()});
    }
    std::string why;
    auto file = drift::BundleFile::Write(entries, &why);
    if (!file) {
        std::fprintf(stderr, "make-bundle: %s\n", why.c_str());
        return 1;
    }
    if (!drift::File::WriteAtomic(argv[1], *file)) {
        std::fprintf(stderr, "make-bundle: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu entries, %zu bytes\n", argv[1], entries.size(), file->size());
    return 0;
}
