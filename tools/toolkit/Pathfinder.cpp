/*
 * Builds a walkability grid by casting spheres down onto the scene and turns path requests into
 * lists of points across it. Start lays the map, after which Update works through the request
 * queue; before that the grid has no cells and lookups fail. FindPath snaps both ends to walkable
 * cells, searches, trims the ends and hands the result to the callback. DynamicRaycastUpdate
 * probes part of the same map again when the scene changes.
 */
#include "tools/toolkit/Pathfinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene3d/Physics.h"
#include "platform/trace/Trace.h"

using drift::Vector2;
using drift::Vector3;

namespace {
bool Listed(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
std::string Text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
} // namespace

void Pathfinder::Start() {
    // Cell counts and position lookups divide by Tilesize, so it is corrected before the map is
    // laid.
    if (Tilesize <= 0) Tilesize = 1;
    CreateMap();
}

void Pathfinder::Update() { ServeFrame(drift::Time::deltaTime()); }

void Pathfinder::LateUpdate() {
    if (DrawMapInEditor) DrawMapLines(false);
}

Pathfinder::Probe Pathfinder::ProbeCell(float cx, float cz) const {
    float radius = Tilesize * (CheckFullTileSize ? 0.5f : 0.0625f);
    // With HighestPoint 100 and LowestPoint -50 the cast is 150 long and ends at -50.
    float distance = std::fabs(HighestPoint) + std::fabs(LowestPoint);
    Probe p;
    float highest = -std::numeric_limits<float>::infinity();
    for (const drift::RaycastHit& hit : drift::Physics::SphereCastAll({cx, HighestPoint, cz}, radius, {0, -1, 0}, distance)) {
        const std::string& tag = hit.collider->gameObject()->tag();
        if (Listed(IgnoreTags, tag)) continue;
        // The highest counted hit decides both height and walkability, whatever order the hits
        // come in. Ignored tags were skipped above, so the surface beneath them counts.
        if (hit.point.y > highest) {
            highest = hit.point.y;
            p.decided = true;
            p.walkable = !Listed(DisallowedTags, tag);
            p.height = hit.point.y;
        }
    }
    return p;
}

void Pathfinder::CreateMap() {
    int sx = startX(), sz = startY();
    int ex = static_cast<int>(MapEndPosition.x), ez = static_cast<int>(MapEndPosition.y);
    // A remainder smaller than a tile is left out: a span of 10 with Tilesize 3 gives 3 cells,
    // centred 1.5, 4.5 and 7.5 from the corner.
    LayMap(CellCount(ex - sx), CellCount(ez - sz));
    const float t = Tilesize;
    for (int z = 0; z < height(); ++z)
        for (int x = 0; x < width(); ++x) {
            float cx = static_cast<float>(sx) + static_cast<float>(x) * t + t / 2;
            float cz = static_cast<float>(sz) + static_cast<float>(z) * t + t / 2;
            Probe p = ProbeCell(cx, cz);
            // No counted hit means blocked. IDs run row by row, unlike Map: in a 4 by 3 grid, cell
            // (1, 2) has ID 9 but index 5. Both stay within 0 to 11, so an ID fits the search
            // lists.
            bool walkable = p.decided && p.walkable;
            *MapCell(x, z) = Node(x, z, walkable ? p.height : 0, z * width() + x, cx, cz, walkable, nullptr);
        }
}

std::optional<Node> Pathfinder::FindClosestNode(Vector3 pos) const {
    int x, z;
    if (!CellOf(pos.x, pos.z, x, z)) return std::nullopt;
    return GridSearch::FindClosestNode(x, z);
}

// Returns the map's own cell, so changes through it alter the map, whereas FindClosestNode returns
// a copy.
Node* Pathfinder::GetNode(Vector3 pos) {
    int x, z;
    return CellOf(pos.x, pos.z, x, z) ? MapCell(x, z) : nullptr;
}

bool Pathfinder::IsTheClosestNodeWalkable(Vector3 pos) const {
    int x, z;
    if (!CellOf(pos.x, pos.z, x, z)) return false;
    return MapCell(x, z)->walkable;
}

// Limits are exclusive and depend on direction: with ClimbLimit 1 and MaxFalldownHeight 5, a step
// down of 3 passes but the same step up fails. Level steps need a ClimbLimit above 0.
bool Pathfinder::StepAllowed(const Node& from, const Node& to) const {
    float rise = to.yCoord - from.yCoord;
    if (rise >= 0 && rise < ClimbLimit) return true;
    return to.yCoord < from.yCoord && from.yCoord - to.yCoord < MaxFalldownHeight;
}

void Pathfinder::FindPath(Vector3 startPos, Vector3 endPos, const PathCallback& listMethod) {
    std::vector<Vector3> path;
    // Every exit goes through here, so the callback runs once, with an empty path on failure, and
    // the next FindEndNode starts with its full number of rings.
    auto deliver = [&] {
        maxSearchRounds = 0;
        if (listMethod) listMethod(path);
    };
    int ex, ez;
    std::optional<Node> start = FindClosestNode(startPos);
    if (!start || !CellOf(endPos.x, endPos.z, ex, ez)) return deliver();
    std::optional<Node> end = GridSearch::FindClosestNode(ex, ez);
    bool endFoundDirectly = end.has_value();
    if (!end) end = FindEndNode(ex, ez);
    if (!end) return deliver();
    Node* reached = Search(*start, *end);
    if (!reached) return deliver();
    // Stops at the record without a parent, so the start cell is not part of the path.
    for (Node* n = reached; n->parent; n = n->parent) path.push_back(n->position());
    std::reverse(path.begin(), path.end());
    if (endFoundDirectly && path.size() > 2) {
        size_t n = path.size();
        // Drops a detour before the end: from (0, 0) via (1, 1) to (1, 0), 1 is less than 1.41, so
        // the middle point goes. At least two points remain for the next check.
        if (Vector3::Distance(path[n - 1], path[n - 3]) < Vector3::Distance(path[n - 3], path[n - 2]))
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(n - 2));
        // Drops the first point when it would lead backwards: startPos at 1.2, points at 1 and 2,
        // and 0.8 is less than 1.
        if (Vector3::Distance(path[1], startPos) < Vector3::Distance(path[0], path[1])) path.erase(path.begin());
    }
    deliver();
}

void Pathfinder::DynamicRaycastUpdate(const Bounds3& b) {
    Vector3 corner{b.min.x, 0, b.min.z};
    DRIFT_TRACE("Startpos dyn: (" + Text(corner.x) + ", " + Text(corner.y) + ", " + Text(corner.z) + ")");
    std::optional<Node> start = FindClosestNode(corner);
    if (!start) return;
    int nx = static_cast<int>(std::ceil(std::fabs(b.max.x - b.min.x) / Tilesize)) + 2;
    int nz = static_cast<int>(std::ceil(std::fabs(b.max.z - b.min.z) / Tilesize)) + 2;
    // Covers the bounds plus a margin: 3 units at Tilesize 1 give nx = 5, so columns run from
    // start - 2 to start + 4.
    for (int x = start->x - 2; x <= start->x + nx - 1; ++x)
        for (int z = start->y - 2; z <= start->y + nz - 1; ++z) {
            Node* cell = MapCell(x, z);
            if (!cell) continue;
            Probe p = ProbeCell(cell->xCoord, cell->zCoord);
            // Without a counted hit the cell keeps its state, while CreateMap would block it.
            if (!p.decided) continue;
            cell->walkable = p.walkable;
            cell->yCoord = p.height;
        }
}

