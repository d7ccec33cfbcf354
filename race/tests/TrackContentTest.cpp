// Every shipped track (content/race/tracks/, made by race/data/make_tracks.py)
// is a closed circuit whose drift zones lie in its bends, turning the way the
// zone says; the data table's tracks and the touch tutorial's all have one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/data/data_GameData.h"
#include "platform/prefs/KeyedSaveFile.h"
#include "race/spline/BezierPoint.h"
#include "race/track/TrackFile.h"

namespace {

struct Turn {
    double degrees = 0;
    bool right = false;
};

// The turn at point i between the chords from its neighbours (y up, z forward:
// a positive cross is a right-hand turn).
Turn TurnAt(const TrackFile& t, size_t i) {
    const size_t n = t.points.size();
    const auto& p = t.points[(i + n - 1) % n].position;
    const auto& c = t.points[i].position;
    const auto& q = t.points[(i + 1) % n].position;
    const double ax = c[0] - p[0], az = c[2] - p[2], bx = q[0] - c[0], bz = q[2] - c[2];
    Turn turn;
    turn.right = az * bx - ax * bz > 0;
    turn.degrees = std::abs(std::atan2(ax * bz - az * bx, ax * bx + az * bz)) * 180.0 / M_PI;
    return turn;
}

double Distance(const std::vector<float>& a, const std::vector<float>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(TrackContentTest, EveryTrackIsClosedAndItsDriftZonesLieInItsBends) {
    const std::filesystem::path dir = std::filesystem::path(DRIFT_SOURCE_DIR) / "content" / "race" / "tracks";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        auto track = TrackFile::LoadTrack(name);
        ASSERT_TRUE(track) << track.Error().Text();
        const TrackFile& t = track.Value();
        EXPECT_EQ(t.name, name);
        EXPECT_TRUE(t.loop);
        ASSERT_GE(t.points.size(), 4u);
        const size_t n = t.points.size();
        // Closed: the last point leads back to the first like any other segment,
        // and no two neighbours coincide.
        std::vector<double> chords;
        for (size_t i = 0; i < n; ++i) chords.push_back(Distance(t.points[i].position, t.points[(i + 1) % n].position));
        std::vector<double> sorted = chords;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[n / 2];
        EXPECT_GT(sorted.front(), 1.0);
        EXPECT_LT(chords.back(), 3 * median);
        int zones = 0;
        for (size_t i = 0; i < n; ++i) {
            const TrackFile::Point& p = t.points[i];
            if (!p.driftAble) {
                EXPECT_EQ(p.centrifugal, static_cast<int>(BezierSolution::BezierPoint::Centrifugal::None)) << i;
                continue;
            }
            ++zones;
            Turn turn = TurnAt(t, i);
            // The bend's radius at the point (the mean chord over the turn): finite and no wider
            // than the widest lobe, whatever the spacing of the points.
            const double chord = (chords[i] + chords[(i + n - 1) % n]) / 2;
            const double radius = turn.degrees > 0 ? chord / (turn.degrees * M_PI / 180.0) : 1e9;
            EXPECT_LT(radius, 600.0) << "point " << i << " is a drift zone on a straight";
            EXPECT_EQ(p.driftDir == static_cast<int>(BezierSolution::BezierPoint::DriftDir::Right), turn.right)
                << "point " << i << " drifts against its bend";
        }
        if (name != "test_square") {
            EXPECT_GE(zones, 4);
            EXPECT_LT(zones, static_cast<int>(n));   // somewhere to let go
        }
        ++checked;
    }
    EXPECT_GE(checked, 10);

    // Every track of the data table and the touch tutorial's has its file and
    // the length the table gives (within 5 %).
    auto table = drift::KeyedSaveFile::TryLoad<data_GameData>(
        data_GameData::TAG_GAME_DATA, std::string(DRIFT_SOURCE_DIR) + "/content/Resources/" + data_GameData::DATA_FILE);
    ASSERT_TRUE(table);
    for (const data_TrackInfo& row : table.Value().trackInfoList) {
        SCOPED_TRACE(row.trackName);
        auto track = TrackFile::LoadTrack(row.trackName);
        ASSERT_TRUE(track);
        double length = 0;
        const auto& pts = track.Value().points;
        for (size_t i = 0; i < pts.size(); ++i) length += Distance(pts[i].position, pts[(i + 1) % pts.size()].position);
        EXPECT_NEAR(length / 1000.0, row.length, row.length * 0.05);
    }
    EXPECT_TRUE(TrackFile::LoadTrack("ScKVD_Tutorial"));
}

} // namespace
