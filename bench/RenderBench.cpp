// Frame time of the presentation test screen through the OpenGL renderer at
// 1280x720 (under Xvfb that is Mesa's software renderer), and of the same
// frame headless for comparison. Without any display the GL case reports an
// error and is skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "main/DevTestScreen.h"
#include "platform/core/Core.h"
#include "platform/render/Display.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/testing/ScreenshotWindow.h"

using namespace drift;

namespace {

void OpenScreen() {
    Engine::Reset();
    DevTestScreen::Register();
    SceneManager::LoadScene(DevTestScreen::kSceneName);
    Engine::StepFrames(10); // warm caches: glyphs, textures, meshes
}

void BM_TestScreenFrame_GL(benchmark::State& state) {
    std::string why;
    auto screen = ScreenshotWindow::Open(&why);
    if (!screen) {
        state.SkipWithError(("skipped: " + why).c_str());
        return;
    }
    OpenScreen();
    for (auto _ : state) Engine::StepFrame();
    if (auto* gl = dynamic_cast<GlRenderer*>(&screen->display().renderer())) state.counters["drawCalls"] = gl->drawCalls();
    Engine::Reset();
}
BENCHMARK(BM_TestScreenFrame_GL)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TestScreenFrame_Headless(benchmark::State& state) {
    DisplayOptions opt;
    opt.headless = true;
    auto display = Display::Open(opt);
    OpenScreen();
    for (auto _ : state) Engine::StepFrame();
    Engine::Reset();
}
BENCHMARK(BM_TestScreenFrame_Headless)->Unit(benchmark::kMicrosecond);

} // namespace
