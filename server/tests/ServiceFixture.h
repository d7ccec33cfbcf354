/*
 * Gives each test its own running service and temporary folder and takes both away afterwards.
 * Requests go in by two routes, Post over HTTP and Call straight into Dispatch, and both come back
 * as a Reply. Derived fixtures change the options in Configure or replace StartService;
 * RestartService goes through that same virtual method on the same database path, so stored data
 * carries over.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/LocalService.h"

// A real service on an ephemeral loopback port with databases in a fresh temporary folder.
class ServiceFixture : public ::testing::Test {
public:
    using Json = nlohmann::ordered_json;

    struct Reply {
        int status = 0;
        Json json;
        // Only for replies known to carry `data`: the const operator[] does not add a missing key.
        const Json& data() const { return json["data"]; }
        // 0 means the reply object has no errorCode. value() throws on anything but an object, so
        // a Post that got no answer must be told by its status.
        int errorCode() const { return json.value("errorCode", 0); }
    };
    struct Login {
        std::string ticket;
        std::string entityToken;
        std::string playerId;
    };

protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("drift-server-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        StartService();
    }

    void TearDown() override {
        // The client goes first, so its connection is closed before the server stops.
        http.reset();
        service.Stop();
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    virtual void StartService() {
        drift::server::LocalServiceOptions options;
        options.databasePath = DbPath();
        options.threads = 4;
        options.testFunctions = true;
        Configure(options);
        service.Start(options);
        // Built after Start, because the port is known only then.
        http = std::make_unique<httplib::Client>("127.0.0.1", service.Port());
    }
    // A fixture's own settings on top of the defaults above.
    virtual void Configure(drift::server::LocalServiceOptions&) {}
    void RestartService() {
        http.reset();
        service.Stop();
        StartService();
    }

    std::string DbPath() const { return (dir / "backend.sqlite").string(); }
    std::string TitleId() const { return service.LiveTitleId(); }

    // Over HTTP.
    Reply Post(const std::string& path, const std::string& body, const std::string& ticket = {}) {
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
        auto res = http->Post(path.c_str(), headers, body, "application/json");
        Reply reply;
        // No HTTP answer at all leaves status 0 and null JSON.
        if (!res) return reply;
        reply.status = res->status;
        // With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
        reply.json = Json::parse(res->body, nullptr, false);
        return reply;
    }
    Reply Post(const std::string& path, const Json& body, const std::string& ticket = {}) {
        return Post(path, body.dump(), ticket);
    }
    // In process, without the socket.
    Reply Call(const std::string& path, const Json& body, const std::string& ticket = {},
               const std::string& entityToken = {}) {
        auto answer = service.Dispatch(path, ticket, entityToken, body.dump());
        return Reply{answer.status, Json::parse(answer.body, nullptr, false)};
    }

    // A status other than 200 is recorded as a test failure and gives a Login of empty strings, so
    // the test body goes on.
    Login SignIn(const std::string& customId, bool create = true) {
        auto reply = Call("/Client/LoginWithCustomID",
                          Json{{"TitleId", TitleId()}, {"CustomId", customId}, {"CreateAccount", create}});
        EXPECT_EQ(reply.status, 200) << reply.json.dump();
        if (reply.status != 200) return {};
        return Login{reply.data()["SessionTicket"], reply.data()["EntityToken"]["EntityToken"],
                     reply.data()["PlayFabId"]};
    }

    std::filesystem::path dir;
    drift::server::LocalService service;
    std::unique_ptr<httplib::Client> http;
};
