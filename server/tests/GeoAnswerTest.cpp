// The service's stand-in of the geo-IP JSON service: GET "/json" names its country.
#include "RawSocket.h"
#include "ServiceFixture.h"

namespace {

using namespace std::chrono_literals;

class GeoAnswerTest : public ServiceFixture {
protected:
    void Configure(drift::server::LocalServiceOptions& options) override { options.country = "KR"; }
};

TEST_F(GeoAnswerTest, GetJsonAnswersTheCountryAndTheConnectionServesOn) {
    RawSocket socket(service.Port());
    ASSERT_TRUE(socket.Send("GET /json?fields=countryCode HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::string response = socket.ReadResponse(1000ms);
    ASSERT_EQ(RawSocket::Status(response), 200) << response;
    EXPECT_EQ(Json::parse(RawSocket::Body(response)), Json::parse(R"({"countryCode":"KR"})"));

    // The same connection still takes the API's POSTs.
    ASSERT_TRUE(socket.Send("POST /Client/GetTime HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                            "Content-Length: 2\r\n\r\n{}"));
    EXPECT_EQ(RawSocket::Status(socket.ReadResponse(1000ms)), 401); // the API's own answer: not signed in

    // Other paths are still refused for GET.
    RawSocket other(service.Port());
    ASSERT_TRUE(other.Send("GET /jsonx HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(RawSocket::Status(other.ReadResponse(1000ms)), 405);
}

} // namespace
