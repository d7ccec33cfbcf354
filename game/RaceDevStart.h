#pragma once

// `drift --race TRACK_ID [--rally]`: straight into a race. Makes the
// persistent objects, fills a local player where nothing has (a stand-in until
// the sign-in lands), loads the shipped data table when it is still empty
// (app/data/DataTable), prepares the race as the lobby's race starts will
// (race/flow/RaceStart) and asks for the track's scene. Leaving the race goes
// to a placeholder main lobby (Return races again, Escape quits) while no
// real one is registered.
class RaceDevStart {
public:
    static void Begin(int trackKey, bool rally);
};
