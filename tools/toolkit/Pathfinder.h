#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "tools/toolkit/PathSearch.h"

// An axis-aligned 3D box (minimum and maximum corners).
struct Bounds3 {
    drift::Vector3 min, max;
};

// The terrain grid searcher: cells lie in the x-z plane and carry the height
// of the highest surface above them (found by a ball cast down from
// HighestPoint). A step to a neighbour is allowed when it climbs by at least 0
// and less than ClimbLimit, or drops by less than MaxFalldownHeight. Paths
// list the cell records only (x, height, z). Requests are served frame by
// frame in scaled game time.
class Pathfinder : public drift::Component, public GridSearch, public PathRequestService {
public:
    // The component that woke last.
    static Pathfinder* Instance() { return instance_.Get(); }

    float MaxFalldownHeight = 0;
    float ClimbLimit = 0;
    float HighestPoint = 100;
    float LowestPoint = -50;
    bool CheckFullTileSize = false;

    void Awake() override { instance_ = this; }
    // A Tilesize of 0 or less becomes 1, then the map is laid.
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void CreateMap();
    void FindPath(drift::Vector3 startPos, drift::Vector3 endPos, const PathCallback& listMethod);
    bool IsTheClosestNodeWalkable(drift::Vector3 pos) const;
    // Re-probes the cells the box covers (with a margin of two cells before it).
    void DynamicRaycastUpdate(const Bounds3& b);
    // The cell of a position (x, z), or null outside the map.
    Node* GetNode(drift::Vector3 pos) override;

protected:
    bool StepAllowed(const Node& from, const Node& to) const override;
    void ServeRequest(const QueuePath& request) override { FindPath(request.startPos, request.endPos, request.storeRef); }

private:
    struct Probe {
        bool decided = false, walkable = false;
        float height = 0;
    };
    Probe ProbeCell(float cx, float cz) const;
    std::optional<Node> FindClosestNode(drift::Vector3 pos) const;
    static inline drift::Ref<Pathfinder> instance_;
};
