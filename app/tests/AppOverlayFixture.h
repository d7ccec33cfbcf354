#pragma once
// The overlay world with the application controller: a "GameController" object that survives
// scene loads, with its scene controller, as the game's container holds them.
#include "OverlayFixture.h"
#include "app/controller/GameController.h"
#include "app/scene/SceneController.h"

class AppOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        drift::GameObject* go = drift::GameObject::Create("GameController");
        go->SetSurviveSceneLoad();
        go->AddComponent<SceneController>();
        app = go->AddComponent<GameController>();
    }
    GameController* app = nullptr;
};
