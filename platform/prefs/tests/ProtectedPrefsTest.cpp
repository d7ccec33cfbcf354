/*
 * Tests encrypted preferences from end to end, plus the cipher functions beneath them. Values are
 * written through ProtectedPreferences and then inspected or altered through plain Preferences,
 * which shows the stored text without decrypting it. The two classes hold separate state in
 * memory, so a simulated restart has to clear both.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/crypto/Aes256Gcm.h"
#include "platform/fs/Folders.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/ProtectedPreferences.h"
#include "platform/trace/Trace.h"

using namespace drift;
namespace fs = std::filesystem;

namespace {

class ProtectedPrefsTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "drift-pprefs-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // The key file and the preferences file both live under this folder, so each test starts
        // with neither.
        Folders::SetPersistentDataPath(dir / "data");
        Preferences::Reset();
        ProtectedPreferences::Reset();
        Trace::SetEcho(false);
    }
    void TearDown() override {
        Preferences::Reset();
        ProtectedPreferences::Reset();
        Folders::Reset();
        Trace::SetEcho(true);
        fs::remove_all(dir);
    }
};

TEST_F(ProtectedPrefsTest, AValueIsStoredEncryptedUnderAnOwnerOnlyKeyAndReadsBackAfterARestart) {
    ASSERT_TRUE(ProtectedPreferences::SetString("PlayFabStoredKey", "0b7c5d0e-guest"));
    std::string stored = Preferences::GetString("PlayFabStoredKey");
    EXPECT_EQ(stored.rfind(ProtectedPreferences::kPrefix, 0), 0u);
    EXPECT_EQ(stored.find("guest"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(ProtectedPreferences::KeyPath().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves just the permissions
    // to compare.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // Reload rereads the stored text and Reset forgets the key, so the next read depends on the
    // two files alone.
    Preferences::Reload();
    ProtectedPreferences::Reset();
    EXPECT_EQ(ProtectedPreferences::GetString("PlayFabStoredKey"), "0b7c5d0e-guest");
    // Each write takes a fresh nonce.
    ASSERT_TRUE(ProtectedPreferences::SetString("PlayFabStoredKey", "0b7c5d0e-guest"));
    // The same text under the same key must still give a different stored value.
    EXPECT_NE(Preferences::GetString("PlayFabStoredKey"), stored);
}

TEST_F(ProtectedPrefsTest, APlainValueIsStillReadAndTamperingOrAnotherKeyReadsTheDefault) {
    // Written through Preferences directly, so the value has no prefix and is returned as it
    // stands.
    Preferences::SetString("PlayFabStoredKey", "plain-old-id");
    EXPECT_EQ(ProtectedPreferences::GetString("PlayFabStoredKey", "none"), "plain-old-id");
    EXPECT_FALSE(ProtectedPreferences::IsProtected("PlayFabStoredKey"));
    EXPECT_EQ(ProtectedPreferences::GetString("Absent", "none"), "none");

    ProtectedPreferences::SetString("A", "secret");
    ProtectedPreferences::SetString("B", "other");
    // A value copied under another key does not open (the key name is authenticated).
    Preferences::SetString("C", Preferences::GetString("A"));
    EXPECT_EQ(ProtectedPreferences::GetString("C", "none"), "none");
    std::string a = Preferences::GetString("A");
    // A character inside the text: every one of its six bits counts (the last ones before the
    // padding carry unused bits, so changing those may decode to the same bytes).
    const std::size_t at = std::string(ProtectedPreferences::kPrefix).size() + 8;
    // Choosing between 'A' and 'B' guarantees a real change whatever was there. The prefix has 5
    // characters, so at is 13, the ninth base64 character, which carries the top six bits of the
    // seventh decoded byte.
    a[at] = a[at] == 'A' ? 'B' : 'A';
    Preferences::SetString("A", a);
    EXPECT_EQ(ProtectedPreferences::GetString("A", "none"), "none");
    // A new key (the file lost) opens nothing stored before it.
    fs::remove(ProtectedPreferences::KeyPath());
    // The old key is still held in memory after its file is gone, so it must be forgotten or "B"
    // would still open.
    ProtectedPreferences::Reset();
    EXPECT_EQ(ProtectedPreferences::GetString("B", "none"), "none");
}

TEST_F(ProtectedPrefsTest, SealAndOpenRoundTrip) {
    auto key = Aes256Gcm::RandomKey();
    ASSERT_TRUE(key);
    // The lengths 0, 1 and 1000 cover the empty text, a partial cipher block and many blocks.
    for (std::string text : {std::string(), std::string("x"), std::string(1000, 'q')}) {
        auto sealed = Aes256Gcm::Seal(*key, text, "aad");
        ASSERT_TRUE(sealed);
        // Sealing adds 28 bytes whatever the length, so the empty text gives 28 and the longest
        // gives 1028.
        EXPECT_EQ(sealed->size(), text.size() + 28);
        EXPECT_EQ(Aes256Gcm::Open(*key, *sealed, "aad"), text);
        EXPECT_FALSE(Aes256Gcm::Open(*key, *sealed, "other"));
        auto b = Aes256Gcm::FromBase64(Aes256Gcm::Base64(*sealed));
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, *sealed);
    }
    // A 16-byte key is refused, since AES-256 needs 32.
    EXPECT_FALSE(Aes256Gcm::Seal(std::vector<std::uint8_t>(16), "x"));
}

} // namespace
