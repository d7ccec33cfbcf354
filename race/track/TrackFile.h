#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/json/JsonRecord.h"
#include "race/spline/BezierSpline.h"

// A track as stored in content/race/tracks/<name>.json: the loop flag and, per
// control point, its position, both handles ([x, y, z] each) and its drift-zone
// fields. Reading checks everything the spline relies on, so a bad file is
// refused with the reason instead of producing a car that divides by zero.
class TrackFile {
public:
    struct Point {
        std::vector<float> position;
        std::vector<float> precedingControlPointPosition;
        std::vector<float> followingControlPointPosition;
        bool driftAble = false;
        int driftDir = 0;     // BezierPoint::DriftDir
        int centrifugal = 100; // BezierPoint::Centrifugal
    };

    std::string name;
    bool loop = true;
    std::vector<Point> points;

    // Parses and validates a track text.
    static drift::JsonResult<TrackFile> Parse(std::string_view text);
    // Reads a file; a missing or unreadable file is an error like a bad one.
    static drift::JsonResult<TrackFile> LoadFile(const std::string& path);
    // content/race/tracks/<trackName>.json
    static drift::JsonResult<TrackFile> LoadTrack(const std::string& trackName);

    // Builds the spline object (named after the track) with one child per point.
    BezierSolution::BezierSpline* Build(drift::Transform* parent = nullptr) const;

private:
    std::string Validate() const; // empty when valid
};
DRIFT_RECORD(TrackFile::Point, position, precedingControlPointPosition, followingControlPointPosition, driftAble,
             driftDir, centrifugal)
DRIFT_RECORD(TrackFile, name, loop, points)
