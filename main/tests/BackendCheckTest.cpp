/*
 * Tests the check behind --backend in two steps: turning the text into a base URL, then asking
 * that address whether a backend answers. The first test is a table of accepted and refused
 * addresses. The second probes a real local service, a web server that is no backend, and the
 * service's old address after it stopped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/tests/LoopbackFileServer.h"
#include "main/BackendCheck.h"
#include "platform/core/MainThreadQueue.h"
#include "server/LocalService.h"

using namespace drift;

TEST(BackendCheckTest, OnlyABaseUrlIsABackendAddress) {
    const struct {
        const char* url;
        const char* normal; // null: refused
    } cases[] = {
        {"http://127.0.0.1:18700", "http://127.0.0.1:18700"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"HTTPS://backend.example.org", "https://backend.example.org"},
        {"http://[::1]:18700", "http://[::1]:18700"},
        {"http://host/prefix/", "http://host/prefix"},
        {"", nullptr},
        {"localhost:18700", nullptr},
        {"ftp://host", nullptr},
        {"http://", nullptr},
        {"http://:80", nullptr},
        {"http://host:", nullptr},
        {"http://host:0", nullptr},
        {"http://host:65536", nullptr},
        {"http://host:80a", nullptr},
        {"http://bad_host", nullptr},
        {"http://host/?q=1", nullptr},
        {"http://host#top", nullptr},
        {"http://[::1", nullptr},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto normal = BackendCheck::NormalizeUrl(c.url, &why);
        if (c.normal) {
            // A wrongly refused address puts its reason into the compared text, so the failure
            // shows why and no empty optional is read.
            EXPECT_EQ(normal.value_or("refused: " + why), c.normal) << c.url;
        } else {
            // The dereference is safe because gtest evaluates the streamed message only when the
            // expectation fails, and then normal holds a value.
            EXPECT_FALSE(normal) << c.url << " -> " << *normal;
            EXPECT_NE(why.find("is not a backend address"), std::string::npos) << c.url;
        }
    }
}

TEST(BackendCheckTest, TheLocalServiceAnswersAndOtherAddressesSayWhyNot) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("drift-backend-check-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    {
        // The inner scope destroys the service and the web server before their folder is removed.
        server::LocalService service;
        server::LocalServiceOptions options;
        options.databasePath = (dir / "backend.sqlite").string();
        options.threads = 2;
        service.Start(options);
        // An empty string means the backend answered; otherwise the text is the reason.
        EXPECT_EQ(BackendCheck::Probe(service.BaseAddress(), 5), "");

        LoopbackFileServer web; // answers 404 to everything: a server, but not a backend
        const std::string webBase = web.Url("");
        const std::string notBackend = BackendCheck::Probe(webBase, 5);
        EXPECT_NE(notBackend.find("is not a drift backend"), std::string::npos) << notBackend;
        EXPECT_NE(notBackend.find("404"), std::string::npos) << notBackend;

        // The service's own address once it has stopped: nobody there.
        const std::string gone = service.BaseAddress();
        service.Stop();
        const std::string refused = BackendCheck::Probe(gone, 5);
        EXPECT_NE(refused.find("no backend answers at " + gone), std::string::npos) << refused;
        EXPECT_NE(refused.find("connection refused"), std::string::npos) << refused;
    }
    // Clears the shared queue so nothing left from this run reaches a later test.
    MainThreadQueue::Clear();
    std::filesystem::remove_all(dir);
}
