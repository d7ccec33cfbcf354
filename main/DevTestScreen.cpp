/*
 * Builds a self-contained scene that exercises 3D drawing, particles, trails, UI widgets, sound
 * and text input together. Register ties Build to the scene's name, and Build creates one render
 * target that the world's overhead camera draws into and the UI shows as a minimap. After that,
 * two kinds of component keep the scene moving: drivers that carry the cars along a shared closed
 * line, and a controller on the canvas that updates the widgets BuildUI handed to it.
 */
#include "main/DevTestScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/scene3d/BlobShadow.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/SkeletonAnimation.h"
#include "platform/scene3d/Texture.h"
#include "platform/scene3d/TrailRenderer.h"
#include "platform/ui/UI.h"

namespace drift {

namespace {

constexpr int kMinimapLayer = 9; // seen only by the minimap camera

// Moves its object along a closed polyline at a steady speed, facing along it.
class DevCarDriver : public Component {
public:
    std::vector<Vector3> path;
    float speed = 18.0f;
    // Height added to the line's points, so that the object's origin rides above the road.
    float lift = 0.8f;
    void Update() override {
        // A single point gives no direction to face, and an empty path would make the modulo below
        // divide by zero.
        if (path.size() < 2) return;
        distance_ += speed * Time::deltaTime();
        float total = 0;
        // The index wraps, so the closing stretch from the last point back to the first counts as
        // well.
        for (size_t i = 0; i < path.size(); ++i) total += Vector3::Distance(path[i], path[(i + 1) % path.size()]);
        // Wraps the distance travelled to one lap, then the loop uses it up segment by segment.
        // With three segments of 10 and a distance of 34, d is 4, which is 0.4 of the way along
        // the first segment. At 47 it is 17, so 10 is taken off and the object sits at 0.7 of the
        // second.
        float d = std::fmod(distance_, total);
        for (size_t i = 0; i < path.size(); ++i) {
            Vector3 a = path[i], b = path[(i + 1) % path.size()];
            float len = Vector3::Distance(a, b);
            if (d <= len) {
                // Two equal points make a segment of length 0, which must not be divided by.
                float t = len > 0 ? d / len : 0;
                transform().SetPosition(Vector3::Lerp(a, b, t) + Vector3{0, lift, 0});
                transform().SetRotation(Quaternion::LookRotation((b - a).Normalized()));
                return;
            }
            d -= len;
        }
    }
    // Total distance travelled, not wrapped. It can be set before the first update to give the
    // object a different starting place, as the ghost does.
    float distance_ = 0;
};

// Frame-by-frame life of the screen: the gauge, the counters, Escape.
class DevTestScreenController : public Component {
public:
    Image* gauge = nullptr;
    Text* frameText = nullptr;
    Text* clickText = nullptr;
    int clicks = 0;
    // Whether a text field had the focus at the end of the previous Update.
    bool editing_ = false;
    void Update() override {
        // Escape quits, unless it is ending an edit in the text field.
        if (Input::GetBackKeyDown() && !editing_) Engine::RequestQuit();
        // Refreshed after the Escape test on purpose. The key press that ends an edit may have
        // cleared the focus already, so the test has to go by the state of the frame before, or
        // that same press would also quit.
        editing_ = Input::TextFocus() != nullptr;
        // One full turn takes 4 seconds: at 6 s the product is 1.5, which wraps to half full.
        if (gauge) gauge->fillAmount = Mathf::Repeat(Time::time() * 0.25f, 1.0f);
        if (frameText) frameText->text = "frame " + std::to_string(Time::frameCount());
    }
    void OnClick() {
        ++clicks;
        Audio::Play("Click");
        if (clickText) clickText->text = "<color=#ffd24a>clicked</color> x" + std::to_string(clicks);
    }
};

// Anchor and pivot are the same point, so pos is measured from the matching corner or edge of the
// parent. Anchor {1, 1} with pos {-40, -30} puts the top right corner 40 left of and 30 below the
// parent's.
RectTransform* Rect_(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GameObject::CreateUI(name, parent)->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    Image* img = Rect_(name, parent, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->color = c;
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, const std::string& text, int fontSize,
            Color c, TextAnchor align = TextAnchor::MiddleLeft) {
    Text* t = Rect_(name, parent, anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = align;
    // Keeps a label from taking the click meant for the button or field it lies on.
    t->raycastTarget = false;
    return t;
}

// Makes a closed, wavy oval from ten control points whose radius alternates between 42 and 34,
// with x stretched by 1.4. Point 0 lies at x = 58.8, z = 0, and point 1, at 36 degrees, near x =
// 38.5, z = 20. The road, the centre line and both cars use the result, so a change here moves
// them together.
std::vector<Vector3> TrackLine() {
    std::vector<Vector3> controls;
    for (int i = 0; i < 10; ++i) {
        float a = Mathf::PI * 2 * static_cast<float>(i) / 10.0f;
        float r = (i % 2 ? 34.0f : 42.0f);
        controls.push_back({std::cos(a) * r * 1.4f, 0, std::sin(a) * r});
    }
    return MeshBuilder::CatmullRom(controls, 12, true);
}

void BuildWorld(std::shared_ptr<Texture> minimap) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {DevTestScreen::kSkyR, DevTestScreen::kSkyG, DevTestScreen::kSkyB, 1};
    cam->fieldOfView = 50;
    // Clears bit 9 and leaves the others set, so the main view draws every layer except the
    // minimap's.
    cam->cullingMask = ~(1 << kMinimapLayer);
    camGo->transform().SetPosition({0, 52, -98});
    camGo->transform().LookAt({0, 0, 12});

    GameObject* mapGo = GameObject::Create("Minimap Camera");
    auto* map = mapGo->AddComponent<Camera>();
    map->orthographic = true;
    // The view has to take in the whole track, whose outermost control points reach 58.8 along x.
    // Raise this size if TrackLine grows.
    map->orthographicSize = 64;
    map->backgroundColor = {0.1f, 0.12f, 0.16f, 1};
    map->targetTexture = std::move(minimap);
    map->depth = -1;
    mapGo->transform().SetPosition({0, 100, 0});
    // Pitched by 90 degrees to look straight down from its height of 100.
    mapGo->transform().SetRotation(Quaternion::Euler(90, 0, 0));

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->intensity = 0.9f;
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));

    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshRenderer>(MeshBuilder::Quad({400, 400}), Material::Create({0.30f, 0.55f, 0.28f, 1}));
    // Slightly below the road at y = 0, as the centre line is slightly above it. Surfaces at the
    // same height would flicker through each other.
    ground->transform().SetPosition({0, -0.05f, 0});

    std::vector<Vector3> line = TrackLine();
    GameObject* track = GameObject::Create("Track");
    track->AddComponent<MeshRenderer>(MeshBuilder::Ribbon(line, 9, true), Material::Create({0.33f, 0.33f, 0.36f, 1}));

    GameObject* centre = GameObject::Create("CentreLine");
    auto* lr = centre->AddComponent<LineRenderer>();
    for (auto p : line) lr->positions.push_back(p + Vector3{0, 0.05f, 0});
    lr->loop = true;
    lr->alignment = LineAlignment::Flat;
    lr->startWidth = lr->endWidth = 0.35f;
    lr->startColor = lr->endColor = {1, 0.9f, 0.3f, 0.9f};

    // The car: a body, a cabin and four wheels, with smoke, skid marks and a shadow.
    GameObject* car = GameObject::Create("Car");
    car->transform().SetLocalScale({1.8f, 1.8f, 1.8f}); // placeholder cars read better a little large
    auto* driver = car->AddComponent<DevCarDriver>();
    // The path is copied, so the ghost can be given the same line later on.
    driver->path = line;
    auto red = Material::Create({0.85f, 0.12f, 0.10f, 1});
    auto dark = Material::Create({0.08f, 0.08f, 0.09f, 1});
    GameObject* body = GameObject::Create("Body", &car->transform());
    body->AddComponent<MeshRenderer>(MeshBuilder::Box({2.0f, 0.7f, 4.2f}), red);
    GameObject* cabin = GameObject::Create("Cabin", &car->transform());
    cabin->AddComponent<MeshRenderer>(MeshBuilder::Box({1.6f, 0.6f, 2.0f}), Material::Create({0.9f, 0.9f, 0.95f, 1}));
    cabin->transform().SetLocalPosition({0, 0.6f, -0.3f});
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create("Wheel" + std::to_string(i), &car->transform());
        w->AddComponent<MeshRenderer>(MeshBuilder::Box({0.4f, 0.8f, 0.8f}), dark);
        // Odd wheels go on the +x side and even ones on the -x side; 0 and 1 sit at the front, 2
        // and 3 at the back.
        w->transform().SetLocalPosition({i % 2 ? 1.05f : -1.05f, -0.1f, i < 2 ? 1.4f : -1.4f});
    }
    car->AddComponent<BlobShadow>()->size = {2.6f, 5.0f};
    car->GetComponent<BlobShadow>()->groundOffset = -0.4f;
    GameObject* exhaust = GameObject::Create("Exhaust", &car->transform());
    exhaust->transform().SetLocalPosition({0.5f, -0.1f, -2.2f});
    // Turned by 180 degrees about y to blow out behind the car, whose front is +z because the
    // driver looks along its path.
    exhaust->transform().SetLocalRotation(Quaternion::Euler(-20, 180, 0));
    auto* smoke = exhaust->AddComponent<ParticleSystem>();
    // Simulated in world space so that the puffs stay where they were emitted; in the car's own
    // space the cloud would travel along with it.
    smoke->main.simulationSpace = ParticleSimulationSpace::World;
    smoke->main.startLifetime = {0.8f, 1.4f};
    smoke->main.startSpeed = {1.5f, 3.0f};
    smoke->main.startSize = {0.6f, 1.2f};
    smoke->main.startColor = {0.85f, 0.85f, 0.9f, 0.5f};
    // With lifetimes of up to 1.4 s, this keeps at most about 56 puffs alive.
    smoke->emission.rateOverTime = 40;
    smoke->forceOverLifetime.enabled = true;
    smoke->forceOverLifetime.y = 2;
    smoke->forceOverLifetime.space = ParticleSimulationSpace::World;
    smoke->colorOverLifetime.enabled = true;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.end = 2.5f;
    smoke->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Transparent);
    for (float side : {-0.9f, 0.9f}) {
        GameObject* tyre = GameObject::Create("Skid", &car->transform());
        // The height is scaled with the car: -0.4 * 1.8 + 0.8 of lift puts the marks at 0.08, just
        // above the centre line at 0.05.
        tyre->transform().SetLocalPosition({side, -0.4f, -1.4f});
        auto* trail = tyre->AddComponent<TrailRenderer>();
        // At the car's speed of 18 this leaves marks about 45 units long, which fade out through
        // the end colour's zero alpha.
        trail->time = 2.5f;
        trail->startWidth = trail->endWidth = 0.45f;
        trail->startColor = {0.05f, 0.05f, 0.05f, 0.8f};
        trail->endColor = {0.05f, 0.05f, 0.05f, 0};
        trail->alignment = LineAlignment::Flat;
        trail->minVertexDistance = 0.4f;
    }

    // A ghost car a little behind, and a marker for the minimap.
    GameObject* ghost = GameObject::Create("Ghost");
    ghost->transform().SetLocalScale({1.8f, 1.8f, 1.8f});
    auto* gd = ghost->AddComponent<DevCarDriver>();
    gd->path = line;
    // Negative, so the ghost begins 25 units short of the line's start. Being slower by 1 unit a
    // second, it falls further back: after 10 s the gap is 35.
    gd->distance_ = -25;
    gd->speed = 17;
    ghost->AddComponent<MeshRenderer>(MeshBuilder::Box({2.0f, 1.0f, 4.2f}),
                                      Material::Create({0.4f, 0.7f, 1.0f, 0.6f}, MaterialShading::Lit, MaterialBlend::Ghost));
    GameObject* marker = GameObject::Create("MapMarker", &car->transform());
    // The main camera masks this layer out, so the marker shows up on the minimap alone. As a
    // child of the car it follows without any code of its own, and the car's scale makes it 10.8
    // units wide.
    marker->SetLayer(kMinimapLayer);
    marker->AddComponent<MeshRenderer>(MeshBuilder::Box({6, 1, 6}), Material::Create({1, 0.85f, 0.1f, 1}, MaterialShading::Unlit));
    marker->transform().SetLocalPosition({0, 3, 0});
}

void BuildUI(std::shared_ptr<Texture> minimap) {
    GameObject* canvasGo = GameObject::CreateUI("Canvas");
    canvasGo->AddComponent<Canvas>();
    Transform* root = &canvasGo->transform();
    // Created before the widgets, so that each one it drives can be handed over as soon as it is
    // made. The controller skips any that are still null.
    auto* ctl = canvasGo->AddComponent<DevTestScreenController>();

    // Title bar.
    Panel("TitleBar", root, {0, 1}, {0, 0}, {1920, 110}, {0.08f, 0.09f, 0.12f, 0.85f});
    Label(DevTestScreen::kTitleName, root, {0, 1}, {40, -20}, {1100, 70}, "Drift - presentation test", 52, Color::white());
    ctl->frameText = Label("FrameCounter", root, {1, 1}, {-40, -30}, {400, 50}, "frame 0", 30, {0.8f, 0.85f, 0.9f, 1},
                           TextAnchor::MiddleRight);

    // Left column: images, a gauge, greyscale, rich text.
    Image* side = Panel("SidePanel", root, {0, 0.5f}, {30, -60}, {520, 760}, {0.1f, 0.11f, 0.15f, 0.9f});
    Transform* sp = &side->transform();
    // Painted in the colour constants of DevTestScreen, so code outside can compare the drawn
    // pixels with the same values.
    Panel(DevTestScreen::kSwatchName, sp, {0, 1}, {30, -30}, {140, 140},
          {DevTestScreen::kSwatchR, DevTestScreen::kSwatchG, DevTestScreen::kSwatchB, 1});
    Image* coin = Panel("Coin", sp, {0, 1}, {190, -30}, {140, 140}, Color::white());
    coin->SetSprite("Icon", "Coin");
    Image* locked = Panel("LockedCar", sp, {0, 1}, {350, -30}, {140, 140}, Color::white());
    locked->SetSprite("Car", "Car_Locked");
    locked->SetGreyscale(true);
    Image* gauge = Panel("Gauge", sp, {0, 1}, {30, -200}, {140, 140}, {0.25f, 0.85f, 1.0f, 1});
    // fillAmount works on filled images, so the type has to be set for the controller's changes to
    // show.
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Radial360;
    ctl->gauge = gauge;
    Image* bar = Panel("Bar", sp, {0, 1}, {190, -240}, {300, 40}, {0.95f, 0.3f, 0.6f, 1});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // Fixed, as the controller does not touch this bar: 195 of its 300 units are filled.
    bar->fillAmount = 0.65f;
    Label("RichText", sp, {0, 1}, {30, -370}, {470, 100}, "<b>Rich</b> text: <color=#ff5050>red</color>, <color=#50ff80>green</color>", 30,
          Color::white());

    // The button that plays a sound.
    Image* btnImg = Panel(DevTestScreen::kSoundButtonName, sp, {0, 1}, {30, -490}, {460, 90}, {0.2f, 0.45f, 0.9f, 1});
    auto* button = btnImg->gameObject()->AddComponent<Button>();
    Label("Label", &btnImg->transform(), {0.5f, 0.5f}, {0, 0}, {440, 80}, "Play sound", 36, Color::white(), TextAnchor::MiddleCenter);
    // The handler lives on the canvas object, which is also the parent of this button's panel, so
    // the two belong to the same tree.
    button->onClick.Add(ctl, &DevTestScreenController::OnClick);
    ctl->clickText = Label("ClickCount", sp, {0, 1}, {30, -590}, {460, 50}, "not clicked", 30, {0.85f, 0.85f, 0.85f, 1});

    // A text field: click it and type.
    Image* fieldBg = Panel("NameField", sp, {0, 1}, {30, -650}, {460, 80}, {0.92f, 0.93f, 0.96f, 1});
    auto* field = fieldBg->gameObject()->AddComponent<InputField>();
    Text* fieldText = Label("Text", &fieldBg->transform(), {0.5f, 0.5f}, {0, 0}, {430, 70}, "", 32, {0.1f, 0.1f, 0.12f, 1});
    Text* hint = Label("Placeholder", &fieldBg->transform(), {0.5f, 0.5f}, {0, 0}, {430, 70}, "type a name...", 32,
                       {0.45f, 0.45f, 0.5f, 1});
    // The text and the hint share one box, so the hint stands exactly where the typed name will
    // appear.
    field->textComponent = fieldText;
    field->placeholder = hint;
    field->characterLimit = 20;

    // Right column: a scroll list and the minimap.
    Image* view = Panel("ScrollView", root, {1, 0.5f}, {-30, 60}, {460, 520}, {0.1f, 0.11f, 0.15f, 0.9f});
    // Cuts off the rows that reach beyond the view; the list is about three times as tall as its
    // window.
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Starts with no height; the real one is set once the rows are placed.
    RectTransform* content = Rect_("Content", &view->transform(), {0, 1}, {0, 0}, {460, 0});
    const int rows = 20;
    const float rowH = 80;
    for (int i = 0; i < rows; ++i) {
        // Rows are 80 apart and 70 tall, which leaves gaps of 10. Row 2 starts at y = -170.
        Image* row = Panel("Row" + std::to_string(i), content, {0, 1}, {10, -10 - rowH * static_cast<float>(i)}, {440, rowH - 10},
                           i % 2 ? Color{0.2f, 0.22f, 0.3f, 1} : Color{0.26f, 0.28f, 0.38f, 1});
        // Rows and their icons let touches through, so a drag that begins on one still reaches the
        // scroll view behind.
        row->raycastTarget = false;
        Image* icon = Panel("Icon", &row->transform(), {0, 0.5f}, {10, 0}, {60, 60}, Color::white());
        // Sprite names count from 0 and the visible labels from 1, so the row labelled "Row 1"
        // shows "Item0".
        icon->SetSprite("Icon", "Item" + std::to_string(i));
        icon->raycastTarget = false;
        Label("Name", &row->transform(), {0, 0.5f}, {85, 0}, {340, 60}, "Row " + std::to_string(i + 1), 30, Color::white());
    }
    // Comes to 1610: the last row starts at 1530 and ends at 1600, plus a margin of 10. In a view
    // 520 tall, that leaves 1090 to scroll.
    content->sizeDelta = {460, rowH * rows + 10};
    scroll->SetContent(content);

    RawImage* map = Rect_("Minimap", root, {1, 0}, {-30, 30}, {300, 300})->gameObject()->AddComponent<RawImage>();
    // The same texture that the overhead camera draws into. The box is square like the 256 by 256
    // target, so the map is not stretched.
    map->texture = std::move(minimap);
    map->raycastTarget = false;

    // The guide character stand-in.
    RectTransform* guide = Rect_("Guide", root, {0.5f, 0}, {260, 30}, {220, 300});
    auto* anim = guide->gameObject()->AddComponent<SkeletonAnimation>();
    anim->color = {0.95f, 0.85f, 0.55f, 1};
    // The last argument makes the animation loop, so the guide keeps moving without further calls.
    anim->SetAnimation(0, "Happy", true);
}

} // namespace

void DevTestScreen::Build() {
    // The target has to exist before either half is built. Both receive a shared pointer to it, so
    // it lives on after Build returns, for as long as the camera or the UI image holds it.
    auto minimap = Texture::CreateRenderTarget(256, 256, "Minimap");
    BuildWorld(minimap);
    BuildUI(minimap);
}

// Only stores the builder under the scene's name; the objects are created when the scene manager
// runs it. Call this before loading the scene by that name.
void DevTestScreen::Register() { SceneManager::Register(kSceneName, 900, [] { Build(); }); }

} // namespace drift
