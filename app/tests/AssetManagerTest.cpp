/*
 * Checks how a template path becomes a live object and how a texture path reaches a widget or a
 * callback. The fixture registers one template with a deliberately odd placement, so a test can
 * tell whether a copy kept that placement or was reset. Asynchronous requests are looked at before
 * a frame is stepped and again afterwards, because their results arrive through the engine's frame
 * loop and not inside the call. Each test also asks for a path that nobody registered, which fixes
 * what a miss does in that form of loading.
 */
#include <string>

#include "AppTestFixture.h"
#include "app/core/AssetManager.h"
#include "app/core/PrefabProxy.h"
#include "platform/scene3d/TextureLibrary.h"
#include "platform/ui/RawImage.h"

using namespace drift;

namespace {
class AssetManagerTest : public AppTest {
protected:
    void SetUp() override {
        // The base call resets the world, registered templates included, so it has to come before
        // the template and the parent object are made.
        AppTest::SetUp();
        // A template whose own placement is not the identity.
        Resources::RegisterTemplate("Prefabs/Thing", [](GameObject& root) {
            root.transform().SetLocalPosition({1, 2, 3});
            root.transform().SetLocalScale({2, 2, 2});
        });
        parent = GameObject::Create("Parent");
    }
    void TearDown() override {
        // Runs after the tests that did not register this path as well, so unregistering an
        // unknown path has to be harmless.
        TextureLibrary::Unregister("Icons/Test/Wide");
        AppTest::TearDown();
    }
    GameObject* parent = nullptr;
};
} // namespace

TEST_F(AssetManagerTest, LoadAsyncGameObjectZeroesTheCopyAndSkipsMissingTemplates) {
    GameObject* loaded = nullptr;
    int missingCalls = 0;
    AssetManager::LoadAsyncGameObject("Prefabs/Thing", [&](GameObject* g) { loaded = g; }, &parent->transform());
    AssetManager::LoadAsyncGameObject("Prefabs/Nothing", [&](GameObject*) { ++missingCalls; });
    // Nothing is delivered inside the call, even for a template that exists.
    EXPECT_EQ(loaded, nullptr);
    Engine::StepFrames(3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "Thing");
    EXPECT_EQ(loaded->transform().parent(), &parent->transform());
    // The template sits at (1, 2, 3) with scale 2; this form of loading resets the copy to zero
    // and one under its parent.
    EXPECT_EQ(loaded->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(loaded->transform().localScale(), Vector3::one());
    // A miss is silent: the callback is not run with null, so a caller that waits for it gets no
    // sign of the failure.
    EXPECT_EQ(missingCalls, 0);
}

TEST_F(AssetManagerTest, MakeObjectCopiesTheTemplatePlacement) {
    GameObject* copy = AssetManager::MakeObject<GameObject>("Prefabs/Thing", &parent->transform());
    ASSERT_NE(copy, nullptr);
    // Unlike the asynchronous form, this one returns at once and leaves the template's own
    // placement on the copy.
    EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(AssetManager::MakeObject<GameObject>("Prefabs/Nothing", nullptr), nullptr);
}

TEST_F(AssetManagerTest, PrefabProxyHoldsOneCopyUntilDespawned) {
    PrefabProxy proxy("Prefabs/Thing");
    // The first argument is the active state the copy gets; here the copy starts out inactive.
    GameObject* first = proxy.Spawn<GameObject>(false, &parent->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().localPosition(), Vector3::zero());
    // A second Spawn hands back the copy already held instead of making another.
    EXPECT_EQ(proxy.Spawn<GameObject>(true), first);
    proxy.Despawn();
    // No parent is passed, yet the copy lands under Parent: the proxy still knows the one given to
    // the first Spawn, even after Despawn.
    GameObject* second = proxy.Spawn<GameObject>(true);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->transform().parent(), &parent->transform());
    EXPECT_EQ(PrefabProxy("Prefabs/Nothing").Spawn<GameObject>(true), nullptr);
}

namespace {
std::shared_ptr<Texture> MadeTexture(int w, int h, const std::string& name) {
    return std::make_shared<Texture>(w, h, name);
}
} // namespace

TEST_F(AssetManagerTest, LoadRawImageAsyncShowsTheTextureOnTheNextFrame) {
    TextureLibrary::Register("Icons/Test/Wide", [] { return MadeTexture(64, 16, "Wide"); });
    auto widget = [](const std::string& name) {
        GameObject* go = GameObject::CreateUI(name);
        // The 10 by 10 size and the "Old" texture differ from the 64 by 16 "Wide" one, so a change
        // of either shows.
        go->rectTransform()->sizeDelta = {10, 10};
        auto* raw = go->AddComponent<RawImage>();
        raw->texture = MadeTexture(1, 1, "Old");
        return raw;
    };
    RawImage* kept = widget("Kept");
    RawImage* native = widget("Native");
    RawImage* missing = widget("Missing");
    RawImage* gone = widget("Gone");
    // The last argument decides whether the widget takes on the texture's own size.
    AssetManager::LoadRawImageAsync(kept, "Icons/Test/Wide", false);
    AssetManager::LoadRawImageAsync(native, "Icons/Test/Wide", true);
    AssetManager::LoadRawImageAsync(missing, "Icons/Test/Nothing", true);
    AssetManager::LoadRawImageAsync(gone, "Icons/Test/Wide", true);
    AssetManager::LoadRawImageAsync(nullptr, "Icons/Test/Wide", true); // nothing to show it on
    // The widget goes away while its load is still pending, so delivery on the next frame has to
    // cope with a target that is gone.
    Engine::Destroy(gone->gameObject());
    EXPECT_EQ(kept->texture->name(), "Old");

    Engine::StepFrame();
    ASSERT_TRUE(kept->texture);
    EXPECT_EQ(kept->texture->name(), "Wide");
    EXPECT_EQ(kept->rectTransform()->sizeDelta, Vector2(10, 10));
    // Compares pointers, not names: both widgets share one texture object although they asked for
    // it separately.
    EXPECT_EQ(native->texture, kept->texture);
    EXPECT_EQ(native->rectTransform()->sizeDelta, Vector2(64, 16));
    // None found: the widget is left empty, its size untouched.
    EXPECT_FALSE(missing->texture);
    EXPECT_EQ(missing->rectTransform()->sizeDelta, Vector2(10, 10));
}

TEST_F(AssetManagerTest, LoadRawImageAsyncCallsBackOnceWithTheTextureOrEmpty) {
    TextureLibrary::Register("Icons/Test/Wide", [] { return MadeTexture(64, 16, "Wide"); });
    std::vector<std::string> got;
    auto record = [&](std::shared_ptr<Texture> t) { got.push_back(t ? t->name() : "empty"); };
    AssetManager::LoadRawImageAsync("Icons/Test/Wide", record);
    AssetManager::LoadRawImageAsync("Icons/Test/Nothing", record);
    AssetManager::LoadRawImageAsync("Icons/Test/Wide", AssetManager::TextureCallback()); // no callback: fine
    EXPECT_TRUE(got.empty());
    Engine::StepFrames(3);
    // Three frames are stepped, yet each request answers once and in the order of the calls; a
    // miss arrives as an empty pointer, unlike a missing template.
    EXPECT_EQ(got, (std::vector<std::string>{"Wide", "empty"}));
}
