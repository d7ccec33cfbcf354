#pragma once
#include <functional>
#include <string>

#include "app/scene/VSCarUI.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"

// The versus cover shown over a race scene while it loads: the panel, its
// sounds and the game tip under it.
class VSController : public drift::Component {
public:
    // An argument record that nothing fills.
    struct VSArgs {
        bool show = false;
        drift::PlayerLeaderboardEntry lbMine;
        drift::Vector3 listMinePos;
        drift::PlayerLeaderboardEntry lbCompetitor;
        drift::Vector3 listCompetitorPos;
    };

    drift::Ref<VSCarUI> _lbMine;
    drift::Ref<VSCarUI> _lbCompetitor;
    drift::Ref<drift::GameObject> _goTutorial; // the panel VS shows and hides
    drift::Ref<drift::GameObject> _rtTransform;
    bool _isInit = false;
    drift::RoutineHandle _coVS;
    std::string _competitorCarId;
    // Set on the template: the newcomer's tip instead of a random garage tip.
    bool _isNewBie = false;

    void VS(bool show);
    void VSFadeIn();
    void VSFadeOut(std::function<void()> callback);
    void Init() { _isInit = true; }
};
