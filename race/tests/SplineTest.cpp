/*
 * Exercises the spline's lookup, tangent, length and stepping on small hand-built shapes, then the
 * loading and refusal of track files. The shapes are chosen so that results can be worked out by
 * hand: each side of the 120-unit square covers a quarter of t, each side of the three-segment
 * open path a third. The spline parameter t runs over the whole spline, so a lookup first scales
 * it by the segment count to find the segment and the place in it. The last two tests go through
 * TrackFile, which yields either a track to build or an error whose text is checked.
 */
#include <cmath>

#include "RaceFixture.h"
#include "race/track/TrackFile.h"

using namespace racetest;
using BezierSolution::BezierPoint;
using BezierSolution::BezierSpline;
using drift::Vector3;

class SplineTest : public RaceTest {};

TEST_F(SplineTest, ClosedSquareHitsItsPointsExactly) {
    BezierSpline* s = MakeSquare(120);
    ASSERT_EQ(s->Count(), 4);
    EXPECT_EQ(s->GetPoint(0.5f), Vector3(120, 0, 120)); // x = 2, u = 0: point 2 itself
    EXPECT_EQ(s->GetPoint(0.0f), Vector3(0, 0, 0));
    EXPECT_EQ(s->GetPoint(1.0f), Vector3(0, 0, 0));  // closed: t >= 1 is the first point
    EXPECT_EQ(s->GetPoint(1.3f), Vector3(0, 0, 0));
    // Ties show which way GetBezierPoint rounds: 2.5 goes down to 2, while 3.5 goes up to 4.
    EXPECT_EQ(s->GetBezierPoint(2.5f / 4), s->endPoints[2]); // half to even
    EXPECT_EQ(s->GetBezierPoint(3.5f / 4), s->endPoints[0]); // rounds to 4: the first point again
    EXPECT_EQ(s->GetBezierPoint(1.0f), s->endPoints[0]);
    EXPECT_EQ(s->GetBezierPoint(1.7f), s->endPoints[0]);
    EXPECT_EQ(s->GetBezierPoint(-0.2f), s->endPoints[0]);
    // The tangent along a straight side is the side itself (handles at thirds).
    EXPECT_EQ(s->GetTangent(0.1f), Vector3(120, 0, 0));
}

// An open spline has one segment fewer than points, so t is scaled by 3 here: t = 1/3 lands on
// point 1, and t = 1 stays on point 3 instead of wrapping to the first.
TEST_F(SplineTest, OpenSplineEndsAtItsLastPoint) {
    BezierSpline* s = MakeSpline({{0, 0, 0}, {90, 0, 0}, {90, 0, 90}, {0, 0, 90}}, false);
    EXPECT_EQ(s->SegmentCount(), 3);
    EXPECT_EQ(s->GetPoint(1.0f), Vector3(0, 0, 90));
    EXPECT_EQ(s->GetBezierPoint(1.0f), s->endPoints[3]);
    EXPECT_EQ(s->GetPoint(1.0f / 3), Vector3(90, 0, 0));
}

TEST_F(SplineTest, StraightSegmentLengthIsItsChordAtAnyAccuracy) {
    BezierSpline* s = MakeSquare(120);
    for (float accuracy : {1.0f, 50.0f}) {
        SCOPED_TRACE(accuracy);
        // A quarter of the loop is one straight side, so even a single sample step must give the
        // full 120.
        EXPECT_FLOAT_EQ(s->GetLengthApproximately(0, 0.25f, accuracy), 120.0f);
        EXPECT_FLOAT_EQ(s->GetLengthApproximately(0.25f, 0, accuracy), 120.0f); // swapped bounds
    }
    // Samples every 0.02 cut the square's sharp corners a little.
    float lap = s->GetLengthApproximately(0, 1, 50);
    // A corner between two samples is replaced by a chord. Steps of 0.02 miss the corners at t =
    // 0.25 and 0.75 by 0.01, or 4.8 units on each side, so 9.6 units become about 6.8. Two such
    // cuts bring 480 down to about 474.
    EXPECT_LT(lap, 480.0f);
    EXPECT_GT(lap, 470.0f);
    EXPECT_EQ(s->GetLengthApproximately(0.3f, 0.3f, 50), 0.0f); // an empty range ends
}

// The call changes t in place and returns the point at the new t. The start, t = 0.05, is 24 units
// along the first side and the move ends at 34, so no corner is crossed and the straight distance
// equals the distance travelled.
TEST_F(SplineTest, MoveAlongSplineAdvancesByTheDistance) {
    BezierSpline* s = MakeSquare(120);
    float t = 0.05f;
    Vector3 before = s->GetPoint(t);
    Vector3 after = s->MoveAlongSpline(t, 10.0f, 3);
    EXPECT_NEAR(Vector3::Distance(before, after), 10.0f, 1e-4f);
    EXPECT_EQ(after, s->GetPoint(t));
    // t is not wrapped: the caller wraps it.
    float end = 0.999f;
    // Only 0.48 units of the lap remain at t = 0.999, so a move of 10 must pass the end.
    s->MoveAlongSpline(end, 10.0f, 3);
    EXPECT_GT(end, 1.0f);
}

TEST_F(SplineTest, MoveAlongOpenSplineDividesByPointCount) {
    // 4 points, 3 segments: a step covers 3/4 of the asked distance.
    BezierSpline* s = MakeSpline({{0, 0, 0}, {90, 0, 0}, {90, 0, 90}, {0, 0, 90}}, false);
    // The step in t is 8 / (90 * 4) = 0.0222, and three segments of 90 turn that into 6 units. On
    // a closed spline the point and segment counts are equal, so the difference shows only on an
    // open one.
    float t = 0.05f;
    Vector3 before = s->GetPoint(t);
    Vector3 after = s->MoveAlongSpline(t, 8.0f, 3);
    EXPECT_NEAR(Vector3::Distance(before, after), 6.0f, 1e-4f);
}

TEST_F(SplineTest, TrackFilesLoad) {
    auto square = TrackFile::LoadTrack("test_square");
    ASSERT_TRUE(square.Ok()) << square.Error().Text();
    BezierSpline* s = square->Build();
    EXPECT_EQ(s->Count(), 4);
    EXPECT_TRUE(s->loop);
    EXPECT_NEAR(s->GetLengthApproximately(0, 0.25f, 50), 120.0f, 1e-3f);

    auto demo = TrackFile::LoadTrack("demo");
    ASSERT_TRUE(demo.Ok()) << demo.Error().Text();
    BezierSpline* d = demo->Build();
    // Both drift directions must occur in the demo track; points that are not drift zones are left
    // out of the count.
    int left = 0, right = 0;
    for (BezierPoint* p : d->endPoints)
        if (p->driftAble) (p->driftDir == BezierPoint::DriftDir::Right ? right : left)++;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(d->GetLengthApproximately(0, 1, 50), 1500.0f); // a real-size lap
}

TEST_F(SplineTest, BadTrackFilesAreRefusedWithTheReason) {
    // Both fragments end in a comma so that each case can append its own following handle, valid
    // or broken.
    const std::string a = R"("position": [0, 0, 0], "precedingControlPointPosition": [0, 0, -10], )";
    const std::string b = R"("position": [100, 0, 0], "precedingControlPointPosition": [90, 0, 0], )";
    auto text = [&](const std::string& first, const std::string& second, bool loop = true) {
        return std::string(R"({"name": "t", "loop": )") + (loop ? "true" : "false") + R"(, "points": [{)" + first +
               "}, {" + second + "}]}";
    };
    const std::string aFollow = a + R"("followingControlPointPosition": [10, 0, 0])";
    const std::string bFollow = b + R"("followingControlPointPosition": [100, 0, 10])";
    // The unmodified pair has to parse first; otherwise the cases below could be refused for
    // something other than the one field they change.
    ASSERT_TRUE(TrackFile::Parse(text(aFollow, bFollow)).Ok());

    struct Case {
        const char* what;
        std::string json;
        // A part of the expected error text, not the whole message.
        const char* reason;
    } cases[] = {
        {"zero tangent leaving a point", text(a + R"("followingControlPointPosition": [0, 0, 0])", bFollow), "zero tangent"},
        {"zero tangent arriving", text(aFollow, R"("position": [100, 0, 0], "precedingControlPointPosition": [100, 0, 0], "followingControlPointPosition": [100, 0, 10])"), "zero tangent"},
        {"a handle of two numbers", text(a + R"("followingControlPointPosition": [10, 0])", bFollow), "three finite numbers"},
        {"unknown drift direction", text(aFollow + R"(, "driftDir": 2)", bFollow), "driftDir"},
        {"unknown centrifugal class", text(aFollow + R"(, "centrifugal": 7)", bFollow), "centrifugal"},
        {"one point", R"({"points": [{)" + aFollow + "}]}", "at least 2 points"},
        {"not JSON", "{\"points\": [", ""},
        {"a point that is not an object", R"({"points": [1, 2]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = TrackFile::Parse(c.json);
        ASSERT_FALSE(result.Ok());
        EXPECT_NE(result.Error().Text().find(c.reason), std::string::npos) << result.Error().Text();
    }
    // An open spline's unused end handles may lie on their points.
    EXPECT_TRUE(TrackFile::Parse(text(a + R"("followingControlPointPosition": [10, 0, 0])",
                                      R"("position": [100, 0, 0], "precedingControlPointPosition": [90, 0, 0], "followingControlPointPosition": [100, 0, 0])",
                                      false))
                    .Ok());
    // The reason shows that loading stopped at reading the file, before any parsing.
    auto missing = TrackFile::LoadTrack("no_such_track");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().Text().find("cannot read"), std::string::npos);
}
