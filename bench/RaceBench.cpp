// Cost of the race simulation: one frame with three cars, and a whole two-lap
// race, each also as a share of the 16.7 ms frame budget (60 frames a second).
#include <benchmark/benchmark.h>

#include <chrono>

#include "race/tests/DemoRace.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Three cars racing the demo track (a lap count no car reaches, so it never ends).
void BM_RaceFrameThreeCars(benchmark::State& state) {
    drift::Engine::Reset();
    racetest::DemoRace race;
    race.Start(3, state.range(0) != 0, 1000);
    for (int i = 0; i < 600; ++i) race.StepFrame(); // past the launch
    double elapsed = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        race.StepFrame();
        elapsed += Seconds(std::chrono::steady_clock::now() - begin);
    }
    state.counters["frame_budget_fraction"] = benchmark::Counter(elapsed / kFrameBudget, benchmark::Counter::kAvgIterations);
    drift::Engine::Reset();
}
BENCHMARK(BM_RaceFrameThreeCars)->Arg(1)->Arg(0)->ArgName("presentation");

// The reference race from the start to 60 frames past the player's goal.
void BM_WholeTwoLapRace(benchmark::State& state) {
    double elapsed = 0;
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drift::Engine::Reset();
        racetest::DemoRace race;
        race.Start(3, true);
        state.ResumeTiming();
        auto begin = std::chrono::steady_clock::now();
        race.RunToGoal([](uint64_t) {});
        elapsed += Seconds(std::chrono::steady_clock::now() - begin);
        frames += race.frame;
        benchmark::DoNotOptimize(race.goal);
    }
    drift::Engine::Reset();
    // The whole race against one frame's budget, and its average frame against the budget.
    state.counters["race_budget_fraction"] = benchmark::Counter(elapsed / kFrameBudget, benchmark::Counter::kAvgIterations);
    state.counters["frame_budget_fraction"] = benchmark::Counter(frames > 0 ? elapsed / frames / kFrameBudget : 0);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeTwoLapRace)->Unit(benchmark::kMillisecond);

} // namespace
