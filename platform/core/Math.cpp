/*
 * Implements the longer quaternion operations: rotating vectors, building rotations, blending and
 * comparing them, and reading angles back. Euler and EulerAngles rely on the same axis order, so
 * changing one means changing the other.
 */
#include "platform/core/Math.h"

namespace drift {

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q^-1, expanded.
    float x2 = x * 2, y2 = y * 2, z2 = z * 2;
    // These products already carry the factor 2, and the matrix built from them is a pure rotation
    // only when the quaternion has unit length.
    float xx = x * x2, yy = y * y2, zz = z * z2;
    float xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about up gives y = sin 45 = 0.707 and w = cos
    // 45 = 0.707.
    float half = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Z first, then X, then Y: q = qy * qx * qz.
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    return qy * qx * qz;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    // Normalized() returns an exact zero vector for very short input, so comparing with 0 is
    // enough here and for r below.
    if (f.SqrMagnitude() == 0) return identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0) {
        // forward parallel to up: pick any perpendicular right.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f).Normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes its root from a component that is well away from zero, since s is four
    // times that component and becomes the divisor. The identity matrix has trace 3, so s = 4 and
    // w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter arc.
    if (cosom < 0) { cosom = -cosom; b = {-b.x, -b.y, -b.z, -b.w}; }
    float s0, s1;
    // For nearly equal rotations sinom approaches 0, so plain linear weights replace the division.
    if (1 - cosom > 1e-6f) {
        float omega = std::acos(cosom), sinom = std::sin(omega);
        s0 = std::sin((1 - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    } else {
        s0 = 1 - t;
        s1 = t;
    }
    return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can lift the dot product slightly above 1, where acos would return NaN.
    d = std::min(d, 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2 * Mathf::Rad2Deg;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sinX = 2 * (w * x - y * z);
    float ex, ey, ez;
    // With X near 90 or -90 degrees, Y and Z turn about the same line and only their combination
    // can be recovered. Z is set to 0 and Y takes it all: Euler(90, 30, 10) reads back as about
    // (90, 20, 0).
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * Mathf::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * Mathf::Rad2Deg;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * Mathf::Rad2Deg;
    }
    // -90 becomes 270. The last test catches a tiny negative angle that rounds to exactly 360
    // after the addition.
    auto wrap = [](float a) { a = std::fmod(a, 360.0f); if (a < 0) a += 360.0f; if (a >= 360.0f) a -= 360.0f; return a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

} // namespace drift
