#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/tests/EconomyFixture.h"
#include "lobby/hud/BottomHud.h"
#include "lobby/hud/HUDButtons.h"
#include "lobby/hud/HudCanvas.h"
#include "lobby/hud/MailBox.h"
#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudFlow.h"
#include "lobby/hud/TopHudManager.h"
#include "platform/core/SceneManager.h"
#include "platform/pool/Pools.h"
#include "platform/ui/Text.h"

// The main lobby with the persistent canvas's HUD (strip, bottom bar, side bar, fly-in) for a
// signed-in player on the local service. `Step` moves real time with every frame.
class HudWorld : public EconomyWorld {
protected:
    using HUD = TopHudManager::HUDType;
    void SetUp() override {
        EconomyWorld::SetUp();
        for (const char* scene : {"ScMainLobby", "ScGarageEx", "ScKVD_011"}) drift::SceneManager::Register(scene, 0, [] {});
        drift::SceneManager::LoadScene("ScMainLobby");
        drift::GameObject* canvas = drift::GameObject::CreateUI("HudCanvas");
        auto* ui = canvas->AddComponent<drift::Canvas>();
        ui->scaleMode = drift::CanvasScaleMode::ScaleWithScreenSize;
        ui->referenceResolution = {1920, 1080};
        canvas->SetSurviveSceneLoad();
        HudCanvas::Build(canvas->transform());
        HudFlow::SetCurrent(std::make_shared<TopHudFlow>());
        drift::Engine::StepFrame();
    }
    void TearDown() override {
        HudFlow::SetCurrent(nullptr);
        EconomyWorld::TearDown();
    }
    // Whole frames at 60 per second, real time moving with them.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(1.0 / 60.0);
            drift::Engine::StepFrame();
        }
    }
    TopHudManager& hud() { return *TopHudManager::Instance(); }
    BottomHud& bar() { return *hud().bottomHud; }
    HUDButtons& side() { return *hud()._hudButtons; }
    MoneyTransfer& transfer() { return *MoneyTransfer::Instance(); }
    static bool On(const drift::GameObject* go) { return go && go->activeSelf(); }
};
