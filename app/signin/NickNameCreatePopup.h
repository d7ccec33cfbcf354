#pragma once
#include <array>
#include <string>

// The nickname dialog of the driver licence. So far its generator of pronounceable names, which
// the title scene also uses for a new account; the dialog joins it with the licence screens.
class NickNameCreatePopup {
public:
    // "l" is listed twice, so it is drawn twice as often.
    static constexpr std::array<const char*, 22> CONSONANTS = {"b", "c", "d", "f", "g", "h",  "j",  "k", "l", "m", "l",
                                                              "n", "p", "q", "r", "s", "sh", "zh", "t", "v", "w", "x"};
    static constexpr std::array<const char*, 7> VOLWELS = {"a", "e", "i", "o", "u", "ae", "y"};

    // A capitalised consonant (both letters of "sh", "zh") and a vowel, then lower-case
    // consonant-vowel syllables while fewer than `len` syllable letters were counted (2 per
    // syllable): 6 gives three syllables of 6 to 12 letters, ending with a vowel. Each entry is
    // drawn uniformly over its table from the game's random source.
    static std::string GenerateName(int len);
};
