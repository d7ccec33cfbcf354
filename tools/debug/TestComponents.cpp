/*
 * Small components for trying out single features by hand in a scene. Most do their work in Start
 * or in a button handler and write the result to a label that may be left unset. The pointer
 * readout refreshes in Update, the line trail grows through AddPosition once Start has made its
 * renderer, and the nitro counter runs as a routine.
 */
#include "tools/debug/TestComponents.h"

#include <cstdio>

#include "app/controller/GameController.h"
#include "app/data/DataTable.h"
#include "app/dialog/KelDialogManager.h"
#include "garage/shop/DriftShop.h"
#include "platform/input/Input.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/LineRenderer.h"
#include "platform/scene3d/Material.h"
#include "platform/ui/Text.h"
#include "tools/loaders/TutorialVideo.h"

using namespace drift;

namespace {
// A float in the general form with 7 significant digits ("1.5", "-3", "0.1"), as the
// engine shows a number by default.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

// Without a main camera the raw pixel position is returned with z 0, so the readout still shows
// something.
Vector3 PointerWorld() {
    Vector2 p = Input::mousePosition();
    Camera* cam = Camera::main();
    if (!cam) return {p.x, p.y, 0};
    return cam->ScreenToWorldPoint({p.x, p.y, 0});
}
} // namespace

// ---- MousePosition

std::string MousePosition::PositionText(Vector3 world) { return "( " + Number(world.x) + ", " + Number(world.y) + " )"; }

void MousePosition::Update() {
    _worldPos = PointerWorld();
    if (PosLabel) PosLabel->text = PositionText(_worldPos);
}

// ---- KelLineRender

void KelLineRender::Start() {
    lineRenderer = gameObject()->AddComponent<LineRenderer>();
    lineRenderer->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Additive, kShader);
    lineRenderer->startColor = Color::red();
    lineRenderer->endColor = Color(1, 0.92f, 0.016f, 1); // yellow
    lineRenderer->startWidth = lineRenderer->endWidth = 0.12f;
    // The length is 0 unless set beforehand, so the line normally starts without vertices.
    lineRenderer->SetPositionCount(LengthOfLineRenderer);
}

void KelLineRender::AddPosition(Vector3 pos) {
    position = pos;
    ++LengthOfLineRenderer;
    if (!lineRenderer) return;
    // The count must grow before the write so that the last index exists: the second call on a new
    // trail sets the count to 2 and writes index 1.
    lineRenderer->SetPositionCount(LengthOfLineRenderer);
    lineRenderer->SetPosition(LengthOfLineRenderer - 1, pos);
}

void KelLineRender::OnGUI() {
    Vector2 p = Input::mousePosition();
    Gui::LayoutLabel("当前鼠标X轴位置：" + Number(p.x));
    Gui::LayoutLabel("当前鼠标Y轴位置：" + Number(p.y));
}

// ---- DebugTrackController

void DebugTrackController::Start() {
    KelDialog::Start();
    UpdateText();
}

void DebugTrackController::OnClickNext() { UpdateText(); }
void DebugTrackController::OnClickPre() { UpdateText(); }

void DebugTrackController::OnClickChange() { GameController::Instance()->DoReloading(); }

void DebugTrackController::OnClickCancel() { KelDialogManager::Instance()->DoHide(true); }

void DebugTrackController::UpdateText() {
    if (!_textTrackOffset) return;
    const data_TrackInfo* track = GameController::Instance()->GetTrackInfo();
    // With no current track the label is emptied rather than left showing an old name.
    _textTrackOffset->text = track ? track->trackName : "";
}

// ---- TestCode

void TestCode::Start() { DataTable::Instance()->LoadData(); }

void TestCode::OnClickMP4() {
    if (videoPlayer) videoPlayer->Play(kVideo, [](bool) {});
}

// ---- TestAddNitro

void TestAddNitro::Start() { StartRoutine(Count()); }

Routine TestAddNitro::Count() {
    co_await Seconds(2);
    for (;;) {
        // The value is shown before it is raised, so a counter starting at 5 shows 5 first and 6 a
        // tenth of a second later. It keeps counting without a label.
        if (value) value->text = std::to_string(nitroValue);
        ++nitroValue;
        co_await Seconds(0.1);
    }
}

// ---- ShopTest

void ShopTest::Start() {
    if (shop) shop->OnShow();
}
