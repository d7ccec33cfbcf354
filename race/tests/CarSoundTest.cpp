// The engine-speed model, the sound module and the tyre slip, stepped frame by
// frame at the fixed 1/60 s; the silent output shows what plays.
#include <algorithm>
#include <limits>

#include "RaceFixture.h"
#include "app/audio/AudioContainer.h"
#include "platform/audio/Audio.h"
#include "race/model/CarModels.h"
#include "race/model/CarSound.h"

using namespace drift;

namespace {

// A car with the engine-speed model, the tyre slip and a sound module below it, left unconnected
// until Attach. A test can therefore place the listener first, which matters because the module
// takes its listener when it starts.
struct SoundRig {
    GameObject* car = nullptr;
    GasPedalToRPM* pedal = nullptr;
    SoundGenerator* generator = nullptr;
    CarSoundModule* module = nullptr;
    GameObject* listener = nullptr;

    SoundRig() {
        AudioContainer::RegisterTemplate();
        car = GameObject::Create("Car");
        pedal = car->AddComponent<GasPedalToRPM>();
        generator = car->AddComponent<SoundGenerator>();
        GameObject* sound = GameObject::Create("SoundModule", &car->transform());
        CarModels::BuildSoundModule(*sound);
        module = sound->GetComponent<CarSoundModule>();
    }
    // Hands the same module to both components. Calling it again restarts the module, which the
    // listener test uses to make it take a new listener.
    void Attach() {
        pedal->SetSoundModule(module);
        generator->SetCarSoundModule(module);
    }
    // The car stays at the origin, so the x position is the distance. Later calls move the same
    // listener object.
    void PlaceListener(float distance) {
        if (!listener) listener = GameObject::Create("Listener");
        listener->transform().SetPosition({distance, 0, 0});
        AudioManager::Instance()->SetCurrentAudioListener(listener);
    }
    float Rpm() const { return module->EngineCurrentRPM(); }
    // The highest engine-speed part seen over `frames` frames.
    float MaxOver(int frames, const float GasPedalToRPM::*part) {
        // The member pointer lets one loop watch the drift, boost or spin part. It begins with the
        // present value, so a peak before the first frame counts too.
        float top = pedal->*part;
        for (int i = 0; i < frames; ++i) {
            Engine::StepFrame();
            top = std::max(top, pedal->*part);
        }
        return top;
    }
};

// Returns each playing instance of that name, so a size check finds a doubled sound as well as a
// missing one.
std::vector<AudioHandle> Playing(const std::string& name) {
    std::vector<AudioHandle> out;
    for (const AudioHandle& h : Audio::Instances())
        if (h.name() == name && h.isPlaying()) out.push_back(h);
    return out;
}

} // namespace

class CarSoundTest : public racetest::RaceTest {};

TEST_F(CarSoundTest, EngineSpeedFollowsTheRaceEventsOnly) {
    SoundRig rig;
    rig.Attach();
    // Before the race start nothing is computed, whatever happens.
    rig.pedal->OnStartDrift();
    // None of these events may touch the engine speed before OnStartRace, so after two seconds it
    // still has its idle value of 2800.
    rig.pedal->OnBoost();
    rig.pedal->OnSpin360();
    Engine::StepFrames(120);
    EXPECT_EQ(rig.Rpm(), 2800);

    SoundRig base;
    base.Attach();
    base.pedal->OnStartRace();
    EXPECT_FLOAT_EQ(base.pedal->rpm, 3300);
    // From 3300 at the start: 3.5 s × 200 = 700 more, which reaches 4000, where the rise slows
    // down.
    Engine::StepFrames(210); // 3.5 s at about +200 per second
    EXPECT_NEAR(base.Rpm(), 4000, 5);
    // Ten more frames get past the bend, so that the next second measures the slow rate alone.
    Engine::StepFrames(10);
    const float at = base.Rpm();
    Engine::StepFrames(60); // then about +10 per second
    EXPECT_NEAR(base.Rpm() - at, 10, 1.5f);
}

TEST_F(CarSoundTest, DriftBoostAndSpinPartsTopOutAndAddUpToTheCeiling) {
    struct Case {
        const char* name;
        void (GasPedalToRPM::*event)();
        float GasPedalToRPM::*part;
        float top;
    };
    // Each case names the event to send, the part it drives and the highest value that part may
    // reach.
    const Case cases[] = {
        {"drift", &GasPedalToRPM::OnStartDrift, &GasPedalToRPM::rpmDrift, 1750},
        {"boost: 11 steps of 500", &GasPedalToRPM::OnBoost, &GasPedalToRPM::rpmBoost, 3000},
        {"spin: 4 float steps of 1200", &GasPedalToRPM::OnSpin360, &GasPedalToRPM::rpmSpin, 4800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the scene of the case before, so that each rig starts alone.
        Engine::Reset();
        SoundRig rig;
        rig.Attach();
        rig.pedal->OnStartRace();
        (rig.pedal->*c.event)();
        // The peak over three seconds is compared and not the last value, so a part that falls
        // again afterwards still passes.
        EXPECT_FLOAT_EQ(rig.MaxOver(180, c.part), c.top);
    }
    Engine::Reset();
    SoundRig all;
    all.Attach();
    all.pedal->OnStartRace();
    all.pedal->OnStartDrift();
    Engine::StepFrames(60);
    all.pedal->OnBoost();
    all.pedal->OnSpin360();
    Engine::StepFrames(30);
    // min(8000, rpm + 4800 + min(4000, 1750 + 3000))
    EXPECT_EQ(all.Rpm(), 8000);
}

TEST_F(CarSoundTest, PedalIsOffForThreeTenthsAfterADriftStopBoostOrSpin) {
    for (void (GasPedalToRPM::*event)() : {&GasPedalToRPM::OnStopDrift, &GasPedalToRPM::OnBoost, &GasPedalToRPM::OnSpin360}) {
        Engine::Reset();
        SoundRig rig;
        rig.Attach();
        rig.pedal->OnStartRace();
        // Five seconds bring the speed past 4000, where holding the pedal adds only 10 per second.
        // The fall after the event then stands out clearly.
        Engine::StepFrames(300); // above 4000: +10 per second
        (rig.pedal->*event)();
        const float before = rig.pedal->rpm;
        EXPECT_FALSE(rig.pedal->gasPedalPressing);
        Engine::StepFrames(6);
        // Six frames are 0.1 s, so the speed has to drop by about 30.
        EXPECT_NEAR(rig.pedal->rpm - before, -300.0f * 6 / 60, 0.5f); // falling 300 per second
        // Together with the six frames before these make 20, or 0.33 s, just past the 0.3 s for
        // which the pedal is off.
        Engine::StepFrames(14);
        EXPECT_TRUE(rig.pedal->gasPedalPressing);
    }
}

TEST_F(CarSoundTest, ModuleIsHeardWithin80UnitsOfTheListener) {
    SoundRig rig;
    // Exactly 80 still counts as near, while 81 below is already far.
    rig.PlaceListener(80);
    rig.Attach();
    // The module works in passes some frames apart and not in each frame, so the tests wait six or
    // seven frames for one to happen.
    Engine::StepFrames(7);
    ASSERT_EQ(Playing("Engine01").size(), 1u);
    EXPECT_EQ(Playing("Tirescreech").size(), 1u);
    EXPECT_TRUE(rig.module->_nearCamera);
    // Far: both instances stop within one pass.
    rig.listener->transform().SetPosition({81, 0, 0});
    Engine::StepFrames(6);
    EXPECT_FALSE(rig.module->_nearCamera);
    EXPECT_TRUE(Playing("Engine01").empty());
    EXPECT_TRUE(Playing("Tirescreech").empty());
    rig.module->OnBoost(); // far: no burst
    Engine::StepFrame();
    EXPECT_TRUE(Playing("NitrousBurstBoost").empty());
    // Near again: the engine comes back, pitch × 1.7 of its curve.
    rig.listener->transform().SetPosition({0, 0, 50});
    Engine::StepFrames(6);
    ASSERT_EQ(Playing("Engine01").size(), 1u);
    // Both engine curves are read at the speed as a share of its ceiling of 8000.
    const float x = rig.Rpm() / 8000;
    EXPECT_FLOAT_EQ(Playing("Engine01")[0].pitch(), rig.module->enginePitchCurve.Evaluate(x) * 1.7f);
    EXPECT_FLOAT_EQ(Playing("Engine01")[0].volume(), rig.module->engineVolCurve.Evaluate(x) * rig.module->_volumeSound);
    rig.module->OnBoost();
    Engine::StepFrame();
    auto bursts = Playing("NitrousBurstBoost");
    ASSERT_EQ(bursts.size(), 1u);
    // The burst is a single sound at the module's volume and normal pitch, without the engine's
    // curves.
    EXPECT_FLOAT_EQ(bursts[0].volume(), rig.module->_volumeSound);
    EXPECT_FLOAT_EQ(bursts[0].pitch(), 1);
}

TEST_F(CarSoundTest, ScreechFollowsTheSlipAndADriftStopOnlySilencesIt) {
    SoundRig rig;
    rig.Attach();
    // Sets the slip on the module directly, so the screech is tested without the generator's own
    // start and drift logic.
    rig.module->SetTireSlipThreshold(0.3f);
    Engine::StepFrames(7);
    auto screech = Playing("Tirescreech");
    ASSERT_EQ(screech.size(), 1u);
    EXPECT_FLOAT_EQ(screech[0].volume(), rig.module->_volumeSound);
    EXPECT_FLOAT_EQ(screech[0].pitch(), rig.module->skidPitchCurve.Evaluate(0.3f));
    rig.generator->OnDrift(0); // the drift stops
    Engine::StepFrames(6);
    screech = Playing("Tirescreech");
    ASSERT_EQ(screech.size(), 1u);
    // The screech instance keeps playing at volume 0, so it is still there when the next drift
    // needs it.
    EXPECT_EQ(screech[0].volume(), 0);
}

TEST_F(CarSoundTest, ListenerGoneOrMissingCountsAsNearAndTheRoutineRestartsOnce) {
    SoundRig rig;
    rig.PlaceListener(500);
    rig.Attach();
    Engine::StepFrames(7);
    EXPECT_FALSE(rig.module->_nearCamera);
    // The module holds the listener it took at the start. Once that is destroyed there is no
    // distance to measure, and the car has to be heard, not muted.
    Engine::Destroy(rig.listener);
    Engine::StepFrames(7);
    EXPECT_TRUE(rig.module->_nearCamera); // the listener it took is gone
    EXPECT_EQ(Playing("Engine01").size(), 1u);
    // A second start replaces the routine and takes the current listener.
    GameObject* far = GameObject::Create("Far");
    far->transform().SetPosition({0, 0, 200});
    // Changing the current listener alone does not reach the running module, so Attach is called
    // again to make it look.
    AudioManager::Instance()->SetCurrentAudioListener(far);
    rig.Attach();
    Engine::StepFrames(7);
    EXPECT_FALSE(rig.module->_nearCamera);
    AudioManager::Instance()->SetCurrentAudioListener(nullptr);
    rig.Attach();
    Engine::StepFrames(7);
    EXPECT_TRUE(rig.module->_nearCamera);
    EXPECT_EQ(Playing("Engine01").size(), 1u); // one routine, one engine
}

TEST_F(CarSoundTest, RefusedPlayLeavesTheReferenceEmptyAndTheNextPassRetries) {
    SoundRig rig;
    std::vector<AudioHandle> others;
    // Three running instances are as many as this sound allows, so the module's own play is
    // refused.
    for (int i = 0; i < 3; ++i) others.push_back(AudioManager::Instance()->PlaySound("Engine01", nullptr, 1, 0));
    rig.Attach();
    EXPECT_FALSE(rig.module->_refEngine.IsValid());
    Engine::StepFrames(7);
    // A pass has gone by and tried again, but the three others still hold their places.
    EXPECT_FALSE(rig.module->_refEngine.IsValid());
    // One free place is enough: the next pass gets its engine sound without a new start.
    others[0].Stop();
    Engine::StepFrames(7);
    EXPECT_TRUE(rig.module->_refEngine.isPlaying());
    // A reference to a recycled instance reads empty, never another sound.
    AudioHandle old = rig.module->_refEngine;
    old.Stop();
    // The frame lets the stopped instance be taken back, so that the next sound may reuse it.
    Engine::StepFrame();
    AudioHandle fresh = AudioManager::Instance()->PlaySound("Tirescreech", nullptr, 1, 0);
    EXPECT_FALSE(old.IsValid());
    EXPECT_NE(old.name(), fresh.name());
}

TEST_F(CarSoundTest, PedalModuleIsAlwaysNear) {
    SoundRig rig;
    rig.PlaceListener(1.0e6f);
    rig.module->SetEngineCurrentRPM(3200);
    // Started directly to choose both the sound and the hearing distance. With the largest float
    // as the limit, even a listener a million units away is near.
    rig.module->EngineStart(AudioManager::SoundName::Engine01_UI, std::numeric_limits<float>::max());
    Engine::StepFrames(7);
    EXPECT_TRUE(rig.module->_nearCamera);
    EXPECT_EQ(Playing("Engine01_UI").size(), 1u);
}

TEST_F(CarSoundTest, TyreSlipScreechesAtTheStartAndGrowsOnDriftNotices) {
    SoundRig rig;
    rig.Attach();
    rig.generator->OnStartRace();
    EXPECT_FLOAT_EQ(rig.module->TireSlipThreshold(), 0.4f);
    // The screech at the start lasts half a second, or 30 frames: still full after 29, and gone
    // after 31.
    Engine::StepFrames(29);
    EXPECT_FLOAT_EQ(rig.module->TireSlipThreshold(), 0.4f);
    Engine::StepFrames(2);
    EXPECT_EQ(rig.module->TireSlipThreshold(), 0);
    // Each notice moves it toward 0.5 by one frame time.
    rig.generator->OnDrift(0.1f);
    const float dt = Time::deltaTime();
    // Starting from 0, one notice at 1/60 s gives 0.5 ÷ 60 = 0.0083, and the next closes 1/60 of
    // the remaining gap, giving about 0.0165. The notices carry 0.1 and 0.2, yet the target stays
    // 0.5.
    EXPECT_FLOAT_EQ(rig.module->TireSlipThreshold(), 0.5f * dt);
    rig.generator->OnDrift(0.2f);
    EXPECT_FLOAT_EQ(rig.module->TireSlipThreshold(), 0.5f * dt + (0.5f - 0.5f * dt) * dt);
    rig.generator->OnDrift(0);
    // A notice of 0 drops the slip at once and does not ease it back, so the screech ends with the
    // drift.
    EXPECT_EQ(rig.module->TireSlipThreshold(), 0);
}
