/*
 * Finds routes over a graph of hand-placed waypoints with A* and delivers them through queued
 * requests. At start the searcher collects its waypoint children into Map and numbers them; a
 * search indexes its lists by those numbers, so collecting has to come first. Both end points are
 * mapped to their nearest waypoints, the graph is expanded in records kept for that one search,
 * and the parent links give the path. The front end queues one search, or two whose results it
 * joins.
 */
#include "tools/toolkit/Waypoints.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/trace/Trace.h"
#include "platform/core/Transform.h"
#include "platform/random/Random.h"
#include "tools/toolkit/Gizmos.h"

using drift::Vector3;

Vector3 WaypointNode::position() const { return transform().position(); }
void WaypointNode::position(Vector3 p) { transform().SetPosition(p); }

void WaypointNode::AddNeighbor(WaypointNode* node) {
    if (!node) return;
    for (const auto& n : neighbors)
        if (n && n->ID == node->ID) return;
    neighbors.emplace_back(node);
}

void WaypointNode::OnDrawGizmos() const {
    if (!showGizmos) return;
    drift::Color c = isActive ? drift::Color(1, 0.92f, 0.016f, 1) : drift::Color::red();
    Vector3 up{0, 0.2f, 0};
    KelTool::Gizmos::Cube(position() + up, {0.2f, 0.2f, 0.2f}, c);
    for (const auto& n : neighbors)
        if (n) KelTool::Gizmos::Line(position() + up, n->position() + up, c);
}

void WaypointPathfinder::Start() {
    if (!drift::Engine::IsPlaying()) return;
    Map.clear();
    for (int i = 0; i < transform().childCount(); ++i) {
        auto* node = transform().GetChild(i)->gameObject()->GetComponent<WaypointNode>();
        if (!node) continue; // a child without a waypoint is no part of the graph
        // Taken before the append, so the ID equals the index in Map: with children A, a plain
        // object and B, A gets 0 and B gets 1.
        node->ID = static_cast<int>(Map.size());
        Map.emplace_back(node);
    }
    openList.assign(Map.size(), nullptr);
    closedList.assign(Map.size(), nullptr);
}

void WaypointPathfinder::ServeRequest(const QueuePath& request) {
    PathList path = FindPath(request.startPos, request.endPos);
    if (request.storeRef) request.storeRef(path);
}

WaypointNode* WaypointPathfinder::RandomWaypoint() const {
    std::vector<WaypointNode*> live;
    for (const auto& w : Map)
        if (w) live.push_back(w.Get());
    if (live.empty()) return nullptr;
    return live[static_cast<size_t>(drift::Random::Range(0, static_cast<int>(live.size())))];
}

std::optional<WaypointListNode> WaypointPathfinder::FindClosestNode(Vector3 pos) const {
    const WaypointNode* best = nullptr;
    float bestD = 0;
    for (const auto& w : Map) {
        if (!w) continue;
        float d = Vector3::Distance(w->position(), pos);
        // The first live waypoint is taken at any distance; later ones must be strictly nearer, so
        // a tie keeps the earlier one in Map.
        if (!best || d < bestD) {
            best = w.Get();
            bestD = d;
        }
    }
    if (!best) return std::nullopt;
    WaypointListNode n;
    n.position = best->position();
    n.ID = best->ID;
    n.neighbors = &best->neighbors;
    return n;
}

WaypointListNode* WaypointPathfinder::NewRecord(const WaypointListNode& n) {
    // Growing a deque at its end leaves its elements where they are. Parent links and the search
    // lists hold these addresses, which a growing vector could invalidate.
    records_.push_back(n);
    return &records_.back();
}

PathList WaypointPathfinder::FindPath(Vector3 startPos, Vector3 endPos) {
    std::optional<WaypointListNode> start = FindClosestNode(startPos), end = FindClosestNode(endPos);
    if (!start || !end) return std::nullopt;
    openList.assign(Map.size(), nullptr);
    closedList.assign(Map.size(), nullptr);
    sortedOpenList.clear();
    records_.clear();
    startNode = NewRecord(*start);
    // Serves as the goal's ID and position. Unless start and goal coincide, the search makes
    // another record for the goal, and that one carries the parent link.
    endNode = NewRecord(*end);
    currentNode = nullptr;
    // A link may be empty or lead to a waypoint outside this Map whose ID is still in range.
    // Comparing it with the Map entry at that ID rejects both before the ID is used as an index.
    auto known = [&](const drift::Ref<WaypointNode>& w) {
        return w && w->ID >= 0 && static_cast<size_t>(w->ID) < Map.size() && Map[static_cast<size_t>(w->ID)].Get() == w.Get();
    };
    openList[static_cast<size_t>(startNode->ID)] = startNode;
    OpenHeap<WaypointListNode>::BHInsertNode(sortedOpenList, openList, NodeSearch(startNode->ID, 0.0f));
    std::vector<Vector3> path;
    while (!sortedOpenList.empty()) {
        int id = OpenHeap<WaypointListNode>::BHGetLowest(sortedOpenList, openList);
        currentNode = openList[static_cast<size_t>(id)];
        closedList[static_cast<size_t>(id)] = currentNode;
        openList[static_cast<size_t>(id)] = nullptr;
        WaypointListNode& cur = *currentNode;
        if (id == endNode->ID) {
            for (WaypointListNode* n = &cur; n; n = n->parent) path.push_back(n->position);
            std::reverse(path.begin(), path.end());
            if (SearchMethod == WaypointMethod::ExactPosition) {
                path.push_back(endPos);
                size_t n = path.size();
                // Drops the last waypoint if it lies farther from the one before it than the
                // target does, so the path doesn't overshoot and turn back. On the x axis with
                // waypoints 0 and 10, start 4 and end 8, {0, 10, 8} becomes {0, 8}.
                if (n >= 3 && Vector3::Distance(path[n - 3], endPos) < Vector3::Distance(path[n - 3], path[n - 2]))
                    path.erase(path.begin() + static_cast<std::ptrdiff_t>(n - 2));
            }
            // The same at the front, for either method; startPos itself is not in the list. In the
            // example 8 is 4 from the start but 8 from waypoint 0, so {8} remains.
            if (path.size() >= 2 && Vector3::Distance(path[1], startPos) < Vector3::Distance(path[1], path[0]))
                path.erase(path.begin());
            return path;
        }
        if (!cur.neighbors) continue;
        for (const auto& nb : *cur.neighbors) {
            // A closed waypoint is final: edges cost their straight length and H is the straight
            // distance to the goal, so no later route to it is shorter.
            if (!known(nb) || closedList[static_cast<size_t>(nb->ID)]) continue;
            float d = Vector3::Distance(cur.position, nb->position());
            if (WaypointListNode* open = openList[static_cast<size_t>(nb->ID)]) {
                // A cheaper way to an open waypoint: G 10 drops to 7 when cur.G is 3 and d is 4. H
                // depends on position alone and stays.
                if (open->G > cur.G + d) {
                    open->parent = &cur;
                    open->G = cur.G + d;
                    open->F = open->G + open->H;
                    OpenHeap<WaypointListNode>::BHSortNode(sortedOpenList, openList, open->ID, open->F);
                }
                continue;
            }
            WaypointListNode rec;
            rec.position = nb->position();
            rec.ID = nb->ID;
            rec.neighbors = &nb->neighbors;
            rec.parent = &cur;
            rec.H = Vector3::Distance(rec.position, endNode->position);
            rec.G = cur.G + d;
            rec.F = rec.G + rec.H;
            WaypointListNode* r = NewRecord(rec);
            openList[static_cast<size_t>(r->ID)] = r;
            OpenHeap<WaypointListNode>::BHInsertNode(sortedOpenList, openList, NodeSearch(r->ID, r->F));
        }
    }
    drift::Trace::Warning("Empty Openlist, closedList");
    return path;
}

void WaypointPathfinding::FindPath(Vector3 startPosition, Vector3 endPosition, PathCallback findCallback) {
    WaypointPathfinder* searcher = WaypointPathfinder::Instance();
    if (!searcher) {
        drift::Trace::Warning("WaypointPathfinding: no waypoint searcher");
        return;
    }
    searcher->InsertInQueue(startPosition, endPosition, std::move(findCallback));
}

void WaypointPathfinding::FindPath(Vector3 startPosition, Vector3 WayPoint, Vector3 endPosition,
                                   std::function<void(const std::vector<Vector3>&)> findCallback) {
    _findDone = std::move(findCallback);
    WaypointPathfinder* searcher = WaypointPathfinder::Instance();
    if (!searcher) {
        drift::Trace::Warning("WaypointPathfinding: no waypoint searcher");
        return;
    }
    // The answers come later, when this component may be gone; the reference lets the callbacks
    // notice that.
    drift::Ref<WaypointPathfinding> self(this);
    // The first leg replaces _path, the second appends to it and reports, so they must be queued
    // in this order.
    searcher->InsertInQueue(startPosition, WayPoint, [self](const PathList& p) {
        if (self) self->SetList(p);
    });
    searcher->InsertInQueue(WayPoint, endPosition, [self](const PathList& p) {
        if (self) self->AddList(p);
    });
}

void WaypointPathfinding::SetList(const PathList& path) {
    if (path) _path = *path;
}

void WaypointPathfinding::AddList(const PathList& path) {
    if (!path) return;
    _path.insert(_path.end(), path->begin(), path->end());
    if (_findDone) _findDone(_path);
}
