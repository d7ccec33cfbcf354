/*
 * Registers the race scenes and builds their objects from code and track data. Register sets up
 * the templates and the recordings, then hands the scene manager one builder per scene, and each
 * builder runs BuildRaceScene with its own name. There the camera and the race controller are made
 * before the track is loaded, because the controller receives both the camera and the built
 * spline. Road, drift zones and scenery depend on the track; the HUD hook runs last, with or
 * without one.
 */
#include "race/flow/RaceScenes.h"

#include "app/scene/SceneController.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/BoxCollider.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/trace/Trace.h"
#include "race/car/BezierCar.h"
#include "race/car/CarPresentation.h"
#include "race/car/CarView.h"
#include "race/car/RaceCarAssembly.h"
#include "race/flow/DriftRaceCamera.h"
#include "race/flow/GamePlayController.h"
#include "race/flow/RoadObstacle.h"
#include "race/flow/RaceStart.h"
#include "race/model/CarModelView.h"
#include "race/model/CarModels.h"
#include "race/recording/InputVCR.h"
#include "race/track/TrackFile.h"

using namespace drift;

namespace {

void BuildRibbon(BezierSolution::BezierSpline& spline) {
    std::vector<Vector3> centre;
    // At least 24, so the divisions by samples below never meet zero. Three segments give 72
    // centre points, at t = 0, 1/72 and so on up to 71/72.
    const int samples = 24 * std::max(1, spline.SegmentCount());
    for (int i = 0; i < samples; ++i) centre.push_back(spline.GetPoint(static_cast<float>(i) / samples));
    GameObject* road = GameObject::Create("Road");
    road->AddComponent<MeshRenderer>(MeshBuilder::Ribbon(centre, 24, spline.loop), Material::Create({0.3f, 0.3f, 0.33f, 1}));
    // Drift zones tinted: a wider ribbon under each run of drift-zone samples.
    std::vector<Vector3> run;
    // Turns the collected run into one zone ribbon and empties it in either case. A run of a
    // single sample is dropped, since a ribbon needs two points.
    auto flush = [&](bool right) {
        if (run.size() >= 2) {
            GameObject* zone = GameObject::Create("DriftZone");
            // The offset keeps the zone below the road surface but above the ground plane, which
            // BuildRaceScene puts at -0.2; only the part wider than the road's 24 shows.
            zone->transform().SetPosition({0, -0.05f, 0});
            const Color c = right ? Color(0.75f, 0.35f, 0.2f, 1) : Color(0.25f, 0.45f, 0.8f, 1);
            zone->AddComponent<MeshRenderer>(MeshBuilder::Ribbon(run, 32, false), Material::Create(c));
        }
        run.clear();
    };
    bool lastRight = false;
    // Takes one step more than the road did: the last index wraps to t = 0, so a zone that runs
    // across the start of a loop is drawn up to the seam.
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i % samples) / samples;
        const BezierSolution::BezierPoint* p = spline.GetBezierPoint(t);
        const bool zone = p && p->driftAble;
        const bool right = p && p->driftDir == BezierSolution::BezierPoint::DriftDir::Right;
        // A run ends where the zone ends or where its direction flips. It is flushed with
        // lastRight, the direction of the samples already collected, because right belongs to the
        // current sample, which starts the next run.
        if (!zone || (right != lastRight && !run.empty())) flush(lastRight);
        if (zone) run.push_back(spline.GetPoint(t));
        lastRight = right;
    }
    // Draws a run that is still open when the samples end.
    flush(lastRight);
}

} // namespace

void RaceScenes::BuildScenery(const std::vector<TrackFile::Box>& boxes) {
    if (boxes.empty()) return;
    GameObject* root = GameObject::Create("Scenery");
    for (size_t i = 0; i < boxes.size(); ++i) {
        const TrackFile::Box& b = boxes[i];
        GameObject* go = GameObject::Create("Box" + std::to_string(i), &root->transform());
        // Each box goes on this layer, flagged or not, so a cast with the obstacle mask can also
        // hit a box that carries no RoadObstacle.
        go->SetLayer(RoadObstacle::ObstacleLayer);
        go->transform().SetPosition(TrackFile::ToVector(b.position));
        const Vector3 size = TrackFile::ToVector(b.size);
        const Color color = TrackFile::ToColor(b.color);
        auto opaque = Material::Create(color);
        auto* renderer = go->AddComponent<MeshRenderer>(MeshBuilder::Box(size), opaque);
        go->AddComponent<BoxCollider>()->size = size;
        if (!b.obstacle) continue;
        auto* obstacle = go->AddComponent<RoadObstacle>();
        // These are set after AddComponent; should OnEnable already run inside it, ToOpaque finds
        // no renderer and changes nothing. _matOpaque is the very material the renderer starts
        // with, so switching back restores the first look.
        obstacle->_renderer = renderer;
        obstacle->_matOpaque = opaque;
        obstacle->_matTransparent = Material::Create(color.WithAlpha(0.3f), MaterialShading::Lit, MaterialBlend::Transparent);
    }
}

void RaceScenes::BuildCar(GameObject& root) {
    root.AddComponent<InputVCR>();
    RaceCarAssembly::Build(root, BezierCar::PlayMode::NormalPlayer);
    CarModelView::Attach(root);
}

// Called by Register and again by each BuildRaceScene, so whatever is added here must bear being
// repeated.
void RaceScenes::RegisterTemplates() {
    Pools::Create(GamePlayController::CarPoolName)->AddItem(GamePlayController::CarItemName, &RaceScenes::BuildCar);
    CarModels::RegisterTemplates();
}

void RaceScenes::BuildRaceScene(const std::string& trackName,
                                const std::function<GamePlayController*(GameObject&)>& makeController) {
    RegisterTemplates();
    GameObject* camGo = GameObject::Create("RaceCamera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 3000;
    cam->fieldOfView = 30; // the stand-in follow camera's 40 / 65 framing, a car's size on screen
    cam->backgroundColor = Color(0.45f, 0.62f, 0.8f, 1);
    camGo->transform().SetPosition({0, 80, -60});
    auto* raceCamera = camGo->AddComponent<DriftRaceCamera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.9f;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -0.2f, 0});
    ground->AddComponent<MeshRenderer>(MeshBuilder::Quad({3000, 3000}), Material::Create({0.3f, 0.5f, 0.28f, 1}));

    GameObject* controllerGo = GameObject::Create("GamePlayController");
    // An empty factory and one that returns null both end with a plain GamePlayController on the
    // same object, so controller can be used below without a check.
    GamePlayController* controller = makeController ? makeController(*controllerGo) : nullptr;
    if (!controller) controller = controllerGo->AddComponent<GamePlayController>();
    controller->_raceCamera = raceCamera;
    auto track = TrackFile::LoadTrack(trackName);
    if (track) {
        BezierSolution::BezierSpline* spline = track.Value().Build();
        controller->_path = spline;
        BuildRibbon(*spline);
        BuildScenery(track.Value().scenery);
    } else {
        // A track that fails to load doesn't stop the scene: camera, ground, controller and HUD
        // layers still come up, but without a road, and _path is not assigned here.
        DRIFT_TRACE("race scene " + trackName + ": no track: " + track.Error().Text());
    }
    if (buildHudLayers) buildHudLayers(trackName);
}

void RaceScenes::Register() {
    RegisterTemplates();
    RaceStart::InstallRecordings();
    // Walks the enum values from first to last, both included, and uses each as the build index,
    // so the race scenes have to stay contiguous in GameScenes.
    for (int id = static_cast<int>(SceneController::GameScenes::ScKVD_011);
         id <= static_cast<int>(SceneController::GameScenes::ScKVD_071); ++id) {
        const std::string name = SceneController::ToString(static_cast<SceneController::GameScenes>(id));
        // The name is captured by value because the builder outlives this loop pass.
        SceneManager::Register(name, id, [name] { BuildRaceScene(name); });
    }
    const std::string tutorial = SceneController::ToString(SceneController::GameScenes::ScKVD_Tutorial);
    // tutorialController is read when the scene is built, not here, so it may be set after
    // Register has run.
    SceneManager::Register(tutorial, static_cast<int>(SceneController::GameScenes::ScKVD_Tutorial),
                           [tutorial] { BuildRaceScene(tutorial, tutorialController); });
}
