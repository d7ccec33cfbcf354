/*
 * Drives the hand-test components and the 3D line cast through real engine frames and checks what
 * they leave in labels, renderers and shared data. Components are created and wired first, and a
 * stepped frame then runs their Start and Update. The fixture resets process state on both sides
 * of each test and fixes the screen at 1280 by 720, which the pointer arithmetic depends on.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/economy/PF_VisitLogs.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/shop/DriftShop.h"
#include "platform/core/Core.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/reset/ProcessReset.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Physics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Text.h"
#include "tools/debug/KelDebug.h"
#include "tools/debug/TestComponents.h"

using namespace drift;

namespace {

class TestComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessReset::Run();
        // Both sizes are set to the same values, so that device pixels and canvas units agree.
        Device::SetScreen(1280, 720, Device::Dpi());
        Canvas::SetScreenSizeOverride({1280, 720});
    }
    void TearDown() override { ProcessReset::Run(); }
    // Makes a separate UI object with an empty text for a component to write to.
    static Text* Label() { return GameObject::CreateUI("Label")->AddComponent<Text>(); }
    FakeClock clock;
};

} // namespace

TEST_F(TestComponentsTest, ThePointerReadoutShowsTheWorldPositionUnderTheMainCamera) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5; // 72 pixels a unit on a 720-pixel screen
    camGo->transform().SetPosition({2, -1, -10});
    auto* readout = GameObject::Create("Pointer")->AddComponent<MousePosition>();
    readout->PosLabel = Label();
    // The label is "( x, y )"; the projection leaves float noise below the seventh digit.
    auto shown = [&] {
        // Parsing the numbers back allows a comparison with a tolerance, while the result 2 still
        // proves that the text has the expected shape.
        float x = 0, y = 0;
        EXPECT_EQ(std::sscanf(readout->PosLabel->text.c_str(), "( %f, %f )", &x, &y), 2) << readout->PosLabel->text;
        return Vector2{x, y};
    };
    // The screen centre (640, 360) shows the camera's own position (2, -1). At 72 pixels a unit
    // this point is one unit right and half a unit up, giving (3, -0.5).
    Input::QueuePointerMove(Input::kMouse, {640 + 72, 360 + 36});
    Engine::StepFrame();
    EXPECT_NEAR(shown().x, 3, 1e-4);
    EXPECT_NEAR(shown().y, -0.5, 1e-4);
    EXPECT_NEAR(readout->_worldPos.x, 3, 1e-4);
    // Two units right and one down from the centre gives (4, -2).
    Input::QueuePointerMove(Input::kMouse, {640 + 144, 360 - 72});
    Engine::StepFrame();
    EXPECT_NEAR(shown().x, 4, 1e-4);
    EXPECT_NEAR(shown().y, -2, 1e-4);
    // The z of 7 must not appear, and trailing zeros are dropped.
    EXPECT_EQ(MousePosition::PositionText({0.1f, -2.25f, 7}), "( 0.1, -2.25 )");
    EXPECT_EQ(MousePosition::PositionText({3, 1234.5f, 0}), "( 3, 1234.5 )");
}

TEST_F(TestComponentsTest, TheLineTrailGrowsOneVertexPerPositionAndShowsThePointer) {
    auto* trail = GameObject::Create("Trail")->AddComponent<KelLineRender>();
    Engine::StepFrame();
    LineRenderer* line = trail->gameObject()->GetComponent<LineRenderer>();
    // Start has to run before this holds, as it is what adds the renderer to the object.
    ASSERT_EQ(line, trail->lineRenderer);
    EXPECT_EQ(line->startColor, Color::red());
    EXPECT_EQ(line->endColor.r, 1.0f);
    EXPECT_GT(line->endColor.g, 0.9f); // yellow
    EXPECT_FLOAT_EQ(line->startWidth, 0.12f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.12f);
    EXPECT_EQ(line->material->name, KelLineRender::kShader);
    EXPECT_EQ(line->positionCount(), 0);
    trail->AddPosition({1, 2, 3});
    trail->AddPosition({4, 5, 6});
    EXPECT_EQ(trail->LengthOfLineRenderer, 2);
    ASSERT_EQ(line->positionCount(), 2);
    // The newest position goes into the last slot, index 1 of 2.
    EXPECT_EQ(line->positions[1], (Vector3{4, 5, 6}));
    Input::QueuePointerMove(Input::kMouse, {100, 50});
    Engine::StepFrame();
    std::vector<std::string> labels;
    for (const GuiCommand& c : Gui::Recorded())
        if (c.kind == GuiCommandKind::Label) labels.push_back(c.text);
    // Whole pixel values print without a decimal point.
    EXPECT_EQ(labels, (std::vector<std::string>{"当前鼠标X轴位置：100", "当前鼠标Y轴位置：50"}));
}

// At 60 frames a second the wait of 2 s takes 120 frames and each count 6 more. The checks come
// after 116, 122, 128 and 188 frames, a little to one side of each change so that a frame of
// rounding does no harm.
TEST_F(TestComponentsTest, TheNitroCounterStartsAfterTwoSecondsAndCountsEveryTenth) {
    auto* counter = GameObject::Create("Nitro")->AddComponent<TestAddNitro>();
    counter->value = Label();
    // A start other than 0 shows that the counter continues from the field's value.
    counter->nitroValue = 5;
    Engine::StepFrame();
    Engine::StepFrames(115); // 1.92 s
    EXPECT_EQ(counter->value->text, "");
    Engine::StepFrames(6);
    EXPECT_EQ(counter->value->text, "5");
    Engine::StepFrames(6); // 0.1 s
    EXPECT_EQ(counter->value->text, "6");
    Engine::StepFrames(60); // 1 s: ten more
    // From 6, ten more counts in 60 frames give 16.
    EXPECT_EQ(counter->value->text, "16");
}

TEST_F(TestComponentsTest, TestCodeLoadsTheDataTableAndTheTrackDialogShowsTheRallyTrack) {
    GameObject::Create("Test")->AddComponent<TestCode>()->OnClickMP4(); // no player: nothing
    // TestCode's Start requests the load, and Start needs a frame to run, so the test steps until
    // the track list has entries.
    ASSERT_TRUE(Engine::StepUntil([] { return !DataTable::Instance()->trackInfoList().empty(); }, 10));
    const data_TrackInfo* track = GameController::Instance()->GetTrackInfo();
    // An assertion is used because the checks below dereference the track.
    ASSERT_NE(track, nullptr);
    GameObject* go = GameObject::Create("DebugTrack");
    auto* dialog = go->AddComponent<DebugTrackController>();
    dialog->_textTrackOffset = Label();
    Engine::StepFrame();
    EXPECT_EQ(dialog->_textTrackOffset->text, track->trackName);
    // The label is emptied before each handler, so the name can only be back if that handler wrote
    // it.
    dialog->_textTrackOffset->text = "";
    dialog->OnClickNext();
    EXPECT_EQ(dialog->_textTrackOffset->text, track->trackName);
    dialog->_textTrackOffset->text = "";
    dialog->OnClickPre();
    EXPECT_EQ(dialog->_textTrackOffset->text, track->trackName);
    dialog->OnClickChange(); // no scene switcher: the reload does nothing
    dialog->OnClickCancel(); // no dialog open: nothing to close
}

TEST_F(TestComponentsTest, ShopTestRunsTheShowStepWithoutTheDialogManager) {
    GameObject* shopGo = GameObject::Create("DriftShop");
    auto* shop = shopGo->AddComponent<DriftShop>();
    // The shop object is inactive, and the last check of this test shows that running the show
    // step directly does not activate it.
    shopGo->SetActive(false);
    auto* test = GameObject::Create("ShopTest")->AddComponent<ShopTest>();
    // Must be set before the frame is stepped, because Start skips a missing shop.
    test->shop = shop;
    // Plants an old record, so that an empty list afterwards proves the show step ran.
    PF_PlayerData::shopManager.AddPurchaseId("left from an earlier visit");
    Engine::StepFrame();
    // The show step began a new visit: the shop's records start empty.
    EXPECT_TRUE(PF_PlayerData::shopManager.jobInfo().purchaseIdLists.empty());
    EXPECT_FALSE(shopGo->activeSelf());
}

// The box is 2 deep and centred at z 5, so it spans z 4 to 6. A segment from the origin along z
// therefore enters it at z 4, a distance of 4, while one ending at z 3 never reaches it.
TEST_F(TestComponentsTest, LineCastTellsWhetherTheSegmentHitsAColliderOfTheMask) {
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider>()->size = {2, 2, 2};
    box->transform().SetPosition({0, 0, 5});
    box->SetLayer(9);
    RaycastHit hit;
    // The mask holds one bit per layer, so 1 << 9 selects layer 9, where the box was put.
    EXPECT_TRUE(KelDebug::LineCast({0, 0, 0}, {0, 0, 10}, hit, 1 << 9));
    EXPECT_NEAR(hit.point.z, 4, 1e-4);
    EXPECT_NEAR(hit.distance, 4, 1e-4);
    EXPECT_FALSE(KelDebug::LineCast({0, 0, 0}, {0, 0, 3}, 1 << 9));  // ends short of it
    EXPECT_FALSE(KelDebug::LineCast({0, 0, 0}, {0, 0, 10}, 1 << 8)); // another layer
    EXPECT_TRUE(KelDebug::LineCast({0, 0, 0}, {0, 0, 10}, Physics::kAllLayers));
}
