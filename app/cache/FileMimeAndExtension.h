#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Guesses a file's type from its first bytes (common file signatures).
class FileMimeAndExtension {
public:
    // The first matching signature gives `extension` (no dot) and `mime`; where
    // one signature stands for two types the file name's extension picks one
    // (".AVI", ".WMA", ".DOCX", ".OGX", ".OGA", any case). No match gives
    // ".unknown" (with the dot) and "application/octet-stream".
    static void GetFileMimeAndExtension(const std::vector<std::uint8_t>& bytes, std::string& mime,
                                        std::string& extension, const std::string& fileName);
};
