#pragma once
#include <string>
#include <string_view>

namespace drift {

// A text codec: Base64 (standard alphabet, padding, no line breaks) of a signed 32-bit
// little-endian count of the text's UTF-8 bytes followed by one bzip2 stream (block size 9)
// of those bytes.
class Zipper {
public:
    struct Result {
        bool ok = false;
        std::string text;  // the text when ok
        std::string error; // the decoder's error otherwise
    };
    static std::string ZipString(std::string_view text);
    // Fails on text that is not Base64, data that is not a bzip2 stream, a count below 0 or
    // beyond what the stream yields. Memory grows with the bytes the stream really yields,
    // never with the count.
    static Result UnzipString(std::string_view base64);
};

} // namespace drift
