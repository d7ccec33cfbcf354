// The boost, drift-smoke and speed-burst effects react only to changes.
#include "RaceFixture.h"
#include "platform/pool/Pools.h"
#include "app/data/DataTable.h"
#include "race/model/CarEffects.h"
#include "race/model/CarModelView.h"
#include "race/model/CarModels.h"

using namespace drift;

namespace {

// Test fixture that gets effects in two ways: Look builds a boost effect by name onto a fresh
// object and initialises it, while FromPool spawns one from the effect pool and leaves Init to the
// test. The tests then send state changes in and read back flags, particle emission and object
// activity.
class CarEffectsTest : public racetest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        CarModels::RegisterTemplates();
    }
    // T has to be the component that `variant` builds, because the result is used at once by Init.
    template <class T>
    T* Look(const std::string& variant) {
        GameObject* go = GameObject::Create(variant);
        EXPECT_TRUE(CarModels::BuildBoostEffect(*go, variant));
        T* e = go->GetComponent<T>();
        e->Init();
        return e;
    }
    // Returns null when the pool has no such item, so a caller asserts on the result before using
    // it.
    template <class T>
    T* FromPool(const char* item) {
        GameObject* go = Pools::Spawn(CarModels::EffectPool, item);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

// An empty reference counts as not emitting, so a negative check also passes for a particle that
// was never set.
bool Emits(const ParticleRef& p) { return p.Get() && p->emission.enabled; }

} // namespace

TEST_F(CarEffectsTest, EveryLookFollowsOnAndOffOnlyOnAChange) {
    // Walking the list that CarModels itself publishes means a newly added look is tested here
    // without a change to this file.
    for (const std::string& variant : CarModels::BoostVariants()) {
        SCOPED_TRACE(variant);
        GameObject* go = GameObject::Create(variant);
        ASSERT_TRUE(CarModels::BuildBoostEffect(*go, variant));
        auto* e = go->GetComponent<BoostEffectController>();
        ASSERT_NE(e, nullptr);
        e->Init();
        EXPECT_FALSE(e->_emissionOn);
        // The arguments are on, super and short, in that order: here a super boost that is not a
        // short one.
        e->DoBoost(true, true, false);
        EXPECT_TRUE(e->_emissionOn);
        e->DoBoost(false, false, false);
        EXPECT_FALSE(e->_emissionOn);
    }
    // An unknown name is answered with false, which is how a misspelt look in a car description
    // can be noticed.
    EXPECT_FALSE(CarModels::BuildBoostEffect(*GameObject::Create("x"), "Laser"));
}

TEST_F(CarEffectsTest, SameStateTwiceReplaysNothing) {
    auto* e = Look<BoostEffectExplosion>("BoostEffectExplosion");
    e->DoBoost(true, false, false);
    ParticleSystem* boom = e->_particleExplosion.Get();
    Engine::StepFrames(3);
    // Three frames move the explosion's clock on. A second play would set it back, so an equal
    // time proves that the repeated call did nothing.
    const float t = boom->time();
    e->DoBoost(true, false, false); // unchanged: not played again
    EXPECT_EQ(boom->time(), t);
    EXPECT_TRUE(e->_particleProjectile->activeSelf());
    e->DoBoost(false, false, false);
    EXPECT_FALSE(e->_particleProjectile->activeSelf());
}

TEST_F(CarEffectsTest, FireBoostNeverSmokes) {
    auto* e = Look<FireBoost>("FireBoost");
    // Checked with the boost on, the state in which the fireballs burn, so the dark smoke is not
    // just the idle state.
    e->DoBoost(true, false, false);
    EXPECT_TRUE(Emits(e->_particleFireballL));
    EXPECT_TRUE(Emits(e->_particleFireballR));
    EXPECT_FALSE(Emits(e->_particleSmokeL));
    EXPECT_FALSE(Emits(e->_particleSmokeR));
}

TEST_F(CarEffectsTest, TwoLayerAndSpeedBurstReactToShortAlone) {
    auto* e = Look<BoostEffect2Layer>("BoostEffect2Layer");
    e->DoBoost(true, false, true);
    Engine::StepFrames(2);
    ParticleSystem* shock = e->_particleShockwaveL.Get();
    // The same clock trick as for the explosion, but the other way round: this time a replay is
    // expected, so the time has to fall.
    const float t = shock->time();
    e->DoBoost(true, false, false); // only isShort changes: replayed
    EXPECT_TRUE(e->_isShort == false);
    EXPECT_LT(shock->time(), t);
    // Init runs while the effect is still on and has to clear the remembered state as well. Stale
    // flags would make the next identical DoBoost look unchanged and be skipped.
    e->Init();
    EXPECT_FALSE(e->_emissionOn);
    EXPECT_FALSE(e->_isShort);

    auto* burst = FromPool<InvincibleAcceleration>("InvincibleAcceleration");
    ASSERT_NE(burst, nullptr);
    burst->Init();
    // The first three fields are the DoBoost arguments, the rest is the state expected after the
    // call.
    struct Step {
        bool on, super, shortBoost;
        bool hiper, ring;
        Color color;
    };
    // The colours are read from the component, so the test still holds when the template's colours
    // change.
    const Color normal = burst->_colorNormal, hiper = burst->_colorHiper;
    // The rows run in order on one object, so each is a change from the row before and reordering
    // them alters the expected results. In the second row only `super` falls, which is not enough
    // to leave the hyper look.
    const Step steps[] = {
        {true, true, false, true, true, hiper},    // a super boost: the hyper colour and the ring
        {true, false, false, true, true, hiper},   // normal, no on or short change: stays
        {true, false, true, false, false, normal}, // short change: back to normal, no ring
        {false, false, true, false, false, normal},
    };
    for (const Step& s : steps) {
        burst->DoBoost(s.on, s.super, s.shortBoost);
        EXPECT_EQ(burst->_isHiper, s.hiper);
        EXPECT_EQ(burst->_leftParticle->activeSelf(), s.on);
        EXPECT_EQ(burst->_rightParticle->activeSelf(), s.on);
        EXPECT_EQ(burst->_goRingParticle->activeSelf(), s.ring);
        // With the burst off its start colour does not matter, so the colour in the last row is
        // not compared.
        if (s.on) {
            EXPECT_EQ(burst->_leftMainParticle->main.startColor, s.color);
        }
    }
}

TEST_F(CarEffectsTest, DriftSmokePushesOutwardAndKeepsItsForceUntilOff) {
    auto* e = FromPool<DriftEffectSmoke>("DriftEffectSmoke");
    ASSERT_NE(e, nullptr);
    e->Init();
    ParticleSystem* smoke = e->_driftSmoke.Get();
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(smoke->emission.enabled);
    EXPECT_EQ(smoke->main.startColor, e->_boostNotReadyColor);
    struct Step {
        bool on, right;
        bool emits;
        float force;
    };
    // The force is chosen only when the smoke goes from off to on: right gives −30, left gives
    // +30. Flipping to left while smoking keeps −30, switching off keeps it too, and only the new
    // start with left gives +30.
    const Step steps[] = {
        {true, true, true, -30},
        {true, false, true, -30}, // direction change while smoking: kept
        {false, false, false, -30},
        {true, false, true, 30},
    };
    for (const Step& s : steps) {
        e->DoDrift(s.on, s.right, false);
        EXPECT_EQ(smoke->emission.enabled, s.emits);
        EXPECT_EQ(smoke->forceOverLifetime.x, s.force);
    }
    // A disabled component turns on without emitting.
    e->DoDrift(false, false, false);
    // The smoke was switched off just before, so the next call is a true off-to-on change and the
    // missing emission can only come from the disabled component.
    e->SetEnabled(false);
    e->DoDrift(true, true, false);
    EXPECT_FALSE(smoke->emission.enabled);
    // The remembered state still follows the call, although nothing is emitted.
    EXPECT_TRUE(e->_emissionOn);
    // Init spawns its smoke once.
    e->Init();
    EXPECT_EQ(e->_driftSmoke.Get(), smoke);
}

TEST_F(CarEffectsTest, SonicBoomStartsDarkAndSwitchesGlowLaserAndTrail) {
    GameObject* go = GameObject::Create("SonicBoom");
    auto* e = go->AddComponent<SonicBoom>();
    GameObject* trail = GameObject::Create("Trail", &go->transform());
    e->_goTrailRenderer = trail;
    for (ParticleRef* p : {&e->_particleGlow, &e->_particleLaser, &e->_particleSmoke})
        *p = GameObject::Create("P", &go->transform())->AddComponent<ParticleSystem>();
    // The trail and the particles were attached after AddComponent, so they can only be darkened
    // during this frame. They have to be in place before it.
    Engine::StepFrame();
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_FALSE(Emits(e->_particleGlow));
    e->DoBoost(true);
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_TRUE(Emits(e->_particleGlow));
    EXPECT_TRUE(Emits(e->_particleLaser));
    EXPECT_FALSE(Emits(e->_particleSmoke));
    // The smoke has its own switch: DoBoost leaves it alone and the start effect turns it on.
    e->DoStartEffect(true);
    EXPECT_TRUE(Emits(e->_particleSmoke));
}

TEST_F(CarEffectsTest, FinishResetsTheBoostDriftAndSpeedBurst) {
    // InitModel finds the model name through this dictionary, so the entry has to exist before the
    // call.
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}};
    CarModels::RegisterTemplates();
    GameObject* car = GameObject::Create("Car");
    CarModelView* view = CarModelView::Attach(*car);
    view->InitModel("car_001", false);
    view->UpdateBoost(true, true, false);
    view->UpdateSkid(true, BezierSolution::BezierPoint::DriftDir::Left, false);
    // The three effects are dereferenced below, so the test stops here if one is missing.
    ASSERT_TRUE(view->_boostEffect && view->_driftEffct && view->_AccelEffect);
    EXPECT_TRUE(view->_boostEffect->_emissionOn);
    EXPECT_TRUE(view->_driftEffct->_emissionOn);
    EXPECT_TRUE(view->_AccelEffect->_emissionOn);
    view->ResetEffects();
    EXPECT_FALSE(view->_boostEffect->_emissionOn);
    EXPECT_FALSE(view->_driftEffct->_emissionOn);
    EXPECT_FALSE(view->_AccelEffect->_emissionOn);
    // The super boost above made the speed burst hyper, so the reset has to clear that flag as
    // well as the on state.
    EXPECT_FALSE(view->_AccelEffect->_isHiper);
}
