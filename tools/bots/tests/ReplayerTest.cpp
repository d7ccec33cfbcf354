// The recording replayer scene, driven headless: every recording of the track
// is raced again by the tool car and filed into the track's record-play file.
#include "BotsFixture.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "app/audio/AudioManager.h"
#include "platform/pool/Pools.h"
#include "race/car/BezierCar.h"
#include "race/flow/RaceHud.h"
#include "race/replay/Resimulator.h"
#include "tools/bots/BotToolScenes.h"
#include "tools/bots/RecordingReplayer.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

// What the replayer asks of the race HUD, and where the sound is heard from at each end of race.
struct HudCalls {
    std::vector<float> loadAngles;
    int enters = 0, ends = 0, playerIndicators = 0;
    // One entry for each end of race, in the form "listener on parent". The entry is empty when
    // there is no listener or it has no parent.
    std::vector<std::string> listenerAtEnd;
};
// The calls are kept outside the HUD because the pool creates the ProbeHud, and the test has no
// pointer to it.
HudCalls& Calls() {
    static HudCalls calls;
    return calls;
}
// Stands in for the real HUD and only notes what it is asked to do, so the test can run without a
// screen.
class ProbeHud : public RaceHud {
public:
    void LoadTrack(float cameraAngle) override { Calls().loadAngles.push_back(cameraAngle); }
    void EnterTrack() override { ++Calls().enters; }
    void ActivateIndicator(PlayerIndicatorType type, bool active) override {
        // Only switching on the player's indicator counts. Switching it off, or touching another
        // type, leaves the number alone.
        if (type == PlayerIndicatorType::Player && active) ++Calls().playerIndicators;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so the later checks still report.
    void StartRace() override { ADD_FAILURE() << "the replayer starts no HUD race"; }
    bool GetTurboStart() const override { return false; }
    void EndRace() override {
        ++Calls().ends;
        // The listener is looked up at the moment the race ends, because its parent may change
        // once the car is unloaded.
        GameObject* listener = AudioManager::Instance()->GetCurrentAudioListener();
        Transform* parent = listener ? listener->transform().parent() : nullptr;
        Calls().listenerAtEnd.push_back(listener && parent ? listener->name() + " on " + parent->gameObject()->name() : "");
    }
    void FinishRace() override {}
    void TutorialLoadTrack() override {}
};

class ReplayerTest : public BotsTest {
protected:
    void AddProbeHud() {
        // The record is static and outlives a test, so it is cleared here before a new HUD can
        // write to it.
        Calls() = {};
        ObjectPool* pool = Pools::Create(RaceHud::PoolName);
        // The replayer gets its HUD by pool and item name, so the probe has to be registered under
        // the same two names as the real one.
        pool->AddItem(RaceHud::ItemName, [](GameObject& root) { root.AddComponent<ProbeHud>(); }, true);
    }
    RecordingDataPlayController* LoadScene() {
        // As the developer build registers it.
        bot_tools::RegisterScenes();
        ToolScenes::RegisterAll();
        const std::string scene = RecordingDataPlayController::SceneName("ScKVD_011");
        // The tool scene's name puts "ReplayTool" between the track's prefix and its number:
        // ScKVD_011 becomes ScKVD_ReplayTool_011.
        EXPECT_EQ(scene, "ScKVD_ReplayTool_011");
        EXPECT_TRUE(ToolScenes::Has("ScKVD_ReplayTool_071"));
        EXPECT_TRUE(SceneManager::LoadScene(scene));
        return Engine::FindObjectOfType<RecordingDataPlayController>();
    }
};

} // namespace

TEST_F(ReplayerTest, DebugTextLinesSitSixtyApartAndKeepTheirPlaces) {
    DebugTextManager* texts = DebugTextManager::instance();
    ASSERT_TRUE(texts);
    GameObject* first = texts->GetDebugText();
    GameObject* second = texts->GetDebugText();
    // Line n sits at -60 x n, so the first is at -60 and the second at -120.
    EXPECT_FLOAT_EQ(first->transform().localPosition().y, -60);
    EXPECT_FLOAT_EQ(second->transform().localPosition().y, -120);
    // Releasing the first line shortens the list to one but does not move the second up to -60.
    // Text on the screen keeps its place while other lines come and go.
    texts->ReleaseText(first);
    Frame();
    EXPECT_EQ(texts->_spawnedList.size(), 1u);
    EXPECT_FLOAT_EQ(second->transform().localPosition().y, -120);
    EXPECT_EQ(DebugTextManager::instance(), texts);
}

TEST_F(ReplayerTest, EveryRecordingOfTheTrackIsRacedAgainAndFiledThenTheCarIsUnloaded) {
    AddProbeHud();
    RecordingDataPlayController* controller = LoadScene();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(controller->_path);
    // The source runs use the controller's own context and path, so that racing them again can
    // give the same records.
    const RaceContext context = controller->MakeRaceContext("car_001", false);
    AIRecording source{"ScKVD_011", {}};
    std::vector<std::shared_ptr<RecordingData>> runs;
    // The styles differ so that the three runs end with different records. Equal ones would share
    // a key in the set, which the size check of 3 further down would catch.
    for (Resimulator::DriverStyle style : {Resimulator::DriverStyle{}, Resimulator::DriverStyle{0, false, 0, 2},
                                           Resimulator::DriverStyle{0, false, 0, 3}}) {
        auto run = Resimulator::Drive(style, controller->_path.Get(), context, 2);
        ASSERT_TRUE(run);
        run->carId = "car_001";
        run->displayName = "Bot#KR";
        source.dicRecording.emplace(std::to_string(run->record), *run);
        runs.push_back(run);
    }
    ASSERT_EQ(source.dicRecording.size(), 3u);
    const AIRecordingFile raw(AIRecordingFile::PathType::Tool, "/RecordingData_RawEdited.bytes");
    // The source is on disk before LoadTrack is raised, so the load can find it. The replayer
    // reads this raw file and files its results in another one, in the track's own folder.
    ASSERT_TRUE(raw.SaveRecordingSet("ScKVD_011", source));

    // Loading and driving are two steps: LoadTrack leads to _isLoadCompleted, and EnterTrack then
    // sets the runs going. The test waits for the flag before it raises the second event.
    GamePlayController::RaiseGameplayEvent(Types::LoadTrack);
    for (int f = 0; f < 30 && !controller->_isLoadCompleted; ++f) Frame();
    ASSERT_TRUE(controller->_isLoadCompleted);
    EXPECT_EQ(PF_GamePlay::selectedTrackKey, 0);
    GamePlayController::RaiseGameplayEvent(Types::EnterTrack);
    std::vector<std::string> lines;
    // Allows 200 s for each of the three runs. The text is sampled before each frame and kept only
    // when it differs from the last one, so the list holds the order of the lines without repeats.
    for (int f = 0; f < 3 * 60 * 200 && controller->_recordIndex < 3; ++f) {
        if (lines.empty() || lines.back() != controller->LineText()) lines.push_back(controller->LineText());
        Frame();
    }
    // The line counts from one while _recordIndex counts from zero, so index 0 reads "1 / 3". The
    // loop ends as the index reaches 3, before the text is sampled again.
    EXPECT_EQ(lines, (std::vector<std::string>{"Recording index 1 / 3", "Recording index 2 / 3", "Recording index 3 / 3"}));
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"트랙 :ScKVD_011 리플레이 저장 개수  = 1", "트랙 :ScKVD_011 리플레이 저장 개수  = 2",
                                                  "트랙 :ScKVD_011 리플레이 저장 개수  = 3"}));
    const AIRecordingFile filed(AIRecordingFile::PathType::Tool, "/ScKVD_011/RecordingData_RecordPlay.bytes");
    AIRecording played = bot_files::Read(filed, "ScKVD_011");
    ASSERT_EQ(played.dicRecording.size(), 3u);
    for (const auto& run : runs) {
        // Looking up the new run by the old run's record works only if the second race took
        // exactly the same time. The equal frame count is a further sign that the run was repeated
        // faithfully.
        auto it = played.dicRecording.find(std::to_string(run->record));
        ASSERT_NE(it, played.dicRecording.end()) << run->record;
        EXPECT_EQ(it->second.frames.size(), run->frames.size());
        EXPECT_EQ(it->second.carId, "car_001");
        // The source runs were named "Bot#KR", and filing them blanks the name.
        EXPECT_EQ(it->second.displayName, "");
    }
    BezierCar* car = controller->_playerCar.Get();
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->InRacing());
    EXPECT_TRUE(car->CarId().empty()); // unloaded
    // The HUD from the pool: loaded with the camera's angle, entered and ended once a run;
    // the car's own listener was the one heard.
    EXPECT_EQ(Calls().loadAngles, std::vector<float>{45});
    EXPECT_EQ(Calls().enters, 3);
    EXPECT_EQ(Calls().playerIndicators, 3);
    EXPECT_EQ(Calls().ends, 3);
    EXPECT_EQ(Calls().listenerAtEnd, std::vector<std::string>(3, "AudioListener on PlayerCar"));
    ASSERT_TRUE(controller->_uiPanel);
    // The panel outlives the last run but no longer hangs under another object.
    EXPECT_EQ(controller->_uiPanel->transform().parent(), nullptr);
    // Ten more seconds with no new toast show that the replayer does not begin the list again.
    Frame(600);
    EXPECT_EQ(Toasts().size(), 3u); // nothing else starts
}

// No source file is written here, so the load completes with nothing to drive and no car to carry
// the listener.
TEST_F(ReplayerTest, WithoutARecordingCarTheListenerStaysOff) {
    RecordingDataPlayController* controller = LoadScene();
    ASSERT_TRUE(controller);
    GamePlayController::RaiseGameplayEvent(Types::LoadTrack);
    for (int f = 0; f < 30 && !controller->_isLoadCompleted; ++f) Frame();
    ASSERT_TRUE(controller->_audioListner);
    EXPECT_EQ(controller->_audioListner->name(), "AudioListener");
    EXPECT_FALSE(controller->_audioListner->activeSelf());
    controller->SetRecodingCar(""); // an empty car id keeps car and listener as they were
    EXPECT_FALSE(controller->_audioListner->activeSelf());
    EXPECT_EQ(controller->_audioListner->transform().parent(), nullptr);
    EXPECT_FALSE(controller->_uiPanel); // no HUD pool in this scene
}

TEST_F(ReplayerTest, OpenedDirectlyTheReplayerLoadsItsTrackAndDrivesItsRecordings) {
    // drift --tool-scene: no scene switcher raises LoadTrack, no loading screen EnterTrack.
    RecordingDataPlayController* first = LoadScene();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->_path);
    // A track that was not registered is refused with false, and the scene already loaded stays
    // usable for the steps below.
    EXPECT_FALSE(ToolScenes::Open("ScKVD_ReplayTool_999"));
    // A recording of the track to drive, made on the track's own path.
    auto run = Resimulator::Drive({}, first->_path.Get(), first->MakeRaceContext("car_001", false), 2);
    ASSERT_TRUE(run);
    run->carId = "car_001";
    AIRecording source{"ScKVD_011", {}};
    source.dicRecording.emplace(std::to_string(run->record), *run);
    ASSERT_TRUE(AIRecordingFile(AIRecordingFile::PathType::Tool, "/RecordingData_RawEdited.bytes")
                    .SaveRecordingSet("ScKVD_011", source));
    // Gives the controller a frame in which it could start by itself. It must not, since its load
    // hangs on the LoadTrack event.
    Frame();
    EXPECT_FALSE(first->_isLoadCompleted); // loaded by the scene manager alone, it waits
    ASSERT_TRUE(ToolScenes::Open(RecordingDataPlayController::SceneName("ScKVD_011")));
    // Opening the scene loads it anew, so the controller is looked up again and the earlier
    // pointer is not used from here on.
    auto* controller = Engine::FindObjectOfType<RecordingDataPlayController>();
    ASSERT_TRUE(controller);
    // The test raises no events in this part, so reaching index 1 proves that Open saw to both
    // loading and entering the track.
    for (int f = 0; f < 60 * 200 && controller->_recordIndex < 1; ++f) Frame();
    EXPECT_TRUE(controller->_isLoadCompleted);
    EXPECT_EQ(controller->_recordIndex, 1);
    // After the last run the line stays at "1 / 1" and does not move on to "2 / 1".
    EXPECT_EQ(controller->LineText(), "Recording index 1 / 1");
    const AIRecordingFile filed(AIRecordingFile::PathType::Tool, "/ScKVD_011/RecordingData_RecordPlay.bytes");
    EXPECT_EQ(bot_files::Read(filed, "ScKVD_011").dicRecording.size(), 1u);
}
