#pragma once
#include "platform/core/Core.h"

// A marker on a main-lobby element that the story tutorial points at; it has no behaviour.
class TutorialLobbyIndicator : public drift::Component {
public:
    enum class LobbyIndicatorType : int { GoRacing = 0, GoLootBox = 1, GoGarage = 2, GoRally = 3, GoOption = 4 };
    LobbyIndicatorType type = LobbyIndicatorType::GoRacing;
};
