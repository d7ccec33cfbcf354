// The car model hub, wheels, tyres and shadow from the race's templates.
#include "RaceFixture.h"
#include "app/audio/AudioContainer.h"
#include "app/data/DataTable.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/BlobShadow.h"
#include "race/model/CarModelView.h"
#include "race/model/CarModels.h"
#include "race/model/ModelController.h"

using namespace drift;

namespace {

// Test fixture that registers the audio container and the car templates, then takes cars from the
// pools. Because models, effects, shadows and skid marks come from separate named pools, a test
// can prove that something was or was not spawned by reading a pool's count.
class CarModelTest : public racetest::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        AudioContainer::RegisterTemplate();
        CarModels::RegisterTemplates();
    }
    // Null when the pool has no template of that name or the object carries no ModelController.
    ModelController* Spawn(const std::string& name) {
        GameObject* go = Pools::Spawn(CarModels::CarPool, name);
        return go ? go->GetComponent<ModelController>() : nullptr;
    }
    // A pool that does not exist counts as zero marks, so this can be asked before any mark was
    // laid.
    static size_t SpawnedMarks() {
        ObjectPool* p = Pools::Get(CarModels::SkidMarkPool);
        return p ? p->SpawnedCount() : 0;
    }
};

} // namespace

TEST_F(CarModelTest, EveryDescribedCarAndEveryDictionaryNameHasAModel) {
    // "Unlisted" stands only in the dictionary. The templates are registered again after the entry
    // is added, because that call is what gives such a name a model.
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_901", "Unlisted"}};
    CarModels::RegisterTemplates();
    int separated = 0, tank = 0;
    std::set<std::string> looks;
    for (const char* name : {"Pebble", "Comet", "Hornet", "Badger", "Falcon", "Meister", "Vortex", "Striker",
                             "Phantom", "Raptor", "SunStorm", "Tempest", "Nova", "Zenith", "Eclipse", "Unlisted"}) {
        SCOPED_TRACE(name);
        ModelController* mc = Spawn(name);
        ASSERT_NE(mc, nullptr);
        EXPECT_FALSE(mc->_rendererBody.empty());
        EXPECT_EQ(mc->_wheelsRotation->_tRotateWheels.size(), 4u);
        EXPECT_EQ(mc->_wheelsRotation->_tSteerWheels.size(), 2u);
        if (dynamic_cast<ModelControllerSeparated*>(mc)) ++separated;
        if (dynamic_cast<ModelControllerTank*>(mc)) ++tank;
        // typeid on the dereferenced pointer gives the real class of the effect, so the set counts
        // different looks and not cars. The check in front is needed: a car may have no look of
        // its own, and typeid on a null pointer throws.
        if (mc->_boostEffect) looks.insert(typeid(*mc->_boostEffect.Get()).name());
    }
    EXPECT_GE(separated, 2);
    EXPECT_EQ(tank, 1);
    EXPECT_EQ(looks.size(), 8u); // the eight exhaust looks spread over the cars
}

TEST_F(CarModelTest, BadDescriptionsAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        void (*spoil)(CarDescription&);
    };
    // Each case spoils one field of an otherwise default description, and `what` is a part of the
    // message expected for it.
    const Case cases[] = {
        {"sizes", [](CarDescription& d) { d.length = -1; }},
        {"colours are [r, g, b]", [](CarDescription& d) { d.body = {1, 0}; }},
        {"colour parts", [](CarDescription& d) { d.trim = {2, 0, 0}; }},
        {"controller", [](CarDescription& d) { d.controller = "hover"; }},
        {"unknown boost look", [](CarDescription& d) { d.boost = "Laser"; }},
    };
    for (const Case& c : cases) {
        // A fresh description for each case, so that one spoilt field cannot hide behind another.
        CarDescription d;
        c.spoil(d);
        EXPECT_NE(d.Validate().find(c.what), std::string::npos) << d.Validate();
    }
    // An empty string means valid. That the default passes shows that the refusals above come from
    // the spoilt field alone.
    EXPECT_EQ(CarDescription{}.Validate(), "");
    EXPECT_EQ(CarDescription::Generated("Anything").Validate(), "");
}

TEST_F(CarModelTest, GhostHasNoSoundButResetsItsMaterialsAndWheelsAtTheEnd) {
    ModelController* ghost = Spawn("Pebble");
    // The argument says whether the car is a ghost. It decides whether a sound module is fetched.
    ghost->Init(true);
    EXPECT_FALSE(ghost->_soundModule);
    ghost->OnStartRace();
    ghost->OnStartDrift();
    ghost->OnBoost();
    // The race events were sent, yet the engine-speed model must not start for a car that has no
    // sound.
    EXPECT_FALSE(ghost->_gasPedalToRPM->_isStart);
    EXPECT_FALSE(ghost->_gasPedalToRPM->_isDrift);
    ghost->_wheelsRotation->OnStartRace();
    // The race ends while the transparent materials are still on, so the checks below show that
    // OnEndRace itself puts the normal ones back.
    ghost->GhostMode(true);
    ghost->OnEndRace();
    for (auto& r : ghost->_rendererBody) EXPECT_EQ(r->material, ghost->_matSpecular);
    for (auto& r : ghost->_renderer) EXPECT_EQ(r->material, ghost->_matDiffuse);
    const float x = ghost->_wheelsRotation->rotateX;
    // The wheels turn on every second frame, so six frames would show at least two updates if they
    // were still running.
    Engine::StepFrames(6);
    EXPECT_EQ(ghost->_wheelsRotation->rotateX, x); // stopped

    ModelController* player = Spawn("Pebble");
    player->Init(false);
    ASSERT_TRUE(player->_soundModule);
    // The engine-speed model and the tyre slip have to drive one and the same module, or engine
    // and screech would belong to different sounds.
    EXPECT_EQ(player->_gasPedalToRPM->_carSoundModule.Get(), player->_soundModule.Get());
    EXPECT_EQ(player->_soundGenerator->_soundModule.Get(), player->_soundModule.Get());
    player->Init(false); // again at the track's entry: the same module
    // The ghost is still spawned, so both cars hold a shadow from this pool. A second module from
    // the repeated Init would make the count 4.
    EXPECT_EQ(Pools::Get(CarModels::PlayerCarPool)->SpawnedCount(), 3u); // one module, two shadows
}

TEST_F(CarModelTest, GhostModeSwapsMaterialsIncludingTheExtraPart) {
    auto* mc = dynamic_cast<ModelControllerSeparated*>(Spawn("Comet"));
    ASSERT_NE(mc, nullptr);
    // Without extra renderers the loops over them below would pass without checking anything.
    ASSERT_FALSE(mc->_rendererExtra.empty());
    mc->GhostMode(true);
    // Body and other parts share one transparent material, while the extra part has a transparent
    // material of its own.
    for (auto& r : mc->_rendererBody) EXPECT_EQ(r->material, mc->_matTransParent);
    for (auto& r : mc->_renderer) EXPECT_EQ(r->material, mc->_matTransParent);
    for (auto& r : mc->_rendererExtra) EXPECT_EQ(r->material, mc->_matTransparentExtra);
    EXPECT_EQ(mc->_matTransParent->blend, MaterialBlend::Ghost);
    mc->GhostMode(false);
    for (auto& r : mc->_rendererBody) EXPECT_EQ(r->material, mc->_matSpecular);
    for (auto& r : mc->_renderer) EXPECT_EQ(r->material, mc->_matDiffuse);
    for (auto& r : mc->_rendererExtra) EXPECT_EQ(r->material, mc->_matSpecularExtra);
    // The lock darkens the colour of the material in use and does not swap it, so unlocking has to
    // set the colour back to white.
    mc->SetLock(true);
    for (auto& r : mc->_renderer) EXPECT_EQ(r->material->color, Color(0.2f, 0.2f, 0.2f, 1));
    mc->SetLock(false);
    for (auto& r : mc->_renderer) EXPECT_EQ(r->material->color, Color::white());
}

TEST_F(CarModelTest, OwnBoostLookFirstElseThePoolsBossHq) {
    ModelController* own = Spawn("Pebble");
    BoostEffectController* fire = own->GetBoostEffect();
    EXPECT_NE(dynamic_cast<FireBoost*>(fire), nullptr);
    // The car brought its own look, so nothing may be taken from the effect pool.
    EXPECT_EQ(Pools::Get(CarModels::EffectPool)->SpawnedCount(), 0u);

    CarDescription plain = CarDescription::Generated("Plain");
    // Without an own look GetBoostEffect has to fall back to the pool. The description is changed
    // before RegisterModel, since the car is spawned from what was registered.
    plain.boost = "none";
    CarModels::RegisterModel(plain);
    ModelController* mc = Spawn("Plain");
    BoostEffectController* hq = mc->GetBoostEffect();
    ASSERT_NE(hq, nullptr);
    // The pooled effect hangs at the rear of the model, so it moves with the car.
    EXPECT_EQ(hq->gameObject()->transform().parent(), &mc->_rootRear->transform());
    EXPECT_EQ(mc->GetBoostEffect(), hq); // kept
    EXPECT_NE(dynamic_cast<DriftEffectSmoke*>(mc->GetDriftEffect()), nullptr);
    // A new speed burst on every call.
    EXPECT_NE(mc->GetSonicBoomEffect(), mc->GetSonicBoomEffect());
}

TEST_F(CarModelTest, ModelNameWithoutTemplateSkipsEveryModelCall) {
    // The id is known but its name has no template, so InitModel ends without a controller and
    // each later call has to cope with that.
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "NoSuchModel"}};
    GameObject* car = GameObject::Create("Car");
    CarModelView* view = CarModelView::Attach(*car);
    view->InitModel("car_001", false);
    EXPECT_FALSE(view->_modelController);
    view->OnStartRace();
    view->UpdateSkid(true, BezierSolution::BezierPoint::DriftDir::Right, false);
    view->UpdateBoost(true, true, false);
    view->OnBoost();
    view->Steering(1, false);
    view->OnEndRace();
    // A few frames are run so that per-frame work is also tried without a model.
    Engine::StepFrames(3);
    EXPECT_EQ(SpawnedMarks(), 0u);
}

TEST_F(CarModelTest, EffectsUnderAModelDieWithItAndThePoolForgetsThem) {
    DataTable::Instance()->data.carInfoDictionary.carIdToName = {{"car_001", "Pebble"}};
    GameObject* car = GameObject::Create("Car");
    CarModelView* view = CarModelView::Attach(*car);
    view->InitModel("car_001", false);
    ASSERT_TRUE(view->_modelController);
    ObjectPool* effects = Pools::Get(CarModels::EffectPool);
    const size_t spawned = effects->SpawnedCount();
    EXPECT_GE(spawned, 4u); // splatter, spin smoke, drift smoke with its smoke, speed burst
    // The effects hang below the car and are destroyed with it without being handed back, so the
    // pool has to notice by itself. The frame after this lets the destruction take effect.
    Engine::Destroy(car); // the scene unloads
    Engine::StepFrame();
    EXPECT_EQ(effects->SpawnedCount(), 0u);
    EXPECT_NE(Pools::Spawn(CarModels::EffectPool, "FX_SmokeLowPoly"), nullptr);
    // Exactly one shows that no dead entry was left in the count and that the pool can still
    // spawn.
    EXPECT_EQ(effects->SpawnedCount(), 1u);
}

TEST_F(CarModelTest, WheelsSpinEverySecondFrameAndNeverWhilePaused) {
    ModelController* mc = Spawn("Pebble");
    WheelsRotation* w = mc->_wheelsRotation.Get();
    w->rotateX = 350;
    // The wheels turn 5000 degrees per second, so 20 ÷ 5000 = 0.004 s is a turn of 20: 350 + 20 =
    // 370, which wraps to 10.
    w->UpdateWheels(20.0f / (100 * 20 * 2.5f)); // a step of 20
    EXPECT_FLOAT_EQ(w->rotateX, 10);
    EXPECT_FLOAT_EQ(w->rotateY, Mathf::Lerp(0.0f, 1.0f, 0.004f * 10)); // lerp, not a sum
    Engine::StepFrame();
    // Set to zero so that any update shows as a changed angle.
    w->rotateX = 0;
    w->OnStartRace(); // frame 0: the first update at once
    std::vector<int> updates;
    if (w->rotateX != 0) updates.push_back(0);
    float last = w->rotateX;
    // Notes the frames in which the angle moved. After the update at frame 0 these have to be 2
    // and 4, while 1, 3 and 5 leave it alone.
    for (int f = 1; f <= 5; ++f) {
        Engine::StepFrame();
        if (w->rotateX != last) updates.push_back(f);
        last = w->rotateX;
    }
    EXPECT_EQ(updates, (std::vector<int>{0, 2, 4}));
    // The expected angle goes through a quaternion as well, because reading Euler angles back may
    // give a different but equal set.
    EXPECT_EQ(w->_tRotateWheels[0]->transform().localEulerAngles().x, Quaternion::Euler(w->rotateX, w->rotateY, 0).EulerAngles().x);
    Time::SetTimeScale(0);
    Engine::StepFrames(6);
    EXPECT_EQ(w->rotateX, last);
    // Time has to run again before the next frame, or its delta would be 0 and the steering below
    // would not move.
    Time::SetTimeScale(1);
    // The steer eases by dt × 1.3 toward the direction; an immediate call starts from 0.
    Engine::StepFrame();
    const float dt = Time::deltaTime();
    mc->Steering(1, false);
    EXPECT_FLOAT_EQ(w->_desireSteer, dt * 1.3f);
    mc->Steering(1, false);
    // The second call eases on from the first. With dt = 1/60 the first gives 0.0217, the second
    // 0.0217 + 0.9783 × 0.0217 = 0.0429, and times 38 that is about 1.63 degrees.
    EXPECT_FLOAT_EQ(w->_steerAngle, (dt * 1.3f + (1 - dt * 1.3f) * dt * 1.3f) * 38);
    mc->Steering(-1, true);
    EXPECT_FLOAT_EQ(w->_desireSteer, -dt * 1.3f);
}

TEST_F(CarModelTest, SkidMarksOnlyWhileVisibleStayOnTheRoadAndGoAtTheEnd) {
    ModelController* mc = Spawn("Pebble");
    // A hidden car loses its shadow too and lays no marks, even when told to skid.
    mc->Setvisible(false);
    mc->UpdateSkid(true);
    EXPECT_EQ(SpawnedMarks(), 0u);
    EXPECT_FALSE(mc->_goShadow->activeSelf());
    mc->Setvisible(true);
    mc->UpdateSkid(true);
    ASSERT_EQ(SpawnedMarks(), 2u);
    GameObject* mark = mc->_tireRearL->_tSkidMark.Get();
    ASSERT_NE(mark, nullptr);
    // The trail keeps 5 seconds while it is being laid. Letting go raises this to 40, so finished
    // marks stay on the road longer.
    EXPECT_EQ(mark->GetComponent<TrailRenderer>()->time, 5);
    mc->UpdateSkid(true); // already on: nothing new
    EXPECT_EQ(SpawnedMarks(), 2u);
    mc->transform().SetPosition({0, 0, 10});
    // The frame lets the mark follow the moved car before its place is noted.
    Engine::StepFrame();
    const Vector3 where = mark->transform().position();
    mc->UpdateSkid(false);
    EXPECT_EQ(mark->GetComponent<TrailRenderer>()->time, 40);
    // The mark is cut loose from the car when the skid ends. Still attached, it would be dragged
    // along by the next move.
    EXPECT_EQ(mark->transform().parent(), nullptr);
    mc->transform().SetPosition({0, 0, 40});
    EXPECT_EQ(mark->transform().position(), where);
    // A second car's marks: the race's end takes all of them.
    ModelController* other = Spawn("Hornet");
    other->UpdateSkid(true);
    // Two released marks of the first car and two still being laid by the second.
    EXPECT_EQ(SpawnedMarks(), 4u);
    mc->OnEndRace();
    EXPECT_EQ(SpawnedMarks(), 0u);
    // The other car's drift ends after that: its returned marks stay in the pool.
    GameObject* returned = other->_tireRearL->_tSkidMark.Get();
    other->UpdateSkid(false);
    // Ending the skid normally cuts the mark loose. For a mark already returned this must not
    // happen, or it would be pulled out from under the pool's holder.
    EXPECT_EQ(returned->transform().parent(), &Pools::Get(CarModels::SkidMarkPool)->holder()->transform());
}

TEST_F(CarModelTest, ShadowProjectorWhileEnabledAndNoneWithoutThePool) {
    ModelController* mc = Spawn("Pebble");
    auto* shadow = mc->_goShadow->GetComponent<CarShadow>();
    GameObject* projector = shadow->_instance.Get();
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(projector->name(), "CarShadowProjector");
    EXPECT_EQ(projector->GetComponent<ShadowProjector>()->orthographicSize, 5);
    // The blob is 2.5 wide and 5 long, centred on the shadow object.
    EXPECT_EQ(projector->GetComponent<BlobShadow>()->size, Vector2(2.5f, 5));
    EXPECT_EQ(projector->transform().localPosition(), Vector3::zero());
    mc->_goShadow->SetActive(false);
    // Disabling the shadow hands the projector back to the pool, and enabling it spawns one again.
    // A hidden car therefore holds none.
    EXPECT_FALSE(Pools::IsSpawned(projector));
    mc->_goShadow->SetActive(true);
    EXPECT_TRUE(shadow->_instance);

    // The projector comes from this pool. With the pool gone, a new shadow has to start without
    // one and not fail.
    Pools::DestroyPool(CarModels::PlayerCarPool);
    GameObject* bare = GameObject::Create("Bare");
    auto* lone = bare->AddComponent<CarShadow>();
    EXPECT_FALSE(lone->_instance);
}

TEST_F(CarModelTest, SpinTurnsTiltsAndHopsTheBodyAndLandsLevel) {
    GameObject* car = GameObject::Create("Car");
    CarModelView* view = CarModelView::Attach(*car);
    Transform& body = view->_carBody->transform();
    view->SpinTakeOff(360, -40);
    // Half a second at 60 frames per second, the moment at which the body has reached its full
    // height of 1.2.
    Engine::StepFrames(30); // 0.5 s: up and tilted
    EXPECT_TRUE(view->Spinning());
    EXPECT_NEAR(body.localPosition().y, 1.2f, 0.01f);
    view->SpinLanding(360);
    Engine::StepFrames(30); // the bounce down, and the turn completes at 1 s
    EXPECT_FALSE(view->Spinning());
    // Compared exactly and not nearly: a small rest would leave the body off its car after each
    // spin.
    EXPECT_EQ(body.localPosition(), Vector3::zero());
    const Quaternion level = body.localRotation();
    // Only the size of w is checked, because a quaternion and its negative are the same rotation
    // and a full turn may end at w = −1.
    EXPECT_NEAR(std::fabs(level.w), 1.0f, 1e-4f);
}
