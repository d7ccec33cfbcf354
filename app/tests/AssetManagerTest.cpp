#include <string>

#include "AppTestFixture.h"
#include "app/core/AssetManager.h"
#include "app/core/PrefabProxy.h"

using namespace drift;

namespace {
class AssetManagerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A template whose own placement is not the identity.
        Resources::RegisterTemplate("Prefabs/Thing", [](GameObject& root) {
            root.transform().SetLocalPosition({1, 2, 3});
            root.transform().SetLocalScale({2, 2, 2});
        });
        parent = GameObject::Create("Parent");
    }
    GameObject* parent = nullptr;
};
} // namespace

TEST_F(AssetManagerTest, LoadAsyncGameObjectZeroesTheCopyAndSkipsMissingTemplates) {
    GameObject* loaded = nullptr;
    int missingCalls = 0;
    AssetManager::LoadAsyncGameObject("Prefabs/Thing", [&](GameObject* g) { loaded = g; }, &parent->transform());
    AssetManager::LoadAsyncGameObject("Prefabs/Nothing", [&](GameObject*) { ++missingCalls; });
    EXPECT_EQ(loaded, nullptr);
    Engine::StepFrames(3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "Thing");
    EXPECT_EQ(loaded->transform().parent(), &parent->transform());
    EXPECT_EQ(loaded->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(loaded->transform().localScale(), Vector3::one());
    EXPECT_EQ(missingCalls, 0);
}

TEST_F(AssetManagerTest, MakeObjectCopiesTheTemplatePlacement) {
    GameObject* copy = AssetManager::MakeObject<GameObject>("Prefabs/Thing", &parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(AssetManager::MakeObject<GameObject>("Prefabs/Nothing", nullptr), nullptr);
}

TEST_F(AssetManagerTest, PrefabProxyHoldsOneCopyUntilDespawned) {
    PrefabProxy proxy("Prefabs/Thing");
    GameObject* first = proxy.Spawn<GameObject>(false, &parent->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(proxy.Spawn<GameObject>(true), first);
    proxy.Despawn();
    GameObject* second = proxy.Spawn<GameObject>(true);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->transform().parent(), &parent->transform());
    EXPECT_EQ(PrefabProxy("Prefabs/Nothing").Spawn<GameObject>(true), nullptr);
}
