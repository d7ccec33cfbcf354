// The content service: GetContentDownloadUrl answers the service's own address of a file of its
// content folder, which a GET then serves; nothing outside that folder can be named.
#include <fstream>

#include "ServiceFixture.h"
#include "server/ContentOperations.h"

namespace {

class ContentServiceTest : public ServiceFixture {
protected:
    // Builds the content folder before the service is pointed at it, with a file outside it and a
    // link leading there as bait for the refusal tests.
    void Configure(drift::server::LocalServiceOptions& options) override {
        const auto cdn = dir / "cdn";
        std::filesystem::create_directories(cdn / "Android");
        std::filesystem::create_directories(cdn / "sub");
        // The same file name exists here and under Android with different bytes, so a key resolved
        // to the wrong folder shows up in the body.
        Write(cdn / "promo", "standalone bytes");
        // The length is given because the text holds a zero byte: 7 letters, the zero and 5
        // letters make 13. Without it the file would end after "android".
        Write(cdn / "Android" / "promo", std::string("android\0bytes", 13));
        Write(cdn / "sub" / "a b.bin", "spaced");
        Write(dir / "secret.txt", "outside");
        // The link's name is a plain key inside the folder, but its target lies outside, so
        // checking the key's text alone would not stop it.
        std::filesystem::create_symlink(dir / "secret.txt", cdn / "link");
        options.contentFilesDir = cdn.string();
    }
    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        // Binary mode keeps the bytes as given; the temporary stream closes at the end of the
        // statement, so the file is complete on return.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    Reply Url(const std::string& key, const std::string& ticket) {
        return Call("/Client/GetContentDownloadUrl", Json{{"Key", key}}, ticket);
    }
};

TEST_F(ContentServiceTest, AnAddressOfTheServiceServesTheFileOfTheKey) {
    auto login = SignIn("content-reader");
    // The port is read from the running service, and the answered address must carry the same one.
    const std::string base = "http://127.0.0.1:" + std::to_string(service.Port()) + "/Content/";
    struct Case {
        std::string key, url, bytes;
    };
    for (const Case& c : {Case{"promo", base + "promo", "standalone bytes"},
                          Case{"Android/promo", base + "Android/promo", std::string("android\0bytes", 13)},
                          Case{"sub/a b.bin", base + "sub/a%20b.bin", "spaced"}}) {
        auto reply = Url(c.key, login.ticket);
        ASSERT_EQ(reply.status, 200) << c.key << " " << reply.json.dump();
        EXPECT_EQ(reply.data()["URL"], c.url);
        // The client already holds host and port, so only the part from "/Content/" on is
        // requested, for example /Content/sub/a%20b.bin.
        auto res = http->Get(c.url.substr(c.url.find("/Content/")).c_str());
        ASSERT_TRUE(res) << c.key;
        EXPECT_EQ(res->status, 200) << c.key;
        EXPECT_EQ(res->body, c.bytes) << c.key;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/octet-stream");
    }
}

TEST_F(ContentServiceTest, UnknownKeysAndKeysLeavingTheFolderAreNotFound) {
    auto login = SignIn("content-prober");
    // A key must be the plain relative name of a file. "sub/../promo" and "./promo" would end at
    // an existing file and are still refused, as are a folder, a doubled slash, a backslash, a
    // drive prefix and a name with a zero byte inside.
    for (const std::string& key : std::vector<std::string>{"missing", "../secret.txt", "sub/../../secret.txt", "sub/../promo", "./promo",
                                  "/promo", "promo/", "sub", "link", "sub\\a b.bin", "C:promo", "sub//a b.bin",
                                  std::string("pro\0mo", 6)}) {
        auto reply = Url(key, login.ticket);
        EXPECT_EQ(reply.status, 404) << key;
        EXPECT_EQ(reply.json.value("error", ""), "ContentNotFound") << key;
        EXPECT_EQ(reply.errorCode(), 1134) << key;
    }
    // An empty key is a malformed request; no ticket, no address.
    EXPECT_EQ(Url("", login.ticket).json.value("error", ""), "InvalidParams");
    // The key exists, so the 401 comes from the missing ticket alone.
    EXPECT_EQ(Url("promo", "").status, 401);

    // The file side refuses the same paths, escaped or not.
    for (const char* path : {"/Content/missing", "/Content/..%2Fsecret.txt", "/Content/%2e%2e/secret.txt",
                             "/Content/link", "/Content/sub", "/Content/", "/Content/%zz", "/Content/promo%00"}) {
        auto res = http->Get(path);
        ASSERT_TRUE(res) << path;
        // "/Content/promo%00" names promo followed by a zero byte; code that stopped reading at
        // the zero would serve promo with 200.
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST(ContentKeys, EscapesRoundTripAndBrokenOnesAreRefused) {
    using drift::server::ContentOperations;
    // The slash stays as the separator, while the percent sign itself becomes %25; otherwise
    // decoding could not tell it from the start of an escape.
    EXPECT_EQ(ContentOperations::EncodePath("iOS/a b%.png"), "iOS/a%20b%25.png");
    EXPECT_EQ(ContentOperations::DecodePath("iOS/a%20b%25.png"), "iOS/a b%.png");
    // The escape is one digit short here, and has a digit that is not hexadecimal in the next
    // line; both give no value rather than a partly decoded path.
    EXPECT_EQ(ContentOperations::DecodePath("x%4"), std::nullopt);
    EXPECT_EQ(ContentOperations::DecodePath("x%g0"), std::nullopt);
}

} // namespace
