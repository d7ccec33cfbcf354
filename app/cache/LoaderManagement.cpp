/*
 * Builds cache file names from one loader's settings.
 */
#include "app/cache/LoaderManagement.h"

#include <algorithm>

namespace IMQV {

std::string LoaderManagement::GenerateFileName(std::uint32_t index) const {
    const std::uint32_t digits = std::min<std::uint32_t>(FileIndexFormatDigitsCount, 18);
    // Summed in 64 bits so a high starting index cannot wrap; 12345 with 4 digits stays whole.
    std::string number = std::to_string(static_cast<std::uint64_t>(FileNameStartingIndex) + index);
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return FileNamePrefix + FileNameAndIndexSeparator + number;
}

} // namespace IMQV
