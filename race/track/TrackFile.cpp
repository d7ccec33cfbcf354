/*
 * Turns track JSON into a checked TrackFile and then into a spline in the scene. LoadTrack makes
 * the path, LoadFile reads the text, and Parse converts and validates it, with errors passed back
 * through the same chain. Build does no checking of its own: it indexes three entries per vector
 * and casts numbers to enums, so it relies on the points having passed Validate. Scenery boxes are
 * validated here but are not part of what Build creates.
 */
#include "race/track/TrackFile.h"

#include "platform/fs/File.h"
#include "platform/fs/Folders.h"

#include <cmath>

using BezierSolution::BezierPoint;
using BezierSolution::BezierSpline;
using drift::JsonError;
using drift::JsonResult;
using drift::Vector3;

namespace {


// The size is tested first, so the three indexes exist. NaN and infinity are refused too.
bool IsVector(const std::vector<float>& v) {
    return v.size() == 3 && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

// Stops at the first problem and names the entry, such as "points[2]: ". The vector check must
// come first for each point, since ToVector reads three entries without looking at the size.
std::string TrackFile::Validate() const {
    const size_t n = points.size();
    if (n < 2) return "a track needs at least 2 points";
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        const std::string at = "points[" + std::to_string(i) + "]: ";
        if (!IsVector(p.position) || !IsVector(p.precedingControlPointPosition) ||
            !IsVector(p.followingControlPointPosition))
            return at + "position and handles must be three finite numbers each";
        if (p.driftDir != 0 && p.driftDir != 1) return at + "driftDir must be 0 (Left) or 1 (Right)";
        if (p.centrifugal != 0 && p.centrifugal != 1 && p.centrifugal != 2 && p.centrifugal != 100)
            return at + "centrifugal must be 0, 1, 2 or 100";
        // The cars divide by the tangent's length: it must not vanish at a point.
        Vector3 pos = TrackFile::ToVector(p.position);
        // On an open track the first point has no segment arriving and the last has none leaving,
        // so that handle is not tested. With two open points, point 0 needs only its following
        // handle and point 1 only its preceding one.
        bool leaves = loop || i + 1 < n;
        bool arrives = loop || i > 0;
        if (leaves && (TrackFile::ToVector(p.followingControlPointPosition) - pos).SqrMagnitude() == 0)
            return at + "zero tangent: the following handle lies on the point";
        if (arrives && (pos - TrackFile::ToVector(p.precedingControlPointPosition)).SqrMagnitude() == 0)
            return at + "zero tangent: the preceding handle lies on the point";
    }
    for (size_t i = 0; i < scenery.size(); ++i) {
        const Box& b = scenery[i];
        const std::string at = "scenery[" + std::to_string(i) + "]: ";
        if (!IsVector(b.position)) return at + "position must be three finite numbers";
        if (!IsVector(b.size) || !(b.size[0] > 0 && b.size[1] > 0 && b.size[2] > 0))
            return at + "size must be three numbers above 0";
        if (b.color.size() != 3 && b.color.size() != 4) return at + "color must be [r, g, b] or [r, g, b, a]";
        // Colours do not pass through IsVector. Written as a negated range test, this also refuses
        // NaN, for which both comparisons are false.
        for (float c : b.color)
            if (!(c >= 0 && c <= 1)) return at + "color entries must lie between 0 and 1";
    }
    return {};
}

// A conversion error is returned unchanged with its JSON path; a validation error has an empty
// path because its message already names the entry.
JsonResult<TrackFile> TrackFile::Parse(std::string_view text) {
    JsonResult<TrackFile> track = drift::FromJsonText<TrackFile>(text);
    if (!track) return track;
    std::string problem = track->Validate();
    if (!problem.empty()) return JsonError{"", problem};
    return track;
}

JsonResult<TrackFile> TrackFile::LoadFile(const std::string& path) {
    auto text = drift::File::ReadText(path);
    if (!text) return JsonError{"", "cannot read track file " + path};
    JsonResult<TrackFile> track = Parse(text.Value());
    // Keeps the JSON path and puts the file's path in front of the message, so the error tells
    // which track failed.
    if (!track) return JsonError{track.Error().path, path + ": " + track.Error().message};
    return track;
}

JsonResult<TrackFile> TrackFile::LoadTrack(const std::string& trackName) {
    return LoadFile((drift::Folders::ContentRoot() / "race" / "tracks" / (trackName + ".json")).string());
}

// The returned spline is a component of the new root object, so removing the track means
// destroying that object, which takes the points with it.
BezierSpline* TrackFile::Build(drift::Transform* parent) const {
    drift::GameObject* root = drift::GameObject::Create(name.empty() ? "Track" : name, parent);
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        drift::GameObject* child = drift::GameObject::Create("Point" + std::to_string(i), &root->transform());
        child->transform().SetPosition(TrackFile::ToVector(p.position));
        auto* point = child->AddComponent<BezierPoint>();
        point->position = TrackFile::ToVector(p.position);
        point->precedingControlPointPosition = TrackFile::ToVector(p.precedingControlPointPosition);
        point->followingControlPointPosition = TrackFile::ToVector(p.followingControlPointPosition);
        point->driftAble = p.driftAble;
        // The casts do not check the number; Validate has already limited it to the listed values.
        point->driftDir = static_cast<BezierPoint::DriftDir>(p.driftDir);
        point->centrifugal = static_cast<BezierPoint::Centrifugal>(p.centrifugal);
    }
    auto* spline = root->AddComponent<BezierSpline>();
    spline->loop = loop;
    // Initialize comes last, once all the point children exist and loop is set.
    spline->Initialize();
    return spline;
}
