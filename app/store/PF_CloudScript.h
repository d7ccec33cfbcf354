#pragma once
#include <functional>

// The progress saves behind the busy overlay. So far the one seam the hot-deal
// rotation calls: `UpdatePlayerData` saves the whole progress record and answers
// whether it was stored. The save itself, with the multi-device guard before it,
// is installed by the account layer (`SetUpdatePlayerData`); with none installed
// the save is refused with a warning and never calls back.
class PF_CloudScript {
public:
    using Save = std::function<void(const std::function<void(bool)>& done)>;

    static void UpdatePlayerData(const std::function<void(bool)>& done);
    static void SetUpdatePlayerData(Save save);

    static void ResetStatics();
};
