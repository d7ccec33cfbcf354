/*
 * Builds the lobby as one object tree in code: the lit 3D stage with its turntable, a second
 * camera that renders into a texture, and a canvas holding the drag area, the guide's root and the
 * leaderboard panel. Build registers the templates before anything else because it loads two of
 * them by name while wiring the lists. The objects are then created in an order that matters for
 * unloading and for which UI element lies on top. The references go to the controller in one block
 * at the end, and moving the showcase and the panel is left to it.
 */
#include "lobby/main/MainLobbyScene.h"

#include "app/popup/LootBoxResultPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/widget/FlagAtlas.h"
#include "lobby/main/ImageRotater.h"
#include "lobby/main/MainLobbyController.h"
#include "lobby/main/SunControl.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Light.h"
#include "platform/scene3d/Material.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

using namespace drift;

namespace {
// A zero sizeDelta makes the rect span exactly its anchors. The leaderboard panel, {0.36, 0.1} to
// {1, 0.48}, is thus about 1229 by 410 units on a 1920 by 1080 canvas. With equal anchors the rect
// is a point of no size, and the caller has to size it or use it as a marker.
GameObject* UiRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* go = GameObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition = {0, 0};
    return go;
}

// A horizontal recycling list filling its parent.
RecyclingScroller* HorizontalList(const std::string& name, Transform* parent, bool loop) {
    GameObject* go = UiRect(name, parent, {0, 0}, {1, 1});
    Image* hit = go->AddComponent<Image>();
    hit->color = Color(0, 0, 0, 0);
    go->AddComponent<RectMask2D>();
    auto* rect = go->AddComponent<ScrollRect>();
    rect->vertical = false;
    rect->horizontal = true;
    auto* scroller = go->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Horizontal;
    scroller->loop = loop;
    return scroller;
}
} // namespace

// Build calls this itself, so a call beforehand is not required. Both list templates have to be
// registered before Build loads them, since it instantiates the row at once. The flag atlas is
// fetched for the effect of the call, its result is not kept.
void MainLobbyScene::RegisterTemplates() {
    NpcGuidePanel::RegisterTemplate();
    Resources::RegisterTemplate(RowTemplate, &MainLobbyLeaderBoardListItem::Build, true);
    Resources::RegisterTemplate(BridgeTemplate, &LobbyBridgeListitem::Build, true);
    FlagAtlas::Get();
}

MainLobbyController* MainLobbyScene::Build() {
    RegisterTemplates();
    // The controller first: the scene's unload reaches it before the turntable, so it can hand
    // the pooled cars back while their parents still stand.
    auto* controller = GameObject::Create("MainLobbyController")->AddComponent<MainLobbyController>();

    // Camera, sun, floor and turntable.
    GameObject* camGo = GameObject::Create("LobbyCamera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 35;
    cam->backgroundColor = Color(0.32f, 0.42f, 0.58f, 1);
    // Position and target share x = 1.6, so the view runs square to the x axis and the turntable
    // at x = 0 stands beside the middle of the picture.
    camGo->transform().SetPosition({1.6f, 3.0f, -11});
    camGo->transform().LookAt({1.6f, 0.9f, 0});
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.95f;
    auto* sunControl = sun->AddComponent<SunControl>();
    sunControl->sunRotationSpeed_x = 0;
    // Replaces the component's default of 6: at 4 degrees per second a full turn takes 90 seconds.
    sunControl->sunRotationSpeed_y = 4;
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshRenderer>(MeshBuilder::Quad({80, 80}), Material::Create({0.22f, 0.24f, 0.3f, 1}));
    GameObject* platform = GameObject::Create("Platform");
    // Floor at 0, disc at 0.01 and car root at 0.05 are kept at different heights, since flat
    // surfaces in one plane would flicker.
    platform->transform().SetPosition({0, 0.01f, 0});
    platform->AddComponent<MeshRenderer>(MeshBuilder::Disc(3.6f, 48, Color(0.55f, 0.58f, 0.66f, 1), Color(0.35f, 0.37f, 0.45f, 1)),
                                         Material::Create(Color::white()));
    GameObject* rootCar = GameObject::Create("RootCar");
    rootCar->transform().SetPosition({0, 0.05f, 0});

    // The showcase camera, far from the lobby, rendering one car into a texture.
    GameObject* showcase = GameObject::Create("CameraRender");
    // Both cameras look into the same scene, so the distance is what keeps the showcase car and
    // the lobby out of each other's picture.
    showcase->transform().SetPosition({1000, 0, 0});
    auto* showcaseCam = showcase->AddComponent<Camera>();
    showcaseCam->depth = -1;
    showcaseCam->fieldOfView = 30;
    showcaseCam->targetTexture = Texture::CreateRenderTarget(512, 512, "LobbyCarRender");
    // The popup reads the picture through a static member, so each build has to set it again to
    // the texture it has just created.
    LootBoxPickAnimPopup::ShowcaseTexture = showcaseCam->targetTexture; // the new-car showcase's picture
    GameObject* showcaseRoot = GameObject::Create("RootCameraRender", &showcase->transform());
    // Switched off together with its child root, so the second camera costs nothing until the
    // showcase is activated.
    showcase->SetActive(false);

    // The lobby's canvas, under the persistent HUD canvas.
    GameObject* canvasGo = GameObject::CreateUI("LobbyCanvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->sortOrder = -10;
    Transform* ui = &canvasGo->transform();

    // First child of the canvas and as large as it, so the later siblings lie above it and it
    // takes the drags they leave.
    GameObject* drag = UiRect("DragArea", ui, {0, 0}, {1, 1});
    drag->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    auto* rotater = drag->AddComponent<ImageRotater>();
    rotater->targetObjTrans = rootCar;
    rotater->yAngle = 0;

    GameObject* rootNpc = UiRect("RootNpc", ui, {0, 0}, {0, 0});
    // Anchors and pivot all at the lower left make the 900 by 700 area grow right and up from the
    // corner; a centred pivot would put half its width and height off screen.
    rootNpc->rectTransform()->pivot = {0, 0};
    rootNpc->rectTransform()->sizeDelta = {900, 700};

    // The leaderboard panel at the right: the bridge strip behind the rows.
    GameObject* board = UiRect("LeaderBoard", ui, {0.36f, 0.1f}, {1, 0.48f});
    // Created before the rows, because sibling order decides what is drawn behind. It covers the
    // lower 45% of the panel and loops, while the rows do not.
    GameObject* bridgeGo = UiRect("BridgeStrip", &board->transform(), {0, 0}, {1, 0.45f});
    RecyclingScroller* bridgeScroller = HorizontalList("BridgeList", &bridgeGo->transform(), true);
    auto* bridge = bridgeGo->AddComponent<LobbyBridgeList>();
    bridge->_prefabLink = Resources::Load(BridgeTemplate);
    bridge->_scroller = bridgeScroller;
    bridge->_scrollRect = bridgeScroller->gameObject()->GetComponent<ScrollRect>();

    GameObject* listGo = UiRect("LeaderBoardList", &board->transform(), {0, 0}, {1, 1});
    RecyclingScroller* rows = HorizontalList("Rows", &listGo->transform(), false);
    auto* list = listGo->AddComponent<MainLobbyLeaderBoardList>();
    list->_prefabLink = Resources::Load(RowTemplate);
    list->_scroller = rows;
    list->_scrollRect = rows->gameObject()->GetComponent<ScrollRect>();
    // Up and Down are empty points 415 units to either side of the list's centre; they draw
    // nothing and only mark positions.
    GameObject* up = UiRect("Up", &listGo->transform(), {0.5f, 0.5f}, {0.5f, 0.5f});
    up->transform().SetLocalPosition({-415, 0, 0});
    GameObject* down = UiRect("Down", &listGo->transform(), {0.5f, 0.5f}, {0.5f, 0.5f});
    down->transform().SetLocalPosition({415, 0, 0});
    list->_rtUp = up;
    list->_rtDown = down;
    // The player's own row comes from the rows' template but hangs beside the scroller, not in it,
    // so scrolling never recycles it. It starts hidden.
    GameObject* mine = list->_prefabLink->Instantiate(&listGo->transform());
    mine->SetName("ListItemMine");
    mine->SetActive(false);
    list->_listItemMine = mine->GetComponent<MainLobbyLeaderBoardListItem>();
    Text* error = PopupLayout::Label("NetworkError", listGo->transform(), {0, 0}, {800, 80}, 36, Color::white());
    error->text = "Network error";
    error->gameObject()->SetActive(false);
    list->networkError = error->gameObject();

    // The controller has existed since the start of Build, but these references are empty until
    // here.
    controller->_trRootCar = rootCar;
    controller->_goCameraRender = showcase;
    controller->_trRootCameraRender = showcaseRoot;
    controller->_tRootNpc = rootNpc;
    controller->_rtLeaderBoard = board;
    controller->_leaderBoardList = list;
    controller->_bridgeList = bridge;
    return controller;
}
