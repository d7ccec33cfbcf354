#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace drift {

// PNG files of RGBA frames (rows top to bottom), through stb.
class PngFile {
public:
    // Written to a temporary file and renamed into place, so a failed write
    // never leaves half a picture behind.
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error = nullptr);
    static bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error = nullptr);
};

} // namespace drift
