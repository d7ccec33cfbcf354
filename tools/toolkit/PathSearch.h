#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"

// The search core shared by the toolkit's grid searchers (the 2D grid and the
// terrain grid) and, for its open heap and request service, by the waypoint
// searcher: cell records, the open binary heap, step costs and heuristic, the
// substitute-end ring search and the per-frame request queue under a time budget.

// A path: a list of points, or nothing (the waypoint searcher with an empty map).
using PathList = std::optional<std::vector<drift::Vector3>>;
using PathCallback = std::function<void(const PathList& path)>;

// One grid cell, also the search record of a cell.
struct Node {
    Node() = default;
    // (x index, y index, height → yCoord, id, x coordinate, z coordinate, walkable, parent)
    Node(int indexX, int indexY, float height, int idValue, float xcoord, float zcoord, bool w, Node* p)
        : x(indexX), y(indexY), yCoord(height), xCoord(xcoord), zCoord(zcoord), ID(idValue), walkable(w), parent(p) {}

    int x = 0, y = 0;
    float yCoord = 0, xCoord = 0, zCoord = 0;
    int ID = 0;
    bool walkable = true;
    Node* parent = nullptr;
    int F = 0, H = 0, G = 0;
    int sortedIndex = -1;

    drift::Vector3 position() const { return {xCoord, yCoord, zCoord}; }
    // A copy of the cell with no parent and zero costs.
    Node Fresh() const { return Node(x, y, yCoord, ID, xCoord, zCoord, walkable, nullptr); }
};

// One open-heap entry: the id and its value (F on the grid, Fv on waypoints).
struct NodeSearch {
    NodeSearch(int i, int f) : id(i), F(f) {}
    NodeSearch(int i, float fv) : id(i), Fv(fv) {}
    int id = 0;
    int F = 0;
    float Fv = 0;
    int ID() const { return id; }
    int CompareTo(const NodeSearch& o) const { return F < o.F ? -1 : (F > o.F ? 1 : 0); }
    static int SortOnFvalue(const NodeSearch& a, const NodeSearch& b) { return a.CompareTo(b); }
};

// One queued request.
struct QueuePath {
    drift::Vector3 startPos, endPos;
    PathCallback storeRef;
};

// The open set as a 0-based binary min-heap of entries; each open record keeps
// its heap position in `sortedIndex`. An entry equal to its parent stays below
// it; sifting down takes the right child only when strictly smaller.
template <class Record>
class OpenHeap {
public:
    static void BHInsertNode(std::vector<NodeSearch>& heap, std::vector<Record*>& open, NodeSearch entry) {
        heap.push_back(entry);
        int pos = static_cast<int>(heap.size()) - 1;
        open[static_cast<size_t>(entry.id)]->sortedIndex = pos;
        SiftUp(heap, open, pos);
    }
    // The id of the lowest entry, removed; −1 when empty.
    static int BHGetLowest(std::vector<NodeSearch>& heap, std::vector<Record*>& open) {
        if (heap.empty()) return -1;
        int lowest = heap[0].id;
        if (Record* r = open[static_cast<size_t>(lowest)]) r->sortedIndex = -1;
        if (heap.size() == 1) {
            heap.clear();
            return lowest;
        }
        heap[0] = heap.back();
        heap.pop_back();
        open[static_cast<size_t>(heap[0].id)]->sortedIndex = 0;
        size_t pos = 0;
        while (true) {
            size_t left = 2 * pos + 1, right = left + 1;
            if (left >= heap.size()) break;
            size_t child = (right < heap.size() && Value(heap[right]) < Value(heap[left])) ? right : left;
            if (!(Value(heap[pos]) > Value(heap[child]))) break;
            Swap(heap, open, pos, child);
            pos = child;
        }
        return lowest;
    }
    // The open record `id` got a lower value: write it and sift the entry up.
    static void BHSortNode(std::vector<NodeSearch>& heap, std::vector<Record*>& open, int id, double value) {
        Record* r = open[static_cast<size_t>(id)];
        if (!r || r->sortedIndex < 0 || r->sortedIndex >= static_cast<int>(heap.size())) return;
        NodeSearch& e = heap[static_cast<size_t>(r->sortedIndex)];
        if constexpr (std::is_same_v<Record, Node>) e.F = static_cast<int>(value);
        else e.Fv = static_cast<float>(value);
        SiftUp(heap, open, r->sortedIndex);
    }

private:
    static double Value(const NodeSearch& e) {
        if constexpr (std::is_same_v<Record, Node>) return e.F;
        else return e.Fv;
    }
    static void Swap(std::vector<NodeSearch>& heap, std::vector<Record*>& open, size_t a, size_t b) {
        std::swap(heap[a], heap[b]);
        open[static_cast<size_t>(heap[a].id)]->sortedIndex = static_cast<int>(a);
        open[static_cast<size_t>(heap[b].id)]->sortedIndex = static_cast<int>(b);
    }
    static void SiftUp(std::vector<NodeSearch>& heap, std::vector<Record*>& open, int pos) {
        while (pos > 0) {
            int parent = (pos - 1) / 2;
            if (!(Value(heap[static_cast<size_t>(pos)]) < Value(heap[static_cast<size_t>(parent)]))) break;
            Swap(heap, open, static_cast<size_t>(pos), static_cast<size_t>(parent));
            pos = parent;
        }
    }
};

// Serves queued requests every frame within a budget of 1000 ÷ FPS whole
// milliseconds (measured by KelTool::Stopwatch), where FPS is the number of
// frames counted in the last `updateinterval` seconds of the searcher's clock.
// At least one request is served in a frame whenever the budget is positive.
class PathRequestService {
public:
    virtual ~PathRequestService() = default;

    float updateinterval = 1;
    int frames = 0;
    float timeleft = 1;
    int FPS = 60;
    std::vector<QueuePath> queue;

    void InsertInQueue(drift::Vector3 startPos, drift::Vector3 endPos, PathCallback listMethod) {
        queue.push_back({startPos, endPos, std::move(listMethod)});
    }
    int BudgetMilliseconds() const { return FPS > 0 ? 1000 / FPS : 0; }

protected:
    // One frame of the service, `frameTime` seconds long.
    void ServeFrame(float frameTime);
    virtual void ServeRequest(const QueuePath& request) = 0;
    virtual void OnIntervalMeasured(int /*framesCounted*/) {}
    virtual void OnRequestServed(long long /*milliseconds*/) {}
};

// A grid of square cells and its A* search. The two grid searchers differ in
// how they lay the map and in what they make of a found path; this holds the rest.
class GridSearch {
public:
    virtual ~GridSearch() = default;

    float Tilesize = 1;
    float HeuristicAggression = 0;
    drift::Vector2 MapStartPosition, MapEndPosition;
    std::vector<std::string> DisallowedTags, IgnoreTags;
    bool MoveDiagonal = true;
    bool DrawMapInEditor = false;
    int maxSearchRounds = 0;

    int width() const { return width_; }
    int height() const { return height_; }
    // The cell at indices, or null outside the map.
    Node* MapCell(int x, int y);
    const Node* MapCell(int x, int y) const;
    // The indices of the cell holding a map-plane position (a, b), laid from
    // the corner's whole-number part; false outside the map.
    bool CellOf(float a, float b, int& x, int& y) const;

    // The cell holding a world position (each grid reads its own map plane), or null outside the map.
    virtual Node* GetNode(drift::Vector3 pos) = 0;
    // Blocks the walkable cells under the positions and hands their indices to `listMethod`;
    // positions outside the map change nothing.
    void DynamicMapEdit(const std::vector<drift::Vector3>& checkList,
                        const std::function<void(const std::vector<drift::Vector2>&)>& listMethod);
    // Makes the cells at these indices walkable again (indices outside the map are skipped).
    void DynamicRedoMapEdit(const std::vector<drift::Vector2>& ids) { SetCellsWalkable(ids, true); }

    // The cell when walkable, else the first walkable cell of its 3 × 3 neighbourhood (rows first).
    std::optional<Node> FindClosestNode(int x, int y) const;
    // The nearest ring round a blocked end that holds a walkable cell (at most 10 ÷ Tilesize rings).
    std::optional<Node> FindEndNode(int x, int y);
    int GetHeuristics(const Node& a, const Node& b) const;
    static int GetMovementCost(const Node& a, const Node& b) { return (a.x == b.x || a.y == b.y) ? 10 : 14; }

    std::vector<Node*> openList, closedList;
    Node* startNode = nullptr;
    Node* endNode = nullptr;
    Node* currentNode = nullptr;
    std::vector<NodeSearch> sortedOpenList;

protected:
    // Lays an empty map of w × h cells (none when either is 0 or less) and sizes the search arrays.
    void LayMap(int w, int h);
    // Whole cells of Tilesize across `span` (0 for a tile size or span that makes none).
    int CellCount(int span) const {
        float c = static_cast<float>(span) / Tilesize;
        return c >= 1 && c < 2147483520.0f ? static_cast<int>(c) : 0;
    }
    int startX() const { return static_cast<int>(MapStartPosition.x); }
    int startY() const { return static_cast<int>(MapStartPosition.y); }
    // A* from `start` to `end`: the record of the end cell, or null after
    // logging "Empty Openlist, closedList" when the open set ran out.
    Node* Search(const Node& start, const Node& end);
    void SetCellsWalkable(const std::vector<drift::Vector2>& ids, bool walkable);
    // Whether a step between neighbouring cells is allowed beyond walkability.
    virtual bool StepAllowed(const Node& /*from*/, const Node& /*to*/) const { return true; }
    // Green lines between neighbouring walkable cells (debug drawing).
    void DrawMapLines(bool diagonalOnly) const;

    std::vector<Node> Map; // [x * height + y]

private:
    Node* NewRecord(const Node& n);
    int width_ = 0, height_ = 0;
    std::deque<Node> records_;
};
