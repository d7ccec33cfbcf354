/*
 * Provides on-screen aids for development: a clock, floating messages, layer numbers and spawners
 * for the login, console and frame-rate tools. Register must run first, since it adds the
 * templates from which the clock and the test scene are built. The clock and the layer manager are
 * each held in one static reference that is filled on demand and emptied by the process reset. The
 * spawners load their object asynchronously and switch it on when it arrives.
 */
#include "tools/debug/DebugWidgets.h"

#include "app/core/AssetManager.h"
#include "platform/core/Layers.h"
#include "platform/reset/ProcessReset.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/ui/UI.h"
#include "tools/debug/DrawFPS.h"
#include "tools/debug/KelDebug.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;

namespace {
// A static inside a function is built on first use, so it does not depend on the order in which
// source files are initialised.
Ref<Debug_TimeUpdate>& TheClock() {
    static Ref<Debug_TimeUpdate> clock;
    return clock;
}
Ref<LayerManager>& TheLayers() {
    static Ref<LayerManager> layers;
    return layers;
}
void ResetStatics() {
    Debug_TimeUpdate::ResetStatics();
    LayerManager::ResetStatics();
}
// The comma expression registers the reset as a side effect of initialising this constant, before
// any widget is used.
const bool kResetAdded = (ProcessReset::Add(ResetOrder::Objects, &ResetStatics), true);

// Draws GameMessage's messages (a MonoSingleton cannot be a GuiBehaviour itself).
class GameMessageDrawer : public GuiBehaviour {
public:
    void OnGUI() override {
        // The messages are looked up on the same object at every draw, and nothing is drawn when
        // that component is absent.
        if (auto* m = gameObject()->GetComponent<GameMessage>()) m->DrawMessages();
    }
};

// The test scene's driver: a floating message every 2 s and the console's lines each frame.
class WidgetsDemo : public Component {
public:
    void Start() override { StartRoutine(Post()); }
    void Update() override {
        KelDebug::DebugOnScreen("Console ready");
        KelDebug::DebugOnScreen("Scene", std::optional<std::string>(DebugWidgets::kTestScene));
        KelDebug::DebugOnScreen("Frame", std::optional<std::string>(std::to_string(Time::frameCount())));
    }
    // Posts at once and then every 2 seconds. A message lives for 3 seconds, so the first two
    // overlap between second 2 and second 3.
    Routine Post() {
        for (int n = 1;; ++n) {
            if (GameMessage* m = GameMessage::Instance()) m->DisplayMessage({0, 260, 0}, "Message " + std::to_string(n));
            co_await Seconds(2);
        }
    }
};

Text* AddLabel(Transform& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GameObject::CreateUI(name, &parent)->rectTransform();
    // One value serves as both anchors and the pivot, so the position is measured from the same
    // point of parent and label. Anchor {1, 1} with position {-10, -10} puts the label's top right
    // corner 10 units inside the parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->fontSize = 24;
    t->color = Color::white();
    return t;
}
} // namespace

// ---- Debug_TimeUpdate

Debug_TimeUpdate* Debug_TimeUpdate::instance() {
    (void)kResetAdded;
    Ref<Debug_TimeUpdate>& c = TheClock();
    if (c) return c.Get();
    auto tmpl = Resources::Load(kTemplate);
    // Without a template the reference stays empty, so a later call tries again.
    if (!tmpl) return nullptr;
    GameObject* go = tmpl->Instantiate();
    go->SetName("Debug_TimeUpdate");
    go->SetActive(true);
    // The clock outlives scene changes, which keeps the static reference useful across scenes.
    go->SetSurviveSceneLoad();
    c = go->GetComponentInChildren<Debug_TimeUpdate>(true);
    return c.Get();
}

void Debug_TimeUpdate::ResetStatics() { TheClock().Reset(); }

std::string Debug_TimeUpdate::NowText() { return Calendar::Format(Clock::LocalNowTicks(), "MM/dd/yyyy HH:mm:ss"); }

void Debug_TimeUpdate::OnEnable() { StartRoutine(Tick()); }

Routine Debug_TimeUpdate::Tick() {
    // The first text appears after 5 + 3 = 8 seconds. From then on it is renewed every 3 seconds,
    // so the time shown can lag by about that much.
    co_await Seconds(5);
    for (;;) {
        co_await Seconds(3);
        if (_textTime) _textTime->text = NowText();
    }
}

// ---- GameMessage

void GameMessage::Init() {
    // Keeps a repeated Init from adding a second drawer, which would draw every message twice.
    if (!gameObject()->GetComponent<GameMessageDrawer>()) gameObject()->AddComponent<GameMessageDrawer>();
}

void GameMessage::DisplayMessage(Vector3 _pos, const std::string& _msg) {
    // Each message starts its own removal routine, so the list and the pending removals grow
    // together.
    msgList.push_back({_pos, _msg});
    StartRoutine(RemoveLater());
}

Routine GameMessage::RemoveLater() {
    co_await Seconds(3);
    // Removes the oldest entry, not one it remembers. That is the right one because every message
    // waits the same 3 seconds and new ones go to the end. The check covers a list that is already
    // empty.
    if (!msgList.empty()) msgList.erase(msgList.begin());
}

void GameMessage::DrawMessages() {
    GuiStyle style;
    style.alignment = TextAnchor::LowerCenter;
    style.fontSize = 14;
    style.bold = true;
    Gui::depth = -99;
    Vector2 screen = Canvas::ScreenSize();
    for (const Message& m : msgList) {
        style.textColor = Color::black();
        // The black copy is drawn first and the white one over it, shifted by 2 on both axes, so
        // the black shows as a shadow. Text sits at the bottom of a box half a screen high: with y
        // = 260 on a screen of 1080 the box ends at 260 + 540 = 800.
        Gui::Label({m.pos.x, m.pos.y, screen.x, screen.y * 0.5f}, m.msg, style);
        style.textColor = Color::white();
        Gui::Label({m.pos.x - 2, m.pos.y - 2, screen.x, screen.y * 0.5f}, m.msg, style);
    }
}

// ---- LayerManager

void LayerManager::Awake() {
    // The latest manager to awake becomes the registered one.
    TheLayers() = this;
    InGame = Layers::NameToLayer("InGame");
    InGameDefender = Layers::NameToLayer("InGameDefender");
    InGameCreep = Layers::NameToLayer("InGameCreep");
    Hud = Layers::NameToLayer("Hud");
    Popup = Layers::NameToLayer("Popup");
}

void LayerManager::OnDestroy() {
    // Only the registered manager clears the reference; destroying an older one must not
    // unregister its successor.
    if (TheLayers().Get() == this) TheLayers().Reset();
}

void LayerManager::Init() {
    (void)kResetAdded;
    if (!TheLayers()) GameObject::Create("LayerManager")->AddComponent<LayerManager>();
}

LayerManager* LayerManager::registered() { return TheLayers().Get(); }
// These five look the layer up by name on each call, so they work without a registered manager.
int LayerManager::LayerInGame() { return Layers::NameToLayer("InGame"); }
int LayerManager::LayerInGameCreep() { return Layers::NameToLayer("InGameCreep"); }
int LayerManager::LayerInGameDefender() { return Layers::NameToLayer("InGameDefender"); }
int LayerManager::LayerHUD() { return Layers::NameToLayer("Hud"); }
int LayerManager::LayerPopup() { return Layers::NameToLayer("Popup"); }
// The remaining four read a field of the registered manager. Without one, a temporary gives the
// field's default value.
int LayerManager::LayerPlatform() { return TheLayers() ? TheLayers()->layerPlatform : LayerManager{}.layerPlatform; }
int LayerManager::LayerOverlay() { return TheLayers() ? TheLayers()->layerOverlay : LayerManager{}.layerOverlay; }
int LayerManager::LayerMiscUIOverlay() { return TheLayers() ? TheLayers()->layerMiscUI : LayerManager{}.layerMiscUI; }
int LayerManager::LayerTerrain() { return TheLayers() ? TheLayers()->layerTerrain : LayerManager{}.layerTerrain; }
void LayerManager::ResetStatics() { TheLayers().Reset(); }

// ---- DevLoginTool and the spawner

void DevLoginTool::OnTrackSelect(int selectId) {
    if (onTrackSelect) onTrackSelect(selectId);
}

void DevLoginTool::OnClickCustomLogin() {
    if (onClickCustomLogin) onClickCustomLogin();
}

void DevelopmentController::DoSpawnLoginTool(Transform* parent, std::function<void(DevLoginTool*)> onResult) {
    AssetManager::LoadAsyncGameObject(
        kLoginTool,
        [onResult = std::move(onResult)](GameObject* go) {
            // A failed load ends here and onResult is not called, so a caller must not wait for
            // it.
            if (!go) return;
            go->SetActive(true);
            // The tool passed on is whatever GetComponent finds on the loaded object.
            if (onResult) onResult(go->GetComponent<DevLoginTool>());
        },
        parent);
}

void DevelopmentController::DoSpawnConsoleTool(Transform* parent) {
    AssetManager::LoadAsyncGameObject(
        kConsoleTool, [](GameObject* go) { if (go) go->SetActive(true); }, parent);
}

void DevelopmentController::DoSpawnFpsTool(Transform* parent) {
    AssetManager::LoadAsyncGameObject(
        kFpsTool, [](GameObject* go) { if (go) go->SetActive(true); }, parent);
}

// ---- Templates and the test scene

void DebugWidgets::RegisterTemplates() {
    Resources::RegisterTemplate(Debug_TimeUpdate::kTemplate, [](GameObject& root) {
        root.AddComponent<Canvas>()->sortOrder = 30000;
        auto* clock = root.AddComponent<Debug_TimeUpdate>();
        clock->_textTime = AddLabel(root.transform(), "Time", {1, 1}, {-10, -10}, {420, 32});
        clock->_textTime->alignment = TextAnchor::UpperRight;
    }, true);
    Resources::RegisterTemplate(DevelopmentController::kFpsTool, [](GameObject& root) { root.AddComponent<DrawFPS>(); });
    Resources::RegisterTemplate(DevelopmentController::kLoginTool, [](GameObject& root) {
        root.AddComponent<Canvas>()->sortOrder = 30000;
        auto* tool = root.AddComponent<DevLoginTool>();
        RectTransform* rt = GameObject::CreateUI("CustomId", &root.transform())->rectTransform();
        // Anchors and pivot share the top left corner, so the field starts 10 units from the left
        // edge and 80 below the top.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {10, -80};
        rt->sizeDelta = {360, 48};
        rt->gameObject()->AddComponent<Image>()->color = Color(0.15f, 0.15f, 0.15f, 0.9f);
        tool->inputCustomId = rt->gameObject()->AddComponent<InputField>();
        Text* text = AddLabel(*rt, "Text", {0, 0.5f}, {8, 0}, {340, 40});
        // The label is a child of the field and shows the typed text; its 8 + 340 units leave 12
        // free on the right of the 360 wide field.
        tool->inputCustomId->textComponent = text;
    }, true);
    // The in-game developer console's template: the developer console commands fill it.
    Resources::RegisterTemplate(DevelopmentController::kConsoleTool, [](GameObject& root) { root.AddComponent<KelConsole>(); });
}

void DebugWidgets::BuildTestScene() {
    // The frame-rate window below the console (both sit at the top left by default).
    GameObject* fps = Resources::Load(DevelopmentController::kFpsTool)->Instantiate();
    fps->GetComponent<DrawFPS>()->startRect = {10, 100, 90, 50};
    // Called for its side effect: the first call creates the clock.
    Debug_TimeUpdate::instance();
    LayerManager::Init();
    GameObject::Create("WidgetsDemo")->AddComponent<WidgetsDemo>();
}

void DebugWidgets::Register() {
    // Templates come first because BuildTestScene loads them by name when the scene is built.
    RegisterTemplates();
    ToolScenes::Add(kTestScene, "the frame-rate window, clock, floating messages and on-screen console", &BuildTestScene);
}
