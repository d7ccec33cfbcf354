#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/json/JsonRecord.h"
#include "race/spline/BezierSpline.h"

// A track as stored in content/race/tracks/<name>.json: the loop flag and, per
// control point, its position, both handles ([x, y, z] each) and its drift-zone
// fields; optionally a list of scenery boxes. Reading checks everything the
// spline and the scene rely on, so a bad file is refused with the reason
// instead of producing a car that divides by zero.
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

    // A scenery box: centre and size ([x, y, z], sizes above 0), colour ([r, g, b]
    // or [r, g, b, a], each 0 to 1) and whether it turns see-through when it
    // hides the player's car.
    struct Box {
        std::vector<float> position;
        std::vector<float> size;
        std::vector<float> color;
        bool obstacle = false;
    };

    std::string name;
    bool loop = true;
    std::vector<Point> points;
    std::vector<Box> scenery; // may be absent

    static drift::Vector3 ToVector(const std::vector<float>& v) { return {v[0], v[1], v[2]}; }
    static drift::Color ToColor(const std::vector<float>& c) { return {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f}; }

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
DRIFT_RECORD(TrackFile::Box, position, size, color, obstacle)
DRIFT_RECORD(TrackFile, name, loop, points, scenery)
