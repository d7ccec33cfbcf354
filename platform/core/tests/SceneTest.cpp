/*
 * Checks what a scene load destroys, keeps and reports, both for immediate loads and for loads
 * spread over frames, and then how templates and text resources are looked up. The fixture
 * registers two small scenes whose builders create one named object each, so finding that object
 * shows which scene is present. A subscription to the static scene-loaded event collects the scene
 * names in load order. Asynchronous operations advance only while the engine is stepped.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {
std::vector<std::string> g_sceneLog;

// Loads scene "B" from its first Update, then goes on using itself.
struct SceneSwitcher : Component {
    int updates = 0;
    // Logged apart from OnDestroy, so the test can tell the callback from the moment the memory is
    // released.
    ~SceneSwitcher() override { g_sceneLog.push_back("freed"); }
    void OnDestroy() override { g_sceneLog.push_back("OnDestroy"); }
    void Update() override {
        // The post-increment lets only the first Update load, and leaves updates at 1 for the log
        // line below.
        if (updates++ > 0) return;
        SceneManager::LoadScene("B");
        // Reads a member after the load has already destroyed this component, which works only
        // because the engine frees it after the step.
        g_sceneLog.push_back("after load " + std::to_string(updates));
    }
};

struct UpdateCounter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        SceneManager::Register("A", 0, [] { GameObject::Create("inA"); });
        SceneManager::Register("B", 1, [] { GameObject::Create("inB"); });
        // The event is static and outlives the fixture; the token held as a member ends the
        // subscription, whose handler captures this.
        sub = SceneManager::sceneLoaded().Subscribe([this](const Scene& s, LoadSceneMode) { loaded.push_back(s.name); });
    }
    void TearDown() override { Engine::Reset(); }
    std::vector<std::string> loaded;
    Subscription sub;
};
} // namespace

TEST_F(SceneTest, SyncLoadReplacesObjectsButKeepsSurvivors) {
    ASSERT_TRUE(SceneManager::LoadScene("A"));
    GameObject* keeper = GameObject::Create("keeper");
    keeper->SetSurviveSceneLoad();
    GameObject::Create("loose");
    ASSERT_TRUE(SceneManager::LoadScene("B"));
    EXPECT_EQ(Engine::Find("inA"), nullptr);
    EXPECT_EQ(Engine::Find("loose"), nullptr);
    EXPECT_EQ(Engine::Find("keeper"), keeper);
    EXPECT_NE(Engine::Find("inB"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(SceneManager::LoadScene("missing"));
}

TEST_F(SceneTest, EveryLoadWritesASceneTraceLine) {
    Trace::Reset();
    Trace::SetEcho(false);
    Trace::SetEnabled(true);
    SceneManager::LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("B");
    // The limit of 10 frames keeps a load that never finishes from looping forever.
    Engine::StepUntil([&] { return op->isDone(); }, 10);
    EXPECT_EQ(Trace::Lines(), (std::vector<std::string>{"scene A", "scene B"}));
    Trace::Reset();
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilAllowedThenActivatesNextFrame) {
    SceneManager::LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->SetSurviveSceneLoad();
    // Held through a Ref because Engine::Find does not list hidden objects; the Ref shows at the
    // end whether the object survived.
    Ref<GameObject> hidden = GameObject::Create("hidden");
    hidden->SetHideFlags(HideFlags::Hidden);
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
    // Set before the first step, so the load cannot activate on its own while the frames below
    // run.
    op->allowSceneActivation = false;
    Engine::StepFrames(10);
    // Ten frames are more than the load needs to reach 0.9, so it is being held there and is not
    // merely slow.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "A");

    op->allowSceneActivation = true;
    Engine::StepFrame(); // activation is seen allowed in this frame
    EXPECT_FALSE(op->isDone());
    Engine::StepFrame(); // and runs in the next
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
    EXPECT_EQ(loaded.back(), "B");
    EXPECT_EQ(Engine::Find("inA"), nullptr);
    EXPECT_NE(Engine::Find("inB"), nullptr);
    EXPECT_EQ(Engine::Find("keeper"), keeper);
    // The hidden object was never marked to survive a load, yet it does: its hide flag alone keeps
    // it.
    EXPECT_TRUE(hidden);
}

TEST_F(SceneTest, ALoadFromARunningComponentFreesItOnlyAfterTheStep) {
    g_sceneLog.clear();
    SceneManager::Register("Switch", 2, [] { GameObject::Create("switcher")->AddComponent<SceneSwitcher>(); });
    SceneManager::LoadScene("Switch");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->SetSurviveSceneLoad();
    // Its place after the switcher matters: the list of components changes during the switcher's
    // Update, and this one must still get its turn in the same frame.
    auto* counter = keeper->AddComponent<UpdateCounter>(); // listed after the switcher
    Engine::StepFrame();
    // Destroyed at once (gone for queries, OnDestroy ran), but its memory outlives its own Update.
    EXPECT_EQ(g_sceneLog, (std::vector<std::string>{"OnDestroy", "after load 1", "freed"}));
    EXPECT_EQ(Engine::Find("switcher"), nullptr);
    EXPECT_NE(Engine::Find("inB"), nullptr);
    EXPECT_EQ(counter->updates, 1); // the load did not make the frame skip a survivor
    Engine::StepFrame();
    EXPECT_EQ(counter->updates, 2);
}

TEST_F(SceneTest, AsyncLoadReportsProgressOverFrames) {
    auto op = SceneManager::LoadSceneAsync("B");
    std::vector<float> progress;
    for (int i = 0; i < 5 && !op->isDone(); ++i) {
        Engine::StepFrame();
        progress.push_back(op->progress());
    }
    // Three frames raise the progress by 0.3 each to 0.9, and a fourth activates the scene and
    // sets 1.0.
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_NEAR(progress[0], 0.3f, 1e-6);
    EXPECT_NEAR(progress[1], 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(progress[2], 0.9f);
    EXPECT_EQ(progress[3], 1.0f);
    // An unknown scene gives no operation at all, so callers must test the pointer before using
    // it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("nope"), nullptr);
}

TEST_F(SceneTest, TemplatesLoadSyncAndAsync) {
    Resources::RegisterTemplate("Prefabs/Dialog/Box", [](GameObject& root) { GameObject::Create("Body", &root.transform()); });
    EXPECT_EQ(Resources::Load("Prefabs/Dialog/Nope"), nullptr);
    auto t = Resources::Load("Prefabs/Dialog/Box");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), "Box");
    // The prototype is inspectable but never listed.
    EXPECT_NE(t->Prototype()->transform().Find("Body"), nullptr);
    EXPECT_EQ(Engine::Find("Box"), nullptr);

    auto op = Resources::LoadAsync("Prefabs/Dialog/Box");
    // Even a template that is already registered is delivered a frame later, so callers can rely
    // on the operation not being done on return.
    EXPECT_FALSE(op->isDone());
    Engine::StepFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->asset, t);
    // Unlike LoadSceneAsync, a missing template still gives an operation; it completes normally,
    // and the null asset is the only sign of failure.
    auto missing = Resources::LoadAsync("Prefabs/Dialog/Nope");
    Engine::StepFrame();
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset, nullptr);
}

TEST_F(SceneTest, TextResourcesComeFromContentAndRefuseEscapes) {
    // A path that climbs out with "..", an absolute path and a missing file all give a result that
    // tests false, and none of them throws.
    EXPECT_FALSE(Resources::LoadText("../CMakeLists.txt"));
    EXPECT_FALSE(Resources::LoadText("/etc/passwd"));
    EXPECT_FALSE(Resources::LoadText("No/Such/File"));
}
