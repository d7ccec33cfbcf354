/*
 * Tests the list that creates views only for the rows in sight. The Rows delegate supplies count,
 * sizes and cells, and ReloadData makes the scroller ask for them again; scrolling, jumping or
 * dragging then moves the window over the data. The tests compare the position with the active
 * rows and count how many views were ever created. The view is 1000 units high, or wide in the
 * loop test.
 */
#include "UITestFixture.h"

#include <vector>

using namespace drift;

namespace {

struct RowCell : CellView {
    // Shared by all cells and kept between tests, so SetUp has to reset it. Awake runs once per
    // object, which makes this a count of views created, not of views shown.
    static inline int made = 0;
    int refreshed = 0;
    void Awake() override { ++made; }
    void RefreshCellView() override { ++refreshed; }
};

// A list of `count` rows; sizes from a function of the index.
struct Rows : IRecyclingScrollerDelegate {
    int count = 1000;
    // Tests may swap this function, or `count`, and the scroller picks up the change on the next
    // ReloadData.
    std::function<float(int)> size = [](int) { return 100.0f; };
    std::shared_ptr<Template> cell;
    int GetNumberOfCells(RecyclingScroller*) override { return count; }
    float GetCellViewSize(RecyclingScroller*, int i) override { return size(i); }
    // The view is requested from the scroller and not created here, which lets a recycled one be
    // handed back.
    CellView* GetCellView(RecyclingScroller* s, int, int) override { return s->GetCellView(cell); }
};

class ScrollerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RowCell::made = 0;
        Resources::RegisterTemplate("Prefab/Row", [](GameObject& root) {
            root.AddComponent<Image>();
            root.AddComponent<RowCell>();
        }, true);
        // Must follow the registration above, since the template is looked up by that name.
        rows.cell = Resources::Load("Prefab/Row");
        canvas = MakeCanvas("Canvas");
        RectTransform* view = MakeRect("List", &canvas->transform(), {0, 0}, {600, 1000});
        view->gameObject()->AddComponent<Image>(); // something to drag on between cells
        view->gameObject()->AddComponent<RectMask2D>();
        scroller = view->gameObject()->AddComponent<RecyclingScroller>();
    }
    Canvas* canvas = nullptr;
    RecyclingScroller* scroller = nullptr;
    Rows rows;
};

std::vector<int> DataIndices(RecyclingScroller* s) {
    std::vector<int> out;
    for (CellView* c : s->ActiveCellViews()) out.push_back(c->dataIndex);
    return out;
}

} // namespace

TEST_F(ScrollerTest, AThousandCellsKeepOnlyTheVisibleViewsAndReuseThem) {
    scroller->SetDelegate(&rows);
    scroller->ReloadData();
    EXPECT_EQ(scroller->ActiveCellViews().size(), 10u); // 1000 / 100
    EXPECT_EQ(scroller->StartDataIndex(), 0);
    EXPECT_EQ(scroller->EndDataIndex(), 9);
    // All rows together less the 1000 already in view, which is the furthest position that can be
    // reached.
    EXPECT_FLOAT_EQ(scroller->ScrollSize(), 1000 * 100 - 1000);
    EXPECT_EQ(RowCell::made, 10);

    scroller->SetScrollPosition(250);
    EXPECT_EQ(scroller->StartDataIndex(), 2);
    // The window covers 250 to 1250, so rows 2 and 12 are each half visible and eleven rows are
    // needed.
    EXPECT_EQ(scroller->EndDataIndex(), 12);
    EXPECT_EQ(RowCell::made, 11); // two recycled rows came back as 10 and 11
    // Runs through the whole list in steps of several rows, so views are recycled and reused all
    // the way.
    for (float p = 0; p <= 99000; p += 370) scroller->SetScrollPosition(p);
    EXPECT_LE(RowCell::made, 12);
    EXPECT_LE(scroller->ActiveCellViews().size(), 11u);

    // The active rows sit where their data belongs, one after the other.
    scroller->SetScrollPosition(40000);
    for (CellView* c : scroller->ActiveCellViews())
        EXPECT_FLOAT_EQ(c->rectTransform()->anchoredPosition.y, -100.0f * c->dataIndex);
    scroller->RefreshActiveCellViews();
    // Exactly 1 shows that scrolling and reuse had not called the refresh before.
    for (CellView* c : scroller->ActiveCellViews()) EXPECT_EQ(static_cast<RowCell*>(c)->refreshed, 1);

    // Look-ahead keeps extra rows alive on both sides.
    scroller->lookAheadBefore = scroller->lookAheadAfter = 200;
    // The argument is a share of the scroll range: half of 99000 is 49500. With 200 added on both
    // sides the window is 49300 to 50700, which is rows 493 to 506.
    scroller->ReloadData(0.5f);
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 49500);
    EXPECT_EQ(scroller->StartDataIndex(), 493);
    EXPECT_EQ(scroller->EndDataIndex(), 506);
}

TEST_F(ScrollerTest, JumpWithATweenEndsExactlyOnTheTarget) {
    scroller->SetDelegate(&rows);
    scroller->spacing = 10;
    scroller->ReloadData();
    int done = 0;
    // The 0.45 places the row 450 units down the view, and `true` includes the spacing before the
    // row. The target is 55000 - 10 - 450 = 54540.
    scroller->JumpToDataIndex(500, 0.45f, 0, true, Ease::OutCubic, 0.5f, [&] { ++done; });
    EXPECT_TRUE(scroller->IsTweening());
    // Half of the tween's 30 frames, so the position must lie strictly between start and target.
    Engine::StepFrames(15);
    float mid = scroller->ScrollPosition();
    float target = 500 * 110 - 10 - 0.45f * 1000; // the spacing before the row counts as part of it
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, target);
    EXPECT_EQ(done, 0);
    Engine::StepFrames(15);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(scroller->IsTweening());
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), target);
    ASSERT_NE(scroller->GetCellViewAtDataIndex(500), nullptr);
    EXPECT_EQ(scroller->StartDataIndex(), 495); // row 495 still shows its last 10 units

    // Immediate jumps, and the end of the list clamps.
    scroller->JumpToDataIndex(999, 0, 0, false);
    // Row 999 begins at 109890, but the range ends at 109990 - 1000 = 108990, so the jump stops
    // there.
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), scroller->ScrollSize());
    EXPECT_EQ(scroller->EndDataIndex(), 999);
    scroller->JumpToDataIndex(3, 0, 0.5f, false);
    // An offset of 0.5 is half of the row's own 100 units, and with `false` the spacing is not
    // subtracted.
    EXPECT_FLOAT_EQ(scroller->ScrollPosition(), 3 * 110 + 50);
    // A jump stopped halfway never completes.
    done = 0;
    scroller->JumpToDataIndex(700, 0, 0, true, Ease::Linear, 1.0f, [&] { ++done; });
    Engine::StepFrames(10);
    scroller->StopTween();
    // Long enough for the one second tween to have finished if it were still running.
    Engine::StepFrames(60);
    EXPECT_EQ(done, 0);
}

TEST_F(ScrollerTest, DraggingScrollsAndCoastsThenStops) {
    scroller->SetDelegate(&rows);
    scroller->ReloadData();
    UIDriver::Drag(Screen({0, -300}), Screen({0, 300}), 6); // finger moves up: the list moves up
    float afterDrag = scroller->ScrollPosition();
    // The finger travels 600 units; the bound leaves some room below that.
    EXPECT_GT(afterDrag, 550);
    EXPECT_GT(scroller->Velocity().y, 0);
    Engine::StepFrames(480);
    EXPECT_GT(scroller->ScrollPosition(), afterDrag); // coasted on
    // The comparison is exact, so the speed has to end at zero and not merely become very small.
    EXPECT_EQ(scroller->Velocity().y, 0);            // and came to rest
    EXPECT_EQ(scroller->StartDataIndex(), static_cast<int>(scroller->ScrollPosition() / 100));
}

TEST_F(ScrollerTest, VariableHeightRowsAndSpacingAndPadding) {
    rows.count = 50;
    // Odd rows are 300 high and even ones 100, which gives 25 of each.
    rows.size = [](int i) { return i % 2 ? 300.0f : 100.0f; };
    scroller->spacing = 20;
    scroller->padding.top = 40;
    scroller->padding.bottom = 60;
    scroller->SetDelegate(&rows);
    scroller->ReloadData();
    // 40 + 25 * 100 + 25 * 300 + 49 * 20 + 60
    EXPECT_FLOAT_EQ(scroller->ScrollSize() + 1000, 40 + 2500 + 7500 + 980 + 60);
    // The top padding, rows 0 to 2 and three gaps come before row 3: 40 + 500 + 60 = 600.
    EXPECT_FLOAT_EQ(scroller->GetScrollPositionForDataIndex(3, CellViewPosition::Before), 40 + 100 + 300 + 100 + 3 * 20);
    scroller->SetScrollPosition(2000);
    for (CellView* c : scroller->ActiveCellViews()) {
        float want = scroller->GetScrollPositionForDataIndex(c->dataIndex, CellViewPosition::Before);
        EXPECT_FLOAT_EQ(c->rectTransform()->anchoredPosition.y, -want);
        // Recycled views may have served a row of the other height, so the size must be set again
        // on reuse.
        EXPECT_FLOAT_EQ(c->rectTransform()->rect().height, rows.size(c->dataIndex));
    }
    // The first padder stands in for the rows above.
    EXPECT_TRUE(scroller->FirstPadder()->activeSelf());
    // Index 0 belongs to the padder, so the first visible row follows it.
    EXPECT_EQ(scroller->ActiveCellViews().front()->rectTransform()->GetSiblingIndex(), 1);
}

TEST_F(ScrollerTest, HorizontalLoopWrapsAroundWithoutAJump) {
    RectTransform* view = scroller->rectTransform();
    view->sizeDelta = {1000, 300};
    scroller->scrollDirection = ScrollDirection::Horizontal;
    scroller->loop = true;
    rows.count = 10;
    rows.size = [](int) { return 256.0f; };
    scroller->SetDelegate(&rows);
    scroller->ReloadData();
    EXPECT_EQ(scroller->StartDataIndex(), 0);
    // Four cells of 256 are needed to cover a width of 1000.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), DataIndices(scroller));
    // Coast to the right for a long way: the view keeps showing consecutive cars.
    for (int i = 0; i < 240; ++i) {
        // Set anew in every frame so that the slowing down cannot end the run. At 60 frames a
        // second this is about 33 units a frame, some 8000 in all, or more than three rounds of 10
        // * 256 = 2560.
        scroller->SetVelocity({2000, 0});
        Engine::StepFrame();
        float p = scroller->ScrollPosition();
        // The allowed range from 1280 to 3840 is exactly one round, so wrapping by 2560 shows the
        // same cells again. The extra 40 covers the movement of one frame.
        ASSERT_GE(p, 1280 - 40);
        ASSERT_LE(p, 3840 + 40);
        std::vector<int> d = DataIndices(scroller);
        // The remainder lets cell 0 follow cell 9.
        for (size_t k = 1; k < d.size(); ++k) ASSERT_EQ(d[k], (d[k - 1] + 1) % 10);
    }
    // Jumps pick the nearest copy of the data index.
    scroller->JumpToDataIndex(9);
    int at = scroller->StartDataIndex();
    EXPECT_EQ(at, 9);
    EXPECT_GE(scroller->ScrollPosition(), 0);
}

TEST_F(ScrollerTest, ReloadWithFewerRowsAndAnEmptyList) {
    scroller->SetDelegate(&rows);
    // Starts at the very end, so the shorter list that follows must not keep the old position.
    scroller->ReloadData(1.0f);
    EXPECT_EQ(scroller->EndDataIndex(), 999);
    rows.count = 3;
    scroller->ReloadData();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), DataIndices(scroller));
    // Three rows need only 300 of the 1000 units; the range is then 0 and not negative.
    EXPECT_FLOAT_EQ(scroller->ScrollSize(), 0);
    rows.count = 0;
    scroller->ReloadData();
    EXPECT_TRUE(scroller->ActiveCellViews().empty());
    // With no rows, -1 stands for no index.
    EXPECT_EQ(scroller->StartDataIndex(), -1);
    int done = 0;
    // Even with nothing to jump to, the callback runs, and within the call itself, as no frame is
    // stepped before the check.
    scroller->JumpToDataIndex(5, 0, 0, true, Ease::Linear, 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    scroller->ClearAll();
    Engine::StepFrame();
    EXPECT_EQ(scroller->RecycledCount(), 0u);
}
