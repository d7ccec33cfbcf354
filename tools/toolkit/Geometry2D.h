#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

// The toolkit's 2D math: a 2D vector (a value; the named methods change it in
// place, the operators make new ones), a 3×3 row-vector transformation matrix
// and two axis-aligned box types. Single precision throughout.

class Vector2D {
public:
    // Below this length a vector counts as zero and does not normalise.
    static constexpr float kZeroLength = 1.401298e-45f;

    Vector2D() = default;
    Vector2D(float a, float b) : src(a, b, 0) {}
    explicit Vector2D(drift::Vector3 v) : src(v.x, v.y, 0) {}
    explicit Vector2D(drift::Vector2 v) : src(v.x, v.y, 0) {}

    float x() const { return src.x; }
    float y() const { return src.y; }
    float z() const { return src.z; }
    void x(float v) { src.x = v; }
    void y(float v) { src.y = v; }
    void z(float v) { src.z = v; }
    drift::Vector3 Pos() const { return src; }
    void Pos(drift::Vector3 v) { src = v; }

    Vector2D Copy() const { return Vector2D(src.x, src.y); }
    void Zero() { src = {}; }
    bool IsZero() const { return !(Length() > kZeroLength); }
    float Length() const;
    float LengthSq() const { return src.x * src.x + src.y * src.y; }
    void Normalize();
    float Dot(const Vector2D& w) const { return src.x * w.src.x + src.y * w.src.y; }
    // −1 when w lies clockwise of this vector (y·w.x > x·w.y), else +1.
    int Sign(const Vector2D& w) const { return src.y * w.src.x > src.x * w.src.y ? -1 : 1; }
    Vector2D Perp() const { return Vector2D(-src.y, src.x); }
    void Truncate(float max);
    float Distance(const Vector2D& w) const;
    float DistanceSq(const Vector2D& w) const;
    Vector2D GetReverse() const { return Vector2D(-src.x, -src.y); }

    Vector2D operator+(const Vector2D& w) const { return {src.x + w.src.x, src.y + w.src.y}; }
    Vector2D operator-(const Vector2D& w) const { return {src.x - w.src.x, src.y - w.src.y}; }
    Vector2D operator*(const Vector2D& w) const { return {src.x * w.src.x, src.y * w.src.y}; }
    Vector2D operator/(const Vector2D& w) const { return {src.x / w.src.x, src.y / w.src.y}; }
    // A scalar added or subtracted goes to both components.
    Vector2D operator+(float s) const { return {src.x + s, src.y + s}; }
    Vector2D operator-(float s) const { return {src.x - s, src.y - s}; }
    Vector2D operator*(float s) const { return {src.x * s, src.y * s}; }
    Vector2D operator/(float s) const { return {src.x / s, src.y / s}; }

    // Exact comparison of x and y; z plays no part.
    bool operator==(const Vector2D& w) const { return src.x == w.src.x && src.y == w.src.y; }
    bool Equals(const Vector2D& w) const { return *this == w; }
    // x² + y² truncated to an integer (clamped to the integer range first; NaN gives 0).
    int32_t GetHashCode() const;

private:
    drift::Vector3 src;
};

class Vector2DUtil {
public:
    static Vector2D& Normalize(Vector2D& v) {
        v.Normalize();
        return v;
    }
    static float Length(const Vector2D& v) { return v.Length(); }
    static float LengthSq(const Vector2D& v) { return v.LengthSq(); }
    static float Distance(const Vector2D& a, const Vector2D& b) { return a.Distance(b); }
    static float DistanceSq(const Vector2D& a, const Vector2D& b) { return a.DistanceSq(b); }
};

// Nine floats, row-major; points are row vectors multiplied from the left.
struct Matrix {
    float _11 = 0, _12 = 0, _13 = 0;
    float _21 = 0, _22 = 0, _23 = 0;
    float _31 = 0, _32 = 0, _33 = 0;
};

// Builds a transformation by multiplying on the right, so transformations take
// effect in the order they were added.
class Matrix2D {
public:
    Matrix2D() { Identity(); }
    void Identity();
    void _11(float v) { m_Matrix._11 = v; }
    void _12(float v) { m_Matrix._12 = v; }
    void _13(float v) { m_Matrix._13 = v; }
    void _21(float v) { m_Matrix._21 = v; }
    void _22(float v) { m_Matrix._22 = v; }
    void _23(float v) { m_Matrix._23 = v; }
    void _31(float v) { m_Matrix._31 = v; }
    void _32(float v) { m_Matrix._32 = v; }
    void _33(float v) { m_Matrix._33 = v; }
    const Matrix& matrix() const { return m_Matrix; }

    void MatrixMultiply(const Matrix& mIn);
    void Translate(float x, float y);
    void Scale(float xScale, float yScale);
    void Rotate(float rotation); // radians
    void Rotate(const Vector2D& fwd, const Vector2D& side);
    void TransformVector2Ds(Vector2D& point) const;
    void TransformVector2Ds(std::vector<Vector2D>& points) const;

private:
    Matrix m_Matrix;
};

// A box by centre and half extents; touching boxes overlap.
class AABB {
public:
    AABB() = default;
    AABB(drift::Vector2 center, drift::Vector2 halfSize) : center_(center), halfSize_(halfSize) {}

    drift::Vector2 Center() const { return center_; }
    void Center(drift::Vector2 v) { center_ = v; }
    float CenterX() const { return center_.x; }
    void CenterX(float v) { center_.x = v; }
    float CenterY() const { return center_.y; }
    void CenterY(float v) { center_.y = v; }
    drift::Vector2 HalfSize() const { return halfSize_; }
    void HalfSize(drift::Vector2 v) { halfSize_ = v; }
    float HalfSizeX() const { return halfSize_.x; }
    void HalfSizeX(float v) { halfSize_.x = v; }
    float HalfSizeY() const { return halfSize_.y; }
    void HalfSizeY(float v) { halfSize_.y = v; }

    bool Overlaps(const AABB& other) const { return Overlaps(*this, other.center_, other.halfSize_); }
    bool Overlaps(drift::Vector2 otherCenter, drift::Vector2 otherHalfSize) const {
        return Overlaps(*this, otherCenter, otherHalfSize);
    }
    // The outputs are the overlap's width and height, both 0 when there is none.
    bool Overlaps(const AABB& other, float& overlapWidth, float& overlapHeight) const {
        return Overlaps(*this, other, overlapWidth, overlapHeight);
    }
    static bool Overlaps(const AABB& a, const AABB& b) { return Overlaps(a, b.center_, b.halfSize_); }
    static bool Overlaps(const AABB& a, drift::Vector2 otherCenter, drift::Vector2 otherHalfSize);
    static bool Overlaps(const AABB& a, const AABB& b, float& overlapWidth, float& overlapHeight);
    // The border counts as inside.
    static bool PointInside(const AABB& a, drift::Vector2 p);

private:
    drift::Vector2 center_;
    drift::Vector2 halfSize_;
};

// A box whose y axis points down: the top has the smaller y.
class InvertedAABBox2D {
public:
    InvertedAABBox2D(const Vector2D& tl, const Vector2D& br)
        : m_vTopLeft(tl.Copy()), m_vBottomRight(br.Copy()), m_vCenter((tl + br) / 2.0f) {}
    const Vector2D& TopLeft() const { return m_vTopLeft; }
    const Vector2D& BottomRight() const { return m_vBottomRight; }
    const Vector2D& Center() const { return m_vCenter; }
    float Top() const { return m_vTopLeft.y(); }
    float Left() const { return m_vTopLeft.x(); }
    float Bottom() const { return m_vBottomRight.y(); }
    float Right() const { return m_vBottomRight.x(); }
    // Touching counts as overlap.
    bool isOverlappedWith(const InvertedAABBox2D& other) const {
        return !(other.Top() > Bottom() || other.Bottom() < Top() || other.Left() > Right() || other.Right() < Left());
    }

private:
    Vector2D m_vTopLeft, m_vBottomRight, m_vCenter;
};
