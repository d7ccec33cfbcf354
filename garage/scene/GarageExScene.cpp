#include "garage/scene/GarageExScene.h"

#include "garage/carlist/GarageExCarList.h"
#include "garage/carstats/CarStatsController.h"
#include "garage/scene/GarageExController.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using namespace drift;

namespace {
GameObject* UiRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
    return go;
}
} // namespace

GarageExController* GarageExScene::Build() {
    CarStatsController::RegisterTemplates();
    // The controller first: the scene's unload reaches it before the turntable.
    GameObject* controllerGo = GameObject::Create("GarageExController");
    auto* controller = controllerGo->AddComponent<GarageExController>();
    auto* working = controllerGo->AddComponent<GarageExUpgradeWorking>();
    controller->_evolutionController = controllerGo->AddComponent<EvolutionController>();

    GameObject* camGo = GameObject::Create("GarageCamera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 35;
    cam->backgroundColor = Color(0.18f, 0.2f, 0.26f, 1);
    camGo->transform().SetPosition({0, 3.2f, -10});
    camGo->transform().LookAt({0, 0.6f, 0});
    GameObject* sun = GameObject::Create("Light");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>(MeshBuilder::Quad({80, 80}), Material::Create({0.16f, 0.17f, 0.21f, 1}));

    GameObject* platform = GameObject::Create("RootObject");
    platform->transform().SetPosition({0, 0.01f, 0});
    platform->transform().SetLocalEulerAngles({0, 180, 0});
    platform->AddComponent<MeshRenderer>(MeshBuilder::Disc(3.2f, 48, Color(0.6f, 0.62f, 0.7f, 1), Color(0.3f, 0.32f, 0.4f, 1)),
                                         Material::Create(Color::white()));
    GameObject* rootCar = GameObject::Create("RootCar", &platform->transform());
    rootCar->transform().SetLocalPosition({0, 0.05f, 0});

    // Sparks at three points around the car, the glow under it.
    const Vector3 sparkAt[3] = {{-1.6f, 0.4f, -1.2f}, {1.6f, 0.4f, 0.4f}, {-1.2f, 0.4f, 1.6f}};
    for (int k = 0; k < 3; ++k) {
        GameObject* root = GameObject::Create("EffectRoot" + std::to_string(k));
        root->transform().SetPosition(sparkAt[k]);
        working->_effectRoots[k] = root;
    }
    GameObject* glow = GameObject::Create("GlowRoot");
    glow->transform().SetPosition({0, 0.05f, 0});
    working->_trObejct = glow;

    GameObject* canvasGo = GameObject::CreateUI("GarageCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->sortOrder = -10;
    Transform* ui = &canvasGo->transform();
    GameObject* hud = UiRect("HUD", ui, {0, 0}, {1, 1});
    GameObject* rootNpc = UiRect("RootNpc", ui, {0, 0}, {0, 0});
    rootNpc->rectTransform()->pivot = {0, 0};
    rootNpc->rectTransform()->sizeDelta = {900, 700};

    // The carousel along the bottom: a looping horizontal recycling list.
    GarageExCarListItem::RegisterTemplate();
    GameObject* listGo = UiRect("CarList", ui, {0, 0}, {1, 0});
    listGo->rectTransform()->pivot = {0.5f, 0};
    listGo->rectTransform()->sizeDelta = {0, 320};
    listGo->AddComponent<Image>()->color = Color(0, 0, 0, 0.35f);
    listGo->AddComponent<RectMask2D>();
    auto* rect = listGo->AddComponent<ScrollRect>();
    rect->vertical = false;
    rect->horizontal = true;
    auto* scroller = listGo->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Horizontal;
    scroller->loop = true;
    auto* carList = listGo->AddComponent<GarageExCarList>();
    carList->_prefabLink = Resources::Load(GarageExCarListItem::TemplateName);
    carList->_scroller = scroller;

    controller->_carList = carList;
    controller->_tHUD = hud;
    controller->_trRootCar = rootCar;
    controller->_trRootObject = platform;
    controller->_trRootNpc = rootNpc;
    controller->_garageExUpgradeWorking = working;
    return controller;
}
