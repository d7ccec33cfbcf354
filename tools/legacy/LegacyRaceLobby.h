#pragma once
#include <optional>
#include <string>
#include <vector>

#include "backend/data/data_GameData.h"
#include "platform/core/Core.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIMaterial.h"

// The rally map before `RaceLobbySelectTrack`: a cross-hair that homes in on a point from 800
// units away in a random direction, and a preview card that slides in for one of seven tracks.
class RaceLobbySelectMap : public drift::Component {
public:
    static constexpr float POSX_START = 2200, POSY_START = 50, POSX_END = 120, POSY_END = 50;
    static constexpr float POSX_MIN = -530, POSX_MAX = 770, POSY_MIN = -300, POSY_MAX = 220; // read by nothing

    drift::Ref<drift::GameObject> _rtCross, _rtSelectImage, _rtSpot, particle;
    drift::Ref<drift::Image> _imageCrossVer, _imageCrossHor, _imageSelectImage;
    drift::Ref<drift::Text> _textMapName;
    std::string _atlasRallyPreview = "RaceLobby";
    std::vector<std::string> mapName = {"011", "021", "031", "041", "051", "061", "071"};
    drift::Vector2 _curVec, _targetVec;
    drift::RoutineHandle _coShowCross;

    void OnEnable() override;
    void MoveCross(drift::Vector2 targetVec);
    drift::Routine CoShowCross();
    void MoveSelectImage(int idx);
};

// One day of the rally calendar before `RaceLobbyExRaceListItem`: row 0 is yesterday's rally,
// row 1 today's with a countdown to the backend's midnight, row 2 tomorrow's, then later days;
// tomorrow's and the day after's tracks can be practised. Mended: a day whose track number has
// no row hides the cell, and an empty track list shows nothing.
class RaceLobbyRallyListItem : public drift::CellView {
public:
    enum class ItemType { Pre = 0, Current = 1, Next = 2, AfterNext = 3 };

    drift::Ref<drift::Text> _textTitle, _textState, _textRewardName, _textRewardCount, _textBuff;
    drift::Ref<drift::Image> _imageTitle, _imageTrack, _imageRewardIcon, _imageButton, _imageBuffCar;
    drift::Ref<drift::GameObject> _rtRoot;
    std::string _atlasRallyPreview = "RaceLobby", _atlasCar = "Car";
    const drift::UIMaterial* _matGrayScale = drift::UIMaterial::Grayscale();
    ItemType _itemType = ItemType::Pre;
    bool _canPractice = false;
    std::optional<data_TrackInfo> _trackInfo;
    int _trackNumber = -1;
    drift::RoutineHandle _IEUpdateTime;
    int _afterDayCount = 0;

    void UpdateData(int dataIndex);
    void RefreshCellView() override { UpdateData(dataIndex); }
    drift::Routine IEUpdateTime();
    void OnClickGoPractice();
    void OnClickRallyInfoReward();
    void OnEnable() override;
    void OnDisable() override;
};

// Seconds from the backend clock's time to its next midnight.
double SecondsToBackendMidnight();
// "hh:mm:ss", each two digits.
std::string ClockText(int seconds);
