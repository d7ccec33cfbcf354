/*
 * Implements length, scaling and hashing of 2D vectors, a 3×3 transformation built up step by
 * step, and box overlap tests. Each Translate, Scale or Rotate fills a temporary identity matrix
 * and hands it to MatrixMultiply, which appends it to the stored one. TransformVector2Ds then
 * applies the accumulated result to points in place.
 */
#include "tools/toolkit/Geometry2D.h"

#include <cmath>
#include <limits>

float Vector2D::Length() const { return std::sqrt(src.x * src.x + src.y * src.y); }

void Vector2D::Normalize() {
    float len = Length();
    // A zero vector stays as it is, which avoids dividing by zero.
    if (len > kZeroLength) {
        src.x /= len;
        src.y /= len;
    }
}

void Vector2D::Truncate(float max) {
    // Only longer vectors change: (3, 4) with a maximum of 2 becomes (0.6, 0.8) and then (1.2,
    // 1.6).
    if (Length() > max) {
        Normalize();
        src.x *= max;
        src.y *= max;
    }
}

float Vector2D::Distance(const Vector2D& w) const { return std::sqrt(DistanceSq(w)); }

float Vector2D::DistanceSq(const Vector2D& w) const {
    float dx = w.src.x - src.x, dy = w.src.y - src.y;
    return dx * dx + dy * dy;
}

int32_t Vector2D::GetHashCode() const {
    // z is left out, as in the equality operator, so equal vectors hash alike. Different ones may
    // collide: (3, 4) and (4, 3) both give 25.
    float h = LengthSq();
    if (std::isnan(h)) return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float hi = 2147483520.0f; // the largest float below 2^31
    // The limits are tested before the cast because converting an out-of-range float to an integer
    // is undefined in C++.
    if (h >= hi) return std::numeric_limits<int32_t>::max();
    if (h <= lo) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(h);
}

void Matrix2D::Identity() {
    m_Matrix = Matrix{};
    m_Matrix._11 = m_Matrix._22 = m_Matrix._33 = 1;
}

void Matrix2D::MatrixMultiply(const Matrix& in) {
    const Matrix& m = m_Matrix;
    // The product is collected in a separate matrix since m refers to m_Matrix, whose old elements
    // are needed until the last line.
    Matrix r;
    r._11 = m._11 * in._11 + m._12 * in._21 + m._13 * in._31;
    r._12 = m._11 * in._12 + m._12 * in._22 + m._13 * in._32;
    r._13 = m._11 * in._13 + m._12 * in._23 + m._13 * in._33;
    r._21 = m._21 * in._11 + m._22 * in._21 + m._23 * in._31;
    r._22 = m._21 * in._12 + m._22 * in._22 + m._23 * in._32;
    r._23 = m._21 * in._13 + m._22 * in._23 + m._23 * in._33;
    r._31 = m._31 * in._11 + m._32 * in._21 + m._33 * in._31;
    r._32 = m._31 * in._12 + m._32 * in._22 + m._33 * in._32;
    r._33 = m._31 * in._13 + m._32 * in._23 + m._33 * in._33;
    m_Matrix = r;
}

namespace {
Matrix IdentityMatrix() {
    Matrix m;
    m._11 = m._22 = m._33 = 1;
    return m;
}
} // namespace

void Matrix2D::Translate(float x, float y) {
    Matrix m = IdentityMatrix();
    // The offset sits in the third row because points are row vectors. Order matters: Translate(5,
    // 0) followed by Scale(2, 2) sends (1, 0) to (12, 0), as the scale also doubles the offset.
    m._31 = x;
    m._32 = y;
    MatrixMultiply(m);
}

void Matrix2D::Scale(float xScale, float yScale) {
    Matrix m = IdentityMatrix();
    m._11 = xScale;
    m._22 = yScale;
    MatrixMultiply(m);
}

void Matrix2D::Rotate(float rotation) {
    Matrix m = IdentityMatrix();
    float s = std::sin(rotation), c = std::cos(rotation);
    // With this sign layout a quarter turn takes (1, 0) to (0, 1).
    m._11 = c;
    m._12 = s;
    m._21 = -s;
    m._22 = c;
    MatrixMultiply(m);
}

void Matrix2D::Rotate(const Vector2D& fwd, const Vector2D& side) {
    Matrix m = IdentityMatrix();
    // The x axis maps onto fwd and the y axis onto side, so the result is a pure rotation only if
    // both are unit length and perpendicular.
    m._11 = fwd.x();
    m._12 = fwd.y();
    m._13 = 0;
    m._21 = side.x();
    m._22 = side.y();
    m._23 = 0;
    MatrixMultiply(m);
}

void Matrix2D::TransformVector2Ds(Vector2D& p) const {
    const Matrix& m = m_Matrix;
    // Both results are computed before either is stored, since y needs the old x. The third column
    // is not used.
    float x = m._11 * p.x() + m._21 * p.y() + m._31;
    float y = m._12 * p.x() + m._22 * p.y() + m._32;
    p.x(x);
    p.y(y);
}

void Matrix2D::TransformVector2Ds(std::vector<Vector2D>& points) const {
    for (Vector2D& p : points) TransformVector2Ds(p);
}

bool AABB::Overlaps(const AABB& a, drift::Vector2 c, drift::Vector2 h) {
    // Boxes meet when, on both axes, the centres are no further apart than the half extents
    // together: half widths 1 and 2 still touch at distance 3.
    return std::fabs(a.center_.x - c.x) <= a.halfSize_.x + h.x && std::fabs(a.center_.y - c.y) <= a.halfSize_.y + h.y;
}

bool AABB::Overlaps(const AABB& a, const AABB& b, float& overlapWidth, float& overlapHeight) {
    overlapWidth = overlapHeight = 0;
    if (!Overlaps(a, b)) return false;
    // This is the penetration depth along the axis: half widths 2 and 3 with centres 4 apart give
    // 1.
    overlapWidth = (a.halfSize_.x + b.halfSize_.x) - std::fabs(a.center_.x - b.center_.x);
    overlapHeight = (a.halfSize_.y + b.halfSize_.y) - std::fabs(a.center_.y - b.center_.y);
    return true;
}

bool AABB::PointInside(const AABB& a, drift::Vector2 p) {
    return std::fabs(a.center_.x - p.x) <= a.halfSize_.x && std::fabs(a.center_.y - p.y) <= a.halfSize_.y;
}
