#pragma once
#include <array>
#include <string>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_CarStats.h"

class PartsItem;

// The part-upgrade dialog ("UpgradePartsPopup" of "PopupGarage"): the viewed car's four parts,
// each raised one level for gold by the server function "UpgradeCar". While a request is in
// flight the garage turns the car (41), and once the reply is in and 1.5 s of scaled time have
// passed the rows refresh; only a true reply brings the success effects (42 and 43 "Success",
// the row's flash). A false reply lowers the loading cover and leads through the sorry box to the
// lobby. Its static rules are the part-upgrade rules the lobby, the stat panel and the loot
// boxes read (carrules/ over the in-memory garage and title data).
class UpgradePartsPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "UpgradePartsPopup";
    static constexpr float WORKING_TIME = 1.5f;  // scaled seconds of work before the rows refresh
    static constexpr float TUTORIAL_CLOSE = 2.5f; // unscaled seconds from the tutorial tap to the close

    struct PopupData {
        std::string _carId;
        PopupData() = default;
        explicit PopupData(std::string carId) : _carId(std::move(carId)) {}
    };

    drift::Ref<PartsItem> _statsTopSpeed, _statsAcceletion, _statsCharge, _statsNitroTank;
    drift::Ref<drift::GameObject> _goCancel;
    drift::Ref<drift::GameObject> _rtContents;
    drift::Ref<drift::GameObject> _tRootHand;
    drift::Ref<drift::GameObject> _tHandInput;
    PopupData _popupData;
    bool _isWorking = false;

    void OnSet(const std::any& data) override;
    void OnEnableFS() override;
    void OnShow() override;
    void OnHide() override;
    void OnClickCancel();
    // The rows' callback (the part type as an integer).
    void OnClickUpgrade(int partType);
    // The four rows for the dialog's car.
    void UpdateStatsData();
    bool LastReplyFailed() const { return !_succeeded; }

    // The not-enough-gold box: its accept closes the dialog and opens the gold shop.
    static void ShowNotEnoughGold();

    // The next level's gold of one part; the largest 32-bit integer at the cap or when the car
    // is not owned.
    static int GetUpgradePrice(const std::string& carId, QV_CarStats::PartsType partsType);
    // The smallest spare-parts requirement among the car's four parts at their current levels;
    // the largest 32-bit integer when the car is not owned.
    static int MinRequireCount(const std::string& carId);
    // All four parts at or above the cap; true when the car is not owned.
    static bool IsMaxUpgradeLevel(const std::string& carId);
    // The parts every part still needs up to the cap, over the four parts; the largest 32-bit
    // integer when the car is not owned or has no "CarStats" row.
    static int GetTotlaRequireCount(const std::string& carId);

    static void Build(drift::GameObject& root);
    static void RegisterTemplate();

private:
    std::array<PartsItem*, 4> Rows() const;
    PartsItem* Row(QV_CarStats::PartsType type) const;
    void SetRowCallbacks(bool on);
    void DoUpgrade(QV_CarStats::PartsType partsType);
    void StartUpgrade(QV_CarStats::PartsType partsType, int price);
    void StartTutorial();
    void ShowTutorialHand();
    void DoTutorialLevelUp();
    drift::Routine IEUpgradeWorkingEffect(QV_CarStats::PartsType type);
    bool _succeeded = true;
};
