#pragma once
#include <string>

#include "platform/core/Core.h"
#include "race/flow/RaceHud.h"

namespace drift {
class Camera;
class Image;
class Text;
} // namespace drift
namespace BezierSolution {
class BezierSpline;
}
class BezierCar;

// The race HUD's informational widgets, pooled in "GameUI" (the markers on
// the minimap in "GamePlayerCar") and driven by the HUD hub.

// Lap counter, race time ("75.50", no minutes) and the pause button.
class RaceInfo : public drift::Component {
public:
    drift::Text* _textTime = nullptr;
    drift::Text* _textLap = nullptr;
    drift::Ref<drift::GameObject> _goPause, _goLapCount;
    BezierCar* _bezierCar = nullptr;
    int _lapCount = 1;
    int _lapCount_set = 1;
    float _time = 0;

    void OnDestroy() override { _sub.Reset(); }
    void OnEnterTrack(drift::GameObject* player);
    void OnEndRace();
    void OnLapAndTime(int lap, float time);
    // Bound to the pause button: PausePopup on the race channel.
    void OnClickPause();

private:
    drift::Routine Refresh();
    drift::Routine ShowPauseLater();
    drift::Subscription _sub;
};

// The track's name, faded in and out once per load (about 3 s).
class TrackTitle : public drift::Component {
public:
    drift::Transform* _rtText = nullptr;
    drift::Text* _textData = nullptr;
    drift::Ref<drift::GameObject> _goTextData;
    drift::Ref<drift::GameObject> _flashEffect;

    void OnLoadTrack();
    void OnTutorialLoadTrack();
    void OnEnterTrack() {}

private:
    drift::Routine Play();
    drift::RoutineHandle _play;
};

// A marker on the minimap following one car's lap progress along the map's road.
class MiniMapCar : public drift::Component {
public:
    static constexpr const char* PoolName = "GamePlayerCar";
    static constexpr const char* ItemName = "MiniMapCar";

    drift::Image* _imageCar = nullptr;
    drift::Color _ColorPlayer = drift::Color(1.0f, 0.8f, 0.1f, 1);
    drift::Color _ColorCompetitor = drift::Color(1.0f, 0.25f, 0.25f, 1);
    drift::Transform* _transform = nullptr;
    drift::Ref<BezierSolution::BezierSpline> _curRoad;
    drift::Ref<BezierCar> _bezierCar;
    // The map base's turn in degrees (counter-clockwise): the layout turns no
    // children, so the marker's place is turned here.
    float _angle = 0;

    void OnDestroy() override { _sub.Reset(); }
    void OnEnterTrack(bool isMine, drift::GameObject* car, BezierSolution::BezierSpline* road);
    void OnUpdatePosition(float progress);
    void OnEndRace() { gameObject()->SetActive(false); }

private:
    drift::Subscription _sub;
};

// The minimap of a ranked race: the road baked into a texture on the base,
// turned by the day's camera yaw, with the player's and the rival's markers.
class MiniMap : public drift::Component {
public:
    MiniMapCar* _minimapCarPlayer = nullptr;
    MiniMapCar* _minimapCarCompetitor = nullptr;
    drift::Ref<BezierSolution::BezierSpline> _minimapRoad;
    drift::RectTransform* rtBase = nullptr;

    void OnLoadTrack(float cameraAngle);
    void OnEnterTrack(drift::GameObject* player, drift::GameObject* rival);
    void OnEndRace();
};

// Keeps a UI element over a moving world object: the object's screen point
// (window pixels) goes into the element's position, so the element's canvas
// must lay out in pixels with its origin at the bottom left.
class FollowTrans : public drift::Component {
public:
    bool smooth = false;
    float smoothFactor = 3;
    bool xFllow = true, yFllow = true, zFllow = false;
    bool toScreen = true;
    drift::Vector3 offset;
    drift::Ref<drift::GameObject> oldFollowObject;
    drift::Ref<drift::Camera> followObjectCamera, thisCamera;
    drift::Transform* _transform = nullptr;

    drift::GameObject* FollowObj() const { return _followTrans.Get(); }
    void SetFollowObj(drift::GameObject* obj);
    void Follow(bool immediately);
    void UpdateFollowObjectCamera();

    void OnEnable() override;
    void LateUpdate() override { Follow(false); }

    // The element's own position: anchored x, y (pixels) and local z.
    drift::Vector3 OwnPosition() const;

private:
    void SetOwnPosition(drift::Vector3 p);
    drift::Ref<drift::GameObject> _followTrans;
};

// An icon with an arrow over one car.
class PlayerIndicator : public drift::Component {
public:
    using Type = PlayerIndicatorType;
    drift::Color _colorPlayer = drift::Color(0.2f, 0.8f, 1.0f, 1);
    drift::Color _colorRival = drift::Color(1.0f, 0.3f, 0.3f, 1);
    drift::Color _colorGhost = drift::Color(0.7f, 0.7f, 0.7f, 1);
    std::string _atlasIcon = "KVD";
    drift::Image* _imageArrow = nullptr;
    drift::Image* _imageIcon = nullptr;
    FollowTrans* _followTrans = nullptr;
    Type _type = Type::Player;

    void Init(Type type, drift::GameObject* followObject);
    void DoActivate(bool active);
};
