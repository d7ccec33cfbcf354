#pragma once
#include <string>

namespace IMQV {

// MD5 texts for cache file names.
class MD5Util {
public:
    // The digest of the text's UTF-8 bytes as 32 uppercase hexadecimal digits.
    static std::string ToMD5Hash(const std::string& input);
    // Whether ToMD5Hash(input) equals `hash`, ignoring case.
    static bool VerifyMD5(const std::string& input, const std::string& hash);
};

} // namespace IMQV
