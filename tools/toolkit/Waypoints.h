#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "tools/toolkit/PathSearch.h"

// One hand-placed waypoint; `neighbors` are the edges leaving it.
class WaypointNode : public drift::Component {
public:
    int ID = 0;
    WaypointNode* parent = nullptr;
    float F = 0, H = 0, G = 0; // not used by the search
    std::vector<drift::Ref<WaypointNode>> neighbors;
    bool isActive = false;
    bool showGizmos = false;

    drift::Vector3 position() const;
    void position(drift::Vector3 p);
    // Adds the edge unless a neighbour with the same id is listed (no reverse edge).
    void AddNeighbor(WaypointNode* node);
    // Debug drawing: a small cube and a line to every neighbour.
    void OnDrawGizmos() const;
};

// The search record of a waypoint.
struct WaypointListNode {
    drift::Vector3 position;
    int ID = 0;
    WaypointListNode* parent = nullptr;
    float F = 0, H = 0, G = 0;
    const std::vector<drift::Ref<WaypointNode>>* neighbors = nullptr;
    bool active = false;
    int sortedIndex = -1;
};

// A* over the waypoints that are children of its own object (collected when it
// starts in a running game). Requests are served frame by frame in unscaled time.
class WaypointPathfinder : public drift::Component, public PathRequestService {
public:
    enum class WaypointMethod { ExactPosition = 0, ClosestWaypoint = 1 };

    // The component that woke last.
    static WaypointPathfinder* Instance() { return instance_.Get(); }

    std::vector<std::string> DisallowedTags; // not read
    std::vector<drift::Ref<WaypointNode>> Map;
    WaypointMethod SearchMethod = WaypointMethod::ExactPosition;

    void Awake() override { instance_ = this; }
    void Start() override;
    void Update() override { ServeFrame(drift::Time::unscaledDeltaTime()); }

    // The path, an empty list when the graph does not connect the two, or
    // nothing when there are no waypoints.
    PathList FindPath(drift::Vector3 startPos, drift::Vector3 endPos);
    // Any waypoint of the map, each as likely; null when there are none.
    WaypointNode* RandomWaypoint() const;

    std::vector<WaypointListNode*> openList, closedList;
    WaypointListNode* startNode = nullptr;
    WaypointListNode* endNode = nullptr;
    WaypointListNode* currentNode = nullptr;
    std::vector<NodeSearch> sortedOpenList;

protected:
    void ServeRequest(const QueuePath& request) override;

private:
    std::optional<WaypointListNode> FindClosestNode(drift::Vector3 pos) const;
    WaypointListNode* NewRecord(const WaypointListNode& n);
    std::deque<WaypointListNode> records_;
    static inline drift::Ref<WaypointPathfinder> instance_;
};

// Front end of the waypoint searcher, with a two-leg request through a point.
class WaypointPathfinding : public drift::Component {
public:
    // Queues the request with the caller's callback directly.
    void FindPath(drift::Vector3 startPosition, drift::Vector3 endPosition, PathCallback findCallback);
    // Two requests, start to WayPoint and WayPoint to end, joined as they come
    // (the joint point may appear twice) and handed over once.
    void FindPath(drift::Vector3 startPosition, drift::Vector3 WayPoint, drift::Vector3 endPosition,
                  std::function<void(const std::vector<drift::Vector3>&)> findCallback);
    virtual void SetList(const PathList& path);
    virtual void AddList(const PathList& path);
    const std::vector<drift::Vector3>& path() const { return _path; }

protected:
    std::vector<drift::Vector3> _path;
    std::function<void(const std::vector<drift::Vector3>&)> _findDone;
};
