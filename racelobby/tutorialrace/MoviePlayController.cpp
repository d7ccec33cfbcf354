/*
 * Runs a scripted demonstration lap that slows time at set points of the track to explain drifting
 * and boosting. StartRace launches IEMovie, which passes the player's progress to CheckProgress
 * every frame. That method steps through `_movieState`, while delayed callbacks in real time show
 * captions, toggle the guides and choose the next state. The music is muted on loading and given
 * back once, by whichever ending comes first.
 */
#include "racelobby/tutorialrace/MoviePlayController.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/popup/PopupLayout.h"
#include "app/widget/UITextBG.h"
#include "platform/core/Time.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/tween/Tween.h"
#include "race/car/BezierCar.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/RaceHud.h"
#include "race/input/BoostInput.h"
#include "race/input/DriftInput.h"

using namespace drift;
using State = MoviePlayController::MovieState;

const char* const MoviePlayController::Captions[10] = {
    "You Don't have to worry about <color=#00ff00ff>Acceleration</color> and <color=#00ff00ff>Seering</color>.",
    "Charge the boost gage through <color=#00ff00ff>Drifting</color>",
    "<color=#00ff00ff>Use the boost</color> for a fast drive.",
    "Enter the <color=#00ff00ff>Drift Zone</color>",
    "You can drift by touching and holding the <color=#00ff00ff>Drift button</color>.",
    "At the end of the <color=#00ff00ff>Drift Zone</color>",
    "Release the pushed Drift button .",
    "The Nitro gauge is Refilled.",
    " Ready to use <color=#00ff00ff>Nitro Boost</color>.",
    "You can run faster by using <color=#00ff00ff>Nitro Boost</color>.",
};

MoviePlayController::MoviePlayController() {
    _loadDistance = 10;
    _loadHeight = 80;
    _replaceSilentVolume = false;
}

void MoviePlayController::LoadTrack() {
    TutorialRaceBase::LoadTrack();
    // Silent for this race only: the stored "Music" setting is not touched.
    if (AudioManager::Instance()) GameController::Instance()->systemOption().SetMusicVolume(0, false);
    // Arms RestoreMusic again for this load.
    _musicRestored = false;
    // The caption box is built once and reused by later loads for as long as it exists.
    if (!_goMessageBG)
        if (GameObject* hud = Engine::FindWithTag("HUD")) BuildCaptionBox(*hud);
    Marker(false);
}

void MoviePlayController::RestoreMusic() {
    // Reload, finish and destruction all come here. Only the first call after a load sets the
    // volume, so a later one cannot overwrite a change made since.
    if (_musicRestored) return;
    _musicRestored = true;
    if (AudioManager::Instance()) GameController::Instance()->systemOption().SetMusicVolume(_volMusic, false);
}

void MoviePlayController::BeforeReload() { RestoreMusic(); }

void MoviePlayController::FinishRace() {
    RestoreMusic();
    TutorialRaceBase::FinishRace();
}

void MoviePlayController::OnDestroy() {
    RestoreMusic();
    TutorialRaceBase::OnDestroy();
}

void MoviePlayController::StartRace() {
    // No branch of CheckProgress matches this state, so nothing is triggered until IEMovie moves
    // on.
    _movieState = State::Movie_None;
    BeginScriptedRace();
    // Cleared first, so an input from an earlier run is not kept when the tag is not found.
    _driftInput = nullptr;
    if (GameObject* go = Engine::FindWithTag(DriftInput::Tag)) _driftInput = go->GetComponent<DriftInput>();
    _boostButton = Engine::FindObjectOfType<BoostInput>();
    StartPlayerCar();
    // Two movie routines at once would both advance the same state.
    StopRoutine(_IEMovie);
    _IEMovie = StartRoutine(IEMovie());
}

Routine MoviePlayController::IEDelayAction(float wait, std::function<void()> callback) {
    // Real time: two unscaled frames every second frame, whatever the time scale.
    float elapsed = 0;
    int64_t frame = 0;
    while (elapsed < wait) {
        co_await NextFrame();
        // The frame's time is counted double on every second frame. At 0.02 s per frame a 0.5 s
        // wait adds 0.04 per pair and ends after 13 pairs, or 26 frames, at 0.52 s.
        if (++frame % 2 == 0) elapsed += 2 * Time::unscaledDeltaTime();
    }
    // IEMovie passes null to use this as a plain wait.
    if (callback) callback();
}

void MoviePlayController::Later(float wait, std::function<void()> callback) {
    StartRoutine(IEDelayAction(wait, std::move(callback)));
}

// Taken by value: the routine can outlive the string the caller's reference points to.
Routine MoviePlayController::IEMessage(std::string message) {
    if (UITextBG* text = _textMessage.Get()) text->SetText(message);
    co_await NextFrame();
}

void MoviePlayController::ShowMessage(bool show, const std::string& message) {
    RectTransform* box = PopupLayout::RectOf(_rtMessageBG);
    if (!show) {
        if (box) {
            // A grow tween still running would scale the box up again after the reset below.
            Tween::Kill(box);
            // The next showing grows from this size to 1.
            box->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
        }
        if (UITextBG* text = _textMessage.Get()) text->SetText("");
        if (_goMessageBG) _goMessageBG->SetActive(false);
        return;
    }
    if (ParticleSystem* flash = _flash.Get()) {
        // Stopped before playing, so captions in quick succession each get a flash from its
        // beginning.
        flash->Stop(true);
        flash->main.startSize = MinMaxFloat(400.0f);
        flash->Play(true);
    }
    if (UITextBG* text = _textMessage.Get()) text->SetText("");
    if (_goMessageBG) _goMessageBG->SetActive(true);
    StartRoutine(IEMessage(message));
    // Unscaled time matters here: at the movie's slowest scale, 0.01, this 0.3 s tween would
    // otherwise take 30 s.
    if (box) Tween::Scale(box, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
}

void MoviePlayController::Marker(bool pink) {
    if (MeshRenderer* r = _rendererIndicator.Get()) r->material = pink ? _matPink : _matDarkOrange;
}

// The delays all count from this call, not from one another: pink at 0, orange at 0.5, pink at 1,
// orange at 1.5 s. The caption and the drift guide come with the second pink.
void MoviePlayController::BlinkA() {
    Marker(true);
    Later(0.5f, [this] { Marker(false); });
    Later(1.0f, [this] {
        Marker(true);
        Caption(4);
        if (_goDriftInput) _goDriftInput->SetActive(true);
    });
    Later(1.5f, [this] { Marker(false); });
}

void MoviePlayController::BlinkB() {
    Marker(true);
    Later(0.5f, [this] { Marker(false); });
    Later(1.0f, [this] { Marker(true); });
    Later(1.5f, [this] { Marker(false); });
}

Routine MoviePlayController::IEMovie() {
    co_await IEDelayAction(1.0f, nullptr);
    if (DriftInput* input = _driftInput.Get()) input->OnDriftEnd();
    processPlayer = 0;
    _movieState = State::Movie_Introduce1;
    while (_inRacing) {
        // Off the lap the last progress is kept and no step is triggered.
        if (PlayerOnTheLap()) {
            processPlayer = _trackProgress[0];
            CheckProgress(processPlayer);
        }
        co_await NextFrame();
    }
}

// Takes at most one step per call, because `s` is read once and each branch asks for a different
// state. A branch first sets Movie_Wait, which matches nothing, so it cannot fire again before its
// callback names the next state. The thresholds are lower limits: past 27.9 the three Introduce
// steps follow one another on time alone.
void MoviePlayController::CheckProgress(float p) {
    const State s = _movieState;
    if (p > 27.9f && s == State::Movie_Introduce3) {
        _movieState = State::Movie_Wait;
        Caption(3);
        Later(1.0f, [this] {
            _movieState = State::Movie_EnterDrift1;
            Time::SetTimeScale(0.8f);
            ShowMessage(false);
        });
    } else if (p > 27.9f && s == State::Movie_Introduce2) {
        _movieState = State::Movie_Wait;
        Caption(2);
        Later(1.3f, [this] {
            _movieState = State::Movie_Introduce3;
            ShowMessage(false);
        });
    } else if (p > 27.9f && s == State::Movie_Introduce1) {
        _movieState = State::Movie_Wait;
        // This scale holds through the three introduction captions. Their 1.3 + 1.3 + 1.0 s of
        // real time cost about 0.18 s of race time, so the car hardly moves on.
        Time::SetTimeScale(0.05f);
        Caption(1);
        Later(1.3f, [this] { _movieState = State::Movie_Introduce2; });
    } else if (p > 29.6f && s == State::Movie_EnterDrift2) {
        Time::SetTimeScale(1);
        // The script starts the drift itself, once the explanation is over and time runs normally
        // again.
        if (DriftInput* input = _driftInput.Get()) input->OnDriftStart();
        _movieState = State::Movie_LeaveDrift1;
    } else if (p > 29.6f && s == State::Movie_EnterDrift1) {
        _movieState = State::Movie_Wait;
        Time::SetTimeScale(0.03f);
        BlinkA();
        // Longer than BlinkA's 1.5 s, so the marker has finished blinking before the next caption.
        Later(2.5f, [this] {
            Caption(5);
            Later(2.0f, [this] {
                _movieState = State::Movie_EnterDrift2;
                ShowMessage(false);
                if (_goDriftInput) _goDriftInput->SetActive(false);
            });
        });
    } else if (p > 38.7f && s == State::Movie_LeaveDrift1) {
        _movieState = State::Movie_Wait;
        Time::SetTimeScale(0.01f);
        Caption(6);
        BlinkB();
        Later(1.5f, [this] {
            Caption(7);
            Later(1.5f, [this] {
                Time::SetTimeScale(0.5f);
                _movieState = State::Movie_BoostReady1;
                // Filled before the next step, which waits for progress 39.7.
                RefillNitro();
                ShowMessage(false);
            });
        });
    } else if (p > 39.7f && s == State::Movie_BoostReady1) {
        _movieState = State::Movie_Wait;
        Time::SetTimeScale(0.5f);
        Caption(8);
        Later(1.3f, [this] {
            _movieState = State::Movie_UsingBoost1;
            Time::SetTimeScale(0.5f);
        });
    } else if (p > 41.5f && s == State::Movie_UsingBoost2) {
        _movieState = State::Movie_Wait;
        Time::SetTimeScale(0.1f);
        Caption(10);
        Later(1.5f, [this] {
            // No branch matches this state either, so the rest of the race runs without captions
            // at normal speed.
            _movieState = State::Movie_End;
            Time::SetTimeScale(1);
            if (_goBoostInput) _goBoostInput->SetActive(false);
            ShowMessage(false);
        });
    } else if (p > 41.5f && s == State::Movie_UsingBoost1) {
        _movieState = State::Movie_Wait;
        Time::SetTimeScale(0.1f);
        Caption(9);
        if (_goBoostInput) _goBoostInput->SetActive(true);
        // The guide stays visible through the next step as well, which switches it off 1.5 s
        // later.
        Later(1.5f, [this] { _movieState = State::Movie_UsingBoost2; });
    }
}

void MoviePlayController::BuildSceneObjects(GameObject& root) {
    _matDarkOrange = Material::Create(Color(0.55f, 0.27f, 0.07f, 1));
    _matPink = Material::Create(Color(1.0f, 0.41f, 0.71f, 1));
    GameObject* marker = GameObject::Create("RoadIndicator", &root.transform());
    // Slightly above zero height, so the quad does not coincide with a surface at that level.
    marker->transform().SetPosition({0, 0.05f, 0});
    _rendererIndicator = marker->AddComponent<MeshRenderer>(MeshBuilder::Quad({16, 4}), _matDarkOrange);
    GameObject* flash = GameObject::Create("Flash", &root.transform());
    _flash = flash->AddComponent<ParticleSystem>();
    // Neither starts by itself nor repeats: the flash plays only when ShowMessage asks for it.
    _flash->main.playOnAwake = false;
    _flash->main.loop = false;
}

void MoviePlayController::BuildCaptionBox(GameObject& canvas) {
    GameObject* box = PopupLayout::Rect("MovieMessage", canvas.transform(), {0, 300}, {1400, 140});
    _goMessageBG = box;
    _rtMessageBG = box;
    Image* bg = PopupLayout::Panel("BG", box->transform(), {0, 0}, {1400, 140}, Color(0, 0, 0, 0.7f));
    bg->raycastTarget = false;
    Text* label = PopupLayout::Label("Text", box->transform(), {0, 0}, {1340, 120}, 44, Color::white());
    auto* text = box->AddComponent<UITextBG>();
    text->_rtTextBG = bg->gameObject();
    text->_text = label;
    text->_preferredHeight = 140;
    text->_preferredWidth = 80;
    _textMessage = text;
    box->SetActive(false);
    const Color mark(1.0f, 0.8f, 0.1f, 0.5f);
    // Both guides are children of the canvas, not of the caption box, so hiding a caption leaves
    // them visible and CheckProgress has to switch them off itself. They ignore touches, which
    // lets the controls beneath still receive them.
    Image* drift = PopupLayout::Panel("DriftInputGuide", canvas.transform(), {-760, -380}, {320, 320}, mark);
    drift->raycastTarget = false;
    _goDriftInput = drift->gameObject();
    _goDriftInput->SetActive(false);
    Image* boost = PopupLayout::Panel("BoostInputGuide", canvas.transform(), {760, -330}, {280, 280}, mark);
    boost->raycastTarget = false;
    _goBoostInput = boost->gameObject();
    _goBoostInput->SetActive(false);
}
