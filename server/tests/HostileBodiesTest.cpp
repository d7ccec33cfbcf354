/*
 * Throws malformed, oversized and SQL-laden bodies at each operation path in the standard table
 * and checks that the answers stay well formed and the database stays consistent. One signed-in
 * player supplies the ticket or entity token each path takes. Raw texts go in through Dispatch,
 * JSON objects through Call and a few bodies over HTTP, and ExpectWellFormed judges the answers.
 * After the flood the test checks a length limit and a round trip of quoted text, then opens the
 * database file itself to verify its integrity and row rules.
 */
#include "ServiceFixture.h"

#include "server/OperationTable.h"
#include "server/SqliteConnection.h"

namespace {

using drift::server::OperationTable;

// Every answer is either a success with a data object or an error with a code, a name and a
// message; never a server failure.
void ExpectWellFormed(const ServiceFixture::Reply& reply, const std::string& what) {
    // A body that failed to parse arrives here as a discarded value, which is no object. The
    // assertion then leaves this helper before the member lookups below.
    ASSERT_TRUE(reply.json.is_object()) << what;
    // The default of -1 makes a missing code fail as surely as one that differs from the HTTP
    // status.
    EXPECT_EQ(reply.json.value("code", -1), reply.status) << what;
    EXPECT_LT(reply.status, 500) << what << ": " << reply.json.dump().substr(0, 300);
    if (reply.status == 200) {
        EXPECT_EQ(reply.json.value("status", ""), "OK") << what;
        EXPECT_TRUE(reply.json["data"].is_object()) << what;
    } else {
        EXPECT_TRUE(reply.json["error"].is_string()) << what;
        EXPECT_TRUE(reply.json["errorCode"].is_number_integer()) << what;
        EXPECT_TRUE(reply.json["errorMessage"].is_string()) << what;
    }
}

class HostileBodiesTest : public ServiceFixture {
protected:
    // Paths under /Profile/ are called with the entity token and no ticket; the others get the
    // ticket. Entity() is the exact complement, so a call carries one credential.
    std::string Ticket(const std::string& path) const { return path.rfind("/Profile/", 0) == 0 ? "" : login.ticket; }
    std::string Entity(const std::string& path) const { return path.rfind("/Profile/", 0) == 0 ? login.entityToken : ""; }
    bool IsLogin(const std::string& path) const { return path.find("/Client/LoginWith") == 0; }
    Login login;
};

TEST_F(HostileBodiesTest, EveryOperationSurvivesHostileBodies) {
    login = SignIn("fuzz-player");
    const auto paths = OperationTable::Standard().Paths();
    // Guards the coverage: a table that lost operations would otherwise pass with fewer calls.
    ASSERT_GE(paths.size(), 35u);

    const std::string sqlKey = "k'; DROP TABLE players; --";
    const std::string sqlValue = "v\"'); DELETE FROM user_data; --";
    const std::string huge(5000, 'A');   // longer than every text limit but the data values
    // Bodies wrong as a whole: cut-off or non-object JSON, a trailing comma, invalid UTF-8, arrays
    // nested 2000 deep, a 614,400-character string and a key given twice.
    const std::vector<std::string> structural = {
        "", "{", "}", "[]", "null", "0", "\"text\"", "{\"a\":1,}", "{\"a\":\"\xff\xfe\"}",
        std::string(2000, '[') + std::string(2000, ']'), "{\"Keys\":\"" + std::string(600 * 1024, 'z') + "\"}",
        "{\"FunctionName\":\"TestEcho\",\"FunctionName\":\"TestRefuse\"}"};
    const std::vector<Json> values = {
        nullptr, true, -1, 2147483648LL, -2147483649LL, 1.5, "", Json(sqlKey), Json(huge), Json::array(),
        Json::object(), Json::array({sqlValue, 7}), Json{{sqlKey, sqlValue}}, Json{{"Id", sqlKey}, {"Type", 3}},
        Json::array({Json{{"StatisticName", sqlKey}, {"Value", 9999999999LL}}})};
    const std::vector<std::string> fields = {
        "TitleId", "CustomId", "CreateAccount", "ServerAuthCode", "PlayerId", "PublicKeyUrl", "Salt", "Signature",
        "Timestamp", "InfoRequestParameters", "DisplayName", "ForceLink", "GameCenterId", "PlayFabId", "Keys",
        "IfChangedFromDataVersion", "Data", "KeysToRemove", "Permission", "Statistics", "StatisticNames",
        "StatisticNameVersions", "StatisticName", "StartPosition", "MaxResultsCount", "ProfileConstraints",
        "CatalogVersion", "StoreId", "ItemId", "Price", "VirtualCurrency", "ItemInstanceId", "ConsumeCount",
        "CouponCode", "Amount", "FunctionName", "FunctionParameter", "RevisionSelection", "EventName", "Body",
        "FriendPlayFabId", "FriendTitleDisplayName", "Tags", "DeviceToken", "Language", "Entity", "ExpectedVersion",
        "Count", "TitleDisplayName"};

    size_t sent = 0;
    for (size_t p = 0; p < paths.size(); ++p) {
        const auto& path = paths[p];
        for (const auto& body : structural) {
            // Dispatch takes the body as raw text, which these cases need since a Json object
            // cannot hold broken syntax. The answer is parsed without exceptions, so bad output
            // fails the check instead of ending the test.
            auto answer = service.Dispatch(path, Ticket(path), Entity(path), body);
            ExpectWellFormed(Reply{answer.status, Json::parse(answer.body, nullptr, false)},
                             path + " with a structural body");
            ++sent;
        }
        for (size_t f = 0; f < fields.size(); ++f) {
            for (size_t k = 0; k < 3; ++k) {
                Json body = Json::object();
                // Login paths get a valid title, so that a missing one is not what the answer is
                // about; when TitleId is itself the field under test, it is left to the hostile
                // value.
                if (IsLogin(path) && fields[f] != "TitleId") body["TitleId"] = TitleId();
                // Each field gets three neighbouring values of the 15, and the next path shifts
                // them by one. Path 0 with field 1 (CustomId) takes values 3, 4 and 5: 2147483648,
                // -2147483649 and 1.5; path 1 takes 4, 5 and 6.
                body[fields[f]] = values[(p + f * 3 + k) % values.size()];
                auto reply = Call(path, body, Ticket(path), Entity(path));
                ExpectWellFormed(reply, path + " with field " + fields[f]);
                ++sent;
            }
        }
    }
    // A few over the socket too: the HTTP layer answers in the same form.
    for (const auto& path : paths)
        for (const auto& body : {std::string("{"), std::string("[]"), std::string(2000, '{')})
            ExpectWellFormed(Post(path, body, Ticket(path)), path + " over HTTP");
    // Per path 12 structural bodies and 49 fields x 3 values make 159 calls, so 35 paths give
    // 5565. The HTTP posts are not counted.
    EXPECT_GT(sent, 5000u);

    auto tooLong = Call("/Client/UpdateUserData", Json{{"Data", {{"big", std::string(301 * 1024, 'b')}}}}, login.ticket);
    EXPECT_EQ(tooLong.errorCode(), 1146);

    // Quotes are data, not SQL: keys and values round-trip exactly.
    auto write = Call("/Client/UpdateUserData", Json{{"Data", {{sqlKey, sqlValue}}}}, login.ticket);
    ASSERT_EQ(write.status, 200) << write.json.dump();
    auto read = Call("/Client/GetUserData", Json{{"Keys", {sqlKey}}}, login.ticket);
    EXPECT_EQ(read.data()["Data"][sqlKey]["Value"], sqlValue);

    drift::server::SqliteConnection db(DbPath());
    {
        auto q = db.Query("PRAGMA integrity_check");
        ASSERT_TRUE(q.Next());
        EXPECT_EQ(q.Text(0), "ok");
    }
    EXPECT_FALSE(db.Query("PRAGMA foreign_key_check").Next());
    // Row rules that must survive any input: no negative balance or remaining uses, no player
    // without a link, and statistics within the signed 32-bit range.
    for (const char* sql : {"SELECT COUNT(*) FROM balances WHERE balance < 0",
                            "SELECT COUNT(*) FROM items WHERE remaining_uses IS NOT NULL AND remaining_uses < 0",
                            "SELECT COUNT(*) FROM players p WHERE NOT EXISTS (SELECT 1 FROM links l WHERE l.player_id = p.id)",
                            "SELECT COUNT(*) FROM statistics WHERE value > 2147483647 OR value < -2147483648"}) {
        auto q = db.Query(sql);
        ASSERT_TRUE(q.Next());
        EXPECT_EQ(q.Int(0), 0) << sql;
    }
    auto players = db.Query("SELECT COUNT(*) FROM players");
    ASSERT_TRUE(players.Next());
    EXPECT_GE(players.Int(0), 1);
    // The fuzzing player still signs in.
    EXPECT_FALSE(SignIn("fuzz-player", false).ticket.empty());
}

} // namespace
