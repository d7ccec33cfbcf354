// Cost of one frame of the engine core: 1,000 objects with 3 components each
// and 1,000 running routines.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/Core.h"

using namespace drift;

namespace {
// Spin and Follow give each object one override in each of the two update passes; Idle has none
// and adds only the cost of a component without work.
struct Spin : Component {
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};
struct Follow : Component {
    float x = 0;
    void LateUpdate() override { x = transform().localPosition().x + 1; }
};
struct Idle : Component {};

// Never finishes: it is resumed once per frame and waits again, so all 1,000 routines stay active
// throughout the measurement.
Routine Ticker(int* counter) {
    for (;;) {
        co_await NextFrame();
        ++*counter;
    }
}

void BM_Frame1000Objects1000Routines(benchmark::State& state) {
    Engine::Reset();
    int counter = 0;
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::Create("obj" + std::to_string(i));
        g->AddComponent<Spin>();
        g->AddComponent<Follow>();
        g->AddComponent<Idle>();
        Routines::Start(Ticker(&counter));
    }
    // One frame runs before the clock starts, which keeps first-frame work out of the average.
    Engine::StepFrame();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::StepFrame();
    double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(counter);
    // Share of the 16.7 ms frame budget one frame takes.
    state.counters["frame_budget_fraction"] = perFrame / (1.0 / 60.0);
    Engine::Reset();
}
BENCHMARK(BM_Frame1000Objects1000Routines)->Unit(benchmark::kMicrosecond);
} // namespace
