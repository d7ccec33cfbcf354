/*
 * Lays a walkability map by probing the physics world and turns path requests into lists of points
 * across it. A request enters through Pathfinding2D and waits in the grid searcher's queue until
 * Update works it off; the answer returns through SetList to the stored callback. Init has to run
 * before any search, since it fixes the cell size and fills the cells that searches and block
 * edits share.
 */
#include "tools/toolkit/Pathfinder2D.h"

#include <algorithm>
#include <cmath>

#include "platform/trace/Trace.h"
#include "platform/core/Time.h"
#include "platform/scene3d/Physics.h"
#include "tools/toolkit/Gizmos.h"

using drift::Vector2;
using drift::Vector3;

void Pathfinder2D::Init() {
    if (Tilesize <= 0) Tilesize = 1;
    Create2DMap();
}

// Cell centres lie half a tile past the cell's corner: with sx -5 and Tilesize 2, column 3 gets cx
// = -5 + 6 + 1 = 2. A second call probes afresh and discards blocks set by hand.
void Pathfinder2D::Create2DMap() {
    int sx = startX(), sy = startY();
    int ex = static_cast<int>(MapEndPosition.x), ey = static_cast<int>(MapEndPosition.y);
    LayMap(CellCount(ex - sx), CellCount(ey - sy));
    const float t = Tilesize;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            float cx = static_cast<float>(sx) + static_cast<float>(x) * t + t / 2;
            float cy = static_cast<float>(sy) + static_cast<float>(y) * t + t / 2;
            bool walkable = true;
            // All hits are checked, so a disallowed object behind an allowed one still blocks the
            // cell.
            for (const drift::RaycastHit& hit : drift::Physics::SphereCastAll({cx, cy, 0}, t / 4, {0, 0, 1}, 20)) {
                const std::string& tag = hit.collider->gameObject()->tag();
                if (std::find(DisallowedTags.begin(), DisallowedTags.end(), tag) != DisallowedTags.end()) walkable = false;
            }
            *MapCell(x, y) = Node(x, y, cy, y * width() + x, cx, 0, walkable, nullptr);
        }
}

void Pathfinder2D::Update() {
    QueueCount = static_cast<int>(queue.size());
    ServeFrame(drift::Time::deltaTime());
}

void Pathfinder2D::FindPath(Vector3 startPos, Vector3 endPos, const PathCallback& listMethod) {
    std::vector<Vector3> path;
    auto deliver = [&] {
        maxSearchRounds = 0;
        if (listMethod) listMethod(path);
    };
    int sx, sy, ex, ey;
    if (!CellOf(startPos.x, startPos.y, sx, sy) || !CellOf(endPos.x, endPos.y, ex, ey)) return deliver();
    std::optional<Node> start = FindClosestNode(sx, sy);
    std::optional<Node> end = FindClosestNode(ex, ey);
    // Noted before the fallback fills end: a path to a substitute end cell must not get the exact
    // endPos appended.
    bool endFoundDirectly = end.has_value();
    if (!end) end = FindEndNode(ex, ey);
    if (!start || !end) return deliver();
    Node* reached = Search(*start, *end);
    if (!reached) return deliver();
    // The start cell has no parent, so the walk leaves it out and startPos takes its place.
    for (Node* n = reached; n->parent; n = n->parent) path.push_back(n->position());
    path.push_back(startPos);
    std::reverse(path.begin(), path.end());
    if (endFoundDirectly) {
        path.push_back(endPos);
        size_t n = path.size();
        // Drops the last cell centre when it would overshoot: from (0.5, 0.5), an endPos of (1.2,
        // 0.5) is 0.7 away but the centre (1.5, 0.5) is 1, so the path goes straight to endPos.
        if (n >= 3 && Vector3::Distance(path[n - 3], endPos) < Vector3::Distance(path[n - 3], path[n - 2]))
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(n - 2));
    }
    deliver();
}

void Pathfinder2D::SetNodeBlock(Vector3 pos, bool walkable) {
    if (Node* n = GetNode(pos)) n->walkable = walkable;
}

void Pathfinder2D::SetNodeBlock(int x, int y, bool walkable) {
    if (Node* n = MapCell(x, y)) n->walkable = walkable;
}

void Pathfinder2D::SetNodeBlock(Vector2 tilePos, bool walkable) {
    SetNodeBlock(static_cast<int>(tilePos.x), static_cast<int>(tilePos.y), walkable);
}

Node* Pathfinder2D::GetNode(Vector3 pos) {
    int x, y;
    return CellOf(pos.x, pos.y, x, y) ? MapCell(x, y) : nullptr;
}

bool Pathfinder2D::GetNodeBlock(Vector3 pos) {
    Node* n = GetNode(pos);
    return n && n->walkable;
}

void Pathfinder2D::OnDrawGizmos() const {
    if (!DrawMapInEditor) return;
    DrawMapLines(true);
    const drift::Color green = drift::Color::green();
    Vector3 a{MapStartPosition.x, MapStartPosition.y, 0}, c{MapEndPosition.x, MapEndPosition.y, 0};
    Vector3 b{c.x, a.y, 0}, d{a.x, c.y, 0};
    KelTool::Gizmos::Line(a, b, green);
    KelTool::Gizmos::Line(b, c, green);
    KelTool::Gizmos::Line(c, d, green);
    KelTool::Gizmos::Line(d, a, green);
}

void Pathfinding2D::FindPath(Vector3 startPosition, Vector3 endPosition,
                             std::function<void(const std::vector<Vector3>&)> findCallback) {
    _findDone = std::move(findCallback);
    Pathfinder2D* grid = Pathfinder2D::Instance();
    if (!grid) {
        drift::Trace::Warning("Pathfinding2D: no grid searcher");
        return;
    }
    // The callback holds a bare this and may run after this object is destroyed; the weak pointer
    // expires together with alive_ and shows it.
    std::weak_ptr<int> alive = alive_;
    grid->InsertInQueue(startPosition, endPosition, [this, alive](const PathList& path) {
        if (!alive.expired()) SetList(path);
    });
}

void Pathfinding2D::SetList(const PathList& path) {
    if (!path) return;
    _path = *path;
    if (_findDone) _findDone(_path);
}
