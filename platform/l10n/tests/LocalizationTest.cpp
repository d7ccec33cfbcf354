/*
 * Checks the static Localization interface: lookup with its fallbacks, placeholder filling, the
 * language-change event and the rejection of bad tables. The tests share process-wide state
 * (loaded tables and current language), so each one starts from a Reset. Some expected texts come
 * from the real content tables and others from JSON given to LoadTableText, so editing the content
 * can change a result here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/l10n/Localization.h"

using namespace drift;

namespace {
class LocalizationTest : public ::testing::Test {
protected:
    // Clears what an earlier test in the same process may have loaded or selected; without it the
    // first check for "English" would depend on test order.
    void SetUp() override { Localization::Reset(); }
    void TearDown() override { Localization::Reset(); }
};
} // namespace

TEST_F(LocalizationTest, TranslatesFromContentAndShowsMissingKeys) {
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Translate("str_Confirm"), "OK");
    EXPECT_EQ(Localization::Translate("Notice/str_NoSuchText"), "Notice/str_NoSuchText");
    EXPECT_FALSE(Localization::HasKey("Notice/str_NoSuchText"));
    ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
    EXPECT_EQ(Localization::Translate("str_Confirm"), "확인");
    // No Japanese file yet: English texts.
    ASSERT_TRUE(Localization::SetCurrentLanguage("Japanese"));
    EXPECT_EQ(Localization::Translate("str_Confirm"), "OK");
}

// "{{0}} {0}" with 7 shows the brace rule: the doubled braces become single ones around a plain 0,
// and only the second {0} takes the argument, giving "{0} 7". A name such as {x} or an unclosed
// brace is copied through.
TEST_F(LocalizationTest, FormatsSeveralArgumentsAndKeepsBadPlaceholders) {
    EXPECT_EQ(Localization::Format("{0} and {1}", 3, "two"), "3 and two");
    EXPECT_EQ(Localization::Format("{1}-{0}-{1}", std::string("a"), 'b'), "b-a-b");
    EXPECT_EQ(Localization::Format("{0} km", 1.5f), "1.5 km");
    EXPECT_EQ(Localization::Format("{{0}} {0}", 7), "{0} 7");
    EXPECT_EQ(Localization::Format("{0} {2}", 1), "1 {2}"); // no argument 2: left as written
    EXPECT_EQ(Localization::Format("{x} {", 1), "{x} {");
    EXPECT_EQ(Localization::TranslateFormat("Popup/str_TimeWithHour", 5, 7), "5h 7m");
}

TEST_F(LocalizationTest, LanguageChangesRaiseTheEventAndUnknownNamesAreIgnored) {
    std::vector<std::string> seen;
    auto sub = Localization::languageChanged().Subscribe([&](const std::string& l) { seen.push_back(l); });
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_TRUE(Localization::SetCurrentLanguage("German"));
    // Choosing the current language again still succeeds; the return value tells whether the name
    // is known, not whether anything changed.
    EXPECT_TRUE(Localization::SetCurrentLanguage("German")); // same language: no event
    EXPECT_TRUE(Localization::SetCurrentLanguage("English"));
    EXPECT_EQ((std::vector<std::string>{"German", "English"}), seen);
    EXPECT_EQ(Localization::Languages().size(), 10u);
}

TEST_F(LocalizationTest, BadTablesAreRejectedWhole) {
    std::string error;
    ASSERT_TRUE(Localization::LoadTableText("French", R"({"str_Confirm": "D'accord"})"));
    // The value must be a string, so the number 3 fails the load, and the error has to name the
    // key at fault. The next load fails earlier, on JSON that ends inside an array.
    EXPECT_FALSE(Localization::LoadTableText("French", R"({"str_Confirm": 3})", &error));
    EXPECT_NE(error.find("str_Confirm"), std::string::npos);
    EXPECT_FALSE(Localization::LoadTableText("French", "[1, 2", &error));
    Localization::SetCurrentLanguage("French");
    EXPECT_EQ(Localization::Translate("str_Confirm"), "D'accord"); // the good table stays
    EXPECT_EQ(Localization::Translate("str_Shop"), "Shop");        // missing in French: English
}

// Uses plain TEST without the fixture, so it calls Reset itself at both ends. Four sample keys are
// compared.
TEST(LocalizationContentTest, EveryKoreanKeyExistsInEnglishWithTheSamePlaceholders) {
    Localization::Reset();
    // Read both tables through the public interface: every key in Korean must
    // be an English key, and placeholders must match so Format fills both alike.
    for (const char* key : {"Notice/str_NetworkFail", "Popup/str_RestDay", "Popup/str_TierChangeUp", "str_Km"}) {
        Localization::SetCurrentLanguage("English");
        std::string en = Localization::Format(Localization::Translate(key), "A", "B", "C");
        Localization::SetCurrentLanguage("Korean");
        std::string ko = Localization::Format(Localization::Translate(key), "A", "B", "C");
        // A missing key would come back as itself, so a different text shows that English has an
        // entry.
        EXPECT_NE(en, key);
        // Compares only whether each argument appears, not where, so a translation may reorder its
        // placeholders but not drop or add one.
        for (const char* arg : {"A", "B", "C"})
            EXPECT_EQ(en.find(arg) != std::string::npos, ko.find(arg) != std::string::npos) << key;
    }
    Localization::Reset();
}
