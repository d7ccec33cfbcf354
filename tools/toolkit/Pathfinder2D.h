#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "app/core/MonoSingleton.h"
#include "tools/toolkit/PathSearch.h"

// A* over a grid of square cells laid over the rectangle MapStartPosition to
// MapEndPosition of the x-y plane. A cell is blocked when a probe (a ball of
// Tilesize/4 swept 20 along +z from its centre) touches an object tagged with
// one of DisallowedTags. Requests are queued and served frame by frame in
// scaled game time; a path runs from the exact start through cell centres to
// the exact end (when the end cell was reachable).
class Pathfinder2D : public MonoSingleton<Pathfinder2D>, public GridSearch, public PathRequestService {
public:
    static constexpr const char* SingletonName = "Pathfinder2D";

    float zStart = -1, zEnd = 1; // kept settings; neither the map nor the search reads them
    int QueueCount = 0;
    int times = 0, averageFPS = 0, iterations = 0;
    long long overalltimer = 0;

    // Once: a Tilesize of 0 or less becomes 1, then the map is laid.
    void Init() override;
    void Create2DMap();
    void Update() override;

    // Searches at once and calls `listMethod` with the path (an empty list
    // when there is none, also when the start or end lies outside the map).
    void FindPath(drift::Vector3 startPos, drift::Vector3 endPos, const PathCallback& listMethod);

    // Map editing; positions or indices outside the map change nothing.
    void SetNodeBlock(drift::Vector3 pos, bool walkable);
    void SetNodeBlock(int x, int y, bool walkable);
    void SetNodeBlock(drift::Vector2 tilePos, bool walkable);
    Node* GetNode(drift::Vector3 pos) override;
    Node* GetNode(int x, int y) { return MapCell(x, y); }
    bool GetNodeBlock(drift::Vector3 pos);
    void DynamicMapBlock(const std::vector<drift::Vector2>& ids, bool walkwable) { SetCellsWalkable(ids, walkwable); }

    // Debug drawing of the map (lines between diagonal walkable neighbours and the outline).
    void OnDrawGizmos() const;

protected:
    void ServeRequest(const QueuePath& request) override { FindPath(request.startPos, request.endPos, request.storeRef); }
    void OnIntervalMeasured(int framesCounted) override {
        ++times;
        averageFPS += framesCounted;
    }
    void OnRequestServed(long long ms) override {
        overalltimer += ms;
        ++iterations;
    }
};

// Front end of the grid searcher: keeps the last path and hands it to the caller.
class Pathfinding2D {
public:
    virtual ~Pathfinding2D() = default;
    // Queues the request on the grid searcher (made if needed).
    void FindPath(drift::Vector3 startPosition, drift::Vector3 endPosition,
                  std::function<void(const std::vector<drift::Vector3>&)> findCallback);
    virtual void SetList(const PathList& path);
    const std::vector<drift::Vector3>& path() const { return _path; }

protected:
    std::vector<drift::Vector3> _path;
    std::function<void(const std::vector<drift::Vector3>&)> _findDone;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // answers that come after this is gone are dropped
};
