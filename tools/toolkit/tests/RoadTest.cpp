/*
 * Checks a path of cubic segments and the components that turn it into a road mesh or a row of
 * spheres. Points are stored as anchor, control, control, anchor and so on, so indices divisible
 * by 3 are anchors and the segment count is the point count divided by 3. Evenly spaced samples of
 * the path feed both the mesh and the spheres, so the component tests compute the same samples to
 * know what to expect. Path tests need no engine; the component tests use the shared fixture.
 */
#include "ToolkitFixture.h"
#include "platform/scene3d/Mesh.h"
#include "platform/scene3d/MeshRenderer.h"
#include "tools/toolkit/Road.h"

using namespace drift;

namespace {
void ExpectPoints(const Road::Path& path, const std::vector<Vector2>& want) {
    // A wrong count leaves this helper at once, so the loop cannot index past the end of want.
    ASSERT_EQ(path.NumPoints(), static_cast<int>(want.size()));
    for (int i = 0; i < path.NumPoints(); ++i) {
        EXPECT_NEAR(path[i].x, want[static_cast<size_t>(i)].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(path[i].y, want[static_cast<size_t>(i)].y, 1e-5f) << "point " << i;
    }
}
using RoadTest = ToolkitFixture;
} // namespace

// A path around the origin starts with four points. Closing mirrors control (0.5, -0.5) through
// anchor (1, 0) to (1.5, 0.5), and control (-0.5, 0.5) through anchor (-1, 0) to (-1.5, -0.5). The
// two extra controls form the segment that leads back to the start.
TEST(RoadPathTest, ClosingAppendsTheMirroredControlsAndOpeningRemovesThem) {
    Road::Path path({0, 0});
    EXPECT_EQ(path.NumSegments(), 1);
    path.IsClosed(true);
    ExpectPoints(path, {{-1, 0}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {1, 0}, {1.5f, 0.5f}, {-1.5f, -0.5f}});
    EXPECT_EQ(path.NumSegments(), 2);
    path.IsClosed(true); // the same value: nothing
    EXPECT_EQ(path.NumPoints(), 6);
    path.IsClosed(false);
    EXPECT_EQ(path.NumPoints(), 4);
    std::vector<Vector2> seg = path.GetPointsInSegment(0);
    EXPECT_EQ(seg[3], (Vector2{1, 0}));
}

TEST(RoadPathTest, SegmentsAreAddedSplitAndDeletedWithinTheGuards) {
    Road::Path path({0, 0});
    path.DeleteSegment(0); // one open segment: nothing
    EXPECT_EQ(path.NumPoints(), 4);
    path.AddSegment({3, 0});
    // mirror of (0.5, −0.5) through (1, 0), the midpoint towards the anchor, the anchor
    ExpectPoints(path, {{-1, 0}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {1, 0}, {1.5f, 0.5f}, {2.25f, 0.25f}, {3, 0}});
    // The new anchor lands at index 3 with a control on either side, so seven points become ten.
    path.SplitSegment({0, 2}, 0);
    EXPECT_EQ(path.NumPoints(), 10);
    EXPECT_EQ(path[3], (Vector3{0, 2, 0}));
    EXPECT_EQ(path.NumSegments(), 3);
    // The argument is an anchor's point index, not a segment number.
    path.DeleteSegment(3); // an inner anchor goes with its two controls; controls stay where they are
    ExpectPoints(path, {{-1, 0}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {1, 0}, {1.5f, 0.5f}, {2.25f, 0.25f}, {3, 0}});
    path.DeleteSegment(6); // the last anchor of an open path
    EXPECT_EQ(path.NumPoints(), 4);

    Road::Path closed({0, 0});
    closed.IsClosed(true);
    // A closed path keeps at least two segments, an open one at least one.
    closed.DeleteSegment(0); // two closed segments: nothing
    EXPECT_EQ(closed.NumPoints(), 6);
}

TEST(RoadPathTest, MovingPointsWithAndWithoutAutomaticControls) {
    Road::Path free({0, 0});
    free.MovePoint(1, {-0.5f, 1.5f});
    EXPECT_EQ(free[0], (Vector3{-1, 0, 0})); // the anchor stays; no partner before it on an open path
    EXPECT_EQ(free[1], (Vector3{-0.5f, 1.5f, 0}));
    // The anchor moves by (1, 0), so its control goes from (0.5, -0.5) to (1.5, -0.5).
    free.MovePoint(3, {2, 0}); // an anchor drags its control
    EXPECT_EQ(free[2], (Vector3{1.5f, -0.5f, 0}));

    Road::Path path({0, 0});
    path.AddSegment({3, 0});
    // Works on a copy, because the automatic controls below start from the unmoved path.
    Road::Path mirrored = path;
    // Control 4 was at (1.5, 0.5), √0.5 away from anchor (1, 0). Control 2 now lies straight below
    // the anchor, so 4 goes straight above it at that same distance.
    mirrored.MovePoint(2, {1, -1}); // the partner (4) turns to point away, keeping its distance
    EXPECT_NEAR(mirrored[4].x, 1, 1e-5f);
    EXPECT_NEAR(mirrored[4].y, std::sqrt(0.5f), 1e-5f);

    path.AutoSetControlPoints(true);
    Road::Path before = path;
    path.MovePoint(1, {5, 5}); // a control cannot be moved
    EXPECT_EQ(path.Points(), before.Points());
    // Controls of the middle anchor lie on one line through it, half-way to its neighbours.
    EXPECT_NEAR((path[2].xy() - path[3].xy()).Magnitude(), 1.0f, 1e-5f);
    // The anchors are 2 apart, so half-way puts each control at distance 1.
    EXPECT_NEAR((path[4].xy() - path[3].xy()).Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(path[2].y - path[3].y, -(path[4].y - path[3].y), 1e-5f);
    path.MovePoint(3, {1, 1});
    EXPECT_EQ(path[3], (Vector3{1, 1, 0}));
    EXPECT_NEAR(path[1].x, (path[0].x + path[2].x) / 2, 1e-5f); // start control between its neighbours
}

TEST(RoadPathTest, EvenSamplesStartAtTheFirstAnchorAndKeepTheirSpacing) {
    Road::Path path({0, 0});
    // The spacing exceeds the curve's length, so only the first anchor is returned.
    std::vector<Vector2> one = path.CalculateEvenlySpacedPoints(10);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (Vector2{-1, 0}));
    std::vector<Vector2> s = path.CalculateEvenlySpacedPoints(0.25f);
    ASSERT_GT(s.size(), 8u);
    // The tolerance is wide because samples are spaced along the curve, while this measures the
    // straight line between them.
    for (size_t i = 1; i < s.size(); ++i) EXPECT_NEAR((s[i] - s[i - 1]).Magnitude(), 0.25f, 0.02f);
    EXPECT_THROW(path.CalculateEvenlySpacedPoints(0), std::invalid_argument);
    // A resolution of -3 must yield as many samples as 0.01, so low values are raised instead of
    // failing.
    EXPECT_EQ(path.CalculateEvenlySpacedPoints(0.5f, -3).size(), path.CalculateEvenlySpacedPoints(0.5f, 0.01f).size());
}

// Each sample gives a left and a right vertex, and each gap between samples gives two triangles:
// three open samples make 6 vertices and 2 × 6 = 12 indices, and closing adds one more gap for 18.
// V climbs to 1 at the middle sample and returns to 0 at the last, so the texture meets itself
// where a closed road joins.
TEST_F(RoadTest, RoadMeshHasTwoVerticesPerSampleAndRisingV) {
    GameObject* go = GameObject::Create("Road");
    auto* road = go->AddComponent<RoadCreator>();
    road->roadWidth = 2;
    std::vector<Vector2> three{{0, 0}, {1, 0}, {2, 0}};
    auto open = road->CreateRoadMesh(three, false);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->vertices.size(), 6u);
    EXPECT_EQ(open->triangles.size(), 12u);
    EXPECT_EQ(open->uv[0], (Vector2{0, 0}));
    EXPECT_EQ(open->uv[3], (Vector2{1, 1}));
    EXPECT_EQ(open->uv[4], (Vector2{0, 0}));
    // Width 2 puts each edge 1 away from the centre line.
    EXPECT_EQ(open->vertices[0], (Vector3{0, 1, 0})); // left of the direction of travel
    EXPECT_EQ(open->vertices[1], (Vector3{0, -1, 0}));
    auto closed = road->CreateRoadMesh(three, true);
    EXPECT_EQ(closed->triangles.size(), 18u);
    EXPECT_EQ(closed->triangles[13], 0u); // wraps onto the first pair
    EXPECT_EQ(closed->triangles[17], 1u);
    // A single sample has no direction to build from, so there is no mesh.
    EXPECT_EQ(road->CreateRoadMesh({{0, 0}}, false), nullptr);
}

TEST_F(RoadTest, UpdateRoadGivesTheRendererItsMeshAndTheTextureScale) {
    GameObject* go = GameObject::Create("Road");
    auto* creator = go->AddComponent<PathCreator>();
    auto* renderer = go->AddComponent<MeshRenderer>();
    auto* road = go->AddComponent<RoadCreator>();
    // The position has to be set before CreatePath, which centres the new path on the object: its
    // first anchor lies 1 to the left of x 5.
    go->transform().SetPosition({5, 5, 0});
    creator->CreatePath();
    EXPECT_EQ(creator->path[0], (Vector3{4, 5, 0}));
    creator->path.AddSegment({10, 5});
    road->spacing = 0.5f;
    road->tiling = 3;
    road->UpdateRoad();
    ASSERT_NE(renderer->mesh, nullptr);
    size_t n = creator->path.CalculateEvenlySpacedPoints(0.5f, 1).size();
    EXPECT_EQ(renderer->mesh->vertices.size(), 2 * n);
    // The scale is tiling × samples × spacing × 0.05, rounded. With 16 samples it would be 3 × 16
    // × 0.5 × 0.05 = 1.2, which rounds to 1.
    EXPECT_EQ(road->textureScale, (Vector2{1, std::nearbyint(3.0f * static_cast<float>(n) * 0.5f * 0.05f)}));

    road->spacing = 100; // one sample: no mesh
    road->UpdateRoad();
    // The earlier mesh must not linger once the path is too short for the spacing.
    EXPECT_EQ(renderer->mesh, nullptr);
}

TEST_F(RoadTest, PathPlacerDropsASphereOnEverySample) {
    GameObject* go = GameObject::Create("Path");
    go->AddComponent<PathCreator>()->CreatePath();
    auto* placer = go->AddComponent<PathPlacer>();
    placer->spacing = 0.5f;
    // Counted before the frame, because the spheres are created during it.
    size_t before = Engine::ObjectCount();
    Engine::StepFrame();
    size_t n = go->GetComponent<PathCreator>()->path.CalculateEvenlySpacedPoints(0.5f, 1).size();
    EXPECT_EQ(Engine::ObjectCount(), before + n);
    GameObject* ball = Engine::Find("Sphere");
    ASSERT_NE(ball, nullptr);
    // The spheres are scaled to half the spacing of 0.5.
    EXPECT_EQ(ball->transform().localScale(), (Vector3{0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(ball->transform().position(), (Vector3{-1, 0, 0}));
    EXPECT_NE(ball->GetComponent<MeshRenderer>(), nullptr);
}
