#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/DataTable.h"
#include "backend/data/RecordingData.h"
#include "platform/core/Core.h"
#include "platform/fs/testing/ScopedDataFolder.h"
#include "platform/reset/ProcessReset.h"
#include "platform/trace/Trace.h"
#include "tools/bots/BotReplayFiles.h"

// A fresh process on a fresh data folder with the shipped data table loaded
// (its cars are the ones the bounded recording reader knows), a fake clock and
// trace lines captured, so a tool's toasts can be read back.
class BotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        drift::ProcessReset::Run();
        AIDriverController::ResetForTests();
        folder.Point();
        drift::Trace::SetEcho(false);
        drift::Trace::SetEnabled(true);
        DataTable::Instance()->LoadData();
        Frame();
        ASSERT_FALSE(DataTable::Instance()->trackInfoList().empty());
    }
    void TearDown() override {
        AIDriverController::ResetForTests();
        drift::ProcessReset::Run();
    }
    void Frame(int n = 1) {
        for (int k = 0; k < n; ++k) {
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
    }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (const std::string& line : drift::Trace::Lines())
            if (line.rfind("toast: ", 0) == 0) out.push_back(line.substr(7));
        return out;
    }
    static RecordingData Run(int record, const std::string& car = "car_001", const std::string& name = "Rival#KR") {
        RecordingData r;
        r.totalTime = 90;
        r.carId = car;
        r.record = record;
        r.version = 3;
        r.displayName = name;
        InputInfo press, release;
        press.t = 0.8f;
        press.i = 1;
        release.t = 9.2f;
        release.i = 2;
        release.d = 0.1f;
        r.frames = {press, release};
        return r;
    }

    drift::ScopedDataFolder folder{"drift-bots-"};
    drift::FakeClock clock;
};
