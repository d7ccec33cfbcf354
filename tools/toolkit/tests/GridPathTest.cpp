/*
 * Exercises grid path finding on a flat map: how cells are laid and probed, what a path contains,
 * and how queued requests are served. Obstacles are placed first and the grid is built afterwards,
 * because the probes run while it is being built. Direct searches answer before the call returns,
 * whereas queued ones wait for a frame and share a time budget that follows the measured frame
 * rate. The shared fixture's clock lets a test decide how long an answer appears to take.
 */
#include "ToolkitFixture.h"
#include "tools/toolkit/Pathfinder2D.h"

using namespace drift;

namespace {

class GridPathTest : public ToolkitFixture {
protected:
    // A grid over (0, 0)–(10, 10), Tilesize 1, "Wall" blocking; built when the object wakes.
    Pathfinder2D* MakeGrid(Vector2 start = {0, 0}, Vector2 end = {10, 10}, float tile = 1) {
        // The settings below have to be in place before the grid is built, so the scope covers
        // both creation and assignment and closes on return.
        ConstructionScope scope;
        GameObject* go = GameObject::Create(Pathfinder2D::SingletonName);
        auto* grid = go->AddComponent<Pathfinder2D>();
        grid->Tilesize = tile;
        grid->MapStartPosition = start;
        grid->MapEndPosition = end;
        grid->DisallowedTags = {"Wall"};
        grid->IgnoreTags = {"Decal"};
        return grid;
    }
    std::vector<Vector3> Find(Pathfinder2D* grid, Vector3 from, Vector3 to) {
        // The odd starting point tells a callback that never ran from one that delivered an empty
        // list.
        std::vector<Vector3> out{{-99, -99, -99}};
        // The callback writes to a local, so this helper works only because FindPath answers
        // before it returns.
        grid->FindPath(from, to, [&](const PathList& p) { out = *p; });
        return out;
    }
};

} // namespace

TEST_F(GridPathTest, StraightPathsTrimOrKeepTheEndCellCentre) {
    Pathfinder2D* grid = MakeGrid();
    EXPECT_EQ(grid->width(), 10);
    EXPECT_EQ(grid->height(), 10);
    // The first point is the exact start, in place of its cell's centre. The end cell's centre
    // (3.5) is dropped here because it lies past the end at 3.1; with an end at 3.9 it stays, and
    // at 3.5 the same point appears twice.
    ExpectPath(Find(grid, {0.5f, 0.5f, 0}, {3.1f, 0.5f, 0}), {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, {3.1f, 0.5f, 0}});
    ExpectPath(Find(grid, {0.5f, 0.5f, 0}, {3.9f, 0.5f, 0}),
               {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, {3.5f, 0.5f, 0}, {3.9f, 0.5f, 0}});
    ExpectPath(Find(grid, {0.5f, 0.5f, 0}, {3.5f, 0.5f, 0}),
               {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, {3.5f, 0.5f, 0}, {3.5f, 0.5f, 0}});
    // Same cell: the exact start and end.
    ExpectPath(Find(grid, {0.2f, 0.5f, 0}, {0.7f, 0.5f, 0}), {{0.2f, 0.5f, 0}, {0.7f, 0.5f, 0}});
}

TEST_F(GridPathTest, DiagonalsAreOptionalAndPassBetweenBlockedCells) {
    Pathfinder2D* grid = MakeGrid();
    ExpectPath(Find(grid, {0, 0, 0}, {2, 2, 0}), {{0, 0, 0}, {1.5f, 1.5f, 0}, {2, 2, 0}});
    grid->MoveDiagonal = false;
    std::vector<Vector3> p = Find(grid, {0, 0, 0}, {2, 2, 0});
    // Four straight moves lead from cell (0, 0) to (2, 2). The exact start, three cell centres and
    // the exact end make five points, as the last centre (2.5, 2.5) lies past the end.
    ASSERT_EQ(p.size(), 5u);
    // Checks the steps between cell centres only; the exact start and end need not line up with
    // their neighbours.
    for (size_t i = 1; i + 2 < p.size(); ++i)
        EXPECT_TRUE(p[i].x == p[i + 1].x || p[i].y == p[i + 1].y) << "step " << i;

    // Two walls touching at a corner do not stop a diagonal step between them.
    grid->MoveDiagonal = true;
    // The flag means walkable, so false blocks the cell. GetNodeBlock answers in the same sense.
    grid->SetNodeBlock(1, 0, false);
    grid->SetNodeBlock(0, 1, false);
    ExpectPath(Find(grid, {0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}), {{0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}, {1.5f, 1.5f, 0}});
}

TEST_F(GridPathTest, HeuristicIsManhattanScaledByNonNegativeAggression) {
    Pathfinder2D* grid = MakeGrid();
    const Node& a = *grid->GetNode(0, 0);
    const Node& b = *grid->GetNode(3, 4);
    EXPECT_EQ(grid->GetHeuristics(a, b), 70);
    grid->HeuristicAggression = -5;
    EXPECT_EQ(grid->GetHeuristics(a, b), 70);
    grid->HeuristicAggression = 0.5f;
    EXPECT_EQ(grid->GetHeuristics(a, b), 105);
}

TEST_F(GridPathTest, ProbesBlockOnlyDisallowedTags) {
    Box("Wall", {3.5f, 0.5f, 0}, {1, 1, 1});
    Box("Decal", {4.5f, 0.5f, 0}, {1, 1, 1});
    Box("Other", {5.5f, 0.5f, 0}, {1, 1, 1});
    Ball("Wall", {6.5f, 0.5f, 5}, 0.5f); // reached along the 20-unit probe
    Ball("Wall", {7.5f, 0.5f, 25}, 0.5f); // beyond it
    Pathfinder2D* grid = MakeGrid();
    EXPECT_FALSE(grid->GetNodeBlock({3.5f, 0.5f, 0}));
    EXPECT_TRUE(grid->GetNodeBlock({4.5f, 0.5f, 0}));
    EXPECT_TRUE(grid->GetNodeBlock({5.5f, 0.5f, 0}));
    EXPECT_FALSE(grid->GetNodeBlock({6.5f, 0.5f, 0}));
    EXPECT_TRUE(grid->GetNodeBlock({7.5f, 0.5f, 0}));
    EXPECT_TRUE(grid->GetNodeBlock({2.5f, 0.5f, 0}));
    // A position off the map reads as blocked, so callers need no separate bounds check.
    EXPECT_FALSE(grid->GetNodeBlock({-1, 0, 0})); // outside
}

TEST_F(GridPathTest, ABlockedEndIsReplacedFromTheNearestRing) {
    // The box spans 6 to 9 on both axes, so the whole ring at distance 1 is blocked too and the
    // replacement has to come from distance 2.
    Box("Wall", {7.5f, 7.5f, 0}, {3, 3, 1}); // the end cell (7, 7) and its eight neighbours
    Pathfinder2D* grid = MakeGrid();
    std::vector<Vector3> p = Find(grid, {0.5f, 0.5f, 0}, {7.5f, 7.5f, 0});
    ASSERT_FALSE(p.empty());
    EXPECT_NEAR(p.back().x, 7.5f, 1e-4f); // (7, 5): first of the radius-2 ring at heuristic 20
    EXPECT_NEAR(p.back().y, 5.5f, 1e-4f);
    EXPECT_EQ(grid->maxSearchRounds, 0);
}

// A request that cannot be met still gets its callback, with an empty list, and does not hold up
// the ones behind it.
TEST_F(GridPathTest, OutsideTheMapAnEmptyListAtOnceAndTheQueueGoesOn) {
    Pathfinder2D* grid = MakeGrid();
    std::vector<std::vector<Vector3>> got;
    grid->InsertInQueue({-1, 0, 0}, {3, 3, 0}, [&](const PathList& p) { got.push_back(*p); });
    grid->InsertInQueue({1, 1, 0}, {11, 3, 0}, [&](const PathList& p) { got.push_back(*p); });
    grid->InsertInQueue({1, 1, 0}, {2, 1, 0}, [&](const PathList& p) { got.push_back(*p); });
    Engine::StepFrame();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].empty());
    EXPECT_TRUE(got[1].empty());
    // The end (2, 1) comes before its cell's centre (2.5, 1.5), so only the exact start and end
    // remain.
    EXPECT_EQ(got[2].size(), 2u);
    EXPECT_TRUE(grid->queue.empty());
}

TEST_F(GridPathTest, CellsAreLookedUpFromTheCornerTheGridWasLaidFrom) {
    // With corners at 0.5 the cells are still laid from 0, so cell 1 covers 1 to 2 with its centre
    // at 1.5. Measured from 0.5 instead, x 1.2 would land in cell 0 and y 0.2 would fall outside.
    Pathfinder2D* grid = MakeGrid({0.5f, 0.5f}, {10.5f, 10.5f});
    Node* n = grid->GetNode(Vector3{1.2f, 0.2f, 0});
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x, 1);
    EXPECT_EQ(n->y, 0);
    EXPECT_FLOAT_EQ(n->xCoord, 1.5f);
    EXPECT_EQ(grid->GetNode(Vector3{10.2f, 0.2f, 0}), nullptr);
    EXPECT_EQ(grid->GetNode(99, 0), nullptr);
    grid->SetNodeBlock(99, -3, false); // nothing to change, no failure
}

TEST_F(GridPathTest, TileSizeDecidesTheCellsAndANonPositiveOneBecomesOne) {
    EXPECT_EQ(MakeGrid({0, 0}, {10, 10}, 0.5f)->width(), 20);
    // The first grid has to go before the second is made, so that Instance() answers with the
    // second.
    ProcessReset::Run();
    Pathfinder2D* grid = MakeGrid({0, 0}, {10, 10}, 0);
    EXPECT_EQ(grid->Tilesize, 1);
    EXPECT_EQ(grid->width(), 10);
    EXPECT_EQ(Pathfinder2D::Instance(), grid);
}

TEST_F(GridPathTest, DynamicEditsBlockAndRestoreExactlyTheirCells) {
    Pathfinder2D* grid = MakeGrid();
    // Blocked beforehand, so the edit below must not report this cell. Otherwise the undo would
    // open a cell that the edit never closed.
    grid->SetNodeBlock(Vector3{2.5f, 2.5f, 0}, false);
    std::vector<Vector2> changed;
    grid->DynamicMapEdit({{1.5f, 1.5f, 0}, {2.5f, 2.5f, 0}, {-4, 0, 0}}, [&](const std::vector<Vector2>& c) { changed = c; });
    ASSERT_EQ(changed.size(), 1u);
    // The report holds cell indices, not world positions.
    EXPECT_EQ(changed[0], (Vector2{1, 1}));
    EXPECT_FALSE(grid->GetNodeBlock({1.5f, 1.5f, 0}));
    grid->DynamicRedoMapEdit(changed);
    EXPECT_TRUE(grid->GetNodeBlock({1.5f, 1.5f, 0}));
    EXPECT_FALSE(grid->GetNodeBlock({2.5f, 2.5f, 0}));
}

TEST_F(GridPathTest, TheServiceMeasuresFramesAndKeepsToItsBudget) {
    Pathfinder2D* grid = MakeGrid();
    // The budget is 1000 ms divided by FPS in whole numbers: 10 gives 100, and both 60 and 61 give
    // 16.
    grid->FPS = 10; // until the first interval is measured: 100 ms
    EXPECT_EQ(grid->BudgetMilliseconds(), 100);
    // One second of 1/60 s frames (in single precision the 61st frame ends it).
    int counted = 0;
    // The cap makes a counter that never finishes its interval fail the test instead of hanging
    // it.
    while (grid->times == 0 && counted < 100) {
        Engine::StepFrame();
        ++counted;
    }
    EXPECT_GE(counted, 60);
    EXPECT_LE(counted, 61);
    EXPECT_EQ(grid->FPS, counted);
    EXPECT_EQ(grid->averageFPS, counted);
    EXPECT_EQ(grid->BudgetMilliseconds(), 16);

    std::vector<int> served;
    // Makes a callback that notes its id and moves the clock on, so that serving it seems to take
    // that long. The id and duration are copied because they end with this call.
    auto taking = [&](int id, double seconds) {
        return [&, id, seconds](const PathList&) {
            served.push_back(id);
            clock.Advance(seconds);
        };
    };
    grid->InsertInQueue({1, 1, 0}, {2, 1, 0}, taking(1, 0.005));
    grid->InsertInQueue({1, 1, 0}, {2, 1, 0}, taking(2, 0.005));
    // Two answers of 5 ms fit within the 16 ms budget, so one frame serves both.
    Engine::StepFrame();
    EXPECT_EQ(served, (std::vector<int>{1, 2}));
    grid->InsertInQueue({1, 1, 0}, {2, 1, 0}, taking(3, 0.020));
    grid->InsertInQueue({1, 1, 0}, {2, 1, 0}, taking(4, 0.005));
    Engine::StepFrame();
    // The 20 ms answer uses up the budget, so request 4 waits for the next frame.
    EXPECT_EQ(served, (std::vector<int>{1, 2, 3}));
    // Still 2 although one request has been served, so this is the length from before the serving.
    EXPECT_EQ(grid->QueueCount, 2);
    Engine::StepFrame();
    EXPECT_EQ(served, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(grid->iterations, 4);
    EXPECT_GE(grid->overalltimer, 33);

    // Scaled time: at half speed an interval takes twice the frames.
    Time::SetTimeScale(0.5f);
    // Starts a fresh interval by hand, since the frames stepped above have already used up part of
    // the current one.
    grid->timeleft = grid->updateinterval;
    grid->frames = 0;
    counted = 0;
    while (grid->times == 1 && counted < 200) {
        Engine::StepFrame();
        ++counted;
    }
    EXPECT_GE(counted, 120);
    EXPECT_LE(counted, 121);
    // About 120 frames now fall into one scaled second, and 1000 / 120 gives 8.
    EXPECT_EQ(grid->BudgetMilliseconds(), 8);
}

TEST_F(GridPathTest, TheFrontEndKeepsTheLastPath) {
    MakeGrid();
    Pathfinding2D front;
    std::vector<Vector3> got;
    front.FindPath({0.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, [&](const std::vector<Vector3>& p) { got = p; });
    Engine::StepFrame();
    EXPECT_EQ(got.size(), 4u); // the end cell's centre and the exact end are the same point
    EXPECT_EQ(front.path(), got);
    {
        // This front end is destroyed while its request is still queued, so the callback must not
        // run when the next frame serves the queue.
        Pathfinding2D gone;
        gone.FindPath({0.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, [&](const std::vector<Vector3>&) { FAIL(); });
    }
    Engine::StepFrame(); // its answer is dropped
}

// The end cell itself is open, so no replacement is sought; the search runs out of cells on the
// near side of the wall.
TEST_F(GridPathTest, AnExhaustedSearchLogsAndDeliversAnEmptyList) {
    Box("Wall", {5.5f, 5, 0}, {1, 10, 1}); // a wall across the whole map at x 5
    Pathfinder2D* grid = MakeGrid();
    EXPECT_TRUE(Find(grid, {0.5f, 0.5f, 0}, {8.5f, 0.5f, 0}).empty());
    EXPECT_EQ(LoggedCount("Empty Openlist, closedList"), 1);
}
