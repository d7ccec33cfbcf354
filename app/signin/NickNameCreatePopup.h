#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/data_GameData.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

// The nickname editor: a one-line input (10 characters) cleaned of everything but word
// characters as it changes, a length counter, and Confirm, which refuses names shorter than 3
// characters and erases the first forbidden word found (the read-only "ES/Filter.bytes",
// key "TAG_FILTER"). Words are matched and erased as plain text. Loaded by name. Its name
// generator also names the title scene's new accounts.
class NickNameCreatePopup : public KelDialog {
public:
    class PopupData {
    public:
        std::function<void(const std::string&)> _onCallback;
        std::string nick;
        PopupData() = default;
        PopupData(std::function<void(const std::string&)> callback, std::string input)
            : _onCallback(std::move(callback)), nick(std::move(input)) {}
    };

    static constexpr int MAX_LENGTH = 10;
    static constexpr int MIN_LENGTH = 3;

    drift::Ref<drift::Button> _buttonConfirm;
    drift::Ref<drift::InputField> _inputField;
    drift::Ref<drift::Text> _textLength;
    drift::Ref<drift::GameObject> _rtContents;
    PopupData _popupData;
    std::vector<data_filterInfo> _filterList;

    // "l" is listed twice, so it is drawn twice as often.
    static constexpr std::array<const char*, 22> CONSONANTS = {"b", "c", "d", "f", "g", "h",  "j",  "k", "l", "m", "l",
                                                              "n", "p", "q", "r", "s", "sh", "zh", "t", "v", "w", "x"};
    static constexpr std::array<const char*, 7> VOLWELS = {"a", "e", "i", "o", "u", "ae", "y"};

    // A capitalised consonant (both letters of "sh", "zh") and a vowel, then lower-case
    // consonant-vowel syllables while fewer than `len` syllable letters were counted (2 per
    // syllable): 6 gives three syllables of 6 to 12 letters, ending with a vowel. Each entry is
    // drawn uniformly over its table from the game's random source.
    static std::string GenerateName(int len);
    // `text` without its runs of non-word characters (letters, digits and "_" of any script stay).
    static std::string RemoveNonWordCharacters(const std::string& text);

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void GetFilter();
    void OnInputChanged(const std::string& nick);
    void OnClickConfirm();

    static constexpr const char* DialogName = "NickNameCreatePopup";
    static void RegisterTemplate();
    static void Build(drift::GameObject& root);
};
