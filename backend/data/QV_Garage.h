#pragma once
#include <string>
#include <vector>

#include "backend/data/QV_O_CarItem.h"
#include "platform/json/JsonRecord.h"

// One owned car as stored (read-only user data "Garage", and the local garage file).
struct QV_CarItem {
    std::string carId;
    int star = 0;
    int lvSpeed = 0;
    int lvAccel = 0;
    int lvCharge = 0;
    int lvTank = 0;
    int partsCount = 0;
};
DRIFT_RECORD(QV_CarItem, carId, star, lvSpeed, lvAccel, lvCharge, lvTank, partsCount)

// The owned cars as stored; written only by server functions.
struct QV_Garage {
    std::vector<QV_CarItem> carList;

    void Clear() { carList.clear(); }
    // Overwrites the part levels and parts count (not the star) of the stored car of that id.
    void UpdateCar(const QV_CarItem& car);
    QV_CarItem* GetCar(const std::string& carId);
};
DRIFT_RECORD(QV_Garage, carList)

// The in-memory garage the game works on; never serialised.
struct QV_O_Garage {
    std::vector<QV_O_CarItem> carList;

    // Overwrites star, levels and parts count of the owned car of that id; a car
    // not owned is not added.
    void UpdateCar(const QV_O_CarItem& car);
    QV_O_CarItem* GetCar(const std::string& carId);
    const QV_O_CarItem* GetCar(const std::string& carId) const;
    // Rebuilt from the stored garage, in its order.
    void To_QV_O_Garage(const QV_Garage& garage);
    QV_Garage To_QV_Garage() const;
};

// A car reward: the car and the loot-box quantity index of its parts.
struct QV_Car {
    std::string carId;
    int quantityId = 0;
    QV_Car() = default;
    QV_Car(std::string carId, int quantityId) : carId(std::move(carId)), quantityId(quantityId) {}
};
DRIFT_RECORD(QV_Car, carId, quantityId)
