#include "app/signin/NickNameCreatePopup.h"

#include <cctype>

#include "platform/random/Random.h"

using namespace drift;

namespace {
template <std::size_t N>
std::string Draw(const std::array<const char*, N>& table) {
    return table[static_cast<std::size_t>(Random::Range(0, static_cast<int>(N)))];
}
} // namespace

std::string NickNameCreatePopup::GenerateName(int len) {
    std::string name = Draw(CONSONANTS);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name += Draw(VOLWELS);
    int count = 2;
    while (count < len) {
        name += Draw(CONSONANTS);
        name += Draw(VOLWELS);
        count += 2;
    }
    return name;
}
