/*
 * Checks the order in which components receive their callbacks as objects are created, activated,
 * re-parented, stepped and destroyed, along with object queries, transform math and rectangle
 * layout. Test components append "tag:Callback" strings to one shared log, and the tests compare
 * that log with the exact expected sequence. The fixture resets the engine and clears the log
 * before a test starts. Many tests clear the log again after their setup, so that only the step
 * under test is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace drift;

namespace {
// Shared by the components in this file, so entries from different objects interleave in true call
// order.
std::vector<std::string> g_log;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_log.push_back(tag + ":Awake"); }
    void OnEnable() override { g_log.push_back(tag + ":OnEnable"); }
    void Start() override { g_log.push_back(tag + ":Start"); }
    void Update() override { g_log.push_back(tag + ":Update"); }
    void LateUpdate() override { g_log.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ":OnDestroy"); }
};

// Creates another probe during its first Update.
struct Spawner : Component {
    // Limits the spawning to one object; without it the second frame would create another "late"
    // and add its Awake and OnEnable to the log.
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        GameObject::Create("late")->AddComponent<Probe>("late");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The reset comes before the clear, so callbacks that tearing down old objects might log
    // cannot leak into the test.
    void SetUp() override { Engine::Reset(); g_log.clear(); }
    void TearDown() override { Engine::Reset(); }
};
} // namespace

TEST_F(LifecycleTest, TemplateTreeWakesAndEnablesBeforeInstantiateReturns) {
    Resources::RegisterTemplate("Prefabs/Thing", [](GameObject& root) {
        // The root gets its component before the child exists, and the expected log has the same
        // order, parent before child.
        root.AddComponent<Probe>("root");
        GameObject::Create("child", &root.transform())->AddComponent<Probe>("child");
    });
    GameObject* parent = GameObject::Create("parent");
    GameObject* copy = Resources::Load("Prefabs/Thing")->Instantiate(&parent->transform());
    // The copy is named after the last segment of the template path, "Prefabs/Thing" giving
    // "Thing".
    EXPECT_EQ(copy->name(), "Thing");
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    // The whole tree is built before any Awake runs.
    EXPECT_EQ(g_log, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    g_log.clear();
    Engine::StepFrame();
    // Callbacks go phase by phase over all components, not component by component: both Starts
    // come before the first Update, and both Updates before the first LateUpdate.
    EXPECT_EQ(g_log, (std::vector<std::string>{"root:Start", "child:Start", "root:Update", "child:Update",
                                               "root:LateUpdate", "child:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Engine::StepFrame();
    // Awake and OnEnable run inside AddComponent, but Start, Update and LateUpdate all wait for
    // the next frame, even though this frame's LateUpdate phase was still to come.
    EXPECT_EQ(g_log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    g_log.clear();
    Engine::StepFrame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* g = GameObject::Create("g");
    // Deactivated before the component is added; on an active object AddComponent would run Awake
    // and OnEnable straight away.
    g->SetActive(false);
    g->AddComponent<Probe>();
    Engine::StepFrame();
    EXPECT_TRUE(g_log.empty());
    g->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    // A second off and on cycle gives OnDisable and OnEnable again but no further Awake, which is
    // why the count below stays at 1.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(g_log.back(), "p:OnEnable");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "p:Awake"), 1);
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabledOrUpdated) {
    GameObject* g = GameObject::Create("g");
    // Keeping the object inactive leaves room to disable the component before it wakes. On an
    // active object OnEnable would already have run by the time SetEnabled is reached.
    g->SetActive(false);
    auto* p = g->AddComponent<Probe>();
    p->SetEnabled(false);
    g->SetActive(true);
    Engine::StepFrame();
    // Awake depends only on the object being active, while OnEnable, Start and the updates also
    // need the component to be enabled.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Awake"}));
    p->SetEnabled(true);
    Engine::StepFrame();
    // Start was held back, not lost: it runs in the first frame after enabling, ahead of that
    // frame's Update.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, DeferredDestroyHidesAtOnceAndDestroysAtFrameEnd) {
    GameObject* g = GameObject::Create("doomed");
    GameObject::Create("kid", &g->transform());
    g->AddComponent<Probe>();
    Ref<GameObject> ref = g;
    // Lets Start and the first updates pass, so that they do not mix with the destruction
    // callbacks checked below.
    Engine::StepFrame();
    g_log.clear();
    Engine::Destroy(g);
    EXPECT_EQ(Engine::Find("doomed"), nullptr);
    EXPECT_EQ(Engine::Find("kid"), nullptr);
    // A Ref tests false as soon as Destroy is called, although the object's OnDisable and
    // OnDestroy have not run yet.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(g_log.empty()); // nothing runs until the end of the frame
    Engine::StepFrame();
    // No Update or LateUpdate appears: an object waiting for destruction is left out of the frame
    // that ends it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:OnDisable", "p:OnDestroy"}));
    // The child had no Destroy call of its own; it goes with its parent, so the count falls to 0
    // and not 1.
    EXPECT_EQ(Engine::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Probe>();
    g_log.clear();
    // g itself is never switched off. Moving it below an inactive parent is enough to make it
    // inactive in the hierarchy, and OnDisable runs within this call.
    g->transform().SetParent(&off->transform());
    EXPECT_EQ(g_log, (std::vector<std::string>{"p:OnDisable"}));
    EXPECT_FALSE(g->activeInHierarchy());
}

TEST_F(LifecycleTest, QueriesFindActiveObjectsOnly) {
    GameObject* a = GameObject::Create("a");
    a->SetTag("Player");
    a->AddComponent<Probe>("a");
    GameObject* b = GameObject::Create("b", &a->transform());
    b->AddComponent<Probe>("b");
    // Only b is switched off; its parent a stays active and must still be found.
    b->SetActive(false);
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetHideFlags(HideFlags::Hidden);

    EXPECT_EQ(Engine::Find("a"), a);
    EXPECT_EQ(Engine::Find("b"), nullptr);
    EXPECT_EQ(Engine::Find("hidden"), nullptr);
    EXPECT_EQ(Engine::FindWithTag("Player"), a);
    EXPECT_EQ(Engine::FindObjectsOfType<Probe>().size(), 1u);
    // The search includes the object itself. The flag decides whether inactive objects count:
    // false finds only a's probe, true also finds the one on b.
    EXPECT_EQ(a->GetComponentsInChildren<Probe>(false).size(), 1u);
    EXPECT_EQ(a->GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST_F(LifecycleTest, SiblingMovesAndTransformMath) {
    GameObject* p = GameObject::Create("p");
    GameObject* c1 = GameObject::Create("c1", &p->transform());
    GameObject* c2 = GameObject::Create("c2", &p->transform());
    // Moving c2 to index 0 pushes c1 from 0 to 1; the list is reordered, and no slot is
    // overwritten.
    c2->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &c2->transform());
    EXPECT_EQ(c1->transform().GetSiblingIndex(), 1);

    p->transform().SetPosition({10, 0, 0});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    c1->transform().SetLocalPosition({0, 0, 1});
    // The 90 degree turn about y takes the child's local (0, 0, 1) to (1, 0, 0). Adding the
    // parent's (10, 0, 0) gives (11, 0, 0).
    Vector3 w = c1->transform().position();
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    Vector3 f = p->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    // Re-parenting keeps the world position by default.
    c1->transform().SetParent(nullptr);
    // With no parent left, local and world position are the same, so SetParent must have rewritten
    // the local value from (0, 0, 1) to about (11, 0, 0).
    EXPECT_NEAR(c1->transform().position().x, 11, 1e-5);

    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    EXPECT_NEAR(q.EulerAngles().y, 90, 1e-3);
    // Three different angles are used so that a swap of axes on the way to a quaternion and back
    // would show.
    Vector3 e = Quaternion::Euler(10, 20, 30).EulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST_F(LifecycleTest, RectTransformLayoutForStretchedAndPointAnchors) {
    GameObject* canvas = GameObject::CreateUI("Canvas");
    auto* root = canvas->rectTransform();
    // A root has no parent rectangle, so this is its full size. With the default centre pivot it
    // spans -960 to 960 and -540 to 540.
    root->sizeDelta = {1920, 1080};
    GameObject* panel = GameObject::CreateUI("Panel", root);
    auto* pr = panel->rectTransform();
    pr->anchorMin = {0, 0};
    pr->anchorMax = {1, 1};
    pr->sizeDelta = {-100, -100}; // 50 margin each side
    GameObject* icon = GameObject::CreateUI("Icon", pr);
    auto* ir = icon->rectTransform();
    // Both anchors on one point make the anchor span zero, so the icon's size is exactly its
    // sizeDelta, 200 by 100.
    ir->anchorMin = ir->anchorMax = {1, 1};
    ir->pivot = {1, 1};
    ir->sizeDelta = {200, 100};
    ir->anchoredPosition = {-10, -20};

    // The size is 1920 - 100 = 1820 by 1080 - 100 = 980. The centre pivot puts the minimum corner
    // at minus half of that, (-910, -490).
    EXPECT_EQ(pr->rect(), (Rect{-910, -490, 1820, 980}));
    // Equal to rect() only because the panel's pivot lies on the root's pivot; an anchoredPosition
    // other than zero would shift this one but not rect().
    EXPECT_EQ(pr->CanvasRect(), (Rect{-910, -490, 1820, 980}));
    // Top-right corner of the panel is (910, 490); the icon hangs from it.
    EXPECT_EQ(ir->CanvasRect(), (Rect{910 - 10 - 200, 490 - 20 - 100, 200, 100}));
}

TEST_F(LifecycleTest, ApplicationPauseAndQuitReachComponents) {
    struct App : Component {
        std::vector<std::string> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { seen.push_back("quit"); }
    };
    // The object is active and no frame is stepped, so the three messages must reach the component
    // directly from the Send calls.
    auto* app = GameObject::Create("app")->AddComponent<App>();
    Engine::SendApplicationPause(true);
    Engine::SendApplicationPause(false);
    Engine::SendApplicationQuit();
    EXPECT_EQ(app->seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

namespace {
// Lives as long as the test program and is shared by the cases below, so a listener that failed to
// unsubscribe would show up as an extra ping in a later case.
Event<> g_ping;

// Subscribes in OnEnable, as screens do, and logs what reaches it.
struct Listener : Component {
    std::string tag;
    Subscription sub;
    explicit Listener(std::string t) : tag(std::move(t)) {}
    void Awake() override { g_log.push_back(tag + ":Awake"); }
    void OnEnable() override {
        g_log.push_back(tag + ":OnEnable");
        // The handler captures this, so the subscription must not outlast the component; holding
        // the token as a member ties the two together.
        sub = g_ping.Subscribe([this] { g_log.push_back(tag + ":ping"); });
    }
    void OnDisable() override {
        g_log.push_back(tag + ":OnDisable");
        // Assigning an empty token drops the handler, so a disabled listener no longer hears pings
        // and the next OnEnable does not leave two handlers behind.
        sub = {};
    }
};
} // namespace

// An existing object that becomes active inside a scene or template builder is
// woken and enabled exactly once when the builder ends, after what the builder
// made active before it, and its subscription works.
TEST_F(LifecycleTest, ObjectsActivatedInsideABuilderAreEnabledWhenItEnds) {
    struct Case {
        const char* name;
        bool inScene; // else inside a template's builder
        // Makes "old" (with a Listener) before the builder runs; returns it.
        std::function<GameObject*()> before;
        // Runs inside the builder, after a new "fresh" listener was made.
        std::function<void(GameObject* old, GameObject* builderRoot)> inside;
        // Decides whether "old:Awake" is expected, since Awake runs once in a component's life and
        // must not repeat on reactivation.
        bool wokeBefore; // "old" already had its Awake
    };
    const Case cases[] = {
        {"respawn from a pool holder in a scene builder", true,
         [] {
             // A pooled instance: parked inactive under a holder that survives loads.
             GameObject* holder = GameObject::Create("Pool_Holder");
             // Without this the scene load would destroy the holder and old with it, and the
             // builder would be handed a dead object.
             holder->SetSurviveSceneLoad();
             GameObject* old = GameObject::Create("old", &holder->transform());
             old->AddComponent<Listener>("old");
             // The listener was added while active, so it has already run Awake and OnEnable, and
             // this call has it unsubscribe.
             old->SetActive(false);
             return old;
         },
         [](GameObject* old, GameObject* root) {
             old->transform().SetParent(&root->transform(), false); // as ObjectPool::Spawn does
             old->SetActive(true);
         },
         true},
        {"SetParent into an active parent in a template builder", false,
         [] {
             GameObject* off = GameObject::Create("off");
             // The parent is off before old is created, so old's listener has never been woken.
             // Moving it under the active root is what triggers its first Awake, with no SetActive
             // call.
             off->SetActive(false);
             GameObject* old = GameObject::Create("old", &off->transform());
             old->AddComponent<Listener>("old");
             return old;
         },
         [](GameObject* old, GameObject* root) { old->transform().SetParent(&root->transform(), false); },
         false},
        {"SetActive(true) again in a scene builder", true,
         [] {
             GameObject* old = GameObject::Create("old");
             old->SetSurviveSceneLoad();
             old->AddComponent<Listener>("old");
             old->SetActive(false);
             return old;
         },
         [](GameObject* old, GameObject*) { old->SetActive(true); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the reset done in SetUp has to be repeated for each of
        // them.
        Engine::Reset();
        g_log.clear();
        GameObject* old = c.before();
        // Drops what the setup logged, such as old's first Awake and OnEnable, before the builder
        // runs.
        g_log.clear();
        auto build = [&](GameObject& root) {
            // Made before old is activated; the expected order, fresh before old, rests on this.
            GameObject::Create("fresh", &root.transform())->AddComponent<Listener>("fresh");
            c.inside(old, &root);
            // A marker in the log: a callback that ran too early, while the builder was still
            // working, would appear before it.
            g_log.push_back("builder ends");
        };
        if (c.inScene) {
            SceneManager::Register("ScBuilt", 0, [&] { build(*GameObject::Create("SceneRoot")); });
            SceneManager::LoadScene("ScBuilt");
        } else {
            Resources::RegisterTemplate("Prefabs/Built", [&](GameObject& root) { build(root); });
            Resources::Load("Prefabs/Built")->Instantiate();
        }
        // For the template case the full sequence is "builder ends", fresh:Awake, fresh:OnEnable,
        // old:Awake, old:OnEnable; in the two scene cases old:Awake is missing.
        std::vector<std::string> expected = {"builder ends", "fresh:Awake", "fresh:OnEnable"};
        if (!c.wokeBefore) expected.push_back("old:Awake");
        expected.push_back("old:OnEnable");
        EXPECT_EQ(g_log, expected);
        g_log.clear();
        g_ping.Invoke();
        // One ping per listener shows that each subscribed exactly once; being enabled twice or
        // not at all would change the list.
        EXPECT_EQ(g_log, (std::vector<std::string>{"fresh:ping", "old:ping"}));
        g_log.clear();
        Engine::StepFrame(); // nothing is enabled a second time
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "old:OnEnable"), 0);
        g_ping.Invoke();
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "old:ping"), 1);
    }
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObjectAndTheOthers) {
    GameObject* g = GameObject::Create("g");
    auto* doomed = g->AddComponent<Probe>("doomed");
    g->AddComponent<Probe>("kept");
    Ref<Component> ref = doomed;
    // Gets both Starts out of the way, so the next frame's log holds only updates and the
    // destruction.
    Engine::StepFrame();
    g_log.clear();
    Engine::Destroy(doomed);
    EXPECT_FALSE(ref); // gone for queries at once
    EXPECT_EQ(g->GetComponents<Probe>().size(), 1u);
    Engine::StepFrame();
    // The destroyed one no longer updates; its steps end the frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"kept:Update", "kept:LateUpdate", "doomed:OnDisable", "doomed:OnDestroy"}));
    EXPECT_EQ(g->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(Engine::Find("g"), g);
    g_log.clear();
    Engine::StepFrame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"kept:Update", "kept:LateUpdate"}));
}
