#pragma once
#include <string>

// What the race gives the application controller's race starts: the recordings they hand to
// the race (the stored ghost, the empty ghost, the story opponents), installed as its
// RaceRecordings; and for the `drift --race` developer start the rival recording shipped for
// a track (content/race/rivals/<trackName>.json), raced as if the race lobby had fetched it.
class RaceStart {
public:
    // Installs the race's recordings for the race starts (called with the race scenes).
    static void InstallRecordings();
    // The shipped rival of the track as the race state's rival, the track selected; false
    // (with the reason) for a track the data table lacks.
    static bool PrepareRankedRace(int trackKey, std::string* why = nullptr);
};
