/*
 * Tests how pointers find UI elements and what those elements then receive. Each test builds
 * canvases and buttons with the fixture's helpers, then either asks EventSystem for the target at
 * a point or plays a gesture through UIDriver. Results are read from click counters, button states
 * and the event log of a Probe placed beside the button.
 */
#include "UITestFixture.h"

#include <string>
#include <vector>

using namespace drift;

namespace {

// Records the pointer events it receives.
struct Probe : Component, IPointerDownHandler, IPointerUpHandler, IPointerEnterHandler, IPointerExitHandler,
               IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // Drag steps are summed in `dragged` instead of logged, so the log does not depend on how many
    // steps a gesture takes.
    std::vector<std::string> log;
    Vector2 dragged;
    void OnPointerDown(const PointerEventData& e) override { log.push_back("down" + std::to_string(e.pointerId)); }
    void OnPointerUp(const PointerEventData& e) override { log.push_back("up" + std::to_string(e.pointerId)); }
    void OnPointerEnter(const PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { log.push_back("exit"); }
    void OnPointerClick(const PointerEventData& e) override { log.push_back("click" + std::to_string(e.pointerId)); }
    void OnBeginDrag(const PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(const PointerEventData& e) override { dragged += e.delta; }
    void OnEndDrag(const PointerEventData&) override { log.push_back("end"); }
};

} // namespace

TEST_F(UITest, HitTestPicksTheTopmostTargetAndSkipsBlockedGroups) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 10);
    Button* under = MakeButton("Under", &low->transform(), {0, 0});
    Button* sibling1 = MakeButton("First", &high->transform(), {0, 0});
    Button* sibling2 = MakeButton("Second", &high->transform(), {0, 0});
    RectTransform* label = MakeRect("Label", &sibling2->transform(), {0, 0}, {50, 20});
    // The label lies over the button but is no target, so hits at the centre must report the
    // button.
    label->gameObject()->AddComponent<Text>()->raycastTarget = false;

    EXPECT_EQ(EventSystem::Raycast(Screen({0, 0})), sibling2->gameObject()); // higher canvas, later sibling
    // First sibling means drawn first, so the other button is now in front.
    sibling2->transform().SetAsFirstSibling();
    EXPECT_EQ(EventSystem::Raycast(Screen({0, 0})), sibling1->gameObject());

    auto* group = high->gameObject()->AddComponent<CanvasGroup>();
    // A group that is not interactable is passed over by the hit test, so the lower canvas answers
    // although its sort order is smaller.
    group->interactable = false;
    EXPECT_EQ(EventSystem::Raycast(Screen({0, 0})), under->gameObject());
    group->interactable = true;
    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::Raycast(Screen({0, 0})), under->gameObject());
    group->blocksRaycasts = true;
    // The group is fully enabled again here, so only the order -1 against 0 puts this canvas
    // behind.
    high->sortOrder = -1;
    EXPECT_EQ(EventSystem::Raycast(Screen({0, 0})), under->gameObject());
    EXPECT_EQ(EventSystem::Raycast(Screen({500, 0})), nullptr);
    // The three buttons count; the label does not, and being covered does not remove a target from
    // this list.
    EXPECT_EQ(EventSystem::RaycastAll(Screen({0, 0})).size(), 3u);
}

TEST_F(UITest, MasksClipHitTests) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* view = MakeRect("View", &canvas->transform(), {0, 0}, {100, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    // The button spans -200 to 200 but the mask shows only -50 to 50, so x = 150 is on the button
    // and still misses.
    Button* wide = MakeButton("Wide", view, {0, 0}, {400, 50});
    EXPECT_EQ(EventSystem::Raycast(Screen({40, 0})), wide->gameObject());
    EXPECT_EQ(EventSystem::Raycast(Screen({150, 0})), nullptr); // outside the mask
}

TEST_F(UITest, ClickRunsOnClickAndDisabledButtonsDoNot) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("OK", &canvas->transform(), {0, 0});
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    EXPECT_TRUE(UIDriver::Click("Canvas/OK"));
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(false);
    // The click is aimed at the object itself, and the counter must stay at 1.
    UIDriver::Click(b->gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->currentState(), SelectionState::Disabled);
    EXPECT_EQ(UIDriver::ColorOf(b->gameObject()), b->colors.disabledColor);
}

TEST_F(UITest, OnePointerHoldsAButtonWhileAnotherTapsASecond) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* gas = MakeButton("Gas", &canvas->transform(), {-400, 0});
    Button* boost = MakeButton("Boost", &canvas->transform(), {400, 0});
    auto* gasProbe = gas->gameObject()->AddComponent<Probe>();
    auto* boostProbe = boost->gameObject()->AddComponent<Probe>();
    int gasClicks = 0, boostClicks = 0;
    gas->onClick.Add([&] { ++gasClicks; });
    boost->onClick.Add([&] { ++boostClicks; });

    // Fingers are numbered from 1 in the driver, while the events logged below carry 0 and 1.
    UIDriver::Press(gas->gameObject(), 1);
    EXPECT_EQ(gas->currentState(), SelectionState::Pressed);
    // A complete click by the second finger happens while the first is still down, so press state
    // has to be kept per pointer.
    UIDriver::Click(boost->gameObject(), 2);
    EXPECT_EQ(boostClicks, 1);
    EXPECT_EQ(gasClicks, 0);
    EXPECT_TRUE(gas->isPointerDown()); // still held by the first finger
    EXPECT_EQ(gas->currentState(), SelectionState::Pressed);
    EXPECT_EQ(UIDriver::ColorOf(gas->gameObject()), gas->colors.pressedColor);
    UIDriver::Release(1);
    EXPECT_EQ(gasClicks, 1);
    EXPECT_EQ(gas->currentState(), SelectionState::Normal);
    // Neither log holds an event of the other finger, and the click comes after the up and before
    // the exit.
    EXPECT_EQ((std::vector<std::string>{"enter", "down0", "up0", "click0", "exit"}), gasProbe->log);
    EXPECT_EQ((std::vector<std::string>{"enter", "down1", "up1", "click1", "exit"}), boostProbe->log);
}

TEST_F(UITest, ADragPastTheThresholdDoesNotClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("Card", &canvas->transform(), {0, 0}, {400, 400});
    auto* probe = b->gameObject()->AddComponent<Probe>();
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    // Within the threshold (9 px of 10): still a click.
    UIDriver::Drag(Screen({0, 0}), Screen({9, 0}), 3);
    EXPECT_EQ(clicks, 1);
    // Movement below the threshold is not reported as a drag at all.
    EXPECT_EQ(probe->dragged, (Vector2{0, 0}));
    probe->log.clear();
    // Past it: a drag with its deltas, and no click.
    UIDriver::Drag(Screen({0, 0}), Screen({60, -30}), 3);
    EXPECT_EQ(clicks, 1);
    // The drag begins before the release and ends after it, with no click in between.
    EXPECT_EQ((std::vector<std::string>{"enter", "down0", "begin", "up0", "end", "exit"}), probe->log);
    // The deltas add up to the whole path, including the part covered before the threshold was
    // passed.
    EXPECT_EQ(probe->dragged, (Vector2{60, -30}));
    EventSystem::SetDragThreshold(100);
    // The path is about 67 px long, so under a threshold of 100 the same gesture counts as a
    // click.
    UIDriver::Drag(Screen({0, 0}), Screen({60, -30}), 3);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Device::DragThreshold(), 100);
}

TEST_F(UITest, ReleasingElsewhereDoesNotClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", &canvas->transform(), {-300, 0});
    MakeButton("B", &canvas->transform(), {300, 0});
    // A drag would suppress the click by itself, so it is ruled out here: the move is 600 px
    // against 10000. Only the release over another button is left to prevent the click.
    EventSystem::SetDragThreshold(10000); // no drag, just a move away
    int clicks = 0;
    a->onClick.Add([&] { ++clicks; });
    UIDriver::Drag(Screen({-300, 0}), Screen({300, 0}), 2);
    EXPECT_EQ(clicks, 0);
}
