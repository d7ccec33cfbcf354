// The UI image effect through the particle interface: delay, grow and fade, stop.
#include "UITestFixture.h"
#include "platform/scene3d/ParticleEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIImageEffect.h"

namespace drift {

class UIImageEffectTest : public UITest {};

// Frames are 1/60 s: 5 of them reach 0.083 s, short of the 0.1 s delay, and 2 more reach 0.117 s,
// just past it.
TEST_F(UIImageEffectTest, PlaysAfterItsDelayGrowsFadesAndHides) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = GameObject::CreateUI("FX", &canvas->transform());
    UIImageEffect::Build(*go, "KVD", "FX_UI_Flash", {100, 100}, Color(1, 1, 1, 0.8f));
    auto* image = go->GetComponent<Image>();
    auto* uiEffect = go->GetComponent<UIImageEffect>();
    ParticleEffect* effect = go->GetComponent<ParticleEffect>();
    ASSERT_EQ(effect, uiEffect);
    EXPECT_FALSE(image->enabled()); // hidden until played
    effect->SetStartDelay(0.1f);
    effect->PlayEffect();
    EXPECT_TRUE(effect->IsEffectPlaying());
    Engine::StepFrames(5);
    EXPECT_FALSE(image->enabled()); // still in its delay
    Engine::StepFrames(2);
    EXPECT_TRUE(image->enabled());
    // Sampled right after the image appears, as the baseline for the fade and growth six frames
    // later.
    const float alpha = image->color.a, scale = go->transform().localScale().x;
    Engine::StepFrames(6);
    EXPECT_LT(image->color.a, alpha);
    EXPECT_GT(go->transform().localScale().x, scale);
    // By now 43 frames, about 0.72 s, have run, more than the 0.1 s delay and the 0.5 s flash
    // together.
    Engine::StepFrames(30); // past its 0.5 s
    EXPECT_FALSE(effect->IsEffectPlaying());
    EXPECT_FALSE(image->enabled());

    // Stop hides at once; playOnEnable plays on every enable, here on unscaled time.
    effect->SetStartDelay(0);
    // With no delay the image shows inside the call itself, before a frame is stepped.
    effect->PlayEffect();
    EXPECT_TRUE(image->enabled());
    effect->StopEffect();
    EXPECT_FALSE(image->enabled());
    uiEffect->playOnEnable = true;
    uiEffect->unscaledTime = true;
    Time::SetTimeScale(0);
    // The element is already active, so it has to go inactive first for the next activation to
    // count as an enable. Both flags are set before that.
    go->SetActive(false);
    go->SetActive(true);
    // Scaled time stands still here, so alpha can only drop below its starting 0.8 if the effect
    // follows unscaled time.
    Engine::StepFrames(6);
    EXPECT_TRUE(effect->IsEffectPlaying());
    EXPECT_LT(image->color.a, 0.8f);
    Time::SetTimeScale(1);
}

TEST_F(UIImageEffectTest, ALoopingEffectStartsOverUntilStopped) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = GameObject::CreateUI("Hand", &canvas->transform());
    UIImageEffect::Build(*go, "UI", "FX_UI_Hand", {100, 100}, Color::white());
    auto* effect = go->GetComponent<UIImageEffect>();
    auto* image = go->GetComponent<Image>();
    effect->loop = true;
    effect->PlayEffect();
    Engine::StepFrames(6);
    const float grown = go->transform().localScale().x;
    Engine::StepFrames(30); // 0.5 s later: the same point of the next flash
    EXPECT_TRUE(effect->IsEffectPlaying());
    EXPECT_TRUE(image->enabled());
    // 30 frames make exactly one 0.5 s period, so the scale must return to the value it had at
    // frame 6; the tolerance absorbs float rounding.
    EXPECT_NEAR(go->transform().localScale().x, grown, 1e-3f);
    effect->StopEffect();
    EXPECT_FALSE(image->enabled());
}

} // namespace drift
