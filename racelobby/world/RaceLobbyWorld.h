#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/data/RecordingData.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// One track dot of the match-search world map: the dot and the track-shape images.
class RaceLobbyWorldDot : public drift::Component {
public:
    static constexpr float FADEIN_DURATION = 0.7f;
    static constexpr float FADEOUT_DURATION = 0.5f;

    int idx = 0;
    drift::Ref<drift::Image> _imgDot, _imgTrack;
    std::string _trackName;

    // false disables both images; true enables them, fully transparent white.
    void SetImageEnable(bool enable);
    void DoFadeIn();
    void DoFadeOut();
};

// The player marker shown beside the track card.
class RaceLobbyPlayerIcon : public drift::Component {
public:
    drift::Ref<drift::GameObject> _goPlayerIcon;
    void UpdateDate(bool showIcon);
};

// The crosshair that jumps from dot to dot during the search, and the card of the found track.
class RaceLobbySelectTrack : public drift::Component {
public:
    drift::Ref<drift::GameObject> _rtShowTrack, _rtCrossHair, _rtGlowDot;
    drift::Ref<drift::Image> _imageCrossVer, _imageCrossHor, _imageShowTrack;
    drift::Ref<drift::GameObject> _particleGlowDot; // the glow, restarted on every move
    std::string _atlasRallyPreview = "RaceLobby";   // track covers
    drift::Ref<drift::Text> _textTrackName;
    drift::Vector2 _targetVec;
    drift::RoutineHandle _IEShowCross;

    // On enable: both lines transparent, the card hidden, the glow stopped.
    void OnEnable() override;
    // Stops a running move, starts the crosshair at the game's random angle (a whole 0 to 359,
    // taken as radians) and radius (350 to 499) around the target and moves it there in 0.2 s.
    void MoveCross(drift::Vector2 target);
    // The card of track `idx` grows out of the dot to (100, 0).
    void ShowSelectTrack(RaceLobbyWorldDot* dot, int idx);

private:
    drift::Routine IEShowCross();
};

// The race lobby's world map: the idle animation of the dots, the timed match search (the
// crosshair sweep and the elapsed-time ticker, which alone decides) and the rival's recording.
class RaceLobbyWorld : public drift::Component {
public:
    static constexpr float DEALY_FIND = 0.19f;
    static constexpr float DEALY_VIEW = 0.5f;
    static constexpr float TIME_ANIMATION = 3.6f;
    static constexpr float TIME_SHOW_TRACK = 3.8f;
    static constexpr float TIME_MAX_DELAY = 12.0f;

    drift::Ref<RaceLobbySelectTrack> _raceLobbySelectTrack;
    drift::Ref<drift::GameObject> _rtContents;
    std::vector<drift::Ref<RaceLobbyWorldDot>> _goDotList; // by track id, at most seven
    drift::Ref<RaceLobbyPlayerIcon> _playerIcon;
    drift::Ref<drift::Text> _textStatus, _textElasedTime;

    bool _isRecordingDataDone = false;
    std::vector<int> _indexList;
    int _trackKey = 0;
    int _waitingPartIdx = 0;
    int _waitingPartCount = 0;
    std::vector<int> _waitingPartList_fixed{4, 0, 2, 3, 1, 5, 6};
    drift::RoutineHandle _coFindingTrack;

    void OnEnable() override;

    // Clears the ready flag (the race tab's initialisation).
    void Init() { _isRecordingDataDone = false; }
    // Picks the rival and fetches its recording for the race state's selected track.
    void OnGetCompetitorReplay();
    // The search: `onGoRacing` once on success; `onFailRestartGame`, when given, 0.5 s of real
    // time after a failure.
    void DoSearchTrackAnimation(std::function<void()> onGoRacing, std::function<void()> onFailRestartGame);
    // A recording without input for a rival without an upload.
    static std::shared_ptr<RecordingData> MakeCompetitorPlayer(const std::string& carId, const std::string& displayName);
    void SetPlayerRecordingData(std::shared_ptr<RecordingData> data);
    void OnShowTrack();

    // The car of a rival without an upload: the first profile tag holding "car", without the title
    // tag prefix; "car_001" without one. The name before "#", "Rival" when there is none.
    static std::string CarFromTags(const std::vector<std::string>& tags);
    static std::string NameBeforeHash(const std::string& displayName);

private:
    drift::Routine IEWaitingPart();
    drift::Routine IEFindingTrack();
    drift::Routine IETicker(std::function<void()> onGoRacing, std::function<void()> onFailRestartGame);
    RaceLobbyWorldDot* Dot(int index) const;
};
