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

Vector3 ToVector(const std::vector<float>& v) { return {v[0], v[1], v[2]}; }

bool IsVector(const std::vector<float>& v) {
    return v.size() == 3 && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

} // namespace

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
        Vector3 pos = ToVector(p.position);
        bool leaves = loop || i + 1 < n;
        bool arrives = loop || i > 0;
        if (leaves && (ToVector(p.followingControlPointPosition) - pos).SqrMagnitude() == 0)
            return at + "zero tangent: the following handle lies on the point";
        if (arrives && (pos - ToVector(p.precedingControlPointPosition)).SqrMagnitude() == 0)
            return at + "zero tangent: the preceding handle lies on the point";
    }
    return {};
}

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
    if (!track) return JsonError{track.Error().path, path + ": " + track.Error().message};
    return track;
}

JsonResult<TrackFile> TrackFile::LoadTrack(const std::string& trackName) {
    return LoadFile((drift::Folders::ContentRoot() / "race" / "tracks" / (trackName + ".json")).string());
}

BezierSpline* TrackFile::Build(drift::Transform* parent) const {
    drift::GameObject* root = drift::GameObject::Create(name.empty() ? "Track" : name, parent);
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        drift::GameObject* child = drift::GameObject::Create("Point" + std::to_string(i), &root->transform());
        child->transform().SetPosition(ToVector(p.position));
        auto* point = child->AddComponent<BezierPoint>();
        point->position = ToVector(p.position);
        point->precedingControlPointPosition = ToVector(p.precedingControlPointPosition);
        point->followingControlPointPosition = ToVector(p.followingControlPointPosition);
        point->driftAble = p.driftAble;
        point->driftDir = static_cast<BezierPoint::DriftDir>(p.driftDir);
        point->centrifugal = static_cast<BezierPoint::Centrifugal>(p.centrifugal);
    }
    auto* spline = root->AddComponent<BezierSpline>();
    spline->loop = loop;
    spline->Initialize();
    return spline;
}
