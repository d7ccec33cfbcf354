/*
 * Tests the immediate-mode GUI, whose calls are made afresh in every frame. Overlay objects run a
 * lambda as their GUI step, Engine::StepFrame drives them, and the tests read the recorded
 * commands, the values returned by the calls, or the draw list sent to a renderer. Pointer input
 * is queued before the frame that should see it.
 */
#include "platform/ui/Gui.h"

#include "UITestFixture.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/UIDraw.h"

namespace drift {
namespace {

// A behaviour whose GUI step is the test's.
class Overlay : public GuiBehaviour {
public:
    // May stay empty; OnGUI then draws nothing.
    std::function<void()> gui;
    void OnGUI() override {
        if (gui) gui();
    }
};

class RecordingRenderer : public UIRenderer {
public:
    UIDrawList last;
    // Copies the frame, so it can be examined after the step and after the renderer is detached.
    void Render(const UIDrawList& frame) override { last = frame; }
};

class GuiTest : public UITest {
protected:
    Overlay* Make(std::function<void()> gui) {
        auto* o = GameObject::Create("Overlay")->AddComponent<Overlay>();
        o->gui = std::move(gui);
        return o;
    }
    // Screen point (bottom left origin) of a GUI point (top left origin).
    static Vector2 At(float x, float y) { return {x, 1080 - y}; }
};

TEST_F(GuiTest, EachFrameRecordsTheCallsOfEveryActiveBehaviourInWindowCoordinates) {
    Make([] {
        Gui::color = Color::red();
        Gui::depth = -5;
        Gui::Box({10, 10, 80, 40});
        // The label is placed relative to its window: 100 + 5 and 200 + 6 give the recorded corner
        // (105, 206).
        Gui::Window(7, {100, 200, 300, 100}, [](int) { Gui::Label({5, 6, 50, 20}, "inside"); }, "");
    });
    Overlay* off = Make([] { Gui::Label({0, 0, 10, 10}, "hidden"); });
    off->SetEnabled(false);
    Engine::StepFrame();
    const auto& r = Gui::Recorded();
    // Box, window and the window's label; the disabled overlay adds nothing.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, GuiCommandKind::Box);
    EXPECT_EQ(r[0].color, Color::red());
    EXPECT_EQ(r[0].depth, -5);
    EXPECT_EQ(r[1].kind, GuiCommandKind::Window);
    EXPECT_EQ(r[1].windowId, 7);
    EXPECT_EQ(r[2].text, "inside");
    EXPECT_EQ(r[2].rect, (Rect{105, 206, 50, 20}));
    EXPECT_EQ(r[2].windowId, 7);
    // The next frame starts again from white and depth 0 for each behaviour.
    Make([] { Gui::Label({0, 0, 1, 1}, Gui::color == Color::white() && Gui::depth == 0 ? "fresh" : "stale"); });
    Engine::StepFrame();
    // The newest overlay records last, so its label is at the back.
    EXPECT_EQ(Gui::Recorded().back().text, "fresh");
}

TEST_F(GuiTest, ButtonAnswersOnAReleaseInsideAPressThatBeganInside) {
    int clicks = 0;
    Make([&] {
        // Button returns true in the frame of the click only, so the counter would show a repeated
        // answer.
        if (Gui::Button({100, 100, 200, 50}, "Go")) ++clicks;
    });
    Engine::StepFrame();
    // Each input gets its own frame, so that press, move and release are seen as separate steps.
    Input::QueuePointerDown(1, At(150, 120));
    Engine::StepFrame();
    EXPECT_EQ(clicks, 0); // pressed, not yet released
    Input::QueuePointerUp(1, At(150, 120));
    Engine::StepFrame();
    EXPECT_EQ(clicks, 1);
    // Pressed inside, released outside: no click; pressed outside, released inside: none either.
    Input::QueuePointerDown(1, At(150, 120));
    Engine::StepFrame();
    Input::QueuePointerMove(1, At(500, 500));
    Engine::StepFrame();
    Input::QueuePointerUp(1, At(500, 500));
    Engine::StepFrame();
    Input::QueuePointerDown(1, At(500, 500));
    Engine::StepFrame();
    Input::QueuePointerMove(1, At(150, 120));
    Engine::StepFrame();
    Input::QueuePointerUp(1, At(150, 120));
    Engine::StepFrame();
    // Still 1, which covers both of the failed gestures above.
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, AWindowWithADragAreaFollowsThePointerAndKeepsWhereItWasPut) {
    Rect where{10, 10, 75, 50};
    // The returned rectangle is passed in again on the next frame; without this the window would
    // not keep its new place.
    Make([&] { where = Gui::Window(9001, where, [](int) { Gui::DragWindow({0, 0, 10000, 10000}); }, ""); });
    Engine::StepFrame();
    Input::QueuePointerDown(1, At(20, 20));
    Engine::StepFrame();
    Input::QueuePointerMove(1, At(120, 70));
    Engine::StepFrame();
    // The pointer moved by (100, 50), so the corner goes from (10, 10) to (110, 60).
    EXPECT_EQ(where, (Rect{110, 60, 75, 50}));
    Input::QueuePointerUp(1, At(120, 70));
    Engine::StepFrame();
    // This point falls within the 10000 wide drag area but not within the window, so the window's
    // own bounds must limit the area.
    Input::QueuePointerDown(1, At(600, 600)); // outside the window: nothing moves
    Engine::StepFrame();
    Input::QueuePointerMove(1, At(700, 700));
    Engine::StepFrame();
    EXPECT_EQ(where, (Rect{110, 60, 75, 50}));
}

TEST_F(GuiTest, ScaleToFitKeepsThePicturesShapeInsideTheRectangle) {
    auto wide = std::make_shared<Texture>(200, 100);
    Make([&] {
        Gui::DrawTexture({0, 0, 100, 100}, wide, GuiScaleMode::ScaleToFit);
        Gui::DrawTexture({0, 0, 100, 100}, wide);
    });
    Engine::StepFrame();
    // The 200 x 100 picture is halved to 100 x 50, and the 50 units left over are split into 25
    // above and below.
    EXPECT_EQ(Gui::Recorded()[0].textureRect, (Rect{0, 25, 100, 50}));
    EXPECT_EQ(Gui::Recorded()[1].textureRect, (Rect{0, 0, 100, 100}));
}

TEST_F(GuiTest, ThePassIsDrawnOverEveryCanvasWithTheLowestDepthOnTop) {
    auto renderer = std::make_shared<RecordingRenderer>();
    UIDraw::Attach(renderer);
    MakeCanvas("Canvas", 100);
    Make([] {
        // This overlay is made first, so creation order alone would put it behind the box; its
        // lower depth brings it to the front.
        Gui::depth = -99;
        Gui::Label({0, 0, 200, 20}, "front");
    });
    Make([] {
        GuiStyle s;
        s.background = Color::black();
        Gui::Box({0, 0, 100, 100}, "", s);
    });
    Engine::StepFrame();
    // Detaching comes before the checks because a failed ASSERT leaves the test at once and would
    // skip it.
    UIDraw::Attach(nullptr);
    ASSERT_FALSE(renderer->last.canvases.empty());
    const UICanvasDraw& top = renderer->last.canvases.back();
    EXPECT_EQ(top.sortOrder, Gui::kSortOrder);
    ASSERT_EQ(top.items.size(), 2u);
    EXPECT_EQ(top.items[0].kind, UIDrawKind::Image); // the box, behind
    // The GUI's top edge is the screen's upper end, so a box 100 high starts at 1080 - 100 = 980.
    EXPECT_EQ(top.items[0].rect, (Rect{0, 980, 100, 100}));
    EXPECT_EQ(top.items[1].kind, UIDrawKind::Text);
    EXPECT_EQ(top.items[1].lines.at(0).runs.at(0).text, "front");
}

} // namespace
} // namespace drift
