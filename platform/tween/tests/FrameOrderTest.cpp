#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {
std::vector<std::string> g_phases;
bool g_recording = false;
void Note(const std::string& phase) {
    if (g_recording) g_phases.push_back(phase);
}

Routine AfterNextFrame() {
    co_await NextFrame();
    Note("routine (next frame)");
}

Routine AtEndOfFrame() {
    co_await EndOfFrame();
    Note("routine (end of frame)");
}

// Runs its steps on a surviving object, and in its Update asks for the
// destruction of `doomed` and starts an end-of-frame routine.
struct Actor : Component {
    Ref<GameObject> doomed;
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (g_recording && doomed) {
            Engine::Destroy(doomed.Get());
            Routines::Start(AtEndOfFrame());
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
};

struct Doomed : Component {
    void OnDestroy() override { Note("OnDestroy"); }
};
} // namespace

// One frame of every kind of work, logged in the order platform.md fixes.
TEST(FrameOrderTest, OneFrameRunsItsPhasesInTheFixedOrder) {
    Engine::Reset();
    Tween::Reset();
    FakeClock clock;
    g_phases.clear();
    HandlerKey deliver = Engine::AddHook(FrameHook::Deliver, [] { Note("deliver hook"); });
    HandlerKey render = Engine::AddHook(FrameHook::Render, [] { Note("render hook"); });

    SceneManager::Register("ScNext", 1, [] {});
    SceneManager::SetLoadFrames(1);
    auto load = SceneManager::LoadSceneAsync("ScNext");
    load->allowSceneActivation = false;
    Engine::StepFrames(3); // loaded to 0.9, held
    ASSERT_FALSE(load->isDone());
    load->allowSceneActivation = true;
    Engine::StepFrame(); // seen allowed: activates in the next frame
    ASSERT_FALSE(load->isDone());
    Subscription loaded = SceneManager::sceneLoaded().Subscribe([](const Scene&, LoadSceneMode) { Note("sceneLoaded"); });

    GameObject* doomed = GameObject::Create("doomed");
    doomed->SetSurviveSceneLoad();
    doomed->AddComponent<Doomed>();
    GameObject* actorObject = GameObject::Create("actor");
    actorObject->SetSurviveSceneLoad();
    actorObject->AddComponent<Actor>()->doomed = doomed;
    Routines::Start(AfterNextFrame());
    float value = 0;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f / 60).OnComplete([] { Note("tween callback"); });
    MainThreadQueue::Post([] { Note("main-thread work"); });

    g_recording = true;
    Engine::StepFrame();
    g_recording = false;

    EXPECT_EQ(g_phases, (std::vector<std::string>{
                            "main-thread work",        // 1. background work, then the Deliver hooks (input)
                            "deliver hook",
                            "Start",                   // 2.
                            "Update",                  // 3.
                            "routine (next frame)",    // 4.
                            "tween callback",          // 5.
                            "LateUpdate",              // 6.
                            "sceneLoaded",             // 7.
                            "OnDestroy",               // 8.
                            "render hook",             // 9. render, then the end-of-frame routines
                            "routine (end of frame)",
                        }));
    EXPECT_TRUE(load->isDone());

    // The hooks outlive Engine::Reset: take them out again.
    Engine::RemoveHook(FrameHook::Deliver, deliver);
    Engine::RemoveHook(FrameHook::Render, render);
    Tween::Reset();
    Engine::Reset();
}
