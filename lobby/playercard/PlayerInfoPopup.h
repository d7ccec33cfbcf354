#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_PlayerData.h"
#include "backend/data/RecordingData.h"
#include "lobby/playercard/PlayerInfoCarStatItem.h"
#include "platform/backend/BackendModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The player card, opened by name with a league leaderboard entry (a lobby leaderboard row, or
// the top HUD's name block with the player's own entry); main lobby only. Driver name and flag,
// league points and tier, the car with its four performance bars and the counts of master, pro
// and novice records. A rival fewer than RIVAL_DISTANCE positions from the player (with league
// points) can be raced from here: a ranked race on a random track against the rival's uploaded
// run of that track, or the rival's car without input when there is none or it is refused.
class PlayerInfoPopup : public KelDialog {
public:
    static constexpr const char* DialogName = "PlayerInfoPopup";
    static constexpr const char* SPRITE_MINE = "DialogMine";
    static constexpr const char* SPRITE_COMPETITOR = "DialogCompetitor";
    static constexpr int RIVAL_DISTANCE = 16;

    std::string _atlasCar = "Car", _atlasFlag = "Flag", _atlasUI = "UI", _atlasIcon = "Icon";
    drift::Ref<drift::Image> _iconCar, _iconFlag, _imageTier, bG;
    drift::Ref<drift::GameObject> _iconBuff;
    drift::Ref<drift::GameObject> _rtContents, _goTint;
    drift::Ref<drift::Image> _imageButtonRacing;
    drift::Ref<drift::Button> _buttonRacing;
    drift::Ref<drift::Text> Name, Value;
    drift::Ref<drift::Text> valueMaster, valuePro, valueNovice;
    std::optional<drift::PlayerLeaderboardEntry> _lbEntry;
    std::string _carId, _carName;
    std::vector<std::string> displayList;
    std::string _lastFlagName;
    int _master = 0, _pro = 0, _novice = 0;
    bool _isRival = false, _isMine = false, _canRace = true;
    drift::Ref<PlayerInfoCarStatItem> _statsSpeed, _statsAcceletion, _statsNitroCharge, _statsNitroTank;

    void OnEnableFS() override;
    void OnSet(const std::any& data) override;
    void OnShow() override;

    void OnClickClose();
    void OnClickGoRace();
    // Fills the four bars from that car's part levels (the own card's potential is the part cap
    // of the player's garage; a rival's the cap of the car's rarity). A car without a "CarStats"
    // row, or a level outside 0 to the cap of its rarity + 4, sets no bars.
    void OnGetPlayerCarInfoDataOk(const QV_PlayerCarData& carData);
    // The rival's run as the race's competitor, the ticket burst on the race button, the start.
    void SetRecordingData(std::shared_ptr<RecordingData> data);

    // The count after the namespace and the three-character marker of a record tag, when the
    // rest is a decimal number (a tag that does not parse changes no count); RecordCount: else 0.
    static std::optional<int> ParseRecordCount(const std::string& tagValue, const std::string& prefix);
    static int RecordCount(const std::string& tagValue, const std::string& prefix);
    // The rival's name for a run made up on the spot: the part before "#" when the display name
    // splits there with something before it, else "Rival".
    static std::string RivalName(const std::string& displayName);

    static void RegisterTemplate();
    static void Build(drift::GameObject& root);

private:
    void SetRaceButton(bool canRace);
    // A fetch or ticket spend that failed, or a refused start: the busy overlay off, the button on.
    void RaceNotStarted();
    void ReadTags();
    void SetDisplayName();
    void ClearBars();
    std::vector<PlayerInfoCarStatItem*> Bars() const;
    // Counts the openings, so an answer about an earlier card fills nothing.
    int _serial = 0;
};
