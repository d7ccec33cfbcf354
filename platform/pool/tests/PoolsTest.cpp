/*
 * Checks the pools through their public calls against a running engine: reuse, missing names,
 * delayed despawns, scene loads and template lookup. Each test starts with a "CommonUI" pool
 * holding one item, "NoticeIcon", whose root carries a component that counts its callbacks.
 * Comparing object pointers and those counts shows whether a spawn reused an instance or made a
 * new one.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/pool/Pools.h"

using namespace drift;

namespace {

// A reused instance keeps its awake count at 1 while its enable count grows; a new one starts its
// own counts.
struct Counter : Component {
    int enables = 0, disables = 0, awakes = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class PoolsTest : public ::testing::Test {
protected:
    // The pool is created after both resets, because its holder is an engine object and would be
    // lost in the engine's reset.
    void SetUp() override {
        Engine::Reset();
        Pools::Reset();
        ObjectPool* p = Pools::Create("CommonUI");
        p->AddItem("NoticeIcon", [](GameObject& root) {
            root.AddComponent<Counter>();
            root.rectTransform()->sizeDelta = {40, 40};
        }, true);
    }
    void TearDown() override {
        Engine::Reset();
        Pools::Reset();
    }
    FakeClock clock;
};

} // namespace

TEST_F(PoolsTest, SpawnActivatesUnderParentAndReusesDespawnedObjects) {
    GameObject* badge = GameObject::CreateUI("Badge");
    GameObject* a = Pools::Spawn("CommonUI", "NoticeIcon", &badge->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().parent(), &badge->transform());
    EXPECT_EQ(a->name(), "NoticeIcon");
    auto* c = a->GetComponent<Counter>();
    EXPECT_EQ(c->enables, 1);
    EXPECT_TRUE(Pools::IsSpawned(a));

    // Changes the size on purpose, so that the check for 40 by 40 after the respawn proves the
    // root was reset from the template.
    a->rectTransform()->sizeDelta = {99, 99};
    EXPECT_TRUE(Pools::Despawn(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(c->disables, 1);
    EXPECT_EQ(a->transform().parent(), &Pools::Get("CommonUI")->holder()->transform());
    EXPECT_FALSE(Pools::IsSpawned(a));

    GameObject* b = Pools::Spawn("CommonUI", "NoticeIcon", &badge->transform());
    // The same object came back, so `c` still points at its counter and the counts carry on from
    // the first spawn.
    EXPECT_EQ(b, a);
    EXPECT_EQ(c->enables, 2);
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(b->rectTransform()->sizeDelta, (Vector2{40, 40})); // root transform as the template has it
    // The first instance is in use again, so this spawn has to build another one, which gives two
    // spawned and later two free.
    GameObject* second = Pools::Spawn("CommonUI", "NoticeIcon");
    EXPECT_NE(second, a);
    EXPECT_EQ(Pools::Get("CommonUI")->SpawnedCount(), 2u);
    Pools::DespawnAll("CommonUI");
    EXPECT_EQ(Pools::Get("CommonUI")->SpawnedCount(), 0u);
    EXPECT_EQ(Pools::Get("CommonUI")->FreeCount("NoticeIcon"), 2u);
}

TEST_F(PoolsTest, MissingPoolOrItemGivesNothing) {
    EXPECT_FALSE(Pools::PoolExists("GameCar"));
    EXPECT_EQ(Pools::Spawn("GameCar", "car_001"), nullptr);
    EXPECT_EQ(Pools::Spawn("CommonUI", "Nope"), nullptr);
    EXPECT_TRUE(Pools::PoolExists("CommonUI"));
    // An object made outside the pools is refused and left as it was, still active.
    GameObject* stray = GameObject::Create("Stray");
    EXPECT_FALSE(Pools::Despawn(stray));
    EXPECT_TRUE(stray->activeSelf());
}

TEST_F(PoolsTest, DespawnAfterDelayAndRespawnCancelsIt) {
    GameObject* fx = Pools::Spawn("CommonUI", "NoticeIcon");
    EXPECT_TRUE(Pools::Despawn(fx, 0.8f));
    // At 60 frames a second, 47 frames are about 0.783 s, just short of the 0.8 s delay.
    Engine::StepFrames(47);
    EXPECT_TRUE(fx->activeSelf());
    Engine::StepFrame(); // 48 frames = 0.8 s
    EXPECT_FALSE(fx->activeSelf());

    // A delayed despawn must not take back a later spawn of the same object.
    GameObject* again = Pools::Spawn("CommonUI", "NoticeIcon");
    ASSERT_EQ(again, fx);
    // The object is at generation 3 here: spawned 1, despawned 2, spawned 3. The delayed call
    // remembers 3, the direct despawn makes it 4 and the next spawn 5. The 60 frames that follow
    // last 1 s, well past the 0.5 s delay, yet 3 no longer matches and the object stays active.
    Pools::Despawn(again, 0.5f);
    Pools::Despawn(again);
    GameObject* third = Pools::Spawn("CommonUI", "NoticeIcon");
    ASSERT_EQ(third, fx);
    Engine::StepFrames(60);
    EXPECT_TRUE(third->activeSelf());
}

TEST_F(PoolsTest, PoolsSurviveSceneLoadsAndResourceItemsResolve) {
    Resources::RegisterTemplate("Prefab/Car", [](GameObject& root) { root.AddComponent<Counter>(); });
    // Only the path is stored at this point; the template is looked up when the item is first
    // spawned.
    Pools::Create("GameCar")->AddItem("car_001", "Prefab/Car");
    SceneManager::Register("Lobby", 1, [] { GameObject::Create("LobbyRoot"); });
    GameObject* kept = Pools::Spawn("GameCar", "car_001");
    ASSERT_NE(kept, nullptr);
    GameObject* scene = GameObject::Create("SceneParent");
    GameObject* lost = Pools::Spawn("CommonUI", "NoticeIcon", &scene->transform());
    // `kept` goes back under the holder and so outlives the scene, while `lost` stays under a
    // scene object.
    Pools::Despawn(kept);
    // A Ref turns false once its object is destroyed, where the raw pointer could no longer be
    // used after the load.
    Ref<GameObject> lostRef = lost;
    SceneManager::LoadScene("Lobby");
    EXPECT_FALSE(lostRef); // went with its scene parent
    EXPECT_TRUE(Pools::PoolExists("GameCar"));
    EXPECT_EQ(Pools::Spawn("GameCar", "car_001"), kept);
    // Spawn first drops the record of the destroyed instance, then builds a new one.
    EXPECT_NE(Pools::Spawn("CommonUI", "NoticeIcon"), nullptr);
}

// A component that hands its pooled piece back when it is disabled (as a car's shadow does).
struct HandsBack : Component {
    Ref<GameObject> piece;
    void OnDisable() override {
        if (piece) Pools::Despawn(piece.Get());
    }
};

// Unloading the scene disables `owner`, whose OnDisable despawns the piece and so moves it under
// the surviving holder in the middle of the unload. The piece must still be destroyed with the
// scene and must not stay behind as a child of the holder.
TEST_F(PoolsTest, APieceHandedBackWhileItsSceneUnloadsGoesWithTheScene) {
    SceneManager::Register("Next", 1, [] {});
    GameObject* owner = GameObject::Create("SceneOwner");
    GameObject* piece = Pools::Spawn("CommonUI", "NoticeIcon", &owner->transform());
    ASSERT_NE(piece, nullptr);
    owner->AddComponent<HandsBack>()->piece = piece;
    Ref<GameObject> pieceRef = piece;
    SceneManager::LoadScene("Next");
    EXPECT_FALSE(pieceRef);
    // The holder holds no dangling child: every object is still reachable, and the next spawn
    // makes a fresh one.
    EXPECT_EQ(Engine::FindWithTag("no such tag"), nullptr);
    for (GameObject* root : Engine::RootObjects())
        for (int i = 0; i < root->transform().childCount(); ++i) EXPECT_TRUE(root->transform().GetChild(i)->gameObject()->IsAlive());
    GameObject* fresh = Pools::Spawn("CommonUI", "NoticeIcon");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
    // A despawn and respawn that returns the same object shows that the pool's records still work
    // after the unload.
    Pools::Despawn(fresh);
    EXPECT_EQ(Pools::Spawn("CommonUI", "NoticeIcon"), fresh);
}

TEST_F(PoolsTest, ARespawnInsideASceneBuilderIsEnabledOnceWhenTheBuilderEnds) {
    GameObject* a = Pools::Spawn("CommonUI", "NoticeIcon");
    auto* c = a->GetComponent<Counter>();
    Pools::Despawn(a);
    // Starts at -1, so a builder that never ran cannot pass for a count. The builder captures this
    // and `c` by reference, which works because both outlive the LoadScene call.
    int enablesAtBuilderEnd = -1;
    SceneManager::Register("ScLobby", 1, [&] {
        GameObject* hud = GameObject::CreateUI("Hud");
        EXPECT_EQ(Pools::Spawn("CommonUI", "NoticeIcon", &hud->transform()), a); // the pooled one again
        enablesAtBuilderEnd = c->enables;
    });
    SceneManager::LoadScene("ScLobby");
    // The 1 comes from the spawn before the load. The respawn inside the builder adds its enable
    // only when the builder ends, so components see the finished scene.
    EXPECT_EQ(enablesAtBuilderEnd, 1); // not yet: inside the builder
    EXPECT_EQ(c->enables, 2);         // once, when the builder ended
    EXPECT_EQ(c->awakes, 1);
    EXPECT_TRUE(a->activeInHierarchy());
}

namespace {

// Of the three items, "wheel" resolves through its path, "built" has its template from the start,
// and "ghost" names a path with no template and is left out, which gives two.
TEST_F(PoolsTest, ThePrefabDictionaryHoldsEveryTemplateThatResolves) {
    Resources::RegisterTemplate("Prefab/Wheel", [](GameObject&) {});
    auto* pool = Pools::Create("Parts");
    pool->AddItem("wheel", "Prefab/Wheel");
    pool->AddItem("ghost", "Prefab/NotThere");
    pool->AddItem("built", [](GameObject&) {});
    auto prefabs = pool->Prefabs();
    ASSERT_EQ(prefabs.size(), 2u);
    // Pool and Resources share one template object; the path lookup does not make a copy.
    EXPECT_EQ(prefabs.at("wheel"), Resources::Load("Prefab/Wheel"));
    EXPECT_EQ(prefabs.at("built")->name(), "built");
}

} // namespace
