/*
 * Shows a long list through a small set of reused cell objects. ReloadData asks the delegate for
 * each length and Resize turns these into start offsets; UpdateActive then searches the offsets
 * for the cells in view, recycles the others and requests new ones, and LayoutContainer places
 * them between two padders that stand in for what is not shown. The scroll position is not stored
 * separately: it is the container's anchored position, so drags, jumps and direct sets all act on
 * the same value. Movement reported by the ScrollRect enters through OnScrollRectChanged, while
 * jumps and tweens go through SetScrollPosition. Lengths are read again only by ReloadData, so a
 * change in the data needs that call.
 */
#include "platform/ui/RecyclingScroller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/ui/LayoutElement.h"

namespace drift {

void RecyclingScroller::Awake() { EnsureSetup(); }

// The scroll subscription captures this, so it has to end with the component. Stopping a running
// tween also tells listeners that it ended.
void RecyclingScroller::OnDestroy() {
    StopTween();
    scrollSub_.Reset();
}

// Only stores the raw pointer, which is not owned and must stay valid while the list uses it.
// Cells and sizes change with the next ReloadData.
void RecyclingScroller::SetDelegate(IRecyclingScrollerDelegate* d) {
    delegate_ = d;
    EnsureSetup();
}

RectTransform* RecyclingScroller::Container() const { return container_ ? container_->rectTransform() : nullptr; }

// Can run any number of times: each part is built only if it is absent. Public entry points call
// it too, so the list can be used before Awake has run.
void RecyclingScroller::EnsureSetup() {
    ScrollRect* sr = scrollRect_.Get();
    if (!sr) {
        sr = GetComponent<ScrollRect>();
        if (!sr) sr = gameObject()->AddComponent<ScrollRect>();
        scrollRect_ = sr;
        scrollSub_ = sr->onValueChanged.Subscribe([this](Vector2 v) { OnScrollRectChanged(v); });
    }
    if (!container_) {
        RectTransform* view = sr->viewport();
        GameObject* c = GameObject::CreateUI("Container", view);
        container_ = c;
        GameObject* fp = GameObject::CreateUI("First Padder", &c->transform());
        fp->AddComponent<LayoutElement>();
        fp->SetActive(false);
        firstPadder_ = fp;
        GameObject* lp = GameObject::CreateUI("Last Padder", &c->transform());
        lp->AddComponent<LayoutElement>();
        lp->SetActive(false);
        lastPadder_ = lp;
        GameObject* holder = GameObject::CreateUI("Recycled Cells", &transform());
        holder->rectTransform()->sizeDelta = {0, 0};
        recycledHolder_ = holder;
        sr->SetContent(c->rectTransform());
        setUp_ = false;
    }
    // Runs on first use and again when scrollDirection has changed. The container is pinned to the
    // top or left edge with its pivot there, which makes its anchored position equal to the scroll
    // distance, apart from the sign on the horizontal axis.
    if (!setUp_ || setUpFor_ != scrollDirection) {
        RectTransform* c = Container();
        if (scrollDirection == ScrollDirection::Vertical) {
            c->anchorMin = {0, 1};
            c->anchorMax = {1, 1};
            c->pivot = {0.5f, 1};
            c->sizeDelta = {0, contentSize_};
            c->anchoredPosition = {0, 0};
            sr->vertical = true;
            sr->horizontal = false;
        } else {
            c->anchorMin = {0, 0};
            c->anchorMax = {0, 1};
            c->pivot = {0, 0.5f};
            c->sizeDelta = {contentSize_, 0};
            c->anchoredPosition = {0, 0};
            sr->vertical = false;
            sr->horizontal = true;
        }
        setUp_ = true;
        setUpFor_ = scrollDirection;
    }
    // A looping list must be able to move past either end, as WrapLoop brings the position back.
    if (loop) sr->movementType = MovementType::Unrestricted;
}

float RecyclingScroller::ScrollRectSize() const {
    ScrollRect* sr = scrollRect_.Get();
    RectTransform* v = sr ? sr->viewport() : rectTransform();
    if (!v) return 0;
    Rect r = v->rect();
    return scrollDirection == ScrollDirection::Vertical ? r.height : r.width;
}

float RecyclingScroller::ScrollSize() const {
    RectTransform* c = Container();
    float content = c ? (scrollDirection == ScrollDirection::Vertical ? c->sizeDelta.y : c->sizeDelta.x) : 0;
    return std::max(0.0f, content - ScrollRectSize());
}

// Scrolling forward moves a vertical container up (positive y) but a horizontal one left (negative
// x), hence the minus sign.
float RecyclingScroller::ScrollPosition() const {
    RectTransform* c = Container();
    if (!c) return 0;
    return scrollDirection == ScrollDirection::Vertical ? c->anchoredPosition.y : -c->anchoredPosition.x;
}

float RecyclingScroller::NormalizedScrollPosition() const {
    float s = ScrollSize();
    return s > 0 ? ScrollPosition() / s : 0;
}

// Moves the container only. The caller must follow with UpdateActive, or the cells stay those of
// the old position.
void RecyclingScroller::SetPositionRaw(float p) {
    RectTransform* c = Container();
    if (!c) return;
    if (scrollDirection == ScrollDirection::Vertical) c->anchoredPosition.y = p;
    else c->anchoredPosition.x = -p;
}

void RecyclingScroller::SetScrollPosition(float p) {
    EnsureSetup();
    // A looping list takes the position as given, since its jump targets may lie outside the
    // clamped range.
    if (!loop) p = Mathf::Clamp(p, 0, ScrollSize());
    SetPositionRaw(p);
    UpdateActive(false);
    scrollerScrolled.Invoke(this, ScrollPosition());
}

Vector2 RecyclingScroller::Velocity() const { return scrollRect_ ? scrollRect_->velocity : Vector2{}; }
void RecyclingScroller::SetVelocity(Vector2 v) { if (scrollRect_) scrollRect_->velocity = v; }

// The modulo folds the three copies of a looping list back to one: with 4 data items, cell index 6
// is data index 2. Gives -1 when nothing is shown.
int RecyclingScroller::StartDataIndex() const {
    int dc = DataCount();
    return startIndex_ < 0 || dc == 0 ? -1 : startIndex_ % dc;
}
int RecyclingScroller::EndDataIndex() const {
    int dc = DataCount();
    return endIndex_ < 0 || dc == 0 ? -1 : endIndex_ % dc;
}

std::vector<CellView*> RecyclingScroller::ActiveCellViews() const {
    std::vector<CellView*> out;
    for (auto& r : active_)
        if (r) out.push_back(r.Get());
    return out;
}

// Drops references to cells that were destroyed elsewhere. Code that follows this call
// dereferences the entries without a null check.
void RecyclingScroller::PruneDead() {
    std::erase_if(active_, [](const Ref<CellView>& r) { return !r; });
    std::erase_if(recycled_, [](const Ref<CellView>& r) { return !r; });
}

// Fills sizes_ and offsets_, which always have the same length. With start padding 10, spacing 5
// and sizes 100 and 50, the offsets are 10 and 115, and the content ends at 165 plus the end
// padding. Negative counts and sizes are taken as 0.
void RecyclingScroller::Resize() {
    sizes_.clear();
    offsets_.clear();
    int n = delegate_ ? std::max(0, delegate_->GetNumberOfCells(this)) : 0;
    for (int i = 0; i < n; ++i) sizes_.push_back(std::max(0.0f, delegate_->GetCellViewSize(this, i)));
    if (loop && n > 0) {
        // The copy is needed because inserting a vector's own range into itself is not allowed:
        // growth would invalidate the source iterators.
        std::vector<float> one = sizes_;
        sizes_.insert(sizes_.end(), one.begin(), one.end());
        sizes_.insert(sizes_.end(), one.begin(), one.end());
    }
    float pos = PadStart();
    for (size_t i = 0; i < sizes_.size(); ++i) {
        if (i > 0) pos += spacing;
        offsets_.push_back(pos);
        pos += sizes_[i];
    }
    contentSize_ = pos + PadEnd();
    RectTransform* c = Container();
    if (scrollDirection == ScrollDirection::Vertical) c->sizeDelta = {0, contentSize_};
    else c->sizeDelta = {contentSize_, 0};
}

// The template's path is the key for reuse, and the most recently recycled match is taken first.
// The result is not yet in active_; UpdateActive adds it once the delegate has returned it. Null
// means no template, a failed instantiation or a template without a CellView on its root.
CellView* RecyclingScroller::GetCellView(const std::shared_ptr<Template>& tmpl) {
    EnsureSetup();
    if (!tmpl) return nullptr;
    const std::string& id = tmpl->path();
    PruneDead();
    for (size_t i = recycled_.size(); i-- > 0;) {
        CellView* c = recycled_[i].Get();
        if (c->cellIdentifier != id) continue;
        // Taken out of the pool before it is activated, so the same cell cannot be handed out
        // twice.
        recycled_.erase(recycled_.begin() + static_cast<long>(i));
        c->transform().SetParent(Container(), false);
        c->gameObject()->SetActive(true);
        return c;
    }
    GameObject* g = tmpl->Instantiate(Container());
    if (!g) return nullptr;
    g->EnsureRectTransform();
    auto* cv = g->GetComponent<CellView>();
    if (!cv) {
        Trace::Error("cell template '" + id + "' has no CellView on its root");
        Engine::Destroy(g);
        return nullptr;
    }
    cv->cellIdentifier = id;
    return cv;
}

// Moves a cell to the pool but leaves active_ alone, so the caller must take it out of that list.
// Listeners are told last, when the cell is already inactive and available for reuse.
void RecyclingScroller::Recycle(CellView* c) {
    c->active = false;
    if (GameObject* h = recycledHolder_.Get()) c->transform().SetParent(&h->transform(), false);
    c->gameObject()->SetActive(false);
    recycled_.emplace_back(c);
    cellViewVisibilityChanged.Invoke(this, c);
}

void RecyclingScroller::ClearActive() {
    PruneDead();
    // Works on a copy with active_ already empty, because Recycle raises an event whose handlers
    // may look at the list or change it.
    auto list = active_;
    active_.clear();
    for (auto& r : list)
        if (CellView* c = r.Get()) Recycle(c);
    startIndex_ = endIndex_ = -1;
    // With both indices at -1 the padders are switched off and the container shrinks to its
    // padding.
    if (container_) LayoutContainer();
}

void RecyclingScroller::ClearRecycled() {
    for (auto& r : recycled_)
        if (CellView* c = r.Get()) Engine::Destroy(c->gameObject());
    recycled_.clear();
}

void RecyclingScroller::ClearAll() {
    ClearActive();
    ClearRecycled();
}

// The order matters: old cells go first because their indices refer to the old sizes, Resize must
// run before ScrollSize is used, and the position must be set before UpdateActive picks the range.
void RecyclingScroller::ReloadData(float factor) {
    EnsureSetup();
    StopTween();
    ClearActive();
    Resize();
    int dc = DataCount();
    float pos;
    if (loop && dc > 0) {
        // The distance between equal cells in neighbouring copies, including the spacing that
        // joins them. Four cells of 100 with spacing 10 give 440, so with no padding a factor of 0
        // starts the view at 440, the beginning of the middle copy, with a full copy on either
        // side.
        float setLen = offsets_[static_cast<size_t>(dc)] - offsets_[0];
        pos = offsets_[static_cast<size_t>(dc)] + Mathf::Clamp01(factor) * setLen - PadStart();
    } else {
        pos = Mathf::Clamp01(factor) * ScrollSize();
    }
    SetPositionRaw(pos);
    UpdateActive(true);
    if (ScrollRect* sr = scrollRect_.Get()) sr->ReportIfMoved();
}

void RecyclingScroller::RefreshActiveCellViews() {
    for (CellView* c : ActiveCellViews()) c->RefreshCellView();
}

// A cell's LayoutElement wins over the delegate's size, so a cell can grow while shown; a negative
// minimum counts as unset. Such growth affects the layout only: sizes_ and offsets_ keep the
// values from the last Resize.
float RecyclingScroller::CellSizeOf(CellView* c) const {
    if (auto* le = c->GetComponent<LayoutElement>()) {
        float v = scrollDirection == ScrollDirection::Vertical ? le->minHeight : le->minWidth;
        if (v >= 0) return v;
    }
    size_t i = static_cast<size_t>(c->cellIndex);
    return i < sizes_.size() ? sizes_[i] : 0;
}

// Brings active_ in line with the scroll position. Without force, cells still in range are kept;
// with force, all are recycled and requested again, as after a reload. The delegate and event
// handlers run inside this method and may scroll the list, so updating_ turns a nested call into a
// no-op and must be reset on every way out.
void RecyclingScroller::UpdateActive(bool force) {
    if (updating_ || !container_) return;
    updating_ = true;
    PruneDead();
    int n = static_cast<int>(sizes_.size());
    if (n == 0 || !delegate_) {
        auto list = active_;
        active_.clear();
        for (auto& r : list)
            if (CellView* c = r.Get()) Recycle(c);
        startIndex_ = endIndex_ = -1;
        LayoutContainer();
        updating_ = false;
        return;
    }
    float p = ScrollPosition();
    float from = p - lookAheadBefore, to = p + ScrollRectSize() + lookAheadAfter;
    // Finds the last cell that starts at or before the near edge. With offsets 0, 110, 220, 330,
    // sizes of 100 and a view from 105 to 305, this gives cell 0; it ends at 100, so the next
    // check moves on to 1. The search for the end gives 2, the last cell starting before 305.
    int start = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), from) - offsets_.begin()) - 1;
    start = std::clamp(start, 0, n - 1);
    // The edge can fall in the spacing after a cell, in which case that cell is already out of
    // view.
    if (offsets_[static_cast<size_t>(start)] + sizes_[static_cast<size_t>(start)] < from && start < n - 1) ++start;
    int end = static_cast<int>(std::lower_bound(offsets_.begin(), offsets_.end(), to) - offsets_.begin()) - 1;
    end = std::clamp(end, start, n - 1);
    // Most small scroll steps stay within the same range and end here, without touching any cell.
    if (!force && start == startIndex_ && end == endIndex_) {
        updating_ = false;
        return;
    }
    // Recycle what left the range, then ask for what entered it.
    std::vector<Ref<CellView>> keep;
    // Recycling comes first so that the delegate's GetCellView calls below can reuse these same
    // cells.
    for (auto& r : active_) {
        CellView* c = r.Get();
        if (c->cellIndex >= start && c->cellIndex <= end && !force) keep.push_back(r);
        else Recycle(c);
    }
    active_ = std::move(keep);
    int dc = DataCount();
    for (int i = start; i <= end; ++i) {
        bool have = std::any_of(active_.begin(), active_.end(), [i](const Ref<CellView>& r) { return r->cellIndex == i; });
        if (have) continue;
        CellView* c = delegate_->GetCellView(this, i % dc, i);
        // A missing cell leaves a gap. It is requested again only when the range next changes or
        // an update is forced.
        if (!c || !c->IsAlive()) continue;
        c->dataIndex = i % dc;
        c->cellIndex = i;
        c->active = true;
        // The delegate may return a cell that did not come from the pool, so parent and active
        // state are put right here.
        if (c->transform().parent() != Container()) c->transform().SetParent(Container(), false);
        if (!c->gameObject()->activeSelf()) c->gameObject()->SetActive(true);
        auto* le = c->GetComponent<LayoutElement>();
        if (!le) le = c->gameObject()->AddComponent<LayoutElement>();
        // CellSizeOf reads this value back. Writing it on each activation also clears a size left
        // over from the cell's previous use.
        if (scrollDirection == ScrollDirection::Vertical) le->minHeight = sizes_[static_cast<size_t>(i)];
        else le->minWidth = sizes_[static_cast<size_t>(i)];
        // Keeps active_ sorted by cell index. Scrolling backward adds lower indices, and
        // LayoutContainer places cells in list order.
        auto at = std::lower_bound(active_.begin(), active_.end(), i,
                                   [](const Ref<CellView>& r, int idx) { return r->cellIndex < idx; });
        active_.insert(at, Ref<CellView>(c));
        cellViewVisibilityChanged.Invoke(this, c);
    }
    // Assigned after the loop, so visibility handlers called above still see the previous range.
    startIndex_ = start;
    endIndex_ = end;
    LayoutContainer();
    updating_ = false;
}

// Lays out first padder, active cells and last padder in one pass along the axis. The container's
// length is then the sum of what was really placed, so it follows cells that have changed size.
void RecyclingScroller::LayoutContainer() {
    RectTransform* c = Container();
    if (!c) return;
    bool vertical = scrollDirection == ScrollDirection::Vertical;
    float pos = PadStart();
    bool any = false;
    int sibling = 0;
    auto place = [&](RectTransform* rt, float size) {
        // Spacing goes before every item but the first, and padders count as items.
        if (any) pos += spacing;
        any = true;
        if (vertical) {
            rt->anchorMin = {0, 1};
            rt->anchorMax = {1, 1};
            rt->pivot = {0.5f, 1};
            // The anchors stretch across the container, so a negative delta insets the cell. Left
            // 20 and right 10 make it 30 narrower and shift its centre by 5, which leaves exactly
            // 20 and 10 at the sides.
            rt->sizeDelta = {-(padding.left + padding.right), size};
            rt->anchoredPosition = {(padding.left - padding.right) * 0.5f, -pos};
        } else {
            rt->anchorMin = {0, 0};
            rt->anchorMax = {0, 1};
            rt->pivot = {0, 0.5f};
            rt->sizeDelta = {size, -(padding.top + padding.bottom)};
            rt->anchoredPosition = {pos, (padding.bottom - padding.top) * 0.5f};
        }
        // Sibling order follows the order along the axis, whatever order the cells were created or
        // reused in.
        rt->SetSiblingIndex(sibling++);
        pos += size;
    };
    int n = static_cast<int>(sizes_.size());
    auto padderSize = [&](GameObject* g, float computed) {
        auto* le = g->GetComponent<LayoutElement>();
        if (vertical) le->minHeight = computed;
        else le->minWidth = computed;
        return computed;
    };
    GameObject* fp = firstPadder_.Get();
    GameObject* lp = lastPadder_.Get();
    bool first = startIndex_ > 0 && n > 0;
    bool last = endIndex_ >= 0 && endIndex_ < n - 1;
    if (fp) {
        fp->SetActive(first);
        if (first) {
            // One spacing is taken off because place adds it again before the first cell. With
            // cells of 100, spacing 10, no padding and a start index of 2, the padder is 210 long
            // and the cell lands at 220, its own offset.
            float want = offsets_[static_cast<size_t>(startIndex_)] - PadStart() - spacing;
            place(fp->rectTransform(), std::max(0.0f, padderSize(fp, want)));
        }
    }
    for (auto& r : active_)
        if (CellView* cv = r.Get()) place(cv->rectTransform(), CellSizeOf(cv));
    if (lp) {
        lp->SetActive(last);
        if (last) {
            float endPos = offsets_.back() + sizes_.back();
            float cellEnd = offsets_[static_cast<size_t>(endIndex_)] + sizes_[static_cast<size_t>(endIndex_)];
            // The same correction at the far end: the spacing between the last active cell and
            // this padder is added by place.
            place(lp->rectTransform(), std::max(0.0f, padderSize(lp, endPos - cellEnd - spacing)));
        }
    }
    float total = pos + PadEnd();
    if (vertical) c->sizeDelta = {0, total};
    else c->sizeDelta = {total, 0};
}

void RecyclingScroller::LateUpdate() {
    if (!container_) return;
    // Cells may change their layout size (an expanding cell): keep the layout current.
    LayoutContainer();
}

// Keeps a looping list near its middle copy. With a set length of 440, position 200 becomes 640
// and 700 becomes 260. It does nothing during a tween, which heads for a fixed position that a
// shift would put a whole set away.
void RecyclingScroller::WrapLoop() {
    int dc = DataCount();
    ScrollRect* sr = scrollRect_.Get();
    if (!loop || tweening_ || dc == 0 || !sr) return;
    float setLen = offsets_[static_cast<size_t>(dc)] - offsets_[0];
    // Cells without any length give no distance to wrap by.
    if (setLen <= 0) return;
    float p = ScrollPosition();
    float shift = 0;
    if (p < setLen * 0.5f) shift = setLen;
    else if (p > setLen * 1.5f) shift = -setLen;
    if (shift == 0) return;
    // The same cells one data set further: the view does not change, a drag keeps going.
    if (scrollDirection == ScrollDirection::Vertical) sr->ShiftContent({0, shift});
    else sr->ShiftContent({-shift, 0});
}

void RecyclingScroller::OnScrollRectChanged(Vector2) {
    // Wrapping comes first, so that the range and the reported position belong to the final place.
    WrapLoop();
    UpdateActive(false);
    scrollerScrolled.Invoke(this, ScrollPosition());
}

// An index out of range is clamped to the first or last cell. The result includes the start
// padding and is not limited to the scrollable range.
float RecyclingScroller::GetScrollPositionForCellViewIndex(int i, CellViewPosition where) const {
    if (sizes_.empty()) return 0;
    size_t k = static_cast<size_t>(std::clamp(i, 0, static_cast<int>(sizes_.size()) - 1));
    return where == CellViewPosition::Before ? offsets_[k] : offsets_[k] + sizes_[k];
}

float RecyclingScroller::GetScrollPositionForDataIndex(int dataIndex, CellViewPosition where) const {
    int dc = DataCount();
    // A looping list answers with the middle copy.
    return GetScrollPositionForCellViewIndex(loop ? dataIndex + dc : dataIndex, where);
}

// A position in the spacing after a cell belongs to that cell, and one before the first cell gives
// 0. Only an empty list gives -1.
int RecyclingScroller::GetCellViewIndexAtPosition(float p) const {
    if (offsets_.empty()) return -1;
    int i = static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), p) - offsets_.begin()) - 1;
    return std::clamp(i, 0, static_cast<int>(offsets_.size()) - 1);
}

// Finds cells that are currently active only. If several copies of a looping list are in view, the
// one with the lowest cell index is returned.
CellView* RecyclingScroller::GetCellViewAtDataIndex(int dataIndex) const {
    for (auto& r : active_)
        if (r && r->dataIndex == dataIndex) return r.Get();
    return nullptr;
}

// Needs a valid cell index. For offset 220, size 100, spacing 10 and a view of 300, both offsets
// at 0.5 with spacing give 210 - 150 + 55 = 115. The result is not clamped.
float RecyclingScroller::TargetFor(int i, float scrollerOffset, float cellOffset, bool useSpacing) const {
    size_t k = static_cast<size_t>(i);
    float start = offsets_[k], size = sizes_[k];
    if (useSpacing) {
        if (i > 0) start -= spacing;
        size += spacing;
    }
    return start - scrollerOffset * ScrollRectSize() + cellOffset * size;
}

void RecyclingScroller::StopTween() {
    if (!tweening_) return;
    // The tween is found by its target, which JumpToDataIndex sets to this.
    Tween::Kill(this);
    tweening_ = false;
    scrollerTweeningChanged.Invoke(this, false);
}

void RecyclingScroller::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset, bool useSpacing, Ease tweenType,
                                        float tweenTime, std::function<void()> jumpComplete, LoopJumpDirection direction) {
    EnsureSetup();
    StopTween();
    int dc = DataCount();
    if (dc == 0) {
        if (jumpComplete) jumpComplete();
        return;
    }
    dataIndex = std::clamp(dataIndex, 0, dc - 1);
    float target;
    // Each of the three copies is a candidate, and the nearest one in the allowed direction wins.
    // With targets 110, 550 and 990 and the view at 500, Closest and Down choose 550 while Up
    // chooses 110. A copy exactly at the current position qualifies for both directions.
    if (loop) {
        float p = ScrollPosition();
        float best = 0;
        bool found = false;
        for (int k = 0; k < 3; ++k) {
            float t = TargetFor(dataIndex + k * dc, scrollerOffset, cellOffset, useSpacing);
            bool ok = direction == LoopJumpDirection::Closest || (direction == LoopJumpDirection::Up ? t <= p : t >= p);
            if (ok && (!found || std::fabs(t - p) < std::fabs(best - p))) { best = t; found = true; }
        }
        // No copy lies in the wanted direction, so the middle one is used.
        if (!found) best = TargetFor(dataIndex + dc, scrollerOffset, cellOffset, useSpacing);
        target = best;
    } else {
        target = Mathf::Clamp(TargetFor(dataIndex, scrollerOffset, cellOffset, useSpacing), 0, ScrollSize());
    }
    // Remaining scroll velocity would otherwise carry the view away from the target.
    if (ScrollRect* sr = scrollRect_.Get()) sr->StopMovement();
    if (tweenTime <= 0) {
        SetScrollPosition(target);
        if (jumpComplete) jumpComplete();
        return;
    }
    // Set before the event, so handlers already see IsTweening as true, and WrapLoop stays off
    // from the first step.
    tweening_ = true;
    scrollerTweeningChanged.Invoke(this, true);
    // Each step goes through SetScrollPosition, so cells are recycled and requested along the way.
    Tween::To([this] { return ScrollPosition(); }, [this](float v) { SetScrollPosition(v); }, target, tweenTime)
        .SetEase(tweenType)
        .SetUpdate(true)
        .SetTarget(this)
        .SetLink(this)
        .OnComplete([this, target, jumpComplete] {
            // Cleared before the callbacks: a handler or jumpComplete may start another jump,
            // whose own flag must not be overwritten here.
            tweening_ = false;
            SetScrollPosition(target); // exactly on the target, whatever the ease did
            scrollerTweeningChanged.Invoke(this, false);
            if (jumpComplete) jumpComplete();
        });
}

} // namespace drift
