/*
 * Checks the attribute look-up on small records declared here, then the defaults, JSON names and
 * containers of the sample records. Tuning and RaceTuning form a base and a derived record, and
 * both declare attributes on speed, so the tests can tell own declarations from inherited ones.
 * Broken declares attributes on a field it does not have, to exercise the check made when its
 * table is built. The look-up tests need no fixture, while those that create objects or pools run
 * between two process resets.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/pool/Pools.h"
#include "platform/reset/ProcessReset.h"
#include "tools/editor/EditorRecords.h"
#include "tools/editor/ReflectionUtils.h"
#include "tools/editor/SampleRecords.h"

using namespace drift;

namespace {

struct TooltipAttribute : Attribute {
    explicit TooltipAttribute(std::string text) : text(std::move(text)) {}
    std::string text;
};
// Derives from TooltipAttribute so that a search for tooltips also finds it through the dynamic
// cast.
struct HeaderAttribute : TooltipAttribute {
    using TooltipAttribute::TooltipAttribute;
};
struct RangeAttribute : Attribute {
    RangeAttribute(float min, float max) : min(min), max(max) {}
    float min, max;
};

struct Tuning {
    float speed = 0;
    std::string label;
};
DRIFT_RECORD(Tuning, speed, label)
DRIFT_FIELD_ATTRIBUTES(Tuning, void,
                       {"speed", {std::make_shared<RangeAttribute>(0, 10), std::make_shared<TooltipAttribute>("base speed")}},
                       {"label", {std::make_shared<HeaderAttribute>("Label")}})

struct RaceTuning : Tuning {
    int laps = 0;
    // Has no attributes here or in the base, so a look-up walks both tables and ends with null.
    int unmarked = 0;
};
DRIFT_RECORD_DERIVED(RaceTuning, Tuning, laps, unmarked)
DRIFT_FIELD_ATTRIBUTES(RaceTuning, Tuning, {"speed", {std::make_shared<TooltipAttribute>("race speed")}},
                       {"laps", {std::make_shared<RangeAttribute>(1, 9)}})

struct Broken {
    // The one real field; the declaration below names b instead, which makes building the table
    // throw.
    int a = 0;
};
DRIFT_RECORD(Broken, a)
DRIFT_FIELD_ATTRIBUTES(Broken, void, {"b", {}})

TEST(ReflectionUtilsTest, OwnDeclarationsComeFirstThenInheritedOnes) {
    struct Case {
        MemberInfo member;
        std::string tooltip; // "" for none
        float rangeMax;      // -1 for none
    };
    // RaceTuning's speed shows both steps. Its own declaration holds only a tooltip, so "race
    // speed" hides "base speed", while the range is not found there and comes from Tuning with a
    // maximum of 10. An unknown name such as "nothing" is no error, since MemberOf does not check
    // it. Tuning's "laps" finds nothing because the search goes from a record to its base, never
    // down to a derived one.
    for (const Case& c : {Case{MemberOf<Tuning>("speed"), "base speed", 10}, Case{MemberOf<Tuning>("label"), "Label", -1},
                          Case{MemberOf<RaceTuning>("speed"), "race speed", 10},
                          Case{MemberOf<RaceTuning>("label"), "Label", -1}, Case{MemberOf<RaceTuning>("laps"), "", 9},
                          Case{MemberOf<RaceTuning>("unmarked"), "", -1}, Case{MemberOf<RaceTuning>("nothing"), "", -1},
                          Case{MemberOf<Tuning>("laps"), "", -1}}) {
        auto tooltip = ReflectionUtils::GetCustomAttribute<TooltipAttribute>(c.member);
        EXPECT_EQ(tooltip ? tooltip->text : "", c.tooltip) << c.member.name;
        EXPECT_EQ(ReflectionUtils::IsExistCustomAttribute<TooltipAttribute>(c.member), !c.tooltip.empty()) << c.member.name;
        auto range = ReflectionUtils::GetCustomAttribute<RangeAttribute>(c.member);
        // A missing range counts as -1, which no declared maximum here equals.
        EXPECT_EQ(range ? range->max : -1, c.rangeMax) << c.member.name;
    }
    // A derived attribute type answers for its base type, not the other way round.
    EXPECT_TRUE(ReflectionUtils::IsExistCustomAttribute<HeaderAttribute>(MemberOf<Tuning>("label")));
    EXPECT_FALSE(ReflectionUtils::IsExistCustomAttribute<HeaderAttribute>(MemberOf<Tuning>("speed")));
    // A record without declarations has no attributes; a declaration of a field the record
    // lacks is refused.
    EXPECT_FALSE(ReflectionUtils::IsExistCustomAttribute<Attribute>(MemberOf<UB_Prop>("name")));
    // Field a exists, yet the call throws: MemberOf asks for the record's table, and building it
    // on first use rejects b. The static table is then not initialised, so a further call would
    // try again and throw again.
    EXPECT_THROW(MemberOf<Broken>("a"), std::logic_error);
}

class SampleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessReset::Run(); }
    void TearDown() override { ProcessReset::Run(); }
};

TEST_F(SampleRecordsTest, SampleRecordsStartAsDeclaredAndCarryTheirJsonNames) {
    auto* go = GameObject::Create("Demo");
    auto* demo = go->AddComponent<SDemoControl>();
    EXPECT_EQ(demo->m_State, SDemoControl::State::Playing);
    EXPECT_EQ(demo->m_SelfAnimType, SelfAnimation::SelfAnimType::None);

    OutgoingAPICounter counter{12.5f, PlayFabAPIMethods::GetCDNConent};
    // The enum is written as its number, not its name, so renumbering the methods would change the
    // stored JSON.
    EXPECT_EQ(ToJsonText(counter), R"({"outgoingGameTime":12.5,"method":14})");

    UB_EventData event;
    event.EventKey = "summer";
    event.BundleId = "promo.bundle";
    // Set only to show that Assets stays out of the text: the expected JSON has the five strings
    // and nothing from the bundle.
    event.Assets.PromoId = "promo.bundle";
    EXPECT_EQ(ToJsonText(event),
              R"({"EventKey":"summer","EventName":"","EventDescription":"","StoreToUse":"","BundleId":"promo.bundle"})");

    // Three of the eight placement keys are given, and the read still succeeds because a document
    // may leave fields out.
    auto ad = FromJsonText<UB_AdData>(R"({"Details":{"PlacementId":"p1","PlacementViewsRemaining":3,"RewardName":"gems"}})");
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->Details);
    EXPECT_EQ(ad->Details->PlacementId, "p1");
    EXPECT_EQ(ad->Details->PlacementViewsRemaining, 3);
    EXPECT_EQ(ad->Details->RewardName, "gems");

    InventoryCategory empty;
    EXPECT_EQ(empty.itemId, "");
    EXPECT_EQ(empty.count(), 0);
    CatalogItem car;
    car.ItemId = "car_001";
    // Two default instances are enough, as count() is just the size of the inventory; the icon may
    // be null.
    InventoryCategory cars("car_001", car, {ItemInstance{}, ItemInstance{}}, nullptr);
    EXPECT_EQ(cars.itemId, "car_001");
    EXPECT_EQ(cars.catalogRef->ItemId, "car_001");
    EXPECT_EQ(cars.count(), 2);
}

TEST_F(SampleRecordsTest, PoolProxyHoldsThePoolsTemplateDictionary) {
    auto* go = GameObject::Create("Proxy");
    auto* proxy = go->AddComponent<PoolProxy>();
    EXPECT_TRUE(proxy->poolPrefabs.empty());
    EXPECT_TRUE(proxy->prefabs.empty());
    auto* pool = Pools::Create("CommonUI");
    pool->AddItem("NoticeIcon", [](GameObject&) {});
    // The assignment needs the two dictionary types to match, and the key that arrives is the name
    // given to AddItem.
    proxy->prefabs = pool->Prefabs();
    ASSERT_EQ(proxy->prefabs.size(), 1u);
    EXPECT_EQ(proxy->prefabs.begin()->first, "NoticeIcon");
}

} // namespace
