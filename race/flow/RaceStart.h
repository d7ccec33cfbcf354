#pragma once
#include <string>

// The race starts the lobby will make (the application controller's
// OnClickRestartRace and OnClickGoRally), used by the `drift --race` developer
// start (game/RaceDevStart) until the lobby and the application controller land. A ranked race
// spends no ticket here and races the rival recording shipped for the track
// (content/race/rivals/<trackName>.json); a rally races the cached run, the
// player's stored ghost, else an empty "Ghost".
class RaceStart {
public:
    // The race state for the race; false (with the reason) for a track the
    // data table lacks.
    static bool PrepareRankedRace(int trackKey, std::string* why = nullptr);
    static bool PrepareRally(int trackKey, std::string* why = nullptr);
    // Loading busy and the versus cover on the overlay, then the change to the
    // track's race scene.
    static bool RequestTrackScene(float delay);

};
