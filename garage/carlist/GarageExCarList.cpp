/*
 * Runs the garage carousel: Build takes the callbacks, fills one info record per car of the table
 * and loads the scroller, which then asks back for the cell count and the cells. A tapped cell
 * leads through OnSelectItem to the spawn callback, and its use button through OnUseCar to the use
 * callback. The records carry the in-use and viewed marks, and the handlers rewrite a mark across
 * the whole list so that it never stays on a previous car.
 */
#include "garage/carlist/GarageExCarList.h"

#include <algorithm>

#include "app/data/DataTable.h"

using namespace drift;

namespace {
const std::vector<std::string>& CarIds() { return DataTable::Instance()->carInfoDictionary().carIdList; }
} // namespace

void GarageExCarList::Build(std::function<void(const std::string&)> doSpawn,
                            std::function<void(const std::string&)> doUseCar, const std::string& startCarid) {
    gameObject()->SetActive(true);
    _selectedCar = startCarid;
    _doSpawn = std::move(doSpawn);
    _doUseCar = std::move(doUseCar);
    _garageCarListInfo.clear();
    _carIdList = CarIds();
    // Stays 0 when the start car is not in the table, so the carousel opens on the first car; a
    // start car listed third gives 2.
    int index = 0;
    for (size_t i = 0; i < _carIdList.size(); ++i) {
        const std::string& id = _carIdList[i];
        // The start car is marked in use here but not viewed; the viewed mark follows from
        // OnSelectItem when the opening jump completes.
        _garageCarListInfo.push_back({id, id == startCarid, false});
        if (id == startCarid) index = static_cast<int>(i);
    }
    if (_scroller) {
        _scroller->SetDelegate(this);
        _scroller->ReloadData(0);
    }
    StartRoutine(JumpToStart(index));
}

Routine GarageExCarList::JumpToStart(int index) {
    co_await Seconds(0.1);
    // The completion holds a Ref and tests it, since it may run after the component is gone.
    Ref<GarageExCarList> self(this);
    auto viewStart = [self] {
        if (self) self->OnSelectItem(self->_selectedCar);
    };
    // Without a scroller or cars there is no jump to wait for, so the start car is viewed at once.
    if (_scroller && !_carIdList.empty())
        _scroller->JumpToDataIndex(index, 0.8f, 0, true, Ease::InOutBack, 0.3f, viewStart, LoopJumpDirection::Closest);
    else
        viewStart();
}

void GarageExCarList::Redraw() {
    if (_scroller) _scroller->RefreshActiveCellViews();
}

// Moves only the in-use mark; the viewed car stays as it is and neither callback runs.
void GarageExCarList::DoRefresh(const std::string& selectedCar) {
    _selectedCar = selectedCar;
    for (auto& info : _garageCarListInfo) info.isSelectedCar = info.carId == selectedCar;
    Redraw();
}

void GarageExCarList::OnSelectItem(const std::string& carId) {
    for (auto& info : _garageCarListInfo) info.isViewCar = info.carId == carId;
    if (_doSpawn) _doSpawn(carId);
    Redraw();
}

void GarageExCarList::OnUseCar(const std::string& carId) {
    _selectedCar = carId;
    // Using a car also makes it the viewed one: both flags become true for this id and false for
    // the others.
    for (auto& info : _garageCarListInfo) info.isSelectedCar = info.isViewCar = info.carId == carId;
    if (_doUseCar) _doUseCar(carId);
    Redraw();
}

void GarageExCarList::DoJump(const std::string& carId, float tweenTime, std::function<void()> jumpComplete) {
    auto it = std::find(_carIdList.begin(), _carIdList.end(), carId);
    DoJump(it == _carIdList.end() ? 0 : static_cast<int>(it - _carIdList.begin()), tweenTime, std::move(jumpComplete));
}

void GarageExCarList::DoJump(int jumpDataIndex, float tweenTime, std::function<void()> jumpComplete) {
    if (_ieSpin.IsRunning()) StopRoutine(_ieSpin);
    // The completion still runs without a scroller, so a caller waiting for it is not left
    // hanging.
    if (!_scroller) {
        if (jumpComplete) jumpComplete();
        return;
    }
    _scroller->SetScrollPosition(0);
    // A zero or negative time becomes a linear jump of 0 seconds.
    _scroller->JumpToDataIndex(jumpDataIndex, 0.5f, 0.5f, true, tweenTime > 0 ? Ease::OutSine : Ease::Linear,
                               std::max(0.0f, tweenTime), std::move(jumpComplete), LoopJumpDirection::Closest);
}

int GarageExCarList::GetNumberOfCells(RecyclingScroller*) {
    if (_numberOfCells == 0) _numberOfCells = static_cast<int>(CarIds().size());
    return _numberOfCells;
}

CellView* GarageExCarList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* cell = scroller->GetCellView<GarageExCarListItem>(_prefabLink);
    if (!cell) return nullptr;
    Ref<GarageExCarList> self(this);
    cell->onCellClicked = [self](const std::string& id) {
        if (self) self->OnSelectItem(id);
    };
    cell->onUseCarClicked = [self](const std::string& id) {
        if (self) self->OnUseCar(id);
    };
    if (dataIndex >= 0 && dataIndex < static_cast<int>(_garageCarListInfo.size()))
        cell->UpdateData(_garageCarListInfo[dataIndex].carId, _garageCarListInfo[dataIndex]);
    return cell;
}
