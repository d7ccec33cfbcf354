/*
 * Evaluates a chain of cubic Bezier segments as one curve with t from 0 to 1, each segment taking
 * an equal share of t whatever its length. GetPoint and GetTangent answer the ends themselves and
 * use Locate for the inside; moving along the curve and measuring it are built on these two.
 * Initialize has to run first, and again when points are added or removed, since the other methods
 * read the list it collects.
 */
#include "race/spline/BezierSpline.h"

#include <algorithm>
#include <cmath>

using drift::Vector3;

namespace BezierSolution {

void BezierSpline::Initialize() {
    endPoints = gameObject()->GetComponentsInChildren<BezierPoint>(true);
}

// Four points make four segments in a loop, where the last leads back to the first, and three
// otherwise.
int BezierSpline::SegmentCount() const {
    int n = Count();
    return loop ? n : std::max(0, n - 1);
}

// Needs at least two points and t strictly between 0 and 1, which the callers ensure. In a loop of
// four points t = 0.9 gives x = 3.6: segment 3 at u = 0.6, running from point 3 to point 0.
BezierSpline::Segment BezierSpline::Locate(float t) const {
    const int n = Count();
    const int s = SegmentCount();
    float x = t * static_cast<float>(s);
    int i = static_cast<int>(x);
    float u = x - static_cast<float>(i);
    if (i >= s) { // t just below 1 rounded up to the last segment's end
        i = s - 1;
        u = 1.0f;
    }
    const int j = i + 1 == n ? 0 : i + 1;
    return {*endPoints[i], *endPoints[j], u};
}

Vector3 BezierSpline::GetPoint(float t) const {
    const int n = Count();
    if (n == 0) return {};
    if (t <= 0 || n == 1) return endPoints[0]->position;
    if (t >= 1) return loop ? endPoints[0]->position : endPoints[n - 1]->position;
    const auto [p, q, u] = Locate(t);
    float v = 1.0f - u;
    float a = v * v * v;
    float b = 3.0f * v * v * u;
    float c = 3.0f * v * u * u;
    float d = u * u * u;
    return p.position * a + p.followingControlPointPosition * b + q.precedingControlPointPosition * c + q.position * d;
}

// The derivative by the segment's own u, not by the whole curve's t, which passes a segment faster
// by the number of segments. MoveAlongSpline makes up for that factor.
Vector3 BezierSpline::GetTangent(float t) const {
    const int n = Count();
    if (n == 0) return {};
    if (t <= 0 || n == 1) return (endPoints[0]->followingControlPointPosition - endPoints[0]->position) * 3.0f;
    if (t >= 1) {
        const BezierPoint& e = loop ? *endPoints[0] : *endPoints[n - 1];
        return (e.position - e.precedingControlPointPosition) * 3.0f;
    }
    const auto [p, q, u] = Locate(t);
    float v = 1.0f - u;
    return (p.followingControlPointPosition - p.position) * (3.0f * v * v) +
           (q.precedingControlPointPosition - p.followingControlPointPosition) * (6.0f * v * u) +
           (q.position - q.precedingControlPointPosition) * (3.0f * u * u);
}

BezierPoint* BezierSpline::GetBezierPoint(float t) const {
    const int n = Count();
    if (n == 0) return nullptr;
    if (t <= 0) return endPoints[0];
    if (t >= 1) return loop ? endPoints[0] : endPoints[n - 1];
    // Nearest by t, not by distance. In a loop of four, t = 0.9 gives 3.6, rounded to 4, which is
    // the first point again.
    int k = static_cast<int>(std::nearbyint(t * static_cast<float>(SegmentCount())));
    if (k >= n) return endPoints[0];
    return endPoints[k];
}

Vector3 BezierSpline::MoveAlongSpline(float& t, float deltaMovement, int accuracy) const {
    const float n = static_cast<float>(Count());
    const float acc = static_cast<float>(accuracy);
    // Dividing by the tangent's length turns a distance into a step of t: in a loop of four points
    // with a tangent of length 20, moving 1 in one step adds 1 / 80. More steps follow a changing
    // speed better. The tangent must not be zero, and t is not wrapped, so it can pass 1.
    for (int k = 0; k < accuracy; ++k) t = t + deltaMovement / (n * acc * GetTangent(t).Magnitude());
    return GetPoint(t);
}

float BezierSpline::GetLengthApproximately(float startT, float endT, float accuracy) const {
    if (endT < startT) std::swap(startT, endT);
    startT = std::max(startT, 0.0f);
    endT = std::min(endT, 1.0f);
    // The share of the range one chord covers: accuracy 50 gives 0.02, about fifty chords. It
    // stays between five and a thousand chords.
    float s = accuracy <= 0 ? 0.2f : std::clamp(1.0f / accuracy, 0.001f, 0.2f);
    float step = (endT - startT) * s;
    Vector3 last = GetPoint(startT);
    float length = 0;
    // A range wholly outside 0 to 1 leaves no positive step, and both ends then give the same
    // point, so the length is 0.
    if (step > 0) {
        for (float t = startT + step; t < endT; t += step) {
            Vector3 p = GetPoint(t);
            length += Vector3::Distance(p, last);
            last = p;
        }
    }
    return length + Vector3::Distance(last, GetPoint(endT));
}

} // namespace BezierSolution
