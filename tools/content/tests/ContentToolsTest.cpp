/*
 * Checks the content tools without a backend: the text codec, the terms-of-service writer, the
 * JSON file helpers and the car data defaults. The codec tests work on strings alone. The others
 * share a fixture that gives each test its own data folder and content root and resets the process
 * state on both sides. Files are then written through the tools and read back, or compared with
 * the shipped ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Core.h"
#include "platform/crypto/Aes256Gcm.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "platform/reset/ProcessReset.h"
#include "tools/content/DataUtil.h"
#include "tools/content/StringToJson.h"
#include "tools/content/Zipper.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;

namespace {

// Binary mode keeps line ends untouched, so the comparison really is byte for byte.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Builds codec input whose count need not match its stream. The count is stored low byte first, so
// 3 becomes 03 00 00 00 and -1 becomes four bytes of FF.
std::string WithLength(std::int32_t n, std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> bytes(4 + tail.size());
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    std::copy(tail.begin(), tail.end(), bytes.begin() + 4);
    return Aes256Gcm::Base64(bytes);
}

TEST(ZipperTest, PacksTheCountAndABzip2StreamAndReadsThemBack) {
    std::string zipped = Zipper::ZipString("abc");
    auto raw = Aes256Gcm::FromBase64(zipped);
    ASSERT_TRUE(raw);
    ASSERT_GE(raw->size(), 8u);
    // The first four bytes are the count of 3 and the next four open the bzip2 stream, ending in
    // the digit of block size 9.
    EXPECT_EQ(std::vector<std::uint8_t>(raw->begin(), raw->begin() + 8),
              (std::vector<std::uint8_t>{0x03, 0x00, 0x00, 0x00, 0x42, 0x5A, 0x68, 0x39}));
    EXPECT_EQ(zipped.find('\n'), std::string::npos);
    Zipper::Result back = Zipper::UnzipString(zipped);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.text, "abc");

    const std::string korean = "드리프트 레이스 ✓";
    auto prefix = Aes256Gcm::FromBase64(Zipper::ZipString(korean));
    // The text has 10 characters but 26 UTF-8 bytes. A size below 256 fits in the lowest count
    // byte, so one byte is enough to compare.
    EXPECT_EQ((*prefix)[0], korean.size()); // UTF-8 bytes, not characters
    EXPECT_EQ(Zipper::UnzipString(Zipper::ZipString(korean)).text, korean);
    EXPECT_EQ(Zipper::UnzipString(Zipper::ZipString("")).text, "");
}

TEST(ZipperTest, BadInputFailsToTheCallerWithoutSizingMemoryFromTheCount) {
    auto stream = Aes256Gcm::FromBase64(Zipper::ZipString("abc"));
    // Dropping the 4-byte count leaves the bare stream, which the cases combine with wrong counts
    // or cut in half.
    std::vector<std::uint8_t> bz(stream->begin() + 4, stream->end());
    struct Case {
        const char* what;
        std::string input;
    } cases[] = {
        {"negative count", WithLength(-1, bz)},
        {"count beyond the stream", WithLength(1000000000, bz)},
        {"cut stream", WithLength(3, std::vector<std::uint8_t>(bz.begin(), bz.begin() + bz.size() / 2))},
        {"not bzip2", WithLength(3, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"not Base64", "%%%% not base64 %%%%"},
        {"shorter than the prefix", Aes256Gcm::Base64({1, 2})},
    };
    for (const Case& c : cases) {
        Zipper::Result r = Zipper::UnzipString(c.input);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        // Partly decoded text must not leak out: for the count of 1000000000 the decoder gets
        // three bytes, then reports the shortfall and leaves the text empty.
        EXPECT_TRUE(r.text.empty()) << c.what;
    }
}

class ContentToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the content root set next is not undone by it.
        ProcessReset::Run();
        Folders::SetContentRoot(content.path());
    }
    void TearDown() override { ProcessReset::Run(); }
    ScopedDataFolder data;
    ScopedDataFolder content{"drift-test-content-"};
};

TEST_F(ContentToolsTest, TheTermsToolWritesTheShippedFileByteForByte) {
    const std::filesystem::path shipped = std::filesystem::path(DRIFT_CONTENT_DIR) / "Resources" / "ES" / "Terms.bytes";
    // An earlier file with another key is replaced whole.
    ASSERT_TRUE(File::WriteAtomic(StringToJson::TermsFile(), "{\"OLD\":\"1\"}"));

    // Emptying the scene list first means the check below can only pass through Register.
    ToolScenes::Reset();
    StringToJson::Register();
    ASSERT_TRUE(ToolScenes::Has(StringToJson::kSceneName));
    GameObject* root = GameObject::CreateUI("TermsTool");
    auto* tool = root->AddComponent<StringToJson>();
    for (Ref<Text>* widget : {&tool->textService_kr, &tool->textService_en, &tool->textPrivacy_kr, &tool->textPrivacy_en, &tool->textGDPR})
        *widget = GameObject::CreateUI("t", &root->transform())->AddComponent<Text>();
    // The widgets need their texts before the frame is stepped, because that frame makes the tool
    // write its file.
    StringToJson::FillFromFolder(*tool, std::filesystem::path(DRIFT_CONTENT_DIR) / "texts");
    Engine::StepFrame();
    ASSERT_TRUE(tool->lastWriteOk);
    EXPECT_EQ(Bytes(StringToJson::TermsFile()), Bytes(shipped));
    // No ".new" file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(StringToJson::TermsFile().string() + ".new"));

    StringToJson::TermsData read = StringToJson::LoadData();
    EXPECT_EQ(read.termsOfServiceContents_en, tool->textService_en->text);
    EXPECT_EQ(read.termsOfServiceContents_kr, tool->textService_kr->text);
    EXPECT_EQ(read.privacyPolicyContents_en, tool->textPrivacy_en->text);
    EXPECT_EQ(read.privacyPolicyContents_kr, tool->textPrivacy_kr->text);
    EXPECT_EQ(read.GDPRContents, tool->textGDPR->text);
    EXPECT_FALSE(read.GDPRContents.empty());
}

TEST_F(ContentToolsTest, AMissingTermsFileReadsAsAnEmptyRecord) {
    StringToJson::TermsData read = StringToJson::LoadData();
    EXPECT_TRUE(read.termsOfServiceContents_en.empty());
    EXPECT_TRUE(read.GDPRContents.empty());
}

// A small record for the JSON helpers; DRIFT_RECORD lists the fields that are written and read.
struct Sample {
    std::string name;
    int count = 0;
};
DRIFT_RECORD(Sample, name, count)

TEST_F(ContentToolsTest, DataFilesAndResources) {
    // Neither folder exists yet, so the first Save has to create both.
    const std::string folder = (data.path() / "made" / "here").string();
    EXPECT_EQ(DataUtil::Load(folder, "missing.json"), "");
    EXPECT_FALSE(DataUtil::LoadJson<Sample>(folder, "missing.json"));

    ASSERT_TRUE(DataUtil::Save(Sample{"car", 3}, folder, "one.json"));
    // This overload takes finished text instead of a record. The count of 4 read back shows that
    // the file was replaced, not extended.
    ASSERT_TRUE(DataUtil::Save(folder, "one.json", ToJsonText(Sample{"car", 4}))); // replaces
    auto one = DataUtil::LoadJson<Sample>(folder, "one.json");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->count, 4);
    // Without a folder argument the file goes to SavePath, where LoadList looks for it.
    ASSERT_TRUE(DataUtil::Save(std::vector<Sample>{{"a", 1}, {"b", 2}}, "list.json"));
    auto list = DataUtil::LoadList<Sample>(DataUtil::SavePath(), "list.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    ASSERT_TRUE(DataUtil::Save(folder, "bad.json", "not json"));
    EXPECT_FALSE(DataUtil::LoadJson<Sample>(folder, "bad.json"));

    ASSERT_TRUE(File::WriteAtomic(Folders::ResourcesPath() / "x" / "a.txt", "{\"name\":\"res\",\"count\":7}"));
    // The file on disk is a.txt, yet it is found under .json and .xml, so the extension asked for
    // does not matter. A missing name gives empty text.
    EXPECT_EQ(DataUtil::ResourceLoad("x", "a.json"), "{\"name\":\"res\",\"count\":7}");
    EXPECT_EQ(DataUtil::ResourceLoad("x", "a.xml"), "{\"name\":\"res\",\"count\":7}");
    EXPECT_EQ(DataUtil::ResourceLoad("x", "none.json"), "");
    EXPECT_EQ(DataUtil::ResourceLoadJson<Sample>("x", "a.json")->count, 7);
}

TEST_F(ContentToolsTest, CarSpecDataHoldsItsDefaults) {
    // The stored top speed of 99 is bait: LoadData must still give 60, like a fresh record and
    // ResetData.
    ASSERT_TRUE(DataUtil::Save(DataUtil::SavePath(), "CarSpecData", "{\"topSpeed\": 99}"));
    for (const CarSpecData& spec : {CarSpecData{}, CarSpecData::ResetData(), CarSpecData::LoadData()}) {
        EXPECT_EQ((std::vector<float>{spec.gripTurn, spec.nitroCharge, spec.topSpeed, spec.acceleration, spec.boostSpeed,
                                      spec.boostTime, spec.rotationSpeedDrift, spec.rotationSpeedSpin, spec.spinRecoverPower,
                                      spec.lapCount}),
                  (std::vector<float>{0.8f, 1.1f, 60, 20, 50, 2, 5, 5, 15, 2}));
    }
}

} // namespace
