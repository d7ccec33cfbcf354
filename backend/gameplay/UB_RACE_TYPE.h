#pragma once

// The kind of race being prepared or run.
enum class UB_RACE_TYPE : int {
    None = 0,       // no race under way (after a reload)
    Tournament = 1, // ranked, against a leaderboard rival's recording, two laps
    Tutorial = 2,   // story race against a prepared recording, one lap
    Rally = 3,      // against the player's own stored run, two laps, no race gold
};
