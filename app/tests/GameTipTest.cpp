#include <string>

#include "AppTestFixture.h"
#include "app/tip/GameTip.h"
#include "app/tip/GameTipRows.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {
class GameTipTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        GameObject* root = GameObject::CreateUI("Overlay");
        tip = GameTip::Build(*root, root->transform());
        tip->Init();
        GameTipRows::Set({{0, "Tip/str_Garage00"}, {1, "str_Garage"}, {5, "Tip/str_Garage05"}, {3, "Tip/str_Lobby03"},
                          {19, "Tip/str_GarageNewbie"}});
    }
    float Y() const { return tip->_rtGameTip->rectTransform()->anchoredPosition.y; }
    bool Shown() const { return tip->_goGameTip->activeSelf(); }
    // Frames until the banner is hidden again (-1: still shown after `limit`).
    int FramesShown(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Engine::StepFrame();
            if (!Shown()) return i;
        }
        return -1;
    }

    GameTip* tip = nullptr;
};
} // namespace

TEST_F(GameTipTest, OnlyGarageHintsCount) {
    const auto tips = GameTip::GarageTips();
    ASSERT_EQ(tips.size(), 4u);
    EXPECT_EQ(tips[0].id, 0);
    EXPECT_EQ(tips[3].id, 19);
}

TEST_F(GameTipTest, TimelineOfAHintAskedForById) {
    tip->ShowGameTip(19);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(tip->_tipTime, 3);
    EXPECT_EQ(tip->_textTip->text, "Tip/str_GarageNewbie");
    // Slide in: 0.3 s out-back from -150 to 0.
    for (int frame = 1; frame <= 18; ++frame) {
        Engine::StepFrame();
        EXPECT_NEAR(Y(), -150 + 150 * Easing::Evaluate(Ease::OutBack, frame / 18.0f), 1e-3) << frame;
    }
    Engine::StepFrames(179 - 18);
    EXPECT_FLOAT_EQ(Y(), 0);
    // 3 s after the show the slide out begins: 0.1 s out-quart to -150.
    for (int frame = 1; frame <= 6; ++frame) {
        Engine::StepFrame();
        EXPECT_NEAR(Y(), -150 * Easing::Evaluate(Ease::OutQuart, frame / 6.0f), 1e-3) << frame;
    }
    // Hidden 0.3 s (18 frames) after the slide out began in frame 180.
    EXPECT_TRUE(Shown());
    EXPECT_EQ(FramesShown(100), 198 - 185);
    EXPECT_FLOAT_EQ(Y(), -150);
}

TEST_F(GameTipTest, RandomHintDrawsAnIdNotAPosition) {
    const struct {
        double draw;  // unit value of the scripted draw over the 4 garage hints
        int shownFor; // frames until hidden, -1 when nothing is shown
    } cases[] = {
        {0.3, 300 + 18}, // draws 1: a garage id, shown 5 s
        {0.6, -1},       // draws 2: no hint has id 2 (the third hint has id 5)
        {0.0, 300 + 18}, // draws 0
        {0.9, -1},       // draws 3: id 3 exists but is not a garage hint
    };
    for (const auto& c : cases) {
        tip->Init();
        Random::Script({c.draw});
        tip->ShowGameTip(0);
        EXPECT_EQ(Random::ScriptedLeft(), 0u);
        EXPECT_FLOAT_EQ(tip->_tipTime, 5) << c.draw;
        if (c.shownFor < 0) {
            EXPECT_FALSE(Shown()) << c.draw;
            EXPECT_FALSE(tip->_IEActive.IsRunning());
        } else {
            EXPECT_EQ(FramesShown(400), c.shownFor) << c.draw;
        }
    }
}

TEST_F(GameTipTest, TextIsTheTranslatedAlias) {
    tip->ShowGameTip(1);
    EXPECT_EQ(tip->_textTip->text, Localization::Translate("str_Garage"));
    EXPECT_NE(tip->_textTip->text, "str_Garage");
}

TEST_F(GameTipTest, NonGarageHintIsNeverShownEvenById) {
    tip->ShowGameTip(3);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(FramesShown(10), 1);
}

TEST_F(GameTipTest, NoGarageHintsDrawNothingAndShowNothing) {
    GameTipRows::Set({{0, "Tip/str_Lobby00"}});
    Random::Script({0.5});
    tip->ShowGameTip(0);
    EXPECT_EQ(Random::ScriptedLeft(), 1u); // nothing drawn from an empty range
    EXPECT_FALSE(Shown());
    GameTipRows::Set({});
    tip->ShowGameTip(0);
    EXPECT_FALSE(Shown());
}

TEST_F(GameTipTest, UnknownIdStopsTheShowingAndLeavesTheBannerWhereItWas) {
    tip->ShowGameTip(19);
    Engine::StepFrames(60); // slid in, waiting
    tip->ShowGameTip(42);
    EXPECT_FALSE(tip->_IEActive.IsRunning());
    Engine::StepFrames(600);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(Y(), 0);
    tip->Init();
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(Y(), -150);
}

TEST_F(GameTipTest, UnknownIdCatchesASlidingBannerWhereItIs) {
    for (int framesIn : {5, 180 + 3}) { // mid slide in, mid slide out
        tip->Init();
        tip->ShowGameTip(19);
        Engine::StepFrames(framesIn);
        const float caught = Y();
        ASSERT_GT(caught, -150) << framesIn;
        ASSERT_LT(caught, 0) << framesIn;
        tip->ShowGameTip(42);
        Engine::StepFrames(60);
        EXPECT_TRUE(Shown()) << framesIn;
        EXPECT_FLOAT_EQ(Y(), caught) << framesIn;
    }
}

TEST_F(GameTipTest, HideAndInitEndAShowing) {
    for (bool hide : {true, false}) {
        tip->ShowGameTip(5);
        Engine::StepFrames(5); // mid slide
        if (hide) {
            tip->Hide();
        } else {
            tip->Init();
        }
        EXPECT_FALSE(Shown());
        EXPECT_FLOAT_EQ(Y(), -150);
        EXPECT_FALSE(hide && tip->_IEActive.IsRunning());
        Engine::StepFrames(30);
        EXPECT_FLOAT_EQ(Y(), -150); // the slide does not carry on
    }
}

TEST_F(GameTipTest, NewHintReplacesTheRunningOne) {
    tip->ShowGameTip(19);
    Engine::StepFrames(100);
    Random::Script({0.3});
    tip->ShowGameTip(0);
    EXPECT_EQ(tip->_textTip->text, Localization::Translate("str_Garage"));
    // The new showing runs its own 5 s: nothing of the first 3 s is left.
    EXPECT_EQ(FramesShown(400), 318);
}
