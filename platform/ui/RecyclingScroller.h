#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CellView.h"
#include "platform/ui/ScrollRect.h"

namespace drift {

class RecyclingScroller;

// What a recycling list shows: how many cells, how long each is along the
// scroll axis, and the view for a data index (usually GetCellView(template) on
// the list, filled from the data).
class IRecyclingScrollerDelegate {
public:
    virtual ~IRecyclingScrollerDelegate() = default;
    virtual int GetNumberOfCells(RecyclingScroller* scroller) = 0;
    virtual float GetCellViewSize(RecyclingScroller* scroller, int dataIndex) = 0;
    virtual CellView* GetCellView(RecyclingScroller* scroller, int dataIndex, int cellIndex) = 0;
};

enum class ScrollDirection { Vertical, Horizontal };
enum class CellViewPosition { Before, After };
// Which copy a looping list jumps to: the nearest, or strictly backward / forward.
enum class LoopJumpDirection { Closest, Up, Down };

struct RectPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// A scroll list that keeps only the cells in view (plus the look-ahead) as
// objects and reuses the ones that scroll out. Sits on the object of a
// ScrollRect (added if missing) and builds its own content: a container with
// a first padder, the active cells and a last padder laid out along the axis.
// Scroll position: distance in canvas units from the list's start (top or left).
// Cells may have different sizes (a vertical variable-height list); a looping
// list (horizontal carousels) repeats its data three times and wraps around
// invisibly while it scrolls.
class RecyclingScroller : public Component {
public:
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    float spacing = 0;
    RectPadding padding;
    bool loop = false;
    float lookAheadBefore = 0;
    float lookAheadAfter = 0;
    Event<RecyclingScroller*, CellView*> cellViewVisibilityChanged; // a cell became active or was recycled
    Event<RecyclingScroller*, float> scrollerScrolled;              // the scroll position after a change
    Event<RecyclingScroller*, bool> scrollerTweeningChanged;        // a jump's tween started or ended

    IRecyclingScrollerDelegate* Delegate() const { return delegate_; }
    void SetDelegate(IRecyclingScrollerDelegate* d);

    // A recycled cell of that template, or a new one (active, under the container).
    CellView* GetCellView(const std::shared_ptr<Template>& cellTemplate);
    template <class T>
    T* GetCellView(const std::shared_ptr<Template>& cellTemplate) { return dynamic_cast<T*>(GetCellView(cellTemplate)); }

    // Rebuilds the sizes from the delegate and puts the view at
    // scrollPositionFactor (0 start .. 1 end) of the scrollable range.
    void ReloadData(float scrollPositionFactor = 0);
    // Calls RefreshCellView on every active cell.
    void RefreshActiveCellViews();
    void ClearAll();      // recycles the active cells and drops the recycled ones
    void ClearActive();   // recycles the active cells
    void ClearRecycled(); // destroys the recycled cells

    // Scrolls so that data index `dataIndex` sits at `scrollerOffset` of the view
    // (0 start, 1 end) shifted by `cellOffset` of the cell's own size; with
    // useSpacing the spacing before the cell counts as part of it. With
    // tweenTime > 0 it eases there (unscaled time) and ends exactly on the
    // target; jumpComplete runs at the end either way.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0, float cellOffset = 0, bool useSpacing = true,
                         Ease tweenType = Ease::Linear, float tweenTime = 0, std::function<void()> jumpComplete = {},
                         LoopJumpDirection loopJumpDirection = LoopJumpDirection::Closest);
    // The scroll position that puts a cell's start (Before) or end (After) at the view's start.
    float GetScrollPositionForDataIndex(int dataIndex, CellViewPosition where) const;
    float GetScrollPositionForCellViewIndex(int cellIndex, CellViewPosition where) const;
    int GetCellViewIndexAtPosition(float position) const;
    CellView* GetCellViewAtDataIndex(int dataIndex) const;
    bool IsTweening() const { return tweening_; }
    // Stops a running jump where it is (its completion does not run).
    void StopTween();

    float ScrollPosition() const;
    void SetScrollPosition(float p);
    float ScrollSize() const;     // how far it can scroll (content minus view, at least 0)
    float ScrollRectSize() const; // the view's length along the axis
    float NormalizedScrollPosition() const;
    int NumberOfCells() const { return static_cast<int>(sizes_.size()); } // including loop copies
    int StartCellViewIndex() const { return startIndex_; }
    int EndCellViewIndex() const { return endIndex_; }
    int StartDataIndex() const;
    int EndDataIndex() const;
    Vector2 Velocity() const;
    void SetVelocity(Vector2 v);
    std::vector<CellView*> ActiveCellViews() const;
    size_t RecycledCount() const { return recycled_.size(); }
    RectTransform* Container() const;
    GameObject* FirstPadder() const { return firstPadder_.Get(); }
    GameObject* LastPadder() const { return lastPadder_.Get(); }
    ScrollRect* scrollRect() const { return scrollRect_.Get(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EnsureSetup();
    void Resize();
    void UpdateActive(bool force);
    void LayoutContainer();
    void Recycle(CellView* c);
    void OnScrollRectChanged(Vector2);
    void WrapLoop();
    int DataCount() const { return loop ? static_cast<int>(sizes_.size()) / 3 : static_cast<int>(sizes_.size()); }
    float AxisSign() const { return scrollDirection == ScrollDirection::Vertical ? 1.0f : -1.0f; }
    float PadStart() const { return scrollDirection == ScrollDirection::Vertical ? padding.top : padding.left; }
    float PadEnd() const { return scrollDirection == ScrollDirection::Vertical ? padding.bottom : padding.right; }
    float CellSizeOf(CellView* c) const;
    float TargetFor(int cellIndex, float scrollerOffset, float cellOffset, bool useSpacing) const;
    void SetPositionRaw(float p);
    void PruneDead();

    IRecyclingScrollerDelegate* delegate_ = nullptr;
    Ref<ScrollRect> scrollRect_;
    Ref<GameObject> container_, firstPadder_, lastPadder_, recycledHolder_;
    std::vector<float> sizes_, offsets_; // per cell index: length and start position
    float contentSize_ = 0;
    std::vector<Ref<CellView>> active_;  // sorted by cell index
    std::vector<Ref<CellView>> recycled_;
    int startIndex_ = -1, endIndex_ = -1;
    bool tweening_ = false;
    bool updating_ = false;
    Subscription scrollSub_;
    ScrollDirection setUpFor_ = ScrollDirection::Vertical;
    bool setUp_ = false;
};

} // namespace drift
