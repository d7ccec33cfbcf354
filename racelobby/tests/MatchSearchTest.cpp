// The match search on the world map: the ticker alone decides (counted in 0.1 s ticks of scaled
// time against a float), the crosshair sweep, the idle dots and the rival's recording.
#include <cmath>
#include <optional>
#include <set>

#include "RaceLobbyFixture.h"
#include "app/util/KelConstants.h"
#include "platform/l10n/Localization.h"
#include "platform/random/Random.h"

using namespace drift;

namespace {

// Runs the world map's search, crosshair and idle dots on a simulated clock and compares them with
// exact frame numbers. `Step` moves time by 1/60 s a frame, so a duration is a count of frames: a
// 0.1 s tick is 6 and half a second is 30. `World` builds the lobby's template, keeps the world
// and drops the page around it. The tests then call `Init` and start a search or a recording
// request, in that order. Results are read from the two callbacks, the status text, the dots'
// active flags and the shared state in PF_GamePlay.
class MatchSearchTest : public RaceLobbyWorldFixture {
protected:
    // A world map with `dots` dots, built from the lobby's own template.
    RaceLobbyWorld* World(int dots = 7) {
        // The track tables must have their size before the template is built: this call is the one
        // place where `dots` takes effect.
        Tracks(dots);
        GameObject* root = GameObject::CreateUI("Lobby");
        root->AddComponent<Canvas>();
        GameObject* page = GameObject::CreateUI("Page", &root->transform());
        page->SetActive(false);
        RaceLobbyTemplates::BuildRaceLobbyPopup(*page);
        RaceLobbyRace* race = page->GetComponentInChildren<RaceLobbyRace>(true);
        RaceLobbyWorld* world = race->_raceworld.Get();
        // The world has to leave the page before the page is destroyed, or it would go with it. It
        // hangs under the active canvas root from here on.
        world->transform().SetParent(&root->transform());
        Engine::Destroy(page);
        Step();
        return world;
    }
};

TEST_F(MatchSearchTest, TheRaceStartsOnTheFirstTickPast7_4SecondsWithTheRecordingReady) {
    struct Case {
        int readyAfterStep; // -1 before the tap, -2 never
        int tick;           // of onGoRacing, 0 for none
        const char* what;
    } cases[] = {
        {-1, 75, "ready at once"},
        {180, 75, "ready at 3 s"},
        {541, 91, "ready just after tick 90 (9.03 s)"},
        {-2, 0, "never ready"},
    };
    // Ready at frame 180 is before the threshold, so the start stays at tick 75, frame 450. Ready
    // at frame 541 just misses tick 90 at frame 540 and has to wait for tick 91 at frame 546,
    // which shows that readiness is looked at on ticks and not when it arrives.
    for (const Case& c : cases) {
        RaceLobbyWorld* world = World();
        world->Init();
        if (c.readyAfterStep == -1) world->SetPlayerRecordingData(RaceLobbyWorld::MakeCompetitorPlayer("car_001", "Rival"));
        int steps = 0;
        std::optional<int> goAt, failAt;
        // Both callbacks capture `steps` by reference and run inside `Step`, so they store the
        // number of the frame that fired them.
        world->DoSearchTrackAnimation([&] { goAt = steps; }, [&] { failAt = steps; });
        // The limit of 800 leaves room for the latest expected event, the failure action at frame
        // 720 + 30 = 750.
        for (steps = 1; steps <= 800 && !goAt && !failAt; ++steps) {
            Step();
            if (steps == c.readyAfterStep) world->SetPlayerRecordingData(RaceLobbyWorld::MakeCompetitorPlayer("car_001", "Rival"));
        }
        if (c.tick) {
            ASSERT_TRUE(goAt) << c.what;
            EXPECT_EQ(*goAt, c.tick * 6) << c.what;
            EXPECT_FALSE(failAt) << c.what;
        } else {
            // Not found on tick 120 (e = 12.0000095 > 12), the failure action 0.5 s of real time later.
            EXPECT_FALSE(goAt);
            ASSERT_TRUE(failAt);
            EXPECT_EQ(*failAt, 120 * 6 + 30) << c.what;
        }
        // The world's parent is the canvas root made by `World`, so this removes the whole tree
        // before the next case builds its own.
        Engine::Destroy(world->transform().parent()->gameObject());
        Step();
    }
}

TEST_F(MatchSearchTest, AFailedSearchWithoutAFailureActionLeavesTheStatusOnThePlayerInfo) {
    RaceLobbyWorld* world = World();
    world->Init();
    int go = 0;
    world->DoSearchTrackAnimation([&] { ++go; }, nullptr);
    // 800 frames go past frame 750, where a failure action would have run, so a null one has had
    // its turn.
    Step(800);
    EXPECT_EQ(go, 0);
    EXPECT_EQ(world->_textStatus->text, Localization::Translate("Popup/str_GetPlayerInfo"));
}

TEST_F(MatchSearchTest, TheSweepVisitsSixDotsThenShowsTheCardAtAbout5_14Seconds) {
    // Seven dots are enough for six different visits; four are not, so the sweep has to start
    // over.
    for (int dots : {7, 4}) {
        RaceLobbyWorld* world = World(dots);
        PF_GamePlay::selectedTrackKey = 1;
        world->_trackKey = 1;
        world->Init();
        // Every visit ends by deactivating its dot: those are the visits, in order.
        std::vector<int> visits;
        // Holds the active flags of the frame before. A visit is logged when a flag goes from on
        // to off, so a dot that is lit again and put out again counts twice, which the four-dot
        // case depends on.
        std::vector<bool> was(static_cast<size_t>(dots), true);
        std::optional<int> shownAt;
        world->DoSearchTrackAnimation(nullptr, nullptr);
        const std::string info = Localization::Translate("Popup/str_GetPlayerInfo");
        for (int step = 1; step <= 360 && !shownAt; ++step) {
            Step();
            for (int i = 0; i < dots; ++i) {
                const bool on = world->_goDotList[static_cast<size_t>(i)]->gameObject()->activeSelf();
                if (!on && was[static_cast<size_t>(i)]) visits.push_back(i);
                was[static_cast<size_t>(i)] = on;
            }
            // The first frame that shows the player info text marks the end of the sweep and stops
            // the loop.
            if (world->_textStatus->text == info) shownAt = step;
        }
        ASSERT_TRUE(shownAt) << dots << " visits " << visits.size() << " status " << world->_textStatus->text;
        // 5.14 s in waits; at 60 frames a second each 0.19 s wait takes 12 frames: 5.2 s.
        EXPECT_EQ(*shownAt, 312) << dots;
        // This has to be an ASSERT, because the wrap check below indexes `visits` up to 5.
        ASSERT_EQ(visits.size(), 6u) << dots;
        if (dots == 7) EXPECT_EQ(std::set<int>(visits.begin(), visits.end()).size(), 6u);
        else EXPECT_EQ((std::vector<int>{visits[4], visits[5]}), (std::vector<int>{visits[0], visits[1]})) << "wraps";
        // The selected dot must be on at the end even if the sweep had switched it off on its way.
        EXPECT_TRUE(world->_goDotList[1]->gameObject()->activeSelf()) << "the selected track's dot";
        EXPECT_TRUE(world->_raceLobbySelectTrack->_rtShowTrack->activeSelf());
        Engine::Destroy(world->transform().parent()->gameObject());
        Step();
    }
}

TEST_F(MatchSearchTest, TheCrosshairStartsAtTheRandomAngleInRadiansAndRadius) {
    RaceLobbyWorld* world = World();
    RaceLobbySelectTrack* select = world->_raceLobbySelectTrack.Get();
    select->_rtCrossHair->SetActive(true);
    // The halves keep the scaled draws away from whole numbers: 90.5 / 360 gives 90 after
    // truncation, and 50.5 / 150 gives 50, which fits the radius of 400 as 350 + 50.
    Random::Script({90.5 / 360.0, 50.5 / 150.0});
    select->MoveCross({10, 20});
    const Vector2 at = select->_rtCrossHair->rectTransform()->anchoredPosition;
    // The 90 goes into sin and cos as radians, giving about (367.6, -159.2). Read as degrees it
    // would give (410, 20), so a conversion added to the code fails here.
    EXPECT_NEAR(at.x, 10 + std::sin(90.0f) * 400, 1e-3);
    EXPECT_NEAR(at.y, 20 + std::cos(90.0f) * 400, 1e-3);
    // 13 frames are about 0.217 s; by then the crosshair must rest on the target itself.
    Step(13);
    const Vector2 end = select->_rtCrossHair->rectTransform()->anchoredPosition;
    EXPECT_NEAR(end.x, 10, 1e-3);
    EXPECT_NEAR(end.y, 20, 1e-3);
}

TEST_F(MatchSearchTest, IdleDotsLightInTheFixedOrderOnePerSecondForAbout1_8Seconds) {
    RaceLobbyWorld* world = World();
    Transform& contents = world->_rtContents->transform();
    std::vector<int> order;
    // Returns the index of the last child that carries a dot, passing over other children, or -1
    // without one. The dot lit most recently is expected at the end of the child order.
    auto lastDot = [&]() -> int {
        for (int i = contents.childCount() - 1; i >= 0; --i)
            if (auto* dot = contents.GetChild(i)->gameObject()->GetComponent<RaceLobbyWorldDot>()) return dot->idx;
        return -1;
    };
    // Switching the object off and on restarts the idle cycle, so frame 0 of the loop is its
    // beginning. The first dot is read before any frame has run.
    world->gameObject()->SetActive(false);
    world->gameObject()->SetActive(true);
    order.push_back(lastDot());
    float alphaAt1_7 = -1, alphaAt2_4 = -1;
    RaceLobbyWorldDot* first = world->_goDotList[4].Get();
    for (int step = 1; step <= 6 * 60 + 10; ++step) {
        Step();
        // Samples one frame after each full second, at 61, 121 and so on to 361. Those six and the
        // one taken before the loop make the seven entries expected.
        if (step % 60 == 1 && step > 1) order.push_back(lastDot());
        // Frame 102 is 1.7 s and frame 144 is 2.4 s. Dot 4 is still fully lit at the first, though
        // the next dot came on at 1 s, and has faded out by the second.
        if (step == 102) alphaAt1_7 = first->_imgDot->color.a;
        if (step == 144) alphaAt2_4 = first->_imgDot->color.a;
    }
    EXPECT_EQ(order, (std::vector<int>{4, 0, 2, 3, 1, 5, 6}));
    EXPECT_NEAR(alphaAt1_7, 1.0f, 1e-3);
    EXPECT_NEAR(alphaAt2_4, 0.0f, 1e-3);
}

TEST_F(MatchSearchTest, ARivalWithoutAnUploadRacesItsProfileCarUnderTheNameBeforeTheHash) {
    const std::string prefix = KelConstants::PREFIX_TAG();
    struct Car {
        std::vector<std::string> tags;
        // A prefixed tag that names no car falls back to "car_001", just like an empty tag list.
        const char* car;
    } cars[] = {{{prefix + "car_007"}, "car_007"}, {{prefix + "master_3"}, "car_001"}, {{}, "car_001"}};
    for (const Car& c : cars) EXPECT_EQ(RaceLobbyWorld::CarFromTags(c.tags), c.car);
    struct Name {
        const char* display;
        // A name counts only with text in front of a hash: "Bob" has no hash and "#KR" has nothing
        // before it, so both become "Rival".
        const char* name;
    } names[] = {{"Bob#KR", "Bob"}, {"Bob", "Rival"}, {"#KR", "Rival"}, {"", "Rival"}};
    for (const Name& n : names) EXPECT_EQ(RaceLobbyWorld::NameBeforeHash(n.display), n.name) << n.display;
}

TEST_F(MatchSearchTest, TheRivalsRecordingComesFromTheServiceThroughTheParser) {
    RaceLobbyWorld* world = World();
    PF_GamePlay::selectedTrackKey = 2;
    const std::string key = table.trackInfoList[2].rpKey;
    // No entry: the placeholder rival, ready at once, the card on the selected track.
    PF_GameData::LeaderBoard().clear();
    PF_GameData::SetCompetitorInfo("");
    world->Init();
    world->OnGetCompetitorReplay();
    EXPECT_TRUE(world->_isRecordingDataDone);
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor()->carId, "car_001");
    EXPECT_EQ(PF_GamePlay::RecordingDataCompetitor()->displayName, "Rival");
    EXPECT_EQ(world->_trackKey, 2);

    // Its version 3 equals the RecordVersion that the fixture sets.
    const std::string good =
        R"({"totalTime":50,"carId":"car_007","lvSpeed":2,"lvAccel":3,"record":700000,"version":3,"displayName":"Ann#US","frames":[{"t":1,"i":1,"d":0}]})";
    // The same recording, except that its second frame has an earlier `t` than its first, 2 and
    // then 1.
    const std::string backwards =
        R"({"totalTime":50,"carId":"car_007","lvSpeed":2,"lvAccel":3,"record":700000,"version":3,"displayName":"Ann#US","frames":[{"t":2,"i":1,"d":0},{"t":1,"i":2,"d":0}]})";
    struct Case {
        const char* who;
        std::optional<std::string> stored;
        const char* car;
        const char* name;
        int lvSpeed;
    } cases[] = {
        {"rival-upload", good, "car_007", "Ann#US", 2},
        {"rival-none", std::nullopt, "car_001", "Ann", 0},
        {"rival-backwards", backwards, "car_001", "Ann", 0},
        {"rival-long", good + std::string(9901 - good.size(), ' '), "car_001", "Ann", 0},
    };
    // The padded case adds spaces up to 9901 characters, which leaves the JSON valid, so length
    // alone makes it fall back. A missing or refused upload ends in the profile rival.
    for (const Case& c : cases) {
        // `OtherPlayer` also makes the new login the client that `StoreData` writes through, so it
        // must come first for the data to land on this rival.
        const std::string id = OtherPlayer(c.who);
        if (c.stored) StoreData(key, *c.stored);
        PF_GameData::LeaderBoard() = {BoardEntry(PF_PlayerData::PlayerId, "Me", 0), BoardEntry(id, "Ann#US", 1)};
        PF_GameData::SetCompetitorInfo(id);
        // Drops the recording of the case before, so that the check for `rec` below can't pass on
        // an old one.
        PF_GamePlay::UpdateRecordingDataCompetitor(nullptr);
        world->Init();
        world->OnGetCompetitorReplay();
        EXPECT_EQ(PF_GameData::GetCompetitorInfo(), id) << c.who;
        ASSERT_TRUE(StepUntil([&] { return world->_isRecordingDataDone; })) << c.who;
        const auto rec = PF_GamePlay::RecordingDataCompetitor();
        ASSERT_TRUE(rec) << c.who;
        EXPECT_EQ(rec->carId, c.car) << c.who;
        // An accepted upload keeps its full "Ann#US", while the fallback cuts the name at the
        // hash. Together with `lvSpeed`, 2 against 0, this tells the two sources apart.
        EXPECT_EQ(rec->displayName, c.name) << c.who;
        EXPECT_EQ(rec->lvSpeed, c.lvSpeed) << c.who;
    }
}

} // namespace
