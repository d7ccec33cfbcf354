#pragma once
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/scene3d/CameraShake.h"

// Camera behaviours developers put on scene objects for tests, demos and
// screenshots. Nothing in the game refers to them; each moves its object in
// the late step, by scaled frame time.
namespace dev_cameras {
// The angle from a toward b along the shorter arc, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
drift::Vector3 MultiplyVectors(drift::Vector3 v, drift::Vector3 w);
} // namespace dev_cameras

// Eases its yaw toward angleOffset and its height toward the target's plus
// `height`, steps toward the target and stands `distance` back along its yaw;
// boost lift, drift dip, caution zoom and a list of shakes on top.
class CameraSmoothFollow : public drift::Component {
public:
    float angleOffset = 0;
    float distance = 3.5f;
    float height = 1;
    float heightDamping = 3;
    float rotationDamping = 3;
    std::vector<std::shared_ptr<drift::CameraShake>> _shakerList;
    drift::Vector3 _posAddShake, _rotAddShake;
    float _remainBoosTime = 0;
    float _remainDriftTime = 0;

    void Target(drift::GameObject* target);
    void StartGame(drift::GameObject* followTarget) { Target(followTarget); }
    void ShakeOnce(std::shared_ptr<drift::CameraShake> instance);
    void BoostEffect() { _remainBoosTime = 0.75f; }
    void DriftEffect() { _remainDriftTime = 0.5f; }
    void CautionMode(bool caution);
    drift::Routine CoCameraAction(float duration, float wantedHeight, float wantedDistance);
    static drift::Vector3 MultiplyVectors(drift::Vector3 v, drift::Vector3 w) { return dev_cameras::MultiplyVectors(v, w); }

    void Start() override;
    void LateUpdate() override;

private:
    drift::Ref<drift::GameObject> _target;
    drift::Vector3 _offset;
    drift::RoutineHandle _coCameraAction;
};

// Follows the target's heading: position = target − forward(yaw) × distance.
class CameraSmoothFollow2D : public drift::Component {
public:
    float angleOffset = 0;
    float distance = 3.5f;
    float height = 1;
    float heightDamping = 3;
    float rotationDamping = 3;

    void Target(drift::GameObject* target);
    void StartGame(drift::GameObject* followTarget) { Target(followTarget); }
    void LateUpdate() override;

private:
    drift::Ref<drift::GameObject> _target;
    drift::Vector3 _offset;
};

// Rigidly behind the target's heading, no damping.
class CameraForScreenShot : public drift::Component {
public:
    drift::Ref<drift::GameObject> _target;
    float angleOffset = 0;
    float distance = 3.5f;
    float height = 1;
    void LateUpdate() override;
};

// Orbits the target: yaw follows its sideways motion, pitch rises while it
// falls and sinks otherwise; a sustained shake once started.
class CameraController : public drift::Component {
public:
    drift::Ref<drift::GameObject> target;
    float _distMin = 9;
    float dist = 9;
    float distOnMoving = 0;
    float xSpeed = 1;
    float ySpeed = 100;
    float xPos = 0, yPos = 0;
    float yMinLimit = 0;
    float yMaxLimit = 60;
    drift::CameraShakeState shakeState = drift::CameraShakeState::Inactive;
    std::shared_ptr<drift::CameraShake> shaker;
    drift::Vector3 _defaultPosInfluence{0.15f, 0.15f, 0.15f};
    drift::Vector3 _defaultRotInfluence{1, 1, 1};
    drift::Vector3 _posAddShake, _rotAddShake;
    drift::Vector3 _currentTargetPosition, _previousTargetPosition, _deltaPos;

    void Awake() override;
    void StartGame();
    void LateUpdate() override;
    void OnUpdateMove(drift::Vector3 pos);
    static float ClampAngle(float angle, float min, float max);
    float Dist() const;
    static drift::Vector3 MultiplyVectors(drift::Vector3 v, drift::Vector3 w) { return dev_cameras::MultiplyVectors(v, w); }
};

// Looks down on the target at the lowest pitch, its yaw the target's X rotation.
class CameraLookDown : public drift::Component {
public:
    drift::Ref<drift::GameObject> target;
    float _distMin = 9;
    float dist = 9;
    float distOnMoving = 0;
    float xSpeed = 1;
    float ySpeed = 100;
    float xPos = 0, yPos = 0;
    float yMinLimit = 0;
    float yMaxLimit = 60;
    drift::Vector3 _currentTargetPosition, _previousTargetPosition, _deltaPos;

    void Awake() override;
    void StartGame();
    void LateUpdate() override;
    static float ClampAngle(float angle, float min, float max) { return CameraController::ClampAngle(angle, min, max); }
    float Dist() const;
    static drift::Vector3 MultiplyVectors(drift::Vector3 v, drift::Vector3 w) { return dev_cameras::MultiplyVectors(v, w); }
};

// Frames an area object with the main orthographic camera at 100 pixels per unit.
class Camera2D : public drift::Component {
public:
    drift::Ref<drift::GameObject> Area;
    drift::Vector3 CurrentPosition, CurrentScale;
    void LateUpdate() override;
    void Set();
};

// Reads the camera's local position; moves nothing.
class CameraMove : public drift::Component {
public:
    void Start() override;
    void Move(drift::Vector3 dest);

private:
    drift::Transform* _transFormCamera = nullptr;
};

// Follows a target smoothly, over a fixed time, or exactly, on the chosen axes.
class TargetFollower : public drift::Component {
public:
    bool smooth = true;
    float smoothFactor = 3;
    bool useFollowTime = false;
    float followTime = 1;
    bool xFollow = true, yFollow = true, zFollow = true;
    drift::Vector3 offsetFollow;
    drift::Ref<drift::GameObject> _targetTrans;

    void OnEnable() override;
    void LateUpdate() override { Follow(false); }
    virtual void Follow(bool immediately);

private:
    double _followTotalTime = 0;
    drift::Transform* _thisTrans = nullptr;
};
