// One race frame as the player sees it: the demo track's road, the player's
// car and the rival as car models with wheels, shadows, skid marks, drift
// smoke, boost looks and the speed burst, engine sound on the silent output,
// drawn at 1280x720 through the OpenGL renderer (under Xvfb: Mesa's software
// renderer). Measured over the stretch of the reference race where both cars
// drift and boost, as a share of the 16.7 ms frame budget. Without a display
// it reports an error and is skipped.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/render/GlRenderer.h"
#include "platform/render/testing/ScreenshotWindow.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "race/tests/DemoRace.h"

using namespace drift;

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

void BuildScenery(BezierSolution::BezierSpline& spline) {
    std::vector<Vector3> centre;
    const int samples = 24 * spline.SegmentCount();
    for (int i = 0; i < samples; ++i) centre.push_back(spline.GetPoint(static_cast<float>(i) / samples));
    GameObject::Create("Road")->AddComponent<MeshRenderer>(MeshBuilder::Ribbon(centre, 24, true),
                                                           Material::Create({0.3f, 0.3f, 0.33f, 1}));
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.2f, 0});
    ground->AddComponent<MeshRenderer>(MeshBuilder::Quad({3000, 3000}), Material::Create({0.3f, 0.5f, 0.28f, 1}));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;
}

void BM_RaceFrameWithCarModels_GL(benchmark::State& state) {
    Engine::Reset();
    racetest::DemoRace race;
    race.Start(2, true, 2, true);
    if (!race.track) {
        state.SkipWithError("no demo track");
        return;
    }
    BuildScenery(*race.track);
    GameObject* camGo = GameObject::Create("RaceCamera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 30;
    cam->farClipPlane = 3000;
    auto follow = [&] {
        const Vector3 car = race.cars[0].object->transform().position();
        camGo->transform().SetPosition(car + Vector3(0, 65, -40));
        camGo->transform().LookAt(car);
    };
    // Headless up to the stretch where both cars drift (player from 1200,
    // rival from 1180) and both fire a boost at 1500.
    while (race.frame < 1170) race.StepFrame();
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) {
        state.SkipWithError(("skipped: " + why).c_str());
        Engine::Reset();
        return;
    }
    for (int i = 0; i < 10; ++i) { // warm the meshes and shaders
        follow();
        race.StepFrame();
    }
    double elapsed = 0;
    int frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 360; ++i) { // frames 1180 to 1540
            follow();
            auto begin = std::chrono::steady_clock::now();
            race.StepFrame();
            elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            ++frames;
        }
    }
    state.counters["frame_ms"] = benchmark::Counter(frames ? elapsed / frames * 1000 : 0);
    state.counters["frame_budget_fraction"] = benchmark::Counter(frames ? elapsed / frames / kFrameBudget : 0);
    if (auto* gl = dynamic_cast<GlRenderer*>(&screen->display().renderer())) state.counters["drawCalls"] = gl->drawCalls();
    screen.reset();
    Engine::Reset();
}
BENCHMARK(BM_RaceFrameWithCarModels_GL)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
