/*
 * Searches and updates cars by id in the stored garage and in the in-memory one, and converts
 * whole garages between the two forms. Both UpdateCar methods find their target through GetCar,
 * which hands out a pointer into carList, so it holds only until that list is changed or rebuilt.
 * An update for an unknown id is dropped silently.
 */
#include "backend/data/QV_Garage.h"

void QV_Garage::UpdateCar(const QV_CarItem& car) {
    QV_CarItem* stored = GetCar(car.carId);
    if (!stored) return;
    stored->lvSpeed = car.lvSpeed;
    stored->lvAccel = car.lvAccel;
    stored->lvCharge = car.lvCharge;
    stored->lvTank = car.lvTank;
    stored->partsCount = car.partsCount;
}

QV_CarItem* QV_Garage::GetCar(const std::string& carId) {
    // An empty (or null) id names no car, even when a stored entry lacks its id.
    if (carId.empty()) return nullptr;
    // With duplicate ids the first entry wins, so later ones are never reached through this
    // lookup.
    for (auto& car : carList)
        if (car.carId == carId) return &car;
    return nullptr;
}

void QV_O_Garage::UpdateCar(const QV_O_CarItem& car) {
    QV_O_CarItem* owned = GetCar(car.carId);
    if (!owned) return;
    owned->star = car.star;
    owned->lvSpeed = car.lvSpeed;
    owned->lvAccel = car.lvAccel;
    owned->lvCharge = car.lvCharge;
    owned->lvTank = car.lvTank;
    owned->partsCount = car.partsCount;
}

QV_O_CarItem* QV_O_Garage::GetCar(const std::string& carId) {
    if (carId.empty()) return nullptr;
    for (auto& car : carList)
        if (car.carId == carId) return &car;
    return nullptr;
}

const QV_O_CarItem* QV_O_Garage::GetCar(const std::string& carId) const {
    // The cast is sound only while the non-const overload just searches and changes nothing.
    return const_cast<QV_O_Garage*>(this)->GetCar(carId);
}

void QV_O_Garage::To_QV_O_Garage(const QV_Garage& garage) {
    carList.clear();
    // The values are matched by position, so this list must follow the field order of
    // QV_O_CarItem; swapping two int fields there would still compile.
    for (const auto& c : garage.carList)
        carList.push_back(QV_O_CarItem{c.carId, c.star, c.lvSpeed, c.lvAccel, c.lvCharge, c.lvTank, c.partsCount});
}

QV_Garage QV_O_Garage::To_QV_Garage() const {
    QV_Garage out;
    for (const auto& c : carList)
        out.carList.push_back(QV_CarItem{c.carId, c.star, c.lvSpeed, c.lvAccel, c.lvCharge, c.lvTank, c.partsCount});
    return out;
}
