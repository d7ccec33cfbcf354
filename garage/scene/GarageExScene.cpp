/*
 * Builds the whole garage scene in code: the controller, camera, light, turntable, effect roots, a
 * decorative road with a moving car, and the canvas with the carousel. Build registers the
 * templates first, then makes the objects, and hands the controller most of its references at the
 * end. The controller does its own setup when an EnterGarage event reaches it, so that event has
 * to come after Build has returned.
 */
#include "garage/scene/GarageExScene.h"

#include <cmath>

#include "garage/UpgradePartsPopup.h"
#include "garage/carlist/GarageExCarList.h"
#include "garage/evolution/EvolutionPopupLayout.h"
#include "garage/scene/GarageEffects.h"
#include "garage/scene/GarageRoadTraverse.h"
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
#include "platform/tween/Tween.h"
#include "platform/ui/ScrollRect.h"
#include "race/spline/BezierPoint.h"
#include "race/spline/BezierSpline.h"

using namespace drift;

namespace {
// Creates a UI object that exactly fills its anchor span. Anchors {0, 0} to {1, 1} cover the
// parent, while {0, 0} to {1, 0} give a strip of no height along the bottom until the caller sets
// one.
GameObject* UiRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
    return go;
}
// A closed oval road behind the turntable, its ribbon, and a box car that rides it.
void BuildRoad() {
    using namespace BezierSolution;
    GameObject* road = GameObject::Create("Road");
    constexpr int N = 8;
    constexpr float RX = 9, RZ = 3.2f, CZ = 9;
    constexpr float PI = 3.14159265f;
    // Control arms of a smooth ellipse: 4/3 tan(pi / 2N) of the radius along the tangent.
    const float k = 4.0f / 3.0f * std::tan(PI / (2 * N));
    for (int i = 0; i < N; ++i) {
        const float a = 2 * PI * static_cast<float>(i) / N;
        GameObject* pointGo = GameObject::Create("Point" + std::to_string(i), &road->transform());
        auto* point = pointGo->AddComponent<BezierPoint>();
        const Vector3 at{RX * std::cos(a), 0.02f, CZ + RZ * std::sin(a)};
        // The ellipse's derivative at angle `a`, scaled by `k`. With N = 8, `k` is 4/3 * tan(11.25
        // degrees), about 0.265, so point 0 at (9, 0.02, 9) gets an arm of 0.265 * 3.2, about
        // 0.85, along z.
        const Vector3 tangent{-RX * std::sin(a) * k, 0, RZ * std::cos(a) * k};
        point->position = at;
        // Equal and opposite arms keep the road's direction continuous through each point; uneven
        // directions would show as a kink.
        point->precedingControlPointPosition = at - tangent;
        point->followingControlPointPosition = at + tangent;
        pointGo->transform().SetPosition(at);
    }
    auto* spline = road->AddComponent<BezierSpline>();
    // Joins point 7 back to point 0, which closes the road.
    spline->loop = true;
    spline->Initialize();
    std::vector<Vector3> centre;
    // The samples run from 0 to 95/96. The value 1 is left out because on a closed road it is the
    // same place as 0.
    for (int i = 0; i < 96; ++i) centre.push_back(spline->GetPoint(static_cast<float>(i) / 96));
    GameObject* ribbon = GameObject::Create("RoadRibbon", &road->transform());
    ribbon->AddComponent<MeshRenderer>(MeshBuilder::Ribbon(centre, 1.6f, true, Vector3::up(), 10, Color(0.3f, 0.3f, 0.34f, 1)),
                                       Material::Create(Color::white()));

    GameObject* box = GameObject::Create("RoadCar");
    GameObject* body = GameObject::Create("Body", &box->transform());
    body->transform().SetLocalPosition({0, 0.35f, 0});
    body->AddComponent<MeshRenderer>(MeshBuilder::Box({0.8f, 0.5f, 1.6f}, Color(0.9f, 0.4f, 0.2f, 1)),
                                     Material::Create(Color::white()));
    auto* traverse = box->AddComponent<GarageRoadTraverse>();
    traverse->_curRoad = spline;
    traverse->_isStart = true;
    Ref<GarageRoadTraverse> rider(traverse);
    // Moves `_progress` evenly from 0 to 1 in one lap and starts over. On a closed road both ends
    // are the same spot, so the restart shows no jump. The lambdas test their Ref, and SetLink
    // ties the tween to the box's lifetime.
    Tween::To([rider] { return rider ? rider->_progress : 0.0f; },
              [rider](float v) {
                  if (rider) rider->_progress = v;
              },
              1.0f, GarageExScene::RoadLapTime)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetTarget(traverse)
        .SetLink(box);
}
} // namespace

// Has to run before the garage is entered, because the controller spawns the stat panel from its
// pool by name. The carousel's item template is registered separately in Build.
void GarageExScene::RegisterTemplates() {
    CarStatsController::RegisterTemplates();
    UpgradePartsPopup::RegisterTemplate();
    EvolutionPopupLayout::RegisterTemplate();
    GarageEffects::RegisterTemplates();
}

GarageExController* GarageExScene::Build() {
    RegisterTemplates();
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
    // Looking past the turntable's right: the car stands left of the stat panel.
    camGo->transform().SetPosition({2.6f, 3.2f, -10});
    camGo->transform().LookAt({2.6f, 0.6f, 0});
    GameObject* sun = GameObject::Create("Light");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 1.0f;
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>(MeshBuilder::Quad({80, 80}), Material::Create({0.16f, 0.17f, 0.21f, 1}));

    GameObject* platform = GameObject::Create("RootObject");
    platform->transform().SetPosition({0, 0.01f, 0});
    // HandleCarRotate turns the platform back to this same yaw, so the two values must be changed
    // together.
    platform->transform().SetLocalEulerAngles({0, 180, 0});
    platform->AddComponent<MeshRenderer>(MeshBuilder::Disc(3.2f, 48, Color(0.6f, 0.62f, 0.7f, 1), Color(0.3f, 0.32f, 0.4f, 1)),
                                         Material::Create(Color::white()));
    // As a child of the platform, this root carries the spawned car round with the turntable. The
    // effect roots below have no parent and stay still.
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

    BuildRoad();

    GameObject* canvasGo = GameObject::CreateUI("GarageCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    // The negative order draws this canvas beneath those with an order of 0 or more.
    canvas->sortOrder = -10;
    Transform* ui = &canvasGo->transform();
    // HUD and RootNpc start out empty: the controller spawns the stat panel into the first and the
    // guide panel into the second.
    GameObject* hud = UiRect("HUD", ui, {0, 0}, {1, 1});
    GameObject* rootNpc = UiRect("RootNpc", ui, {0, 0}, {0, 0});
    rootNpc->rectTransform()->pivot = {0, 0};
    rootNpc->rectTransform()->sizeDelta = {900, 700};

    // The carousel along the bottom: a looping horizontal recycling list.
    GarageExCarListItem::RegisterTemplate();
    GameObject* listGo = UiRect("CarList", ui, {0, 0}, {1, 0});
    // With the pivot on the bottom edge the strip grows upward, 320 of the 1080 reference units
    // high and as wide as the canvas.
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
    // The item is loaded by name, so the RegisterTemplate call above has to come first.
    carList->_prefabLink = Resources::Load(GarageExCarListItem::TemplateName);
    carList->_scroller = scroller;

    // InitScene chooses its path by these references: without `_carList` it spawns the start car
    // directly, and without `_tHUD` it spawns no stat panel.
    controller->_carList = carList;
    controller->_tHUD = hud;
    controller->_trRootCar = rootCar;
    controller->_trRootObject = platform;
    controller->_trRootNpc = rootNpc;
    controller->_garageExUpgradeWorking = working;
    return controller;
}
