#pragma once
#include <vector>

#include "app/dialog/KelDialog.h"
#include "platform/ui/Image.h"

// The start-light countdown shown before every race start (pooled in
// "PopupGame"). The panel waits out of sight above, slides in, lights its
// lamps one a second with the countdown sound, flashes all of them in the
// last lit colour with the start sound and slides out, then closes itself. It
// runs on scaled time, so a pause freezes it; the race itself starts on the
// race controller's own real-time wait.
class TrafficLightPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "TrafficLightPopup";
    static constexpr float HiddenY = 1000;
    static constexpr float ShownY = 250;

    std::vector<drift::Ref<drift::Image>> _lightList;
    // Lit and unlit colour of each lamp by index; the last lit one is also "go".
    std::vector<drift::Color> _colorOnList;
    std::vector<drift::Color> _colorOffList;
    drift::Ref<drift::GameObject> _rtContents;

    void OnEnableFS() override;
    void OnShow() override;

    static void Build(drift::GameObject& root);

private:
    drift::Routine CountDown();
    drift::RoutineHandle _countDown;
};
