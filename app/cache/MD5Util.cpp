/*
 * Turns texts into uppercase MD5 names and compares such names without regard to case.
 */
#include "app/cache/MD5Util.h"

#include <cctype>

#include "platform/crypto/Md5.h"

namespace IMQV {

std::string MD5Util::ToMD5Hash(const std::string& input) {
    std::string hex = drift::Md5::Hex(input);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

bool MD5Util::VerifyMD5(const std::string& input, const std::string& hash) {
    const std::string mine = ToMD5Hash(input);
    // Unequal lengths fail here, so the loop below cannot read past the end of the shorter text.
    if (mine.size() != hash.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != std::toupper(static_cast<unsigned char>(hash[i]))) return false;
    return true;
}

} // namespace IMQV
