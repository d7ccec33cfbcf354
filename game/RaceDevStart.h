#pragma once

// `drift --race TRACK_ID [--rally]`: straight into a race. Makes the
// persistent objects, fills a local player and the data table's three tracks
// where nothing has filled them (stand-ins until the sign-in and the data
// table's loader land), prepares the race as the lobby's race starts will
// (race/flow/RaceStart) and asks for the track's scene. Leaving the race goes
// to a placeholder main lobby (Return races again, Escape quits) while no
// real one is registered.
class RaceDevStart {
public:
    static void Begin(int trackKey, bool rally);
};
