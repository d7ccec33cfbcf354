/*
 * Answers queued path requests within a per-frame time budget and runs the A* search over a grid
 * of cells. LayMap has to run before anything else, because it sizes the map and the two lists
 * that Search indexes by cell ID. A position goes through CellOf to indices and through MapCell to
 * a cell; the two Find methods then hand out fresh copies for Search to use as start and end.
 * Search writes costs and parents into its own records, so the map keeps just terrain state and
 * can be edited between searches.
 */
#include "tools/toolkit/PathSearch.h"

#include <algorithm>
#include <cmath>

#include "app/util/Stopwatch.h"
#include "platform/trace/Trace.h"
#include "tools/toolkit/Gizmos.h"

// The frame count of the finished interval becomes FPS, which sets the budget: 60 frames give 1000
// / 60 = 16 ms. The budget is tested before a request starts, so the last one may run past it;
// requests still queued wait for the next frame.
void PathRequestService::ServeFrame(float frameTime) {
    ++frames;
    timeleft -= frameTime;
    if (timeleft <= 0) {
        FPS = frames;
        OnIntervalMeasured(frames);
        frames = 0;
        timeleft = updateinterval;
    }
    long long budget = BudgetMilliseconds(), spent = 0;
    while (spent < budget && !queue.empty()) {
        KelTool::Stopwatch watch;
        watch.Start();
        // Moving the request into a local keeps it valid even if its callback queues another path
        // and the vector reallocates.
        QueuePath request = std::move(queue.front());
        queue.erase(queue.begin()); // out of the queue first: a failing request never stalls it
        ServeRequest(request);
        long long ms = watch.ElapsedMilliseconds();
        spent += ms;
        OnRequestServed(ms);
    }
}

Node* GridSearch::MapCell(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
    // Cells lie column by column: with a height of 3, cell (1, 2) is at 1 * 3 + 2 = 5.
    return &Map[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
}

const Node* GridSearch::MapCell(int x, int y) const { return const_cast<GridSearch*>(this)->MapCell(x, y); }

bool GridSearch::CellOf(float a, float b, int& x, int& y) const {
    // Flooring, unlike a plain cast, sends -0.5 to -1, so a position just before the corner is
    // rejected instead of landing in cell 0.
    float fx = std::floor((a - static_cast<float>(startX())) / Tilesize);
    float fy = std::floor((b - static_cast<float>(startY())) / Tilesize);
    // The range is tested on floats before the casts, since converting an oversized float to int
    // is undefined. The negated form also rejects NaN. On false, x and y are left unset.
    if (!(fx >= 0 && fy >= 0 && fx < static_cast<float>(width_) && fy < static_cast<float>(height_))) return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
}

void GridSearch::DynamicMapEdit(const std::vector<drift::Vector3>& checkList,
                                const std::function<void(const std::vector<drift::Vector2>&)>& listMethod) {
    std::vector<drift::Vector2> changed;
    for (drift::Vector3 pos : checkList) {
        Node* n = GetNode(pos);
        // Cells already blocked are not reported, so passing the list to DynamicRedoMapEdit later
        // reopens just what this call closed. Two positions in one cell give one entry.
        if (!n || !n->walkable) continue;
        n->walkable = false;
        changed.push_back({static_cast<float>(n->x), static_cast<float>(n->y)});
    }
    if (listMethod) listMethod(changed);
}

void GridSearch::SetCellsWalkable(const std::vector<drift::Vector2>& ids, bool walkable) {
    for (drift::Vector2 id : ids)
        if (Node* n = MapCell(static_cast<int>(id.x), static_cast<int>(id.y))) n->walkable = walkable;
}

void GridSearch::LayMap(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Replacing the cells invalidates Node pointers obtained earlier from MapCell.
    Map.assign(n, Node{});
    openList.assign(n, nullptr);
    closedList.assign(n, nullptr);
}

std::optional<Node> GridSearch::FindClosestNode(int x, int y) const {
    const Node* cell = MapCell(x, y);
    if (!cell) return std::nullopt;
    if (cell->walkable) return cell->Fresh();
    // The first walkable neighbour wins, not the nearest: (x-1, y-1) is taken before (x, y-1).
    for (int ny = y - 1; ny <= y + 1; ++ny)
        for (int nx = x - 1; nx <= x + 1; ++nx)
            if (const Node* n = MapCell(nx, ny); n && n->walkable) return n->Fresh();
    return std::nullopt;
}

std::optional<Node> GridSearch::FindEndNode(int x, int y) {
    const Node* target = MapCell(x, y);
    if (!target) return std::nullopt;
    for (int r = 1;; ++r) {
        // The limit counts rounds in a member that this method raises but does not reset; FindPath
        // zeroes it when it delivers. From zero, a Tilesize of 4 gives 2.5, so rings 1, 2 and 3
        // are tried.
        if (!(10.0f / Tilesize > static_cast<float>(maxSearchRounds))) return std::nullopt;
        const Node* best = nullptr;
        int bestH = 0;
        for (int ny = y - r; ny <= y + r; ++ny)
            for (int nx = x - r; nx <= x + r; ++nx) {
                // Skips the inside of the square, which earlier rings covered, leaving cells
                // exactly r away on at least one axis.
                if (std::abs(nx - x) != r && std::abs(ny - y) != r) continue;
                const Node* n = MapCell(nx, ny);
                if (!n || !n->walkable) continue;
                int h = GetHeuristics(*n, *target);
                // On a tie the cell met first stays.
                if (!best || h < bestH) {
                    best = n;
                    bestH = h;
                }
            }
        ++maxSearchRounds;
        if (best) return best->Fresh();
    }
}

// Grid distance along both axes, weighted by 10 at zero aggression and 20 at one: cells 2 and 3
// apart give 50 or 100. Negative aggression counts as zero.
int GridSearch::GetHeuristics(const Node& a, const Node& b) const {
    float k = 10.0f * (1.0f + std::max(0.0f, HeuristicAggression));
    return static_cast<int>(k * static_cast<float>(std::abs(a.x - b.x))) +
           static_cast<int>(k * static_cast<float>(std::abs(a.y - b.y)));
}

Node* GridSearch::NewRecord(const Node& n) {
    // A deque keeps its elements in place when it grows at the end, which the parent pointers and
    // both lists rely on. Records live until the next Search clears them.
    records_.push_back(n);
    return &records_.back();
}

Node* GridSearch::Search(const Node& start, const Node& end) {
    std::fill(openList.begin(), openList.end(), nullptr);
    std::fill(closedList.begin(), closedList.end(), nullptr);
    sortedOpenList.clear();
    records_.clear();
    startNode = NewRecord(start);
    endNode = NewRecord(end);
    currentNode = nullptr;
    auto inRange = [&](int id) { return id >= 0 && static_cast<size_t>(id) < openList.size(); };
    if (!inRange(startNode->ID) || !inRange(endNode->ID)) return nullptr;
    openList[static_cast<size_t>(startNode->ID)] = startNode;
    // The record must already be in openList, because the heap writes the entry's position into
    // it.
    OpenHeap<Node>::BHInsertNode(sortedOpenList, openList, NodeSearch(startNode->ID, 0));
    while (!sortedOpenList.empty()) {
        // The heap still reads openList for this id while removing it, so the slot is emptied only
        // afterwards.
        int id = OpenHeap<Node>::BHGetLowest(sortedOpenList, openList);
        currentNode = openList[static_cast<size_t>(id)];
        closedList[static_cast<size_t>(id)] = currentNode;
        openList[static_cast<size_t>(id)] = nullptr;
        // Returns the record reached through the parents, not endNode, which has no parent chain.
        // If start and end are the same cell, this is the start record itself.
        if (id == endNode->ID) return currentNode;
        Node& cur = *currentNode;
        for (int ny = cur.y - 1; ny <= cur.y + 1; ++ny)
            for (int nx = cur.x - 1; nx <= cur.x + 1; ++nx) {
                if (nx == cur.x && ny == cur.y) continue;
                if (!MoveDiagonal && nx != cur.x && ny != cur.y) continue;
                const Node* cell = MapCell(nx, ny);
                if (!cell || !cell->walkable || closedList[static_cast<size_t>(cell->ID)]) continue;
                if (!StepAllowed(cur, *cell)) continue;
                int g = cur.G + GetMovementCost(cur, *cell);
                if (Node* open = openList[static_cast<size_t>(cell->ID)]) {
                    // A cheaper way to an open cell: with G 30 and H 20, arriving at 24 lowers F
                    // from 50 to 44. H stays the same, so F can only fall and sifting up is
                    // enough.
                    if (g < open->G) {
                        open->parent = &cur;
                        open->G = g;
                        open->F = open->G + open->H;
                        OpenHeap<Node>::BHSortNode(sortedOpenList, openList, open->ID, open->F);
                    }
                    continue;
                }
                Node* rec = NewRecord(Node(cell->x, cell->y, cell->yCoord, cell->ID, cell->xCoord, cell->zCoord,
                                           cell->walkable, &cur));
                rec->H = GetHeuristics(*rec, *endNode);
                rec->G = g;
                rec->F = rec->G + rec->H;
                openList[static_cast<size_t>(rec->ID)] = rec;
                OpenHeap<Node>::BHInsertNode(sortedOpenList, openList, NodeSearch(rec->ID, rec->F));
            }
    }
    drift::Trace::Warning("Empty Openlist, closedList");
    return nullptr;
}

void GridSearch::DrawMapLines(bool diagonalOnly) const {
    const drift::Color green = drift::Color::green();
    for (int x = 0; x < width_; ++x)
        for (int y = 0; y < height_; ++y) {
            const Node* a = MapCell(x, y);
            if (!a->walkable) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // With diagonalOnly, just the four corner neighbours remain. A joined pair is
                    // drawn from both of its ends.
                    if ((dx == 0 && dy == 0) || (diagonalOnly && (dx == 0 || dy == 0))) continue;
                    const Node* b = MapCell(x + dx, y + dy);
                    if (b && b->walkable) KelTool::Gizmos::Line(a->position(), b->position(), green);
                }
        }
}
