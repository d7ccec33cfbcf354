#pragma once
#include <string>
#include <vector>

#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

// One player's row on the versus panel: flag, name and record time. The row
// slides off screen while it is filled and comes back 0.7 s later.
class VSCarUI : public drift::Component {
public:
    static constexpr drift::Vector3 GO_AWAY{2000, 0, 0};

    drift::Ref<drift::RawImage> _icon;
    drift::Ref<drift::Text> _name;
    drift::Ref<drift::Text> _value;
    drift::Ref<drift::GameObject> _profile;
    std::vector<std::string> displayList{""};

    // Nothing in the game calls it; a null entry only moves the row away and back.
    void UpdateData(const drift::PlayerLeaderboardEntry* rank);
    void ShowInfo();
};
