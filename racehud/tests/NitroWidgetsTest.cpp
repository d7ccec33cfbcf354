// The nitro widgets: the segmented gauge and its drain, the pop-ups, the
// short-boost gauge and the drift-type banner, driven through the player car's events.
#include "HudFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "racehud/NitroWidgets.h"

using namespace hudtest;
using drift::GameObject;

namespace {
std::string SpriteName(const drift::Image* image) { return image && image->sprite ? image->sprite->name() : std::string(); }
} // namespace

TEST_F(HudTest, TheGaugeFillsMarksFullGaugesAndDrainsOnABoost) {
    Load();
    Enter();
    NitroGaugeBar& bar = *hub->_nitroGaugeBar;
    ASSERT_EQ(bar.nitroGauges.size(), 3u);
    auto width = [&](int i) { return bar.nitroGauges[static_cast<size_t>(i)]->_rtGauge->sizeDelta.x; };
    auto full = [&](int i) { return bar.nitroGauges[static_cast<size_t>(i)]->_goFull->activeSelf(); };
    auto nitro = [&](bool boost, float n) { tank().onCurNitroUpdateEvent.Invoke(boost, n); };

    nitro(false, 1000); // exactly one gauge: the first is full, the next draws nothing
    EXPECT_EQ(width(0), 600.0f);
    EXPECT_TRUE(full(0));
    EXPECT_EQ(width(1), 0.0f);
    EXPECT_FALSE(full(1));
    nitro(false, 1400);
    EXPECT_EQ(width(0), 600.0f);
    EXPECT_FLOAT_EQ(width(1), 240.0f);
    EXPECT_EQ(width(2), 0.0f);
    EXPECT_EQ(bar.nitroGauges[1]->_rtGauge->sizeDelta.y, 46.0f);

    // While the car boosts no segment shows its full mark.
    player->onCarStateChange.Invoke(BezierCarState::Boosting);
    nitro(false, 2000);
    EXPECT_FALSE(full(0) || full(1));
    player->onCarStateChange.Invoke(BezierCarState::None);
    EXPECT_TRUE(full(0) && full(1));

    // A boost from 2400 to 1400 drains in 1 s and holds until 1.5 s; an update
    // during the drain is stored and drawn when it ends.
    nitro(false, 2400);
    nitro(true, 1400);
    Seconds(0.5);
    EXPECT_NEAR(width(1), 540.0f, 1.0f); // 1900
    EXPECT_EQ(bar.nitroGauges[1]->_imageGauge->color, bar.nitroGauges[1]->_colorBoost);
    Seconds(0.5);
    EXPECT_NEAR(width(1), 240.0f, 0.01f); // 1400
    Seconds(0.2);
    nitro(false, 1500);
    EXPECT_NEAR(width(1), 240.0f, 0.01f);
    Seconds(0.25);
    EXPECT_TRUE(bar._boostAni);
    Seconds(0.05);
    EXPECT_FALSE(bar._boostAni);
    EXPECT_FLOAT_EQ(width(1), 300.0f);
    EXPECT_EQ(bar.nitroGauges[1]->_imageGauge->color, bar.nitroGauges[1]->_colorNormal);

    hub->EndRace();
    EXPECT_FALSE(bar.gameObject()->activeSelf());
    EXPECT_EQ(width(0), 0.0f);
}

TEST_F(HudTest, BadgesPickTheirSpritesAndGoBackToThePoolOnTime) {
    Load();
    Enter();
    Frame(); // the widgets start: the flash is made, thresholds read
    GettingNitroEffect& fx = *hub->_gettingNitroEffect;
    auto badgeSprite = [&] {
        GameObject* badge = fx._tEffectBonus.Get();
        return badge ? SpriteName(badge->GetComponent<NitroEffectImage>()->_imageBonus) : std::string("(none)");
    };
    for (auto [value, sprite] : {std::pair{199, ""}, std::pair{200, "BoostBonusType1"}, std::pair{350, "BoostBonusType2"},
                                 std::pair{450, "BoostBonusType3"}}) {
        tank().onNitroAddNitifyEvent.Invoke(true, static_cast<float>(value));
        EXPECT_EQ(badgeSprite(), sprite) << value;
    }
    // The last badge goes back 0.8 s after it came.
    GameObject* bonus = fx._tEffectBonus.Get();
    Seconds(0.75);
    EXPECT_TRUE(drift::Pools::IsSpawned(bonus));
    Seconds(0.1);
    EXPECT_FALSE(drift::Pools::IsSpawned(bonus));

    // A boost while a bonus badge is up returns it at once; its own badge goes after 1 s.
    tank().onNitroAddNitifyEvent.Invoke(true, 300);
    bonus = fx._tEffectBonus.Get();
    player->onFireBoost.Invoke(true);
    EXPECT_FALSE(drift::Pools::IsSpawned(bonus));
    auto boostBadges = [&] {
        int n = 0;
        for (drift::Transform* c : fx._from->children())
            if (auto* b = c->gameObject()->GetComponent<BoostEffectImage>(); b && c->gameObject()->activeSelf()) {
                EXPECT_EQ(SpriteName(b->_imageEffect), "SuperBoostEffectImage");
                ++n;
            }
        return n;
    };
    EXPECT_EQ(boostBadges(), 1);
    Seconds(0.95);
    EXPECT_EQ(boostBadges(), 1);
    Seconds(0.1);
    EXPECT_EQ(boostBadges(), 0);

    // A spin notice: its badge 0.2 s later, back 1 s after that.
    auto spinBadges = [&] {
        int n = 0;
        for (drift::Transform* c : fx._from->children())
            if (auto* b = c->gameObject()->GetComponent<NitroEffectImage>();
                b && c->gameObject()->activeSelf() && SpriteName(b->_imageBonus) == "BoostBonusTypeSpin")
                ++n;
        return n;
    };
    drift().onShake360.Invoke();
    Seconds(0.15);
    EXPECT_EQ(spinBadges(), 0);
    Seconds(0.1);
    EXPECT_EQ(spinBadges(), 1);
    Seconds(0.9);
    EXPECT_EQ(spinBadges(), 1);
    Seconds(0.15);
    EXPECT_EQ(spinBadges(), 0);
}

TEST_F(HudTest, TheGainTextCountsWholeGainsAndHidesSoonAfterTheDrift) {
    Load();
    Enter();
    Frame();
    GettingNitroEffect& fx = *hub->_gettingNitroEffect;
    drift().onStartDrift.Invoke(); // the first drift of the race
    for (int i = 0; i < 10; ++i) {
        tank().onNitroAddNitifyEvent.Invoke(false, 12.9f); // 12 each
        Frame();
    }
    Seconds(0.2);
    ASSERT_TRUE(fx._goTextEffecxt);
    EXPECT_TRUE(fx._goTextEffecxt->activeSelf());
    EXPECT_EQ(fx._effectText->_textNitro->text, "+120");
    tank().onNitroAddNitifyEvent.Invoke(false, 0.9f); // below 1 a frame: nothing
    EXPECT_EQ(fx._curAddValue, 120);
    drift().onStopDrift.Invoke(DriftStopType::Release);
    Seconds(0.2);
    EXPECT_FALSE(fx._goTextEffecxt->activeSelf());
}

TEST_F(HudTest, TheShortBoostFlashPlaysOncePerFilling) {
    for (auto [values, flashes] : {std::pair{std::vector<float>{1, 0.5f, 1}, 1}, std::pair{std::vector<float>{1, 0, 1}, 2}}) {
        drift::ProcessReset::Run();
        Seed();
        Load();
        Enter();
        ShortBoostGaugeNiotify& gauge = *hub->_shortBoostGaugeNiotify;
        for (float v : values) drift().onShortBoostGaugeNiotifyEvent.Invoke(v);
        EXPECT_EQ(gauge.flashCount, flashes);
        EXPECT_TRUE(gauge._goSpinGauge->activeSelf());
        EXPECT_EQ(gauge._imageSpinGauge->fillAmount, 1.0f);
    }
    drift().onShortBoostGaugeNiotifyEvent.Invoke(0);
    EXPECT_FALSE(hub->_shortBoostGaugeNiotify->_goSpinGauge->activeSelf());
}

TEST_F(HudTest, TheBannerSlidesInAndChangesItsSpriteOnlyOnATypeChange) {
    Load();
    Enter();
    BoostChargeBonusInfo& banner = *hub->_boostChargeBonusInfo;
    tank().onDriftTypeNotify.Invoke(DriftNitroType::DriftBoost);
    EXPECT_TRUE(banner._goBonus->activeSelf());
    EXPECT_EQ(SpriteName(banner._imageBonus), "DriftBoost");
    EXPECT_EQ(banner._rtMoveBonus->anchoredPosition, drift::Vector2(256, 200));
    banner._imageBonus->sprite = nullptr;
    tank().onDriftTypeNotify.Invoke(DriftNitroType::DriftBoost);
    EXPECT_EQ(SpriteName(banner._imageBonus), "");
    Seconds(0.3);
    EXPECT_EQ(banner._rtMoveBonus->anchoredPosition, drift::Vector2(0, 0));
    tank().onDriftTypeNotify.Invoke(DriftNitroType::DriftSuper);
    EXPECT_EQ(SpriteName(banner._imageBonus), "DriftSuper");
    // A 360 spin ends the banner as a drift stop does.
    drift().onShake360.Invoke();
    EXPECT_FALSE(banner._goBonus->activeSelf());
}
