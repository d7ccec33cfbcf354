#include <string>

#include "AppTestFixture.h"
#include "app/core/MonoSingleton.h"
#include "app/core/Singleton.h"

using namespace drift;

namespace {
struct Host : MonoSingleton<Host> {
    static constexpr const char* SingletonName = "TestHost";
    static inline int inits = 0;
    void Init() override { ++inits; }
};

struct Marker : Component {};

struct Service : Singleton<Service> {};

class SingletonTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Host::inits = 0;
    }
};
} // namespace

TEST_F(SingletonTest, MonoInstanceCreatesTheObjectOnceFromTheTemplateOrElseNew) {
    struct Case {
        const char* what;
        bool withTemplate;
    };
    for (const Case& c : {Case{"new object", false}, Case{"from Prefab/Instance/", true}}) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        Host::inits = 0;
        if (c.withTemplate)
            // The template's own name differs: the copy is renamed after the type.
            Resources::RegisterTemplate("Prefab/Instance/TestHost", [](GameObject& root) {
                root.AddComponent<Host>();
                root.AddComponent<Marker>();
            }, false, "HostTemplate");

        Host* first = Host::Instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(Host::Instance(), first);
        EXPECT_EQ(first->gameObject()->name(), "TestHost");
        EXPECT_EQ(first->GetComponent<Marker>() != nullptr, c.withTemplate);
        EXPECT_EQ(Host::inits, 1);
        EXPECT_TRUE(first->IsInit());
        EXPECT_EQ(Engine::FindObjectsOfType<Host>().size(), 1u);

        SceneManager::Register("Other", 1, [] {});
        SceneManager::LoadScene("Other");
        EXPECT_EQ(Host::Instance(), first); // kept across scene loads
    }
}

TEST_F(SingletonTest, MonoInstanceTakesNothingFromAnObjectWithoutTheComponent) {
    GameObject* impostor = GameObject::Create("TestHost");
    EXPECT_EQ(Host::Instance(), nullptr);
    EXPECT_EQ(Host::Instance(), nullptr);
    EXPECT_EQ(impostor->GetComponent<Host>(), nullptr);

    // Nothing was registered and the type is not done for: once the impostor
    // is gone, Instance makes a real one.
    Engine::DestroyImmediate(impostor);
    EXPECT_NE(Host::Instance(), nullptr);
}

TEST_F(SingletonTest, MonoInstanceIsEmptyForGoodAfterADestruction) {
    Host* host = Host::Instance();
    ASSERT_NE(host, nullptr);
    Engine::Destroy(host->gameObject());
    EXPECT_EQ(Host::Instance(), nullptr); // already in the frame of the request
    Engine::StepFrame();
    EXPECT_EQ(Host::Instance(), nullptr);

    GameObject::Create("TestHost")->AddComponent<Host>(); // a new one wakes...
    EXPECT_EQ(Host::Instance(), nullptr);                 // ...but the type stays done
}

TEST_F(SingletonTest, MonoSecondComponentStaysUnregisteredAndRunsInitAgain) {
    Host* first = Host::Instance();
    GameObject* other = GameObject::Create("Second");
    Host* second = other->AddComponent<Host>();
    EXPECT_EQ(Host::inits, 2); // the registered component's Init, run for the second wake
    EXPECT_EQ(Host::Instance(), first);
    Engine::StepFrame();
    EXPECT_TRUE(Ref<Host>(second));
    EXPECT_TRUE(other->survivesSceneLoad()); // wake-up always keeps the object
}

TEST_F(SingletonTest, SingletonSecondCopyDestroysItsObjectWhenItWakes) {
    GameObject* a = GameObject::Create("A");
    Service* first = a->AddComponent<Service>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Service>();
    Ref<GameObject> bRef(b);
    EXPECT_FALSE(bRef); // gone for queries at once
    Engine::StepFrame();
    EXPECT_EQ(Engine::Find("B"), nullptr);
    EXPECT_EQ(Service::Instance(), first);
}

TEST_F(SingletonTest, SingletonInstanceCreatesAHiddenObjectThatOutlivesSceneLoads) {
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->gameObject()->hidden());
    EXPECT_TRUE(Engine::RootObjects().empty());
    SceneManager::Register("Other", 1, [] {});
    SceneManager::LoadScene("Other");
    EXPECT_EQ(Service::Instance(), s);
}

TEST_F(SingletonTest, SingletonRegisteredBySearchBeforeWakingKeepsItself) {
    Service* placed = nullptr;
    {
        ConstructionScope scope; // a template's tree: wake-up runs when it ends
        placed = GameObject::Create("Placed")->AddComponent<Service>();
        EXPECT_EQ(Service::Instance(), placed);
    }
    Engine::StepFrame();
    EXPECT_TRUE(Ref<Service>(placed));
    EXPECT_EQ(Service::Instance(), placed);
}
