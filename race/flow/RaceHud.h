#pragma once
#include "platform/core/Core.h"

// Which car an on-screen marker floats over.
enum class PlayerIndicatorType { Player = 0, Competitor = 1, Ghost = 2 };

// What a race controller asks of the race HUD hub, in the order a race calls
// it. The hub (racehud's `UIKVDPanel`, pooled in "GameUI" as "KVDPanel")
// spawns the widgets, routes the player car's events to them and to the race
// camera, and passes the race steps on; the race flow knows only this face.
class RaceHud : public drift::Component {
public:
    static constexpr const char* PoolName = "GameUI";
    static constexpr const char* ItemName = "KVDPanel";

    virtual void LoadTrack(float cameraAngle) = 0;
    virtual void EnterTrack() = 0;
    virtual void ActivateIndicator(PlayerIndicatorType type, bool active) = 0;
    virtual void StartRace() = 0;
    virtual bool GetTurboStart() const = 0;
    virtual void EndRace() = 0;
    virtual void FinishRace() = 0;
    virtual void TutorialLoadTrack() = 0;
};
