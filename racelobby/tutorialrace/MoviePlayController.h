#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "racelobby/tutorialrace/TutorialRaceBase.h"

class BoostInput;
class DriftInput;
class UITextBG;

// The intro movie race: the car drives itself through one lap while the game slows at fixed
// points; fixed English captions explain the controls, a road marker blinks, the script presses
// the drift button and refills the nitro gauge. Its delays run in real time. The race runs
// without music; the volume kept at load comes back when the race is left.
class MoviePlayController : public TutorialRaceBase {
public:
    enum class MovieState {
        Movie_None = 0,
        Movie_Wait = 1,
        Movie_Introduce1 = 2,
        Movie_Introduce2 = 3,
        Movie_Introduce3 = 4,
        Movie_EnterDrift1 = 5,
        Movie_EnterDrift2 = 6,
        Movie_EnterDrift3 = 7,
        Movie_LeaveDrift1 = 8,
        Movie_LeaveDrift2 = 9,
        Movie_BoostReady1 = 10,
        Movie_BoostReady2 = 11,
        Movie_UsingBoost1 = 12,
        Movie_UsingBoost2 = 13,
        Movie_End = 14,
    };

    // The ten captions, program text kept as written.
    static const char* const Captions[10];

    drift::Ref<drift::MeshRenderer> _rendererIndicator;
    std::shared_ptr<drift::Material> _matDarkOrange, _matPink;
    drift::Ref<BoostInput> _boostButton;
    drift::Ref<DriftInput> _driftInput;
    MovieState _movieState = MovieState::Movie_None;
    float processPlayer = 0;
    drift::Ref<UITextBG> _textMessage;
    drift::Ref<drift::GameObject> _goMessageBG, _rtMessageBG;
    drift::Ref<drift::ParticleSystem> _flash;
    drift::Ref<drift::GameObject> _goDriftInput, _goBoostInput;
    drift::RoutineHandle _IEMovie;

    MoviePlayController();

    void LoadTrack() override;
    void StartRace() override;
    void FinishRace() override;
    void BeforeReload() override;
    void OnDestroy() override;

    void ShowMessage(bool show, const std::string& message = {});
    drift::Routine IEDelayAction(float wait, std::function<void()> callback);
    drift::Routine IEMessage(std::string message);
    // One frame of the script against the progress.
    void CheckProgress(float progress);
    // The volume kept at load, back in the audio manager (left race, reload path).
    void RestoreMusic();

    // Builds the scene's own objects: the road marker, the caption box, the flash and the two
    // button objects (placeholders), under `root`.
    void BuildSceneObjects(drift::GameObject& root);
    // The caption box and the two button objects on the HUD canvas (placeholders).
    void BuildCaptionBox(drift::GameObject& canvas);

private:
    void Later(float wait, std::function<void()> callback);
    void Caption(int number) { ShowMessage(true, Captions[number - 1]); }
    void Marker(bool pink);
    void BlinkA();
    void BlinkB();
    drift::Routine IEMovie();
    bool _musicRestored = true;
};
