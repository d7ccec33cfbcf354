#pragma once
#include <string>

#include "platform/core/Core.h"

// What the lobby's side buttons share: spawning from the "LobbyUI" pool to fill a slot (hidden),
// the contents' drop-in and the periodic shine (real-time start, scaled waits).
class SideButton : public drift::Component {
public:
    static constexpr const char* Pool = "LobbyUI";
    drift::GameObject* _goContents = nullptr;
    drift::GameObject* _shinyEffect = nullptr; // flashes while the shine plays

    // Spawns `item` under `parent` with anchored position and size delta 0; `hidden` deactivates it.
    static drift::GameObject* SpawnInto(const std::string& item, drift::Transform* parent, bool hidden);
    // The contents at (0, 160), shown, slid to Y 0 in 0.3 s (out-back); then `EfffectOn`.
    void DoShow();
    void DoHide();
    // 0.5 s of real time later, while active, restarts the shine: `first` s, then every `every` s.
    void StartShine(float first, float every);
    int shineCount() const { return _shines; }

protected:
    virtual void EfffectOn() { StartShine(1.0f, 3.5f); }
    drift::Routine Shine(float first, float every);
    drift::RoutineHandle _shine;
    int _shines = 0;
};
