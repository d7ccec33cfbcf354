/*
 * Checks vector, matrix and box arithmetic against values worked out by hand, then two curve
 * components inside a running engine. The arithmetic tests need no setup. The component tests
 * share a fixture that resets the process around each test, and they read the line's vertices
 * after stepping a frame, because the components write them during the frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/trace/Trace.h"
#include "tools/toolkit/CurveComponents.h"
#include "tools/toolkit/Geometry2D.h"

using namespace drift;

namespace {
// Compares x and y alone, so a difference in z goes unnoticed here.
void ExpectVec(const Vector2D& v, float x, float y) {
    EXPECT_NEAR(v.x(), x, 1e-5f);
    EXPECT_NEAR(v.y(), y, 1e-5f);
}
void ExpectVec(Vector3 v, Vector3 w) {
    EXPECT_NEAR(v.x, w.x, 1e-4f);
    EXPECT_NEAR(v.y, w.y, 1e-4f);
    EXPECT_NEAR(v.z, w.z, 1e-4f);
}
} // namespace

TEST(Vector2DTest, InPlaceOperationsAndOperators) {
    Vector2D zero;
    zero.Normalize();
    ExpectVec(zero, 0, 0);
    EXPECT_TRUE(zero.IsZero());
    Vector2D v(3, 4);
    Vector2DUtil::Normalize(v);
    ExpectVec(v, 0.6f, 0.8f);
    Vector2D t(3, 4);
    t.Truncate(10);
    ExpectVec(t, 3, 4);
    // Length 5 is cut to 2, so both components shrink by 2/5: 3 becomes 1.2 and 4 becomes 1.6.
    t.Truncate(2);
    ExpectVec(t, 1.2f, 1.6f);

    EXPECT_EQ(Vector2D(1, 0).Sign(Vector2D(0, 1)), 1);
    EXPECT_EQ(Vector2D(0, 1).Sign(Vector2D(1, 0)), -1);
    EXPECT_EQ(Vector2D(1, 1).Sign(Vector2D(2, 2)), 1); // ties count as +1

    Vector2D a(1, 2);
    ExpectVec(a + 1.0f, 2, 3); // a scalar goes to both components
    ExpectVec(a - 1.0f, 0, 1);
    ExpectVec(a * Vector2D(3, 4), 3, 8);
    ExpectVec(a.Perp(), -2, 1);
    ExpectVec(a.GetReverse(), -1, -2);
    ExpectVec(a, 1, 2); // operands unchanged
    EXPECT_FLOAT_EQ(Vector2D(0, 0).Distance(Vector2D(3, 4)), 5);

    Vector2D from3(Vector3{1, 2, 3});
    EXPECT_EQ(from3.z(), 0);
    EXPECT_EQ(from3, Vector2D(1, 2));
    from3.z(5);
    EXPECT_EQ(from3, Vector2D(1, 2)); // z plays no part
    // The expected hash is the squared length, 9 + 16 = 25. A square too large for an int has to
    // saturate, and NaN has to give 0.
    EXPECT_EQ(Vector2D(3, 4).GetHashCode(), 25);
    EXPECT_EQ(Vector2D(1e30f, 0).GetHashCode(), INT32_MAX);
    EXPECT_EQ(Vector2D(NAN, 0).GetHashCode(), 0);
}

// Each operation acts on the result of those before it. Scale then translate takes (1, 0) to (2,
// 0) and on to (3, 0); translate then scale goes through (2, 0) to (4, 0).
TEST(Matrix2DTest, TransformsApplyInTheOrderAdded) {
    struct Case {
        std::function<void(Matrix2D&)> build;
        Vector2D in;
        float x, y;
    } cases[] = {
        {[](Matrix2D& m) { m.Translate(5, 0); }, {1, 1}, 6, 1},
        {[](Matrix2D& m) { m.Rotate(Mathf::PI / 2); }, {1, 0}, 0, 1},
        {[](Matrix2D& m) { m.Scale(2, 2); m.Translate(1, 0); }, {1, 0}, 3, 0},
        {[](Matrix2D& m) { m.Translate(1, 0); m.Scale(2, 2); }, {1, 0}, 4, 0},
        {[](Matrix2D& m) { m.Rotate(Vector2D(0, 1), Vector2D(-1, 0)); }, {1, 0}, 0, 1},
    };
    for (auto& c : cases) {
        Matrix2D m;
        c.build(m);
        std::vector<Vector2D> pts{c.in};
        m.TransformVector2Ds(pts);
        ExpectVec(pts[0], c.x, c.y);
    }
}

TEST(BoxesTest, OverlapsAndOverlapSizes) {
    // A box is given by its centre and half-sizes: a spans x -1 to 1, b 1 to 3 and c 1.5 to 3.5.
    // So a and b merely touch, which still counts as an overlap, of width 0.
    AABB a({0, 0}, {1, 1}), b({2, 0}, {1, 1}), c({2.5f, 0}, {1, 1});
    float w = -1, h = -1;
    EXPECT_TRUE(a.Overlaps(b, w, h));
    EXPECT_FLOAT_EQ(w, 0);
    EXPECT_FLOAT_EQ(h, 2);
    w = h = -1;
    // A miss sets both sizes to 0, even though the two boxes share a height of 2.
    EXPECT_FALSE(AABB::Overlaps(a, c, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(AABB::PointInside(a, {1, -1}));
    EXPECT_FALSE(AABB::PointInside(a, {1.01f, 0}));

    InvertedAABBox2D p({0, 0}, {10, 10}), q({10, 10}, {20, 20}), r({11, 0}, {20, 5});
    EXPECT_TRUE(p.isOverlappedWith(q)); // a shared corner
    EXPECT_FALSE(p.isOverlappedWith(r));
    ExpectVec(p.Center(), 5, 5);
}

// The clock member is built before SetUp and destroyed after TearDown, so both resets run while it
// exists.
class CurveComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessReset::Run();
        Trace::SetEcho(false);
    }
    void TearDown() override { ProcessReset::Run(); }
    FakeClock clock;
};

// Sixteen segments need a seventeenth vertex that repeats the first and closes the ring. Vertex 4
// lies at 4 × 22.5 = 90 degrees and is expected at the right, so x follows the sine and y the
// cosine.
TEST_F(CurveComponentsTest, DefaultCircleHasSeventeenVerticesOnRadiusTen) {
    GameObject* go = GameObject::Create("Circle");
    auto* circle = go->AddComponent<DrawCircle>();
    Engine::StepFrame();
    LineRenderer* line = circle->line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionCount(), 17);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_EQ(line->material->blend, MaterialBlend::Additive);
    EXPECT_EQ(line->material->name, "Particles/Additive");
    ExpectVec(line->positions[0], {0, 10, 0});
    ExpectVec(line->positions[4], {10, 0, 0});
    ExpectVec(line->positions[16], {0, 10, 0});
    for (Vector3 p : line->positions) EXPECT_NEAR(p.Magnitude(), 10, 1e-3f);

    // Changed settings take effect at the next frame on the same LineRenderer. About the Y axis
    // the offset becomes the height.
    circle->_segments = 4;
    circle->_axis = DrawCircle::Axis::Y;
    circle->_offset = 2;
    Engine::StepFrame();
    EXPECT_EQ(line->positionCount(), 5);
    ExpectVec(line->positions[1], {0, 2, 10});
}

TEST_F(CurveComponentsTest, BezierEvaluatesAndWritesOnlyTheFirstVertex) {
    GameObject* go = GameObject::Create("Curve");
    auto* line = go->AddComponent<LineRenderer>();
    auto* curve = go->AddComponent<CBezier>();
    curve->line_render = line;
    curve->points = {{1, 1, 0}, {2, 3, 0}};
    Engine::StepFrames(3); // too few points: no work, one message
    EXPECT_EQ(line->positionCount(), 32);
    EXPECT_EQ(Trace::Warnings().size(), 1u);
    curve->points = {{1, 1, 0}, {2, 3, 0}, {4, 3, 0}, {5, 1, 0}};
    Engine::StepFrame();
    ExpectVec(line->positions[0], {1, 1, 0});
    ExpectVec(line->positions[1], {0, 0, 0});
    ExpectVec(curve->GetPointAtTime(0), {1, 1, 0});
    ExpectVec(curve->GetPointAtTime(1), {5, 1, 0});
    ExpectVec(curve->GetPointAtTime(0.5f), curve->draw(0.5f));
    // At 0.5 the four points weigh 1, 3, 3 and 1 eighths: x is (1 + 6 + 12 + 5) / 8 = 3 and y is
    // (1 + 9 + 9 + 1) / 8 = 2.5.
    ExpectVec(curve->draw(0.5f), {3, 2.5f, 0});
}
