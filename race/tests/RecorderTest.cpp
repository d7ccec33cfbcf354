// The drift button, the recorder (record and playback), the outside-input
// parser and the ghost and tutorial replay files.
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "FlowFixture.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "race/input/BoostButton.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"
#include "race/recording/InputVCR.h"
#include "race/recording/RecordingParser.h"
#include "race/replay/ReplayRecording.h"
#include "platform/fs/Folders.h"
#include "platform/json/JsonResult.h"

using namespace racetest;
using drift::Engine;

namespace {

// The player's car with its recorder and a drift button, started in the
// routine phase of the next frame as the race flow starts it.
struct PlayerRig {
    DriftInput* input = nullptr;
    InputVCR* vcr = nullptr;
    BezierCar* car = nullptr;
    BezierSolution::BezierSpline* spline = nullptr;

    explicit PlayerRig(RaceContext context = TestContext()) {
        spline = MakeSquare();
        SetZones(spline, true, BezierSolution::BezierPoint::DriftDir::Left);
        auto* buttonGo = drift::GameObject::Create("DriftButton");
        input = buttonGo->AddComponent<DriftInput>();
        auto* carGo = drift::GameObject::Create("PlayerCar");
        vcr = carGo->AddComponent<InputVCR>();
        car = RaceCarAssembly::Build(*carGo, PlayMode::NormalPlayer);
        car->presentationEnabled = false;
        car->InitCar("car_001");
        input->OnEnterTrack(carGo);
        input->OnStartRace();
        starter = buttonGo->AddComponent<Starter>();
        starter->rig = this;
        starter->context = context;
    }
    struct Starter : drift::Component {
        PlayerRig* rig = nullptr;
        RaceContext context;
        bool go = false;
        void Update() override {
            if (!go) return;
            go = false;
            StartRoutine(Begin());
        }
        drift::Routine Begin() {
            rig->car->StartRace(2, rig->spline, std::nullopt, context);
            co_return;
        }
    };
    // Starts in the routine phase of the next frame; that frame records at t = 0.
    void StartNextFrame() { starter->go = true; }
    Starter* starter = nullptr;
    const std::vector<InputInfo>& Frames() const { return vcr->currentRecording->recordingData->frames; }
};

RecordingData Rec(float totalTime, std::vector<InputInfo> frames) {
    RecordingData r;
    r.totalTime = totalTime;
    r.carId = "car_001";
    r.frames = std::move(frames);
    return r;
}

InputInfo Ev(float t, int i, float d = 0) {
    InputInfo e;
    e.t = t;
    e.i = i;
    e.d = d;
    return e;
}

} // namespace

TEST_F(FlowTest, DriftInputReportsTheTopPriorityFlag) {
    struct Case {
        bool start, end, boost, spin, autoRelease;
        int code;
    } cases[] = {
        {true, true, true, true, true, 1}, {false, true, true, true, true, 2}, {false, false, true, true, true, 3},
        {false, false, false, true, true, 4}, {false, false, false, false, true, 5}, {false, false, false, false, false, 0},
    };
    auto* input = drift::GameObject::Create("B")->AddComponent<DriftInput>();
    for (const Case& c : cases) {
        input->_start = c.start;
        input->_end = c.end;
        input->_boost = c.boost;
        input->_spin = c.spin;
        input->_autoRelese = c.autoRelease;
        input->_progress = 1.25f;
        EXPECT_EQ(input->GetInput(), c.code);
        EXPECT_EQ(input->GetExtraData(), c.end ? 1.25f : 0.0f);
    }
}

TEST_F(FlowTest, RecorderStampsTheClockAtFrameStartAndKeepsOnlyTheTopFlag) {
    PlayerRig rig;
    rig.input->_end = true; // set before the start: recorded at t = 0
    rig.StartNextFrame();
    Engine::StepFrame();
    ASSERT_EQ(rig.Frames().size(), 1u);
    EXPECT_EQ(rig.Frames()[0].t, 0.0f);
    EXPECT_EQ(rig.Frames()[0].i, InputVCR::INPUT_RELEASE);
    // Frames 1..: a release inside the 0.5 s lock still records the car's position.
    float clock = rig.vcr->GetRecordTime();
    rig.input->OnDriftEnd();
    const float progress = rig.car->Progress();
    Engine::StepFrame();
    ASSERT_EQ(rig.Frames().size(), 2u);
    EXPECT_EQ(rig.Frames()[1].t, clock);
    EXPECT_EQ(rig.Frames()[1].i, InputVCR::INPUT_RELEASE);
    EXPECT_EQ(rig.Frames()[1].d, progress);
    // Past the lock: press, drift, then a boost with the release in one frame:
    // both are acted on, only the release is recorded.
    Engine::StepFrames(40);
    rig.input->OnDriftStart();
    Engine::StepFrame();
    EXPECT_TRUE(rig.car->_driftCar->Drift());
    Engine::StepFrames(40);
    rig.car->_boostCar->SetCurBoost(1000);
    const size_t before = rig.Frames().size();
    clock = rig.vcr->GetRecordTime();
    rig.input->OnDriftEnd();
    rig.input->OnClickBoost();
    Engine::StepFrame();
    EXPECT_TRUE(HasFlag(rig.car->carState(), CarState::Boosting));
    EXPECT_FALSE(rig.car->_driftCar->Drift());
    ASSERT_EQ(rig.Frames().size(), before + 1);
    EXPECT_EQ(rig.Frames().back().i, InputVCR::INPUT_RELEASE);
    EXPECT_EQ(rig.Frames().back().t, clock);
    // The clock is the float sum of the frame times.
    float sum = 0;
    for (int k = 0; k < 84; ++k) sum += drift::Time::deltaTime();
    EXPECT_EQ(rig.vcr->GetRecordTime(), sum);
}

TEST_F(FlowTest, TurboStartIsRecordedAsABoostAtTimeZero) {
    RaceContext c = TestContext();
    c.startBoost = true;
    PlayerRig rig(c);
    rig.StartNextFrame();
    Engine::StepFrame();
    ASSERT_FALSE(rig.Frames().empty());
    EXPECT_EQ(rig.Frames()[0].t, 0.0f);
    EXPECT_EQ(rig.Frames()[0].i, InputVCR::INPUT_BOOST);
}

namespace {

// Frame on which a replay car acts on each event of `data` (frame 0: the start).
struct Playback {
    InputVCR* vcr = nullptr;
    explicit Playback(const RecordingData& data) {
        auto* go = drift::GameObject::Create("Replay");
        vcr = go->AddComponent<InputVCR>();
        vcr->Play(Recording(data));
    }
    // Runs frames, noting in which frame a code is fresh for the car (read during Update).
    std::vector<std::pair<int, int>> Run(int frames) {
        std::vector<std::pair<int, int>> seen;
        for (int f = 0; f < frames; ++f) {
            Engine::StepFrame(); // late step hands out
            // the next frame's Update would see it now
            for (int code = 1; code <= 5; ++code) {
                const bool fresh = code == 1   ? vcr->GetFingerDown()
                                   : code == 2 ? vcr->GetFingerUp()
                                   : code == 3 ? vcr->GetUsingBoost()
                                   : code == 4 ? vcr->GetSpin360()
                                               : vcr->GetAutoRelease();
                if (fresh) seen.push_back({f + 1, code});
            }
        }
        return seen;
    }
};

} // namespace

TEST_F(FlowTest, PlaybackHandsEventsOutAFrameAfterTheyFallDue) {
    const float dt = 1.0f / 60.0f;
    float t5 = 0;
    for (int k = 0; k < 5; ++k) t5 += dt; // the clock at the start of frame 5
    // A release recorded in frame 5 is acted on in frame 7; duplicates once; one event per frame.
    Playback p(Rec(10, {Ev(t5, 2, 0.5f), Ev(t5, 2, 0.5f), Ev(t5, 1), Ev(t5, 3)}));
    auto seen = p.Run(12);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(7, 2));
    EXPECT_EQ(seen[1], std::make_pair(9, 1)); // the duplicate took frame 8 and was not fresh
    EXPECT_EQ(seen[2], std::make_pair(10, 3));
    EXPECT_EQ(p.vcr->GetProgress(), 0.0f); // d of the newest event (the boost)
}

TEST_F(FlowTest, PlaybackEndsAtTotalTimeAndRunsAheadAfterTwentySeconds) {
    {
        Playback empty(Rec(0, {}));
        int finished = 0;
        auto sub = empty.vcr->finishedPlayback.Subscribe([&] { ++finished; });
        Engine::StepFrame();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(empty.vcr->mode(), InputVCR::InputVCRMode::Passthru);
    }
    // Half a frame into frame 1299 (due in frame 1300, acted on in 1301 without
    // the step keeping): after 20 s the replay runs 8 frames ahead.
    float t = 0;
    for (int k = 0; k < 1299; ++k) t += 1.0f / 60.0f;
    t += 0.5f / 60.0f;
    Playback p(Rec(100, {Ev(t, 1)}));
    auto seen = p.Run(1310);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1301 - 8);
    EXPECT_EQ(KelConstants::GetLeaderBoardValue(100.0f), 200000);
}

TEST_F(FlowTest, OutsideRecordingsAreCheckedBeforeUse) {
    DataTable::Instance()->data.carInfoDictionary.carIdToName["car_001"] = "Car01";
    auto frames = [](size_t n) {
        std::string s = "[";
        for (size_t k = 0; k < n; ++k) s += std::string(k ? "," : "") + "{\"t\":0.5,\"i\":1,\"d\":0}";
        return s + "]";
    };
    auto doc = [](const std::string& car, const std::string& fr) {
        return "{\"totalTime\":50,\"carId\":\"" + car + "\",\"lvSpeed\":1,\"lvAccel\":1,\"record\":700000,\"version\":3,"
               "\"displayName\":\"x\",\"frames\":" + fr + "}";
    };
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"{not json", false},
        {doc("car_001", "{}"), false},
        {doc("car_001", "[{\"t\":-1,\"i\":1,\"d\":0}]"), false},
        {doc("car_001", "[{\"t\":1,\"i\":6,\"d\":0}]"), false},
        {doc("car_001", "[{\"t\":1,\"i\":0,\"d\":0}]"), false},
        {doc("car_999", "[]"), false},
        {doc("car_001", "[{\"t\":2,\"i\":1,\"d\":0},{\"t\":1,\"i\":2,\"d\":0}]"), false}, // t goes back
        {doc("car_001", "[{\"t\":1,\"i\":1,\"d\":0},{\"t\":1,\"i\":2,\"d\":0}]"), true},  // t may repeat
        {"[1,2]", false},
    };
    for (const Case& c : cases) {
        auto r = RecordingParser::Parse(c.text);
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.text.substr(0, 120);
    }
    // The version: 0 up to the game's RecordVersion.
    PF_GameData::GameContents.RecordVersion = 3;
    for (auto [version, ok] : {std::pair{-1, false}, {0, true}, {3, true}, {4, false}}) {
        std::string text = doc("car_001", "[]");
        text.replace(text.find("\"version\":3"), 11, "\"version\":" + std::to_string(version));
        EXPECT_EQ(static_cast<bool>(RecordingParser::Parse(text)), ok) << version;
    }
    // The text: up to the service's 9,900 characters (padded with spaces, which JSON allows).
    const std::string small = doc("car_001", "[]");
    for (auto [length, ok] : {std::pair<size_t, bool>{9900, true}, {9901, false}}) {
        std::string text = small + std::string(length - small.size(), ' ');
        EXPECT_EQ(static_cast<bool>(RecordingParser::Parse(text)), ok) << length;
    }
    // The frame count, on a recording read whole (10,000 events do not fit the service's text).
    for (auto [count, ok] : {std::pair<size_t, bool>{10000, true}, {10001, false}}) {
        auto json = drift::ParseJson(doc("car_001", frames(count)));
        ASSERT_TRUE(json);
        EXPECT_EQ(static_cast<bool>(RecordingParser::FromJson(json.Value())), ok) << count;
    }
    RecordingData inf = Rec(INFINITY, {});
    EXPECT_FALSE(RecordingParser::Check(inf));
}

// Ranked races meet the league's bots: every shipped bot recording passes the same parser as it
// comes from the service (as text), else a bot would race without input.
TEST_F(FlowTest, TheShippedBotRecordingsPassTheOutsideParser) {
    PF_GameData::GameContents.RecordVersion = 3;
    std::ifstream in(drift::Folders::ContentRoot() / "title" / "bots.json");
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto json = drift::ParseJson(text);
    ASSERT_TRUE(json);
    const auto known = [](const std::string& id) { return id.rfind("car_", 0) == 0; };
    int count = 0;
    for (const auto& bot : json.Value().at("Bots"))
        for (const auto& [key, rec] : bot.at("Recordings").items()) {
            std::string why;
            EXPECT_TRUE(RecordingParser::Parse(rec.dump(), known, &why)) << bot.at("CustomId") << " " << key << ": " << why;
            ++count;
        }
    EXPECT_GT(count, 0);
}

TEST_F(FlowTest, GhostFileKeepsOneSetPerOwnerWithOneVersion) {
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Car01"}, {"car_002", "Car02"}};
    PF_PlayerData::AccountInfo.PlayFabId = "P1";
    PF_GameData::GameContents.RecordVersion = 3;
    RecordingData a = Rec(40, {Ev(0, 3)});
    a.record = 800000;
    RecordingData b = Rec(41, {});
    b.carId = "car_002";
    ASSERT_TRUE(ReplayRecordingFile::SaveReplay("P1", "LB_1", 3, a));
    ASSERT_TRUE(ReplayRecordingFile::SaveReplay("P1", "LB_2", 3, a));
    ASSERT_TRUE(ReplayRecordingFile::SaveReplay("P1", "LB_1", 3, b)); // same track, another car: replaced
    ASSERT_TRUE(ReplayRecordingFile::SaveReplay("P2", "LB_1", 3, a)); // another owner's key
    auto one = ReplayRecording::GetRecodingData("LB_1");
    auto two = ReplayRecording::GetRecodingData("LB_2");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->carId, "car_002");
    EXPECT_EQ(two->record, 800000);
    EXPECT_EQ(two->frames.size(), 1u);
    // Another record version: no run for any track until the next save, which revives them all.
    PF_GameData::GameContents.RecordVersion = 4;
    EXPECT_FALSE(ReplayRecording::GetRecodingData("LB_1"));
    EXPECT_FALSE(ReplayRecording::GetRecodingData("LB_2"));
    ASSERT_TRUE(ReplayRecordingFile::SaveReplay("P1", "LB_3", 4, a));
    EXPECT_TRUE(ReplayRecording::GetRecodingData("LB_2"));
    // No account id: none.
    PF_PlayerData::AccountInfo.PlayFabId.reset();
    EXPECT_FALSE(ReplayRecording::GetRecodingData("LB_2"));
    // A corrupt value is the empty set; a bad run inside a set is left out.
    PF_PlayerData::AccountInfo.PlayFabId = "P3";
    drift::KeyedSaveFile::SaveJson("P3", drift::Json("{broken"), ReplayRecordingFile::_file);
    EXPECT_TRUE(ReplayRecordingFile::GetFileRecordingData("P3").dicRecording.empty());
    drift::KeyedSaveFile::SaveJson(
        "P3", drift::Json("{\"trackName\":\"LB_1\",\"version\":4,\"dicRecording\":{\"LB_1\":{\"totalTime\":-5,\"carId\":\"car_001\"},"
                          "\"LB_2\":{\"totalTime\":5,\"carId\":\"car_001\",\"frames\":[]}}}"),
        ReplayRecordingFile::_file);
    auto set = ReplayRecordingFile::GetFileRecordingData("P3");
    EXPECT_EQ(set.dicRecording.size(), 1u);
    EXPECT_EQ(set.dicRecording.count("LB_2"), 1u);
}

TEST_F(FlowTest, TutorialReplayAssetShipsARecording) {
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Car01"}, {"car_002", "Car02"}};
    auto data = TutorialReplayRecording::GetRecodingData("Tutorial_Race_1", "LB_ScKVD_011");
    ASSERT_TRUE(data);
    EXPECT_GT(data->totalTime, 0.0f);
    EXPECT_FALSE(TutorialReplayRecording::GetRecodingData("Missing", "LB_ScKVD_011"));
}

TEST_F(FlowTest, TurboStartPedalWindow) {
    auto* panel = drift::GameObject::Create("Pedal")->AddComponent<BoostStartPanel>();
    for (auto [v, ok] : std::vector<std::pair<float, bool>>{{0.6f, true}, {0.82f, true}, {0.59f, false}, {0.83f, false}}) {
        panel->_value = v;
        EXPECT_EQ(panel->GetTurboStart(), ok) << v;
    }
    panel->OnEnterTrack(nullptr, 1); // one star: no pedal
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->GetTurboStart());
    panel->OnEnterTrack(nullptr, 2);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    panel->OnClickBoostStart();
    Engine::StepFrames(42); // 0.7 s held
    panel->OnClickBoostEnd();
    EXPECT_TRUE(panel->GetTurboStart());
}

TEST_F(FlowTest, BoostButtonLightsWithAFullGaugeOutsideABoost) {
    PlayerRig rig;
    auto* holder = drift::GameObject::Create("Boost");
    auto* logic = holder->AddComponent<BoostInput>();
    auto* button = drift::GameObject::Create("BoostButton", &holder->transform())->AddComponent<BoostButton>();
    logic->_buttonRight = button;
    int empty = 0;
    logic->OnEnterTrack(rig.car->gameObject(), [&] { ++empty; });
    EXPECT_FALSE(button->BoostEnable());
    // A dark press calls the empty-boost callback and sets no flag.
    button->OnClickBoost();
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(rig.input->boost());
    logic->OnUpdateNitro(false, 2000);
    EXPECT_TRUE(button->BoostEnable());
    logic->OnCarStateChange(CarState::Boosting);
    EXPECT_FALSE(button->BoostEnable()); // two gauges, but Boosting
    logic->OnCarStateChange(CarState::None);
    EXPECT_TRUE(button->BoostEnable());
    // A lit press: the boost flag, dark for 1.6 s of game time, then lit again.
    button->OnClickBoost();
    EXPECT_TRUE(rig.input->boost());
    EXPECT_FALSE(button->BoostEnable());
    Engine::StepFrames(95);
    EXPECT_FALSE(button->BoostEnable());
    Engine::StepFrames(2);
    EXPECT_TRUE(button->BoostEnable());
}

TEST_F(FlowTest, DriftInputEndRaceEmptiesTheCarsListenersAndStaysSafe) {
    PlayerRig rig;
    rig.input->OnEndRace();
    EXPECT_TRUE(rig.car->onStartBoost.Empty());
    EXPECT_TRUE(rig.car->_driftCar->onDriftEnable.Empty());
    // Destroyed mid-frame: the car's events never reach it again.
    Engine::DestroyImmediate(rig.input->gameObject());
    rig.car->_driftCar->onSpin.Invoke();
    rig.car->onStartBoost.Invoke();
    SUCCEED();
}
