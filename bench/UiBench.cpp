// A lobby-sized screen: 500 widgets on two canvases, 200 running tweens.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

using namespace drift;

namespace {

// Stands in for a real renderer and only notes the item count of the latest frame, so the frame
// benchmark includes no drawing cost.
struct NullRenderer : UIRenderer {
    size_t items = 0;
    void Render(const UIDrawList& frame) override { items = frame.ItemCount(); }
};

// 50 panels of 9 widgets (image, label, button with label, ...) plus a top bar: 500 rect transforms.
void BuildScreen() {
    Engine::Reset();
    Tween::Reset();
    // A fixed size keeps the layout the same on every machine.
    Canvas::SetScreenSizeOverride({1920, 1080});
    // Counts canvases, panels and widgets together.
    int made = 0;
    for (int c = 0; c < 2; ++c) {
        GameObject* cg = GameObject::CreateUI(c ? "Overlay" : "Main");
        cg->AddComponent<Canvas>()->sortOrder = c * 10;
        ++made;
        for (int p = 0; p < 25; ++p) {
            GameObject* panel = GameObject::CreateUI("Panel" + std::to_string(p), &cg->transform());
            RectTransform* prt = panel->rectTransform();
            // A grid of five by five panels centred on the canvas: panel 7 is in column 2, row 1,
            // at (0, -200).
            prt->anchoredPosition = {static_cast<float>((p % 5) * 360 - 720), static_cast<float>((p / 5) * 200 - 400)};
            prt->sizeDelta = {340, 180};
            panel->AddComponent<Image>()->SetSprite("UI", "panel");
            ++made;
            // The cap shortens only the last panel. Two canvases, 50 panels and 450 widgets would
            // make 502, so that panel gets 7 widgets instead of 9.
            for (int w = 0; w < 9 && made < 500; ++w, ++made) {
                GameObject* g = GameObject::CreateUI("W" + std::to_string(w), prt);
                RectTransform* rt = g->rectTransform();
                rt->anchorMin = {w / 9.0f, 0};
                rt->anchorMax = {(w + 1) / 9.0f, 1};
                rt->sizeDelta = {-4, -4};
                // A full panel gets three of each kind: image with button, text with markup, and
                // half-filled image.
                if (w % 3 == 0) {
                    g->AddComponent<Image>()->SetSprite("Icon", "icon" + std::to_string(w));
                    g->AddComponent<Button>();
                } else if (w % 3 == 1) {
                    auto* t = g->AddComponent<Text>();
                    t->text = "<b>Lv.</b> <color=#FFCC00>" + std::to_string(p * 10 + w) + "</color>";
                    t->fontSize = 24;
                } else {
                    auto* img = g->AddComponent<Image>();
                    img->type = ImageType::Filled;
                    img->fillAmount = 0.5f;
                }
            }
        }
    }
}

// Starts up to n tweens, one per object, in tree order. The canvases are passed over because they
// have no parent, and i runs on across both trees so that n is a total.
void StartTweens(int n) {
    int i = 0;
    for (GameObject* root : Engine::RootObjects())
        root->VisitTree(false, [&](GameObject* g) {
            if (i >= n || g->transform().parent() == nullptr) return i < n;
            // Endless back-and-forth loops keep the number of active tweens steady however many
            // iterations are timed.
            Tween::AnchorPosY(g->rectTransform(), g->rectTransform()->anchoredPosition.y + 20, 0.7f)
                .SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
            ++i;
            return i < n;
        });
}

void BM_UiLayout500(benchmark::State& state) {
    BuildScreen();
    std::vector<UICanvasPass> passes;
    for (auto _ : state) {
        UILayout::Compute(passes);
        benchmark::DoNotOptimize(passes.data());
    }
    // Indexes both passes directly, so it relies on BuildScreen making two canvases.
    state.counters["nodes"] = static_cast<double>(passes[0].nodes.size() + passes[1].nodes.size());
}
BENCHMARK(BM_UiLayout500);

void BM_UiHitTest500(benchmark::State& state) {
    BuildScreen();
    int k = 0;
    for (auto _ : state) {
        // Steps the pointer across the screen so that hits and misses mix: k = 15 gives (135,
        // 1065). The remainders keep the point within 1920x1080.
        Vector2 p{static_cast<float>((k * 137) % 1920), static_cast<float>((k * 71) % 1080)};
        benchmark::DoNotOptimize(EventSystem::Raycast(p));
        ++k;
    }
}
BENCHMARK(BM_UiHitTest500);

void BM_UiDrawList500(benchmark::State& state) {
    BuildScreen();
    std::vector<UICanvasPass> passes;
    UIDrawList list;
    for (auto _ : state) {
        // Layout is timed here too; subtract BM_UiLayout500 to estimate the draw list alone.
        UILayout::Compute(passes);
        UIDraw::Build(passes, list);
        benchmark::DoNotOptimize(list.canvases.data());
    }
    state.counters["items"] = static_cast<double>(list.ItemCount());
}
BENCHMARK(BM_UiDrawList500);

void BM_TweenUpdate200(benchmark::State& state) {
    BuildScreen();
    StartTweens(200);
    Engine::StepFrame(); // sets the frame's delta time
    // Only the tween update is timed; no frame is stepped in between, so layout and drawing stay
    // out of the figure.
    for (auto _ : state) Tween::Update();
    state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
}
BENCHMARK(BM_TweenUpdate200);

// A whole frame: tweens, layout, hit test of one pointer, draw list to a null renderer.
void BM_UiFrame500With200Tweens(benchmark::State& state) {
    BuildScreen();
    StartTweens(200);
    auto r = std::make_shared<NullRenderer>();
    UIDraw::Attach(r);
    for (auto _ : state) {
        Engine::StepFrame();
        benchmark::DoNotOptimize(EventSystem::Raycast({960, 540}));
    }
    // Detaches the renderer so that later benchmarks don't draw into it; r still holds the object,
    // so the count can be read afterwards.
    UIDraw::Attach(nullptr);
    state.counters["items"] = static_cast<double>(r->items);
}
BENCHMARK(BM_UiFrame500With200Tweens);

} // namespace
