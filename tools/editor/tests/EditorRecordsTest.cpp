/*
 * Checks the editor records through their public methods: vitals set and refilled, copies made
 * from pointers, vector text and conversions, and the two template helpers. The template tests
 * register their own templates and depend on state that outlives a single call, namely the link's
 * stored object and the loader's process-wide list. The fixture therefore runs the process reset
 * around each test, so that the loader's list starts empty.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/reset/ProcessReset.h"
#include "tools/editor/EditorRecords.h"

using namespace drift;

namespace {

class EditorRecordsTest : public ::testing::Test {
protected:
    // Load skips a list that has entries, so templates left by an earlier test would make the
    // loader test fail.
    void SetUp() override { ProcessReset::Run(); }
    void TearDown() override { ProcessReset::Run(); }
};

TEST_F(EditorRecordsTest, RefillVitalsRestoresTheCharacterDataAfterDamage) {
    UB_SavedCharacter saved;
    EXPECT_TRUE(saved.PlayerVitals.ActiveStati.empty());
    saved.characterData.Health = 120;
    saved.characterData.Mana = 40;
    saved.characterData.Speed = 7;
    saved.characterData.Defense = 9;
    saved.SetMaxVitals();
    EXPECT_EQ(saved.PlayerVitals.MaxHealth, 120);
    // The current values now differ from the maxima, except Speed, which stays at 7. RefillVitals
    // has to bring back 120, 40 and 9 from the maxima, not from what is left.
    saved.PlayerVitals.Health = 3;
    saved.PlayerVitals.Mana = 0;
    saved.PlayerVitals.Defense = 1;
    saved.PlayerVitals.ActiveStati.push_back({});
    saved.PlayerVitals.didLevelUp = true;
    saved.PlayerVitals.skillSelected = 2;
    saved.RefillVitals();
    const PlayerVitals& v = saved.PlayerVitals;
    EXPECT_EQ((std::vector<int>{v.Health, v.Mana, v.Speed, v.Defense}), (std::vector<int>{120, 40, 7, 9}));
    EXPECT_TRUE(v.ActiveStati.empty());
    EXPECT_FALSE(v.didLevelUp);
    EXPECT_EQ(v.skillSelected, 0);
}

TEST_F(EditorRecordsTest, CopiesAndTheirStatuses) {
    UB_SpellDetail bare;
    bare.Description = "fire";
    bare.BaseDmg = 12;
    UB_SpellDetail copy(&bare);
    EXPECT_EQ(copy.Description, "fire");
    EXPECT_EQ(copy.BaseDmg, 12);
    ASSERT_TRUE(copy.ApplyStatus); // an empty status, never an absent one
    EXPECT_EQ(copy.ApplyStatus->StatusName, "");

    // The second half gives the source a real status, so the copy must carry its fields and not
    // the empty replacement.
    bare.ApplyStatus = UB_SpellStatus();
    bare.ApplyStatus->StatusName = "burn";
    bare.ApplyStatus->Turns = 3;
    UB_SpellDetail withStatus(&bare);
    EXPECT_EQ(withStatus.ApplyStatus->StatusName, "burn");
    EXPECT_EQ(withStatus.ApplyStatus->Turns, 3);
    // A null source returns before the status is filled in, so here it is absent, unlike in the
    // copy of a source without a status.
    EXPECT_FALSE(UB_SpellDetail(nullptr).ApplyStatus);

    EncounterRewards rewards;
    rewards.GoldMax = 5;
    rewards.ItemsDropped = {"a", "b"};
    EncounterRewards again(&rewards);
    EXPECT_EQ(again.GoldMax, 5);
    EXPECT_EQ(again.ItemsDropped, rewards.ItemsDropped);
    EXPECT_TRUE(EncounterRewards(nullptr).ItemsDropped.empty());
}

TEST_F(EditorRecordsTest, SerializableVector3TextAndConversion) {
    EXPECT_EQ(SerializableVector3(1, 0.5f, -2).ToString(), "[1, 0.5, -2]");
    Vector3 v = SerializableVector3(1, 2, 3);
    EXPECT_EQ(v.z, 3);
    SerializableVector3 back = Vector3(4, 5, 6);
    EXPECT_EQ(back.y, 5);
    // The JSON writer keeps a decimal on whole floats (1.0), where ToString prints plain 1.
    EXPECT_EQ(ToJsonText(SerializableVector3(1, 0.5f, -2)), "{\"x\":1.0,\"y\":0.5,\"z\":-2.0}");
}

TEST_F(EditorRecordsTest, PrefabLinkMakesItsObjectOnce) {
    int built = 0;
    Resources::RegisterTemplate("Prefab/Test/Thing", [&built](GameObject&) { ++built; });
    GameObject* parent = GameObject::Create("Parent");
    // The parent stands away from the origin so that a local position of 0 can be told from a
    // world position of 0.
    parent->transform().SetLocalPosition({5, 5, 5});
    auto* link = GameObject::Create("Link")->AddComponent<PrefabLink>();
    link->prefabLink = Resources::Load("Prefab/Test/Thing");
    // Counted after the template is loaded, so that the difference below covers the two
    // Instantiate calls alone.
    const int before = built;
    GameObject* first = link->Instantiate(&parent->transform());
    GameObject* second = link->Instantiate(&parent->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(built, before + 1);
    EXPECT_EQ(first->transform().parent(), &parent->transform());
    EXPECT_EQ(first->transform().localPosition().x, 0);
    EXPECT_EQ(first->transform().localScale().y, 1);
    EXPECT_TRUE(first->activeSelf());
}

TEST_F(EditorRecordsTest, PrefabLoaderTakesTheCharacterTemplatesInPathOrderOnce) {
    // Zed is registered before Sub/Amy, so the order expected below can only come from sorting by
    // path. Sub/Amy also shows that subfolders count, and Other/Bob that other folders do not.
    Resources::RegisterTemplate("Prefab/Character/Zed", [](GameObject&) {});
    Resources::RegisterTemplate("Prefab/Character/Sub/Amy", [](GameObject&) {});
    Resources::RegisterTemplate("Prefab/Other/Bob", [](GameObject&) {});
    PrefabLoader::Load();
    ASSERT_EQ(PrefabLoader::CharacterList().size(), 2u);
    EXPECT_EQ(PrefabLoader::CharacterList()[0]->path(), "Prefab/Character/Sub/Amy");
    EXPECT_EQ(PrefabLoader::CharacterList()[1]->path(), "Prefab/Character/Zed");
    // This path would match the folder, but the list already holds two entries, so the second Load
    // returns at once.
    Resources::RegisterTemplate("Prefab/Character/Late", [](GameObject&) {});
    PrefabLoader::Load();
    EXPECT_EQ(PrefabLoader::CharacterList().size(), 2u);
}

} // namespace
