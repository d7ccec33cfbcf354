/*
 * Checks the static helpers of Util against results worked out by hand, from shuffling and text
 * conversion to camera choice and ray casts. The shuffle test replaces chance with a scripted list
 * of draws, so both the final order and the number of draws are known. The layer, camera and ray
 * tests build their own small scenes first.
 */
#include <string>
#include <vector>

#include "AppTestFixture.h"
#include "app/util/Util.h"
#include "platform/scene3d/BoxCollider.h"

using namespace drift;
using KelTool::Util;

namespace {
class UtilTest : public AppTest {};
} // namespace

TEST_F(UtilTest, ShuffleDrawsOncePerStepFromTheBack) {
    struct Case {
        std::vector<std::string> items;
        std::vector<double> draws;
        std::vector<std::string> expected;
        size_t drawsUsed;
    };
    const Case cases[] = {
        {{}, {0.5}, {}, 0},
        {{"a"}, {0.5}, {"a"}, 0},
        // i = 3 draws j in [0, 3): 0 swaps items 0 and 2; i = 2 draws in [0, 2): 0 swaps 0 and 1.
        {{"a", "b", "c"}, {0.0, 0.0}, {"b", "c", "a"}, 2},
        // 0.5 maps to 1 in [0, 3) (swap 1 and 2) and to 1 in [0, 2) (no change).
        {{"a", "b", "c"}, {0.5, 0.5}, {"a", "c", "b"}, 2},
        // 0.99 maps to 2 in [0, 3) and to 1 in [0, 2): both swaps are with themselves.
        {{"a", "b", "c"}, {0.99, 0.99}, {"a", "b", "c"}, 2},
    };
    for (const Case& c : cases) {
        Random::Script(c.draws);
        auto list = c.items;
        Util::Shuffle(list);
        EXPECT_EQ(list, c.expected);
        // Must be read before Reset. Lists of zero or one item leave their draw untouched, while
        // three items take two, as the last item left has nothing to swap with.
        EXPECT_EQ(c.draws.size() - Random::ScriptedLeft(), c.drawsUsed);
        Random::Reset();
    }
}

TEST_F(UtilTest, ShortNotation) {
    struct Case { double value; const char* expected; };
    // Each factor of 1000 moves one letter on, so 2500000 is 2.5 x 1000^2, hence b. The letters
    // end at z, 1000^26 or 1e78, so 1e84 keeps z and the number grows to 1000000.0 instead.
    for (const Case& c : {Case{0, "0"}, Case{-5, "-5"}, Case{999, "999"}, Case{1500, "1.5 a"},
                          Case{2500000, "2.5 b"}, Case{1e80, "100.0 z"}, Case{1e84, "1000000.0 z"}}) {
        EXPECT_EQ(Util::ShortNotation(c.value), c.expected) << c.value;
    }
}

TEST_F(UtilTest, HexColoursRoundTripAndBadDigitsGiveNothing) {
    // 0.5 x 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(Util::colorToHex(Color(1, 0, 0.5f)), "FF0080");
    auto c = Util::hexToColor("#FF000080");
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(Util::hexToColor("0x00FF00")->a, 1.0f);
    for (const char* bad : {"GG0000", "#12", "", "0xZZ00001"}) EXPECT_FALSE(Util::hexToColor(bad)) << bad;
}

TEST_F(UtilTest, SetLayerRecurssivelyWalksUpNotDown) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    // Starts in the middle of the chain so that both directions show: the parent takes layer 5
    // too, the child keeps 0.
    Util::SetLayerRecurssively(mid, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(mid->layer(), 5);
    EXPECT_EQ(leaf->layer(), 0);
}

TEST_F(UtilTest, AnglesAndSpring) {
    EXPECT_FLOAT_EQ(Util::LookAngle({0, 0}, {0, -1}), 270);
    EXPECT_EQ(Util::AngleDir(Vector3::forward(), Vector3::right(), Vector3::up()), 1);
    // A quarter turn to the left gives 270, so the angle runs round the full circle; the shortest
    // angle would be 90.
    EXPECT_FLOAT_EQ(Util::ContAngle(Vector3::forward(), {-1, 0, 0}), 270);
    EXPECT_EQ(Util::SpringLerp(5, 0), 0.0f);
    EXPECT_EQ(Util::SpringLerp(0, 10, 1000, 2), 10.0f); // one full step per millisecond
    EXPECT_EQ(Util::SortingOrder(2.5f), 750);
}

TEST_F(UtilTest, FindCameraForLayerPrefersTheMainCamera) {
    auto makeCamera = [](const char* name, int mask, float depth) {
        Camera* c = GameObject::Create(name)->AddComponent<Camera>();
        c->cullingMask = mask;
        c->depth = depth;
        return c;
    };
    Camera* first = makeCamera("First", 1 << 5, -1); // first in the list
    Camera* main = makeCamera("Main", (1 << 5) | (1 << 0), 0);
    main->gameObject()->SetTag("MainCamera");
    // Both cameras draw layer 5 and First comes earlier, so list order alone would not give this
    // result.
    EXPECT_EQ(Util::FindCameraForLayer(5), main);
    EXPECT_EQ(Util::FindCameraForLayer(37), main); // 37 wraps to 5
    main->cullingMask = 1 << 0;
    EXPECT_EQ(Util::FindCameraForLayer(5), first);
    first->SetEnabled(false);
    EXPECT_EQ(Util::FindCameraForLayer(5), nullptr);
}

TEST_F(UtilTest, RayCastHitsTheColliderOnTheMask) {
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({5, 0, 0});
    box->AddComponent<BoxCollider>();
    box->SetLayer(3);
    EXPECT_EQ(Util::RayCast(1 << 3, {0, 0}, {1, 0}, 10).collider, box->GetComponent<BoxCollider>());
    EXPECT_EQ(Util::RayCast(1 << 4, {0, 0}, {1, 0}, 10).collider, nullptr);
    // The box stands at x = 5, so a ray of length 10 reaches it and one of 2 ends short.
    EXPECT_EQ(Util::RayCast(1 << 3, {0, 0}, {1, 0}, 2).collider, nullptr);
}
