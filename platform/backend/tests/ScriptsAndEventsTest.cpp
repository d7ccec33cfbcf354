/*
 * Covers the client calls beside accounts and player data: named cloud scripts, player events,
 * title data, news, the service time and push registration. The requests are objects that a test
 * changes and sends again, so fields that are not reassigned keep their earlier values. The event
 * test also opens the service's database file to compare the stored row with what was sent.
 */
#include "BackendFixture.h"

#include "server/SqliteConnection.h"

namespace {

using namespace drift;
using Client = BackendClient;

TEST_F(BackendFixture, ExecuteCloudScriptRunsNamedHandlers) {
    auto& a = SignedIn("script-a");
    ExecuteCloudScriptRequest call;
    call.FunctionName = "TestEcho";
    // TestEcho hands this object back under "argument", next to the id of the calling player,
    // which the service adds from the session and not from the request.
    call.FunctionParameter = Json{{"carId", "car_001"}, {"quantityId", 4}};
    auto echo = Run(a, &Client::ExecuteCloudScript, call).Ok();
    EXPECT_EQ(echo.FunctionName.value_or(""), "TestEcho");
    EXPECT_FALSE(echo.Error);
    EXPECT_EQ(echo.FunctionResult["argument"]["quantityId"], 4);
    EXPECT_EQ(echo.FunctionResult["playerId"], a.Session().playFabId);
    ASSERT_EQ(echo.Logs.size(), 1u);
    EXPECT_EQ(echo.Logs[0].Level.value_or(""), "Info");

    call.FunctionName = "TestRefuse";
    auto refused = Run(a, &Client::ExecuteCloudScript, call).Ok();   // the call itself succeeds
    ASSERT_TRUE(refused.Error);
    EXPECT_EQ(refused.Error->Error.value_or(""), "JavascriptException");
    EXPECT_EQ(refused.Error->Message.value_or(""), "TestRefuse always refuses");

    call.FunctionName = "NoSuchFunction";
    auto unknown = Run(a, &Client::ExecuteCloudScript, call).Ok();
    // An unknown function is reported like a handler that throws: the call succeeds and the
    // failure stands in Error. A caller that checks only the outcome of the call would miss both.
    ASSERT_TRUE(unknown.Error);
    EXPECT_EQ(unknown.Error->Error.value_or(""), "CloudScriptNotFound");
    EXPECT_TRUE(unknown.FunctionResult.is_null());
}

TEST_F(BackendFixture, PlayerEventsAreStored) {
    auto& a = SignedIn("events-a");
    WriteClientPlayerEventRequest event;
    event.EventName = "Change_Garage";
    event.Body = WireMap<Json>{{"before", Json{{"GC", 10}}}, {"after", Json{{"GC", 5}}}};
    auto written = Run(a, &Client::WritePlayerEvent, event).Ok();
    ASSERT_TRUE(written.EventId);

    // Only the name changes, so 1217 is about the name. The count at the end of the test shows
    // that the refused event left no row.
    event.EventName = "bad name!";
    EXPECT_EQ(Run(a, &Client::WritePlayerEvent, event).Code(), 1217);

    // A second connection to the service's own file reads what was really stored, independent of
    // the client layer. The EventId from the answer finds the row.
    server::SqliteConnection db((dir / "backend.sqlite").string());
    auto q = db.Query("SELECT player_id, name, body FROM player_events WHERE event_id = ?", *written.EventId);
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Text(0), a.Session().playFabId);
    EXPECT_EQ(q.Text(1), "Change_Garage");
    EXPECT_EQ(Json::parse(q.Text(2))["after"]["GC"], 5);
    auto count = db.Query("SELECT COUNT(*) FROM player_events");
    ASSERT_TRUE(count.Next());
    EXPECT_EQ(count.Int(0), 1);
}

TEST_F(BackendFixture, TitleDataNewsTimeAndPush) {
    auto& a = SignedIn("title-a");
    GetTitleDataRequest keys;
    keys.Keys = std::vector<std::string>{"WiteList", "Missing"};
    auto data = Run(a, &Client::GetTitleData, keys).Ok();
    // A missing title data key is left out and is not an error, as with user data.
    ASSERT_EQ(data.Data.size(), 1u);
    EXPECT_NE(data.Data.at("WiteList").find("whiteList"), std::string::npos);

    GetTitleNewsRequest news;
    // Count is an upper limit: asking for 15 returns the 4 items there are.
    news.Count = 15;
    auto items = Run(a, &Client::GetTitleNews, news).Ok().News;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Title.value_or(""), "GameNotice");   // newest first
    EXPECT_EQ(Json::parse(items[0].Body.value_or("{}"))["id"], 3);

    EXPECT_EQ(Run(a, &Client::GetTime, GetTimeRequest{}).Ok().Time.ToWireText(), "2024-01-01T00:00:00.000Z");

    AndroidDevicePushNotificationRegistrationRequest push;
    push.DeviceToken = "token-1";
    EXPECT_TRUE(Run(a, &Client::AndroidDevicePushNotificationRegistration, push).result);
    push.DeviceToken = "";
    EXPECT_EQ(Run(a, &Client::AndroidDevicePushNotificationRegistration, push).Code(), 1000);
}

} // namespace
