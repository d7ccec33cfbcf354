// The shine: a band sweeps the element from its left edge to its right, brightest mid-way.
#include "UITestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIShinyEffect.h"

namespace drift {

class UIShinyEffectTest : public UITest {};

TEST_F(UIShinyEffectTest, ABandSweepsTheElementOnceThenHides) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* go = GameObject::CreateUI("Gauge", &canvas->transform());
    go->EnsureRectTransform().sizeDelta = Vector2(400, 40);
    auto* shine = go->AddComponent<UIShinyEffect>();
    EXPECT_EQ(shine->band(), nullptr); // nothing until the first play
    shine->Play(0.5f);
    ASSERT_NE(shine->band(), nullptr);
    RectTransform& band = shine->band()->EnsureRectTransform();
    EXPECT_FALSE(shine->band()->GetComponent<Image>()->raycastTarget);
    EXPECT_NEAR(band.sizeDelta.x, 120, 1e-3f);
    EXPECT_EQ(band.sizeDelta.y, 40);
    EXPECT_NEAR(band.anchoredPosition.x, -140, 1e-3f); // at the left edge
    Engine::StepFrames(15);                         // half of 0.5 s
    EXPECT_NEAR(shine->location(), 0.5f, 1e-4f);
    EXPECT_NEAR(band.anchoredPosition.x, 0, 0.05f);
    EXPECT_NEAR(shine->band()->GetComponent<Image>()->color.a, 0.55f, 1e-3f);
    Engine::StepFrames(14);
    EXPECT_GT(band.anchoredPosition.x, 120);
    EXPECT_TRUE(shine->isPlaying());
    Engine::StepFrames(1);
    EXPECT_FALSE(shine->isPlaying());
    EXPECT_FALSE(shine->band()->activeSelf());

    // A second play starts over; deactivating the element stops it.
    shine->Play(0.5f);
    Engine::StepFrames(5);
    shine->Play(0.5f);
    EXPECT_EQ(shine->location(), 0);
    EXPECT_EQ(shine->playCount(), 3);
    go->SetActive(false);
    EXPECT_FALSE(shine->isPlaying());
}

} // namespace drift
