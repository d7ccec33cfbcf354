#include "ToolkitFixture.h"
#include "tools/toolkit/Pathfinder.h"

using namespace drift;

namespace {

class TerrainPathTest : public ToolkitFixture {
protected:
    // A floor (top at 0) under x 0..8 of the map (0, 0)–(10, 10); x 8..10 has no ground.
    void SetUp() override {
        ToolkitFixture::SetUp();
        Box("Ground", {4, -0.5f, 5}, {8, 1, 10});
    }
    Pathfinder* MakeTerrain(float climb = 0.5f, float fall = 1) {
        GameObject* go = GameObject::Create("Terrain");
        auto* t = go->AddComponent<Pathfinder>();
        t->MapStartPosition = {0, 0};
        t->MapEndPosition = {10, 10};
        t->ClimbLimit = climb;
        t->MaxFalldownHeight = fall;
        t->DisallowedTags = {"Lava"};
        t->IgnoreTags = {"Decal"};
        Engine::StepFrame(); // lays the map when it starts
        return t;
    }
    std::vector<Vector3> Find(Pathfinder* t, Vector3 from, Vector3 to) {
        std::vector<Vector3> out{{-99, -99, -99}};
        t->FindPath(from, to, [&](const PathList& p) { out = *p; });
        return out;
    }
};

} // namespace

TEST_F(TerrainPathTest, ClimbAndFallLimitsDecideTheSteps) {
    Box("Crate", {3.5f, 0.3f, 0.5f}, {1, 0.6f, 1});
    Pathfinder* t = MakeTerrain();
    EXPECT_EQ(Pathfinder::Instance(), t);
    EXPECT_FLOAT_EQ(t->GetNode({3.5f, 0, 0.5f})->yCoord, 0.6f);
    // Level ground: cell records only, no exact start or end.
    ExpectPath(Find(t, {0.5f, 0, 5.5f}, {3.5f, 0, 5.5f}), {{1.5f, 0, 5.5f}, {2.5f, 0, 5.5f}, {3.5f, 0, 5.5f}});
    // Onto the crate (rise 0.6 ≥ 0.5): no way.
    EXPECT_TRUE(Find(t, {0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}).empty());
    EXPECT_EQ(LoggedCount("Empty Openlist, closedList"), 1);
    // Down from it (drop 0.6 < 1): fine.
    ExpectPath(Find(t, {3.5f, 0, 0.5f}, {0.5f, 0, 0.5f}), {{2.5f, 0, 0.5f}, {1.5f, 0, 0.5f}, {0.5f, 0, 0.5f}});
}

TEST_F(TerrainPathTest, DefaultLimitsAllowNoStepAtAll) {
    Pathfinder* t = MakeTerrain(0, 0);
    EXPECT_TRUE(Find(t, {0.5f, 0, 0.5f}, {2.5f, 0, 0.5f}).empty());
    EXPECT_EQ(LoggedCount("Empty Openlist, closedList"), 1);
}

TEST_F(TerrainPathTest, TheHighestNonIgnoredHitDecidesACell) {
    Box("Lava", {5.5f, 0.1f, 5.5f}, {1, 0.2f, 1});   // on the floor: blocks
    Box("Lava", {6.5f, -3, 5.5f}, {1, 1, 1});         // under the floor: does not
    Box("Decal", {2.5f, 0.5f, 2.5f}, {1, 1, 1});      // ignored: the floor decides
    Ball("Lava", {7.5f, 0.3f, 7.5f}, 0.3f);
    Pathfinder* t = MakeTerrain();
    EXPECT_FALSE(t->IsTheClosestNodeWalkable({5.5f, 0, 5.5f}));
    EXPECT_FLOAT_EQ(t->GetNode({5.5f, 0, 5.5f})->yCoord, 0);
    EXPECT_TRUE(t->IsTheClosestNodeWalkable({6.5f, 0, 5.5f}));
    EXPECT_TRUE(t->IsTheClosestNodeWalkable({2.5f, 0, 2.5f}));
    EXPECT_FLOAT_EQ(t->GetNode({2.5f, 0, 2.5f})->yCoord, 0);
    EXPECT_FALSE(t->IsTheClosestNodeWalkable({7.5f, 0, 7.5f}));
    EXPECT_FALSE(t->IsTheClosestNodeWalkable({8.5f, 0, 5.5f})); // no ground: blocked
    // The far edge is no cell.
    EXPECT_FALSE(t->IsTheClosestNodeWalkable({10, 0, 5}));
    EXPECT_EQ(t->GetNode({10, 0, 5}), nullptr);
    EXPECT_TRUE(Find(t, {0.5f, 0, 0.5f}, {10, 0, 5}).empty());
}

TEST_F(TerrainPathTest, ReprobingAfterARemovalRestoresTheFloor) {
    GameObject* lava = Box("Lava", {7.5f, 0.1f, 5.5f}, {1, 0.2f, 1});
    Pathfinder* t = MakeTerrain();
    ASSERT_FALSE(t->IsTheClosestNodeWalkable({7.5f, 0, 5.5f}));
    t->GetNode({8.5f, 0, 5.5f})->walkable = true; // a cell with no ground, marked by hand
    Engine::Destroy(lava);
    t->DynamicRaycastUpdate({{7, 0, 5}, {8, 0.2f, 6}});
    EXPECT_TRUE(t->IsTheClosestNodeWalkable({7.5f, 0, 5.5f}));
    EXPECT_FLOAT_EQ(t->GetNode({7.5f, 0, 5.5f})->yCoord, 0);
    EXPECT_TRUE(t->IsTheClosestNodeWalkable({8.5f, 0, 5.5f})); // no hit: unchanged

    // A new obstacle re-probed blocks its cell at the obstacle's height.
    Box("Lava", {4.5f, 0.25f, 4.5f}, {1, 0.5f, 1});
    t->DynamicRaycastUpdate({{4, 0, 4}, {5, 0.5f, 5}});
    EXPECT_FALSE(t->IsTheClosestNodeWalkable({4.5f, 0, 4.5f}));
    EXPECT_FLOAT_EQ(t->GetNode({4.5f, 0, 4.5f})->yCoord, 0.5f);
}
