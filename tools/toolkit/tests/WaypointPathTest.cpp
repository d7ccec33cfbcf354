#include "ToolkitFixture.h"
#include "platform/random/Random.h"
#include "tools/toolkit/Waypoints.h"

using namespace drift;

namespace {

class WaypointPathTest : public ToolkitFixture {
protected:
    // A (0, 0) → B (10, 0) → C (10, 10), one-way edges, children of the searcher.
    void SetUp() override {
        ToolkitFixture::SetUp();
        GameObject* root = GameObject::Create("Waypoints");
        searcher = root->AddComponent<WaypointPathfinder>();
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{10, 10, 0}}) {
            GameObject* w = GameObject::Create("W", &root->transform());
            w->transform().SetPosition(p);
            nodes.push_back(w->AddComponent<WaypointNode>());
        }
        GameObject::Create("NotAWaypoint", &root->transform());
        Engine::StepFrame(); // the searcher collects its children when it starts
        nodes[0]->AddNeighbor(nodes[1]);
        nodes[1]->AddNeighbor(nodes[2]);
    }
    WaypointPathfinder* searcher = nullptr;
    std::vector<WaypointNode*> nodes;
};

} // namespace

TEST_F(WaypointPathTest, CollectsChildrenAndNumbersThemByPosition) {
    ASSERT_EQ(searcher->Map.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(searcher->Map[static_cast<size_t>(i)]->ID, i);
    EXPECT_EQ(WaypointPathfinder::Instance(), searcher);
    nodes[0]->AddNeighbor(nodes[1]); // already listed
    EXPECT_EQ(nodes[0]->neighbors.size(), 1u);
    EXPECT_TRUE(nodes[1]->neighbors.size() == 1u && nodes[1]->neighbors[0].Get() == nodes[2]); // no reverse edge
}

TEST_F(WaypointPathTest, SearchMethodsEndAtTheWaypointOrTheExactEnd) {
    searcher->SearchMethod = WaypointPathfinder::WaypointMethod::ClosestWaypoint;
    ExpectPath(*searcher->FindPath({0, 1, 0}, {10, 9, 0}), {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    searcher->SearchMethod = WaypointPathfinder::WaypointMethod::ExactPosition;
    // The exact end replaces C: B lies nearer to it than to C.
    ExpectPath(*searcher->FindPath({0, 1, 0}, {10, 9, 0}), {{0, 0, 0}, {10, 0, 0}, {10, 9, 0}});
    // From (4, 0) B is nearer than A is to B: A is dropped.
    ExpectPath(*searcher->FindPath({4, 0, 0}, {10, 9, 0}), {{10, 0, 0}, {10, 9, 0}});
    // Against the one-way edges: no path.
    EXPECT_TRUE(searcher->FindPath({10, 10, 0}, {0, 0, 0})->empty());
    EXPECT_EQ(LoggedCount("Empty Openlist, closedList"), 1);
}

TEST_F(WaypointPathTest, QueuedRequestsAndTheTwoLegFrontEnd) {
    GameObject* user = GameObject::Create("User");
    auto* front = user->AddComponent<WaypointPathfinding>();
    int calls = 0;
    std::vector<Vector3> got;
    searcher->SearchMethod = WaypointPathfinder::WaypointMethod::ClosestWaypoint;
    front->FindPath({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, [&](const std::vector<Vector3>& p) {
        ++calls;
        got = p;
    });
    PathList direct;
    front->FindPath({0, 0, 0}, {10, 10, 0}, [&](const PathList& p) { direct = p; });
    Engine::StepFrame();
    EXPECT_EQ(calls, 1);
    // The legs A–B and B–C joined as they came: B twice.
    ExpectPath(got, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    ASSERT_TRUE(direct.has_value());
    EXPECT_EQ(direct->size(), 3u);

    // Unscaled time: the service counts the interval even when the game is paused.
    Time::SetTimeScale(0);
    searcher->FPS = 10;
    Engine::StepFrames(62);
    EXPECT_GE(searcher->FPS, 60);
}

TEST_F(WaypointPathTest, RandomWaypointDrawsAmongAllAndAnEmptyMapGivesNothing) {
    Random::Seed(7);
    searcher->Map.pop_back(); // two waypoints
    bool seen[2] = {false, false};
    for (int i = 0; i < 40; ++i) seen[searcher->RandomWaypoint() == nodes[1]] = true;
    EXPECT_TRUE(seen[0] && seen[1]);

    searcher->Map.clear();
    EXPECT_EQ(searcher->RandomWaypoint(), nullptr);
    EXPECT_FALSE(searcher->FindPath({0, 0, 0}, {1, 1, 1}).has_value());
    bool called = false, present = true;
    searcher->InsertInQueue({0, 0, 0}, {1, 1, 1}, [&](const PathList& p) {
        called = true;
        present = p.has_value();
    });
    Engine::StepFrame();
    EXPECT_TRUE(called);
    EXPECT_FALSE(present);
}

TEST_F(WaypointPathTest, OutsideARunningGameNothingIsCollected) {
    Engine::SetPlaying(false);
    GameObject* root = GameObject::Create("EditorWaypoints");
    auto* editing = root->AddComponent<WaypointPathfinder>();
    GameObject::Create("W", &root->transform())->AddComponent<WaypointNode>();
    Engine::StepFrame();
    EXPECT_TRUE(editing->Map.empty());
}
