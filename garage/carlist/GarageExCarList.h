/*
 * Declares the carousel component, which is also the delegate of its own scroller. Build must run
 * first, because it supplies the callbacks and the records that the cells are filled from.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "garage/carlist/GarageExCarListItem.h"
#include "platform/core/Core.h"
#include "platform/ui/RecyclingScroller.h"

// The garage's horizontal looping carousel of every car of the data table, in its order. A tap
// views a car (`_doSpawn`), a cell's use button chooses it for racing (`_doUseCar`).
class GarageExCarList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    using GarageCarInfo = GarageExCarListItem::GarageCarInfo;

    std::shared_ptr<drift::Template> _prefabLink;
    float _cellViewSize = 256;
    drift::Ref<drift::RecyclingScroller> _scroller;
    drift::RoutineHandle _ieSpin;
    // Cached cell count; 0 means not read yet, so GetNumberOfCells asks the data table until it
    // gets a nonzero count.
    int _numberOfCells = 0;
    std::function<void(const std::string&)> _doSpawn, _doUseCar;
    drift::Event<int> onCarSpawn; // never raised
    std::string _selectedCar;
    // Ids in table order; a position here is also the data index that the scroller jumps to.
    std::vector<std::string> _carIdList;
    // Parallel to `_carIdList`, index for index.
    std::vector<GarageCarInfo> _garageCarListInfo;

    void Build(std::function<void(const std::string&)> doSpawn, std::function<void(const std::string&)> doUseCar,
               const std::string& startCarid);
    void DoRefresh(const std::string& selectedCar);
    void OnSelectItem(const std::string& carId);
    void OnUseCar(const std::string& carId);
    void DoJump(const std::string& carId, float tweenTime, std::function<void()> jumpComplete);
    // The id overload looks up the index and ends here; an unknown id becomes index 0.
    void DoJump(int jumpDataIndex, float tweenTime, std::function<void()> jumpComplete);

    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;

private:
    // Delayed opening jump, which views the start car when it completes.
    drift::Routine JumpToStart(int index);
    void Redraw();
};
