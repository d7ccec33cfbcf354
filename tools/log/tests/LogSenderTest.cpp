/*
 * Drives the two log senders against an HTTP server on loopback and checks both what goes over the
 * wire and what stays in their buffers. Two kinds of time are at work: stepped frames move the
 * senders' waits on, at 60 frames to the second, while replies come from another thread in real
 * time. The tests therefore step frames in loops until a condition holds. Senders and settings are
 * process-wide, hence the reset before and after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "LogServerStub.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/fs/Folders.h"
#include "platform/http/Http.h"
#include "platform/prefs/Preferences.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "tools/log/AIRecordingSync.h"
#include "tools/log/Logback.h"

using namespace drift;

namespace {

class LogSenderTest : public ::testing::Test {
protected:
    LogServerStub server;
    std::filesystem::path data;

    // The reset comes first so that it can't undo the settings made after it. Model M, name N and
    // id U fix the device text, and the fake clock fixes the file names and stamps derived from
    // the time.
    void SetUp() override {
        ProcessReset::Run();
        char pattern[] = "/tmp/drift-logsend-XXXXXX";
        data = mkdtemp(pattern);
        Folders::SetPersistentDataPath(data);
        LogServer::Set("127.0.0.1", server.Port());
        Device::SetModel("M");
        Device::SetName("N");
        Preferences::SetString("LogSenderInstallId", "U");
        Clock::SetFake(*Calendar::ToTicks(2021, 3, 3, 14, 5, 9));
    }
    // The client is shut down while the stub still runs: the server member is destroyed only after
    // this method returns.
    void TearDown() override {
        Http::Shutdown();
        ProcessReset::Run();
        std::filesystem::remove_all(data);
    }
    // Frames until the server has n requests to the path (answers come in real time).
    bool UntilRequests(const std::string& path, size_t n) {
        // Sleeping 1 ms in every 50 frames lets simulated time run far ahead of real time: 20000
        // frames are over five minutes of frame time but only about 400 ms of sleep.
        for (int i = 0; i < 20000; ++i) {
            if (server.Count(path) >= n) return true;
            Engine::StepFrame();
            if (i % 50 == 0) usleep(1000);
        }
        return false;
    }
    // Frames until the predicate, sleeping a little so real-time answers can land.
    static bool Until(const std::function<bool()>& done) {
        // At 200 microseconds a frame, 5000 frames give a reply at least one real second to land.
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            Engine::StepFrame();
            usleep(200);
        }
        return false;
    }
};

TEST_F(LogSenderTest, RegistersOnceForANameWithOrWithoutTxtAndSendsTheExactBody) {
    Logback* sender = Logback::Instance();
    sender->Register("log-21.03.03.14.05.09.txt");
    // With ".txt" removed this equals the current name, so the routine isn't restarted and no
    // second registration appears in the two seconds stepped below.
    sender->Register("log-21.03.03.14.05.09");
    ASSERT_TRUE(UntilRequests("/register_device", 1));
    Engine::StepFrames(120);
    EXPECT_EQ(server.Count("/register_device"), 1u);
    EXPECT_EQ(server.Requests()[0].second,
              R"({"device_name":"Model : M, Name : N, ID: U","file_name":"log-21.03.03.14.05.09","Text":""})");
    ASSERT_TRUE(Until([&] { return sender->Stream()._enableServer; }));
    // An empty buffer sends nothing.
    Engine::StepFrames(180);
    EXPECT_EQ(server.Count("/add_log"), 0u);
}

TEST_F(LogSenderTest, AddsCarryTheLinesAndOnlyASuccessReplyClearsWhatWentOut) {
    Logback* sender = Logback::Instance();
    sender->Register("x.txt");
    ASSERT_TRUE(Until([&] { return sender->Stream()._enableServer; }));
    server.SetAddReply("ok");
    sender->Log("l1");
    sender->Log("l2");
    ASSERT_TRUE(UntilRequests("/add_log", 1));
    // In the raw string \n is a backslash and an n: line breaks travel as JSON escapes.
    EXPECT_TRUE(server.Requests().back().second.ends_with(R"("Text":"","text":"l1\nl2\n"})"));
    // "ok" is not a success: the lines go again with a newer one behind.
    sender->Log("l3");
    ASSERT_TRUE(UntilRequests("/add_log", 2));
    EXPECT_TRUE(server.Requests().back().second.ends_with(R"("text":"l1\nl2\nl3\n"})"));
    // "SUCCESS" clears what was sent; a line appended while the add was under way stays.
    server.SetAddReply("SUCCESS");
    // The stub records a request before it waits at the gate, so the third add is visible while
    // its reply is held, and a line can be logged in between. That add carried l1 to l3; removing
    // just those leaves "during" for the fourth.
    server.SetGate(false);
    ASSERT_TRUE(UntilRequests("/add_log", 3));
    sender->Log("during");
    server.SetGate(true);
    ASSERT_TRUE(Until([&] { return sender->Stream()._logBuffer == "during\n"; }));
    ASSERT_TRUE(UntilRequests("/add_log", 4));
    EXPECT_TRUE(server.Requests().back().second.ends_with(R"("text":"during\n"})"));
}

TEST_F(LogSenderTest, ARefusedRegistrationDropsLinesAndKeepsTicking) {
    server.SetRegisterStatus(404);
    Logback* sender = Logback::Instance();
    sender->Register("x");
    ASSERT_TRUE(UntilRequests("/register_device", 1));
    Engine::StepFrames(120);
    EXPECT_FALSE(sender->Stream()._enableServer);
    sender->Log("dropped");
    EXPECT_TRUE(sender->Stream()._logBuffer.empty());
    // The handle is still set, so a refusal doesn't end the routine.
    EXPECT_TRUE(sender->Stream()._coUpdate);
}

TEST_F(LogSenderTest, ALineBeforeTheRegisterReplyGetsOneRetryAfterOnePointTwoSeconds) {
    // Both rounds use the same singleton, so each needs its own name: registering an unchanged
    // name would start nothing.
    for (int refused = 0; refused < 2; ++refused) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        server.SetRegisterStatus(refused ? 500 : 200);
        server.SetGate(false);
        size_t before = server.Count("/register_device");
        AIRecordingSync* sender = AIRecordingSync::Instance();
        sender->Register(refused ? "second" : "first");
        ASSERT_TRUE(UntilRequests("/register_device", before + 1));
        // The reply is held at the gate, so this line finds the stream not yet accepted. It is
        // tried once more later, where Logback would drop it at once.
        sender->Log("early");
        Engine::StepFrames(60); // 1 s, then the reply
        int frames = 60;
        server.SetGate(true);
        // Up to ten frames with 3 ms pauses give the reply time to arrive. The accepted round can
        // leave early and the refused one runs to frame 70; the shared count lets the next loop
        // bring both to 71.
        for (; frames < 70 && !sender->Stream()._enableServer; ++frames) {
            Engine::StepFrame();
            usleep(3000);
        }
        if (!refused) {
            ASSERT_TRUE(sender->Stream()._enableServer);
        }
        for (; frames < 71; ++frames) Engine::StepFrame();
        EXPECT_TRUE(sender->Stream()._logBuffer.empty()); // 71 frames after the line
        Engine::StepFrame();                               // 72 frames: 1.2 s
        EXPECT_EQ(sender->Stream()._logBuffer, refused ? "" : "early\n");
        // Clears what the accepted round left, so it can't affect the checks of the refused one.
        sender->Stream()._logBuffer.clear();
        sender->Stream()._enableServer = false;
    }
}

TEST_F(LogSenderTest, SyncRecordingDataStampsCountsAndRollsItsStreams) {
    AIRecordingSync::SyncRecordingData("rec");
    EXPECT_EQ(AIRecordingSync::logFileName(), "log-21.03.03.14.05.09.txt");
    ASSERT_TRUE(UntilRequests("/register_device", 1));
    EXPECT_NE(server.Requests()[0].second.find(R"("file_name":"log-21.03.03.14.05.09")"), std::string::npos);
    // "[14:05:09.0000] " CR LF "rec": 16 + 2 + 3.
    EXPECT_EQ(AIRecordingSync::logLength(), 21);
    // This text alone reaches the limit, so the name is emptied and the count returns to zero; the
    // next text starts a new file.
    AIRecordingSync::SyncRecordingData(std::string(AIRecordingSync::MAX_LENGTH, 'x'));
    EXPECT_TRUE(AIRecordingSync::logFileName().empty());
    EXPECT_EQ(AIRecordingSync::logLength(), 0);
    // A destroyed sender is not brought back: the text is counted only.
    Engine::Destroy(AIRecordingSync::Instance()->gameObject());
    Engine::StepFrame();
    Clock::SetFake(*Calendar::ToTicks(2021, 3, 3, 14, 6, 0));
    AIRecordingSync::SyncRecordingData("late");
    EXPECT_EQ(AIRecordingSync::logFileName(), "log-21.03.03.14.06.00.txt");
    // The same sum as above with a four-letter text: 16 + 2 + 4.
    EXPECT_EQ(AIRecordingSync::logLength(), 22);
    EXPECT_EQ(AIRecordingSync::Instance(), nullptr);
}

} // namespace
