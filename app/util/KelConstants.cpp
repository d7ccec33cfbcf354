/*
 * Works out race records, experience levels, the part-level cap and the tutorial car's states. The
 * MaxLevel and tutorial forms without a garage argument fetch the live lists from QV_Data and pass
 * them to the forms that hold the logic, so those can run on other lists too. Car texts come from
 * the data table's dictionary. The three tutorial steps share one helper that writes into the list
 * it is given.
 */
#include "app/util/KelConstants.h"

#include <algorithm>
#include <cmath>

#include "app/data/DataTable.h"
#include "backend/bridge/PF_Client.h"
#include "backend/data/QV_Data.h"
#include "carrules/CarRules.h"

namespace {
const data_CarInfoDictionary& Cars() { return DataTable::Instance()->carInfoDictionary(); }

// Overwrites the owned tutorial car's star, levels and parts; nothing when it is not owned.
void UpdateTutorialCar(std::vector<QV_O_CarItem>& garage, int star, int lvSpeed, int partsCount) {
    // Works on the first match and writes fixed values, so running a step twice gives the same
    // car.
    auto car = std::find_if(garage.begin(), garage.end(),
                            [](const QV_O_CarItem& c) { return c.carId == KelConstants::TUTORIAL_CAR_ID; });
    if (car == garage.end()) return;
    car->star = star;
    car->lvSpeed = lvSpeed;
    car->lvAccel = 0;
    car->lvCharge = 0;
    car->lvTank = 0;
    car->partsCount = partsCount;
}
} // namespace

std::string KelConstants::PREFIX_TAG() { return "title." + PF_Client::Get().Settings().TitleId() + "."; }

int KelConstants::GetLeaderBoardValue(float seconds) {
    // Float product on purpose: 0.00025 s is 2.5 units here (2.50000012 in double).
    float units = std::nearbyint(seconds * 10000.0f);
    // A time no race can take (or not a number) saturates instead of overflowing.
    if (!(units > -1.0e9f)) units = -1.0e9f;
    if (units > 1.0e9f) units = 1.0e9f;
    // The limits above keep this within int. 65.43 s gives 1,200,000 - 654,300 = 545,700; 120 s
    // gives 0 and slower races go negative.
    return MAX_RECORD_DATA - static_cast<int>(units);
}

// Undoes GetLeaderBoardValue but keeps hundredths only: 545,679, the value for 65.4321 s, comes
// back as 65.43.
float KelConstants::GetRecordTime(int record) {
    // Products in single precision, as the game computes it: the hundredths are
    // rounded half to even, then scaled back with a multiply (not a divide).
    float hundredths = static_cast<float>(MAX_RECORD_DATA - record) * 0.0001f * 100.0f;
    return std::nearbyint(hundredths) * 0.01f;
}

float KelConstants::GetMaxExp(int) { return _EXP_PER_LEVEL; }

// A total of 500 gives level 3 with 104 points; exactly 198 already counts as level 2 with 0
// points. Expects a total that is not negative.
void KelConstants::GetLevel(float totalExp, int& level, float& curExp) {
    level = 1;
    curExp = 0;
    level = static_cast<int>(std::floor(totalExp / _EXP_PER_LEVEL)) + 1;
    curExp = std::floor(std::fmod(totalExp, _EXP_PER_LEVEL));
}

void KelConstants::GetLevel(float totalExp, int& level) { level = GetLevel(totalExp); }

int KelConstants::GetLevel(float totalExp) { return static_cast<int>(std::floor(totalExp / _EXP_PER_LEVEL)) + 1; }

int KelConstants::MaxLevel(const std::string& carId) {
    const QV_Data& store = QV_Data::instance();
    return MaxLevel(carId, store.garage.carList, store.carStatsList, store.carSpecs);
}

void KelConstants::Make_Tutorial_Improve1() { Make_Tutorial_Improve1(QV_Data::instance().garage.carList); }

void KelConstants::Make_Tutorial_LevelUp() { Make_Tutorial_LevelUp(QV_Data::instance().garage.carList); }

void KelConstants::Make_Tutorial_Improve2() {
    QV_Data& store = QV_Data::instance();
    Make_Tutorial_Improve2(store.garage.carList, store.playerCarId);
}

int KelConstants::MaxLevel(const std::string& carId, const std::vector<QV_O_CarItem>& garage,
                           const std::vector<QV_CarStats>& carStatsList, const QV_O_CarSpecData& carSpecs) {
    auto owned = std::find_if(garage.begin(), garage.end(), [&](const QV_O_CarItem& c) { return c.carId == carId; });
    // An end iterator must not be dereferenced, so a car that is not owned is passed on as null.
    return car_rules::MaxLevel(owned == garage.end() ? nullptr : &*owned, {carStatsList, carSpecs});
}

std::string KelConstants::GetCarName(const std::string& carId) { return Cars().CarName(carId); }

std::string KelConstants::GetCarName(const std::string& carId, const std::map<std::string, std::string>& carIdToName) {
    return data_CarInfoDictionary::NameIn(carIdToName, carId);
}

std::string KelConstants::GetCarRarity(const std::string& carId) { return Cars().CarRarity(carId); }

std::string KelConstants::GetCarAlias(const std::string& carId) { return Cars().CarAlias(carId); }

void KelConstants::Make_Tutorial_Improve1(std::vector<QV_O_CarItem>& garage) {
    // Speed level 0 is written outright, so running this after Make_Tutorial_LevelUp takes that
    // level back.
    UpdateTutorialCar(garage, 1, 0, TUTORIAL_PART_AFTER_STAR1);
}

void KelConstants::Make_Tutorial_LevelUp(std::vector<QV_O_CarItem>& garage) {
    UpdateTutorialCar(garage, 1, 1, TUTORIAL_PART_AFTER_STAR1);
}

void KelConstants::Make_Tutorial_Improve2(std::vector<QV_O_CarItem>& garage, std::string& playerCarId) {
    // Only an owned tutorial car becomes the player's car.
    bool owned = std::any_of(garage.begin(), garage.end(), [](const QV_O_CarItem& c) { return c.carId == TUTORIAL_CAR_ID; });
    // UpdateTutorialCar does not report a miss, so without this test playerCarId could name a car
    // the garage lacks.
    if (!owned) return;
    UpdateTutorialCar(garage, 2, 1, TUTORIAL_PART_AFTER_STAR2);
    playerCarId = TUTORIAL_CAR_ID;
}
