#include "tools/toolkit/ToolkitDemoScene.h"

#include "platform/core/Core.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"
#include "tools/toolkit/CurveComponents.h"
#include "tools/toolkit/Road.h"

using namespace drift;

void ToolkitDemoScene::Register() { SceneManager::Register(kSceneName, 901, [] { Build(); }); }

void ToolkitDemoScene::Build() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {kBackground, kBackground, kBackground, 1};
    cam->fieldOfView = 60;
    camGo->transform().SetPosition({0, 0, -30});

    // A circle of radius 10 round the origin, facing the camera.
    GameObject::Create(kCircleName)->AddComponent<DrawCircle>()->_segments = 48;

    // A curve left of the circle: its renderer's first vertex follows the first control point.
    GameObject* curveGo = GameObject::Create(kCurveName);
    auto* line = curveGo->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.3f;
    line->startColor = line->endColor = Color(0.3f, 0.8f, 1.0f, 1);
    line->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Opaque, "Curve");
    auto* curve = curveGo->AddComponent<CBezier>();
    curve->points = {{-22, -6, 0}, {-20, 4, 0}, {-14, 8, 0}, {-12, 0, 0}};
    curve->line_render = line;

    // A closed road with automatic controls right of the circle, and a sphere on every second unit.
    GameObject* roadGo = GameObject::Create(kRoadName);
    auto* creator = roadGo->AddComponent<PathCreator>();
    creator->CreatePath();
    Road::Path& path = creator->path;
    path.MovePoint(0, {13, -12});
    path.MovePoint(3, {26, -12});
    path.AddSegment({27, -2});
    path.AddSegment({16, 2});
    path.AutoSetControlPoints(true);
    path.IsClosed(true);
    auto mat = Material::Create(Color(0.55f, 0.55f, 0.6f, 1), MaterialShading::Unlit);
    mat->doubleSided = true;
    roadGo->AddComponent<MeshRenderer>(nullptr, mat);
    auto* road = roadGo->AddComponent<RoadCreator>();
    road->spacing = 0.5f;
    road->roadWidth = 1.5f;
    road->UpdateRoad();
    auto* placer = roadGo->AddComponent<PathPlacer>();
    placer->spacing = 2;
}
