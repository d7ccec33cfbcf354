/*
 * Builds the race screen's widgets and dialogs in code. A build function takes a bare root object,
 * adds the component that runs the widget, creates the child images, labels and buttons, and
 * stores them in the component's fields. Register files these functions under item and dialog
 * names and installs BuildHudLayers as the hook that makes the canvases and the UI camera for a
 * track. That hook also registers the track's minimaps, whose road goes from the track file
 * through MapTrack and a spline into a texture drawn by BakeRoad.
 */
#include "racehud/RaceHudTemplates.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "app/util/Util.h"
#include "platform/core/Engine.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Texture.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImageEffect.h"
#include "race/flow/RaceResultPopup.h"
#include "racehud/RacingResultExp.h"
#include "race/flow/RaceScenes.h"
#include "race/input/BoostButton.h"
#include "race/input/BoostInput.h"
#include "race/input/BoostStartPanel.h"
#include "race/input/DriftInput.h"
#include "race/model/CarModels.h"
#include "race/model/CarSound.h"
#include "race/spline/BezierSpline.h"
#include "race/track/TrackFile.h"
#include "racehud/MissionWidgets.h"
#include "racehud/NitroWidgets.h"
#include "racehud/PausePopup.h"
#include "racehud/RaceInfoWidgets.h"
#include "racehud/TrafficLightPopup.h"
#include "racehud/UIKVDPanel.h"

using namespace drift;

namespace {

constexpr const char* GameUI = "GameUI";

// A widget's pointer down and up, handed to its race component.
class PointerBinding : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Either one may stay empty and is then skipped; the boost button, for one, sets only down.
    std::function<void()> down, up;
    void OnPointerDown(const PointerEventData&) override {
        if (down) down();
    }
    void OnPointerUp(const PointerEventData&) override {
        if (up) up();
    }
};

// Gives a race component a way to tint an image without knowing the Image type. The setter holds a
// Ref, so a call made after the image is gone does nothing.
std::function<void(const Color&)> ColorOf(Image* image) {
    Ref<Image> ref(image);
    return [ref](const Color& c) {
        if (Image* i = ref.Get()) i->color = c;
    };
}

// A widget's root: stretched over its layer, so children sit in canvas units from the centre.
RectTransform& Root(GameObject& root) {
    RectTransform& rt = root.EnsureRectTransform();
    rt.StretchToParent();
    return rt;
}

// For pictures that only show something: with raycastTarget off they do not catch a press meant
// for the control beneath them. The size given here is the drawn size, before any scale set by the
// caller.
Image* Sprite(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, const std::string& sprite) {
    Image* image = PopupLayout::Panel(name, parent, pos, size, Color::white());
    image->SetSprite(RaceHudAtlas, sprite);
    image->raycastTarget = false;
    return image;
}

// A centred label that lets presses through. This matters where it lies on a control, as DRIFT
// does on the drift button: the press has to reach the image below, which carries the
// PointerBinding.
Text* Caption(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, int fontSize, Color color,
              const std::string& text) {
    Text* t = PopupLayout::Label(name, parent, pos, size, fontSize, color);
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->text = text;
    return t;
}

// ---- the input widgets ----

void BuildDriftInput(GameObject& root) {
    Root(root);
    Image* button = PopupLayout::Panel("DriftButton", root.transform(), {-700, -330}, {360, 300}, Color(0.85f, 0.85f, 0.9f, 0.9f));
    Caption("Text", button->gameObject()->transform(), {0, 0}, {360, 80}, 48, Color::black(), "DRIFT");
    DriftInput* drift = root.AddComponent<DriftInput>();
    drift->_imageButton = ColorOf(button);
    drift->_tButton = button->gameObject();
    // Left and Right are bare 10 by 10 rects that only mark positions, at the same height on both
    // sides of the screen. The button is built at the left one, so its position and the marker's
    // have to be changed together.
    drift->_tLeft = PopupLayout::Rect("Left", root.transform(), {-700, -330}, {10, 10});
    drift->_tRight = PopupLayout::Rect("Right", root.transform(), {700, -330}, {10, 10});
    // The binding sits on the button and not on the stretched root, so only presses on the button
    // count. The lambdas keep a bare pointer to the component, which relies on the button living
    // under the same root as the component.
    auto* pointer = button->gameObject()->AddComponent<PointerBinding>();
    pointer->down = [drift] { drift->OnDriftStart(); };
    pointer->up = [drift] { drift->OnDriftEnd(); };
    root.SetTag(DriftInput::Tag);
}

void BuildBoostInput(GameObject& root) {
    Root(root);
    BoostInput* input = root.AddComponent<BoostInput>();
    Image* face = PopupLayout::Panel("BoostButton", root.transform(), {700, -330}, {300, 300}, Color(0.35f, 0.35f, 0.4f, 0.8f));
    Caption("Text", face->gameObject()->transform(), {0, 0}, {300, 80}, 48, Color::white(), "BOOST");
    BoostButton* button = face->gameObject()->AddComponent<BoostButton>();
    button->_imageButton = ColorOf(face);
    Image* glow = PopupLayout::Panel("Ready", face->gameObject()->transform(), {0, 0}, {330, 330}, Color(0.3f, 0.9f, 0.4f, 0.9f));
    glow->raycastTarget = false;
    button->_goReadyEffect = glow->gameObject();
    button->_goNotifyEffect = PopupLayout::Rect("Notify", face->gameObject()->transform(), {0, 0}, {10, 10});
    button->_goReadyEffect->SetActive(false);
    button->_goNotifyEffect->SetActive(false);
    // The glow was created after the caption and would be drawn over it. As first sibling it lies
    // behind the text but still over the face. At 330 against the face's 300 it stands out by 15
    // units on each side.
    button->_goReadyEffect->transform().SetAsFirstSibling();
    // Boost acts on the press itself; releasing does nothing, so up stays empty.
    face->gameObject()->AddComponent<PointerBinding>()->down = [button] { button->OnClickBoost(); };
    input->_buttonRight = button;
    input->_tButton = face->gameObject();
    // The same two marker positions as in BuildDriftInput, but here the button is built at the
    // right one.
    input->_tLeft = PopupLayout::Rect("Left", root.transform(), {-700, -330}, {10, 10});
    input->_tRight = PopupLayout::Rect("Right", root.transform(), {700, -330}, {10, 10});
}

void BuildBoostStartPanel(GameObject& root) {
    RectTransform& rt = root.EnsureRectTransform();
    rt.sizeDelta = {240, 300};
    rt.anchoredPosition = {0, -330};
    // The root itself is the pedal: it is given a fixed size instead of being stretched, and
    // carries the image, the panel and the PointerBinding, so the whole 240 by 300 area takes the
    // press.
    Image* pedal = root.AddComponent<Image>();
    pedal->color = Color(0.6f, 0.6f, 0.6f, 1);
    Image* gauge = PopupLayout::Panel("ChargingGauge", root.transform(), {150, 0}, {40, 300}, Color(1.0f, 0.5f, 0.1f, 1));
    // A filled image shows only the part given by fillAmount, so 0 starts the gauge empty. Its
    // left edge is at 150 - 20 = 130, which leaves 10 units to the pedal's edge at 120.
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Vertical;
    gauge->fillAmount = 0;
    BoostStartPanel* panel = root.AddComponent<BoostStartPanel>();
    panel->ChargingButton = ColorOf(pedal);
    Ref<Image> gaugeRef(gauge);
    // The panel reports its charge through this function and never sees the image. The Ref turns a
    // late call into a no-op.
    panel->ChargingGauge = [gaugeRef](float v) {
        if (Image* g = gaugeRef.Get()) g->fillAmount = v;
    };
    panel->hand = Caption("Hand", root.transform(), {0, 0}, {240, 80}, 40, Color::black(), "HOLD")->gameObject();
    auto* pointer = root.AddComponent<PointerBinding>();
    pointer->down = [panel] { panel->OnClickBoostStart(); };
    pointer->up = [panel] { panel->OnClickBoostEnd(); };
    GameObject* engineSound = GameObject::Create("EngineSound", &root.transform());
    // Adds the sound module to the new object, so it has to run before the GetComponent below can
    // find it.
    CarModels::BuildSoundModule(*engineSound);
    panel->_carSoundModule = engineSound->GetComponent<CarSoundModule>();
}

// ---- nitro widgets ----

void BuildNitroGaugeBar(GameObject& root) {
    Root(root);
    auto* bar = root.AddComponent<NitroGaugeBar>();
    for (int i = 0; i < 3; ++i) {
        // Left edges are -900, -300 and 300. Adding half the width gives centres at -600, 0 and
        // 600, so the three 600 wide segments join into one bar from -900 to 900.
        const float left = -900.0f + i * 600.0f;
        GameObject* seg = PopupLayout::Panel("Gauge" + std::to_string(i), root.transform(), {left + 300, -512}, {600, 46},
                                             Color(0.05f, 0.05f, 0.1f, 0.7f))->gameObject();
        auto* gauge = seg->AddComponent<NitroGauge>();
        Image* fill = PopupLayout::Panel("Fill", seg->transform(), {0, 0}, {0, NitroGauge::GAUGE_HEIGHT}, gauge->_colorNormal);
        RectTransform* frt = fill->gameObject()->rectTransform();
        // Anchor and pivot move to the middle of the segment's left edge, so the fill, created
        // with width 0, grows to the right when its width is raised. The position is set to zero
        // afterwards because it now counts from that edge and no longer from the centre.
        frt->anchorMin = frt->anchorMax = {0, 0.5f};
        frt->pivot = {0, 0.5f};
        frt->anchoredPosition = {0, 0};
        fill->raycastTarget = false;
        gauge->_imageGauge = fill;
        gauge->_rtGauge = frt;
        GameObject* full = Sprite("Full", seg->transform(), {270, 40}, {60, 40}, "NitroGaugeFull")->gameObject();
        full->SetActive(false);
        gauge->_goFull = full;
        // The gauges go in from left to right, so index 0 is the leftmost segment; code that walks
        // the list depends on this order.
        bar->nitroGauges.push_back(gauge);
    }
}

void BuildGettingNitroEffect(GameObject& root) {
    Root(root);
    auto* effect = root.AddComponent<GettingNitroEffect>();
    // The effect gets two start points of its own. They lie on the same spot here, but as separate
    // objects they can be moved apart without touching the component.
    effect->_from = &PopupLayout::Rect("From", root.transform(), {0, 170}, {10, 10})->transform();
    effect->_fromForParticle = &PopupLayout::Rect("FromForParticle", root.transform(), {0, 170}, {10, 10})->transform();
}

void BuildNitroEffectText(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {400, 90};
    auto* text = root.AddComponent<NitroEffectText>();
    // The text sits on the root and not on a child, so moving, scaling or switching off the item
    // acts on the text directly.
    Text* t = root.AddComponent<Text>();
    t->fontSize = 64;
    t->color = Color(1.0f, 0.9f, 0.2f, 1);
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    text->_textNitro = t;
}

void BuildNitroEffectImage(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {300, 100};
    auto* image = root.AddComponent<NitroEffectImage>();
    Image* i = root.AddComponent<Image>();
    i->raycastTarget = false;
    image->_imageBonus = i;
}

void BuildBoostEffectImage(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {320, 110};
    auto* image = root.AddComponent<BoostEffectImage>();
    Image* i = root.AddComponent<Image>();
    i->raycastTarget = false;
    image->_imageEffect = i;
}

void BuildShortBoostGauge(GameObject& root) {
    Root(root);
    auto* gauge = root.AddComponent<ShortBoostGaugeNiotify>();
    gauge->_goSpinGaugeBG = PopupLayout::Panel("GaugeBG", root.transform(), {0, -410}, {420, 28}, Color(0, 0, 0, 0.6f))->gameObject();
    // 400 by 20 on a 420 by 28 background leaves a rim of 10 units at the ends and 4 above and
    // below. The background is created first so that it is drawn beneath the fill.
    Image* fill = PopupLayout::Panel("Gauge", root.transform(), {0, -410}, {400, 20}, Color(0.3f, 1.0f, 0.5f, 1));
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    gauge->_imageSpinGauge = fill;
    gauge->_goSpinGauge = fill->gameObject();
    gauge->_goSpinGaugeFull = Sprite("Full", root.transform(), {230, -410}, {40, 40}, "ShortBoostFull")->gameObject();
    // The flash is an outer rect with the effect on a child, and the gauge keeps a reference to
    // each, so it can switch the effect without switching its holder.
    GameObject* flash = PopupLayout::Rect("Flash", root.transform(), {0, -410}, {440, 60});
    GameObject* fx = GameObject::CreateUI("FX", &flash->transform());
    UIImageEffect::Build(*fx, RaceHudAtlas, "FX_UI_Flash", {440, 60}, Color(1, 1, 1, 0.8f));
    gauge->_goFlash = flash;
    gauge->_fxFlash = fx;
}

void BuildBoostChargeBonusInfo(GameObject& root) {
    Root(root);
    auto* info = root.AddComponent<BoostChargeBonusInfo>();
    // Three nested rects: Bonus is the switch for the whole, Move and Size are handed over
    // separately. A change of position on the middle one and a change of size on the inner one
    // therefore do not disturb each other. The image sits on the innermost, so it follows both.
    GameObject* bonus = PopupLayout::Rect("Bonus", root.transform(), {0, 300}, {400, 120});
    GameObject* move = PopupLayout::Rect("Move", bonus->transform(), {0, 0}, {400, 120});
    GameObject* size = PopupLayout::Rect("Size", move->transform(), {0, 0}, {400, 120});
    Image* image = size->AddComponent<Image>();
    image->raycastTarget = false;
    info->_goBonus = bonus;
    info->_rtMoveBonus = move->rectTransform();
    info->_rtSize = size->rectTransform();
    info->_imageBonus = image;
    bonus->SetActive(false);
}

// ---- race info widgets ----

void BuildRaceInfo(GameObject& root) {
    Root(root);
    auto* info = root.AddComponent<RaceInfo>();
    GameObject* lap = PopupLayout::Panel("LapCount", root.transform(), {-700, 470}, {300, 90}, Color(0, 0, 0, 0.45f))->gameObject();
    info->_textLap = Caption("Lap", lap->transform(), {0, 0}, {300, 90}, 56, Color::white(), "1 / 2");
    info->_goLapCount = lap;
    // The time's background and its text are siblings, unlike the lap panel, which holds its text
    // as a child. Moving the time means moving both; the background is created first so that the
    // text is drawn over it.
    PopupLayout::Panel("TimeBack", root.transform(), {600, 470}, {300, 90}, Color(0, 0, 0, 0.45f))->raycastTarget = false;
    info->_textTime = Caption("Time", root.transform(), {600, 470}, {300, 90}, 56, Color::white(), "00.00");
    Button* pause = PopupLayout::MakeButton("Pause", root.transform(), {860, 470}, {110, 110}, Color(0.2f, 0.2f, 0.25f, 0.85f), "II");
    pause->onClick.Add(info, &RaceInfo::OnClickPause);
    info->_goPause = pause->gameObject();
    // The button starts hidden, and RaceInfo keeps it in _goPause to be able to show it. Until
    // something does, OnClickPause cannot be reached from here.
    pause->gameObject()->SetActive(false);
}

void BuildTrackTitle(GameObject& root) {
    Root(root);
    auto* title = root.AddComponent<TrackTitle>();
    // The anchor and the text are separate so that the title can be moved through the anchor while
    // the text is switched on and off. The anchor itself stays active.
    GameObject* anchor = PopupLayout::Rect("TitleAnchor", root.transform(), {0, -170}, {1200, 140});
    Text* text = Caption("Title", anchor->transform(), {0, 0}, {1200, 140}, 96, Color::white(), "");
    title->_rtText = &anchor->transform();
    title->_textData = text;
    title->_goTextData = text->gameObject();
    text->gameObject()->SetActive(false);
}

void BuildPlayerIndicator(GameObject& root) {
    RectTransform& rt = root.EnsureRectTransform();
    // Anchored to the parent's bottom left corner, so anchoredPosition counts from that corner and
    // not from the centre as in the stretched widgets.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = {64, 96};
    root.SetLayer(RaceHudTemplates::UILayer);
    auto* indicator = root.AddComponent<PlayerIndicator>();
    indicator->_imageArrow = Sprite("Arrow", root.transform(), {0, -30}, {40, 30}, "IndicatorArrow");
    indicator->_imageIcon = Sprite("Icon", root.transform(), {0, 15}, {60, 60}, "IconPlayerIndicator");
    indicator->_imageIcon->transform().SetLocalScale({0.5f, 0.5f, 1}); // sized to its sprite, drawn at half
    auto* follow = root.AddComponent<FollowTrans>();
    follow->offset = {0, 70, 0};
    indicator->_followTrans = follow;
}

void BuildMiniMapCar(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = {18, 18};
    auto* car = root.AddComponent<MiniMapCar>();
    Image* dot = root.AddComponent<Image>();
    dot->SetSprite(RaceHudAtlas, "MiniMapCar");
    dot->raycastTarget = false;
    car->_imageCar = dot;
    car->_transform = &root.transform();
}

// ---- mission lines and hints ----

void BuildMissionHudController(GameObject& root) {
    Root(root);
    auto* controller = root.AddComponent<MissionHudController>();
    // 1000 by 70 matches the texts in BuildMissionHudItem, whose root stretches over its parent.
    // Change the two sizes together.
    GameObject* line = PopupLayout::Rect("Root", root.transform(), {0, 360}, {1000, 70});
    controller->_root = &line->transform();
}

void BuildMissionHudItem(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* item = root.AddComponent<MissionHudItem>();
    // Both texts lie on the same spot with the same size, so one line can take the place of the
    // other. The old one is fainter, with alpha 0.6, and both start empty and switched off.
    Text* now = Caption("Text", root.transform(), {0, 0}, {1000, 70}, 48, Color(0.7f, 1.0f, 0.7f, 1), "");
    Text* old = Caption("TextOld", root.transform(), {0, 0}, {1000, 70}, 48, Color(0.7f, 1.0f, 0.7f, 0.6f), "");
    item->_rtText = now->gameObject()->rectTransform();
    item->_textData = now;
    item->_goTextData = now->gameObject();
    item->_rtTextOld = old->gameObject()->rectTransform();
    item->_textOld = old;
    now->gameObject()->SetActive(false);
    old->gameObject()->SetActive(false);
}

void BuildNewbieDetection(GameObject& root) {
    Root(root);
    auto* hints = root.AddComponent<NewbieDetection>();
    // Builds one hint, switched off. The three hints share one position and would cover each
    // other, so they suit being shown one at a time. The background ignores presses, which keeps a
    // visible hint from blocking the controls.
    auto panel = [&](const char* name, const std::string& text) {
        Image* back = PopupLayout::Panel(name, root.transform(), {0, 120}, {1100, 110}, Color(0, 0, 0, 0.55f));
        back->raycastTarget = false;
        Caption("Text", back->gameObject()->transform(), {0, 0}, {1100, 110}, 48, Color::white(), text);
        back->gameObject()->SetActive(false);
        return back->gameObject();
    };
    hints->_goPanelIdle = panel("PanelIdle", "Hold DRIFT in the corners to fill the nitro");
    hints->_goPanelDriftZone = panel("PanelDriftZone", "Drift inside the drift zones");
    hints->_goPanelBoostInput = panel("PanelBoostInput", "The gauge is full: tap BOOST");
}

// ---- minimap ----

// The road of a map: the track's points scaled about their centre so the
// longer side spans `span` map units, on the plane y = 0 (x right, z up).
TrackFile MapTrack(TrackFile track, float span) {
    // The limits start reversed, so the first usable point replaces all four. With no usable point
    // the extent comes out negative, the scale below becomes 1 and no position is changed.
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (const TrackFile::Point& p : track.points) {
        // A position needs x, y and z; shorter ones are left out of the limits here and left
        // unscaled below.
        if (p.position.size() < 3) continue;
        minX = std::min(minX, p.position[0]);
        maxX = std::max(maxX, p.position[0]);
        minZ = std::min(minZ, p.position[2]);
        maxZ = std::max(maxZ, p.position[2]);
    }
    const float cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
    const float extent = std::max(maxX - minX, maxZ - minZ);
    // A single point, or points all on one spot, give an extent of 0; the scale of 1 avoids
    // dividing by it.
    const float s = extent > 0 ? span / extent : 1.0f;
    // Example with span 220: x from -100 to 300 and z from 0 to 200 give a centre of (100, 100),
    // an extent of 400 and a scale of 0.55, so the corner (300, 200) lands on (110, 55). The
    // height is dropped.
    auto scale = [&](std::vector<float>& v) {
        if (v.size() < 3) return;
        v = {(v[0] - cx) * s, 0.0f, (v[2] - cz) * s};
    };
    // The control points get the same shift and scale as the positions, which keeps the shape of
    // the curve. They do not count towards the limits, so a curve that bulges past its points can
    // go a little beyond the span. The track was passed by value, so the caller's copy stays as it
    // was.
    for (TrackFile::Point& p : track.points) {
        scale(p.position);
        scale(p.precedingControlPointPosition);
        scale(p.followingControlPointPosition);
    }
    return track;
}

// The road baked into a texture (the UI draws no lines): the texture's centre
// is the map's origin, one pixel per map unit.
std::shared_ptr<Texture> BakeRoad(const BezierSolution::BezierSpline& road, int size) {
    auto texture = std::make_shared<Texture>(size, size, "MiniMapRoad");
    texture->Fill(Color(0, 0, 0, 0));
    const Color ink(1, 1, 1, 0.9f);
    // Each sample stamps a disc 7 pixels wide, and the discs run into a line as long as
    // neighbouring samples are closer than that. A longer road or a larger texture may need more
    // samples.
    const int samples = 720, radius = 3;
    for (int i = 0; i < samples; ++i) {
        // The parameter runs from 0 to 719/720 and never reaches 1, which on a closed road would
        // only repeat the start.
        const Vector3 p = road.GetPoint(static_cast<float>(i) / samples);
        // With size 256 the map's origin falls on pixel (128, 128), and the map point (110, 55) on
        // (238, 73): z is subtracted because rows count downwards while z points up.
        const int px = static_cast<int>(std::lround(p.x + size / 2.0f));
        const int py = static_cast<int>(std::lround(size / 2.0f - p.z)); // top row first
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = px + dx, y = py + dy;
                // Cuts the square down to a disc: offset (3, 0) gives 9 and stays, (3, 1) gives 10
                // and is dropped. The other tests skip pixels outside the texture, which a road
                // near the rim would otherwise write.
                if (dx * dx + dy * dy > radius * radius || x < 0 || y < 0 || x >= size || y >= size) continue;
                texture->SetPixel(x, y, ink);
            }
    }
    texture->MarkChanged();
    return texture;
}

void BuildMiniMap(GameObject& root, const TrackFile& track) {
    RectTransform& rt = root.EnsureRectTransform();
    // Anchor and pivot are both the top right corner, so the map keeps 24 units from the right
    // edge and 140 from the top at any screen shape.
    rt.anchorMin = rt.anchorMax = {1, 1};
    rt.pivot = {1, 1};
    rt.anchoredPosition = {-24, -140};
    rt.sizeDelta = {256, 256};
    auto* map = root.AddComponent<MiniMap>();
    Image* back = root.AddComponent<Image>();
    back->color = Color(0, 0, 0, 0.35f);
    back->raycastTarget = false;
    // 220 of 256 units leaves a margin of 18 on the longer side, room for the line's thickness and
    // for curves that bulge past their points.
    const TrackFile mapTrack = MapTrack(track, 220);
    BezierSolution::BezierSpline* road = mapTrack.Build(&root.transform());
    road->gameObject()->SetName("MiniMapRoad");
    // MiniMap gets the same spline that is baked below, so a position taken from it agrees with
    // the drawn road. Scaling only one of the two would break that.
    map->_minimapRoad = road;
    GameObject* base = GameObject::CreateUI("Base", &root.transform());
    base->rectTransform()->sizeDelta = {256, 256};
    auto* raw = base->AddComponent<RawImage>();
    // The texture size equals the size of Base, so one texture pixel covers one map unit.
    raw->texture = BakeRoad(*road, 256);
    raw->color = Color(0.9f, 0.9f, 0.95f, 1);
    raw->raycastTarget = false;
    map->rtBase = base->rectTransform();
}

// Makes one canvas of the HUD. With pixels set, a canvas unit is a screen pixel. Otherwise the
// canvas scales from 1920 by 1080, the space the widget positions above are written for: x from
// -960 to 960 and y from -540 to 540.
GameObject* HudLayer(const char* tag, int sortOrder, bool pixels) {
    GameObject* go = GameObject::CreateUI(tag);
    go->SetTag(tag);
    go->SetLayer(RaceHudTemplates::UILayer);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    if (pixels) {
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
        canvas->constantScaleFactor = 1;
    } else {
        canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1920, 1080};
    }
    return go;
}

} // namespace

// Adds the minimap of one track to the pool and tells whether the item is there afterwards. A
// repeated call returns early without loading the file. Only lbKey makes the name, so a second
// track under the same key keeps the first one's map.
bool RaceHudTemplates::RegisterMiniMap(const std::string& trackName, const std::string& lbKey) {
    ObjectPool* pool = Pools::Create(GameUI);
    const std::string item = "MiniMap_" + lbKey;
    if (pool->HasItem(item)) return true;
    auto track = TrackFile::LoadTrack(trackName);
    if (!track) {
        DRIFT_TRACE("minimap " + item + ": no track " + trackName + ": " + track.Error().Text());
        return false;
    }
    const TrackFile file = track.Value();
    // The builder runs later, when this function's locals are gone, so it carries its own copy of
    // the track.
    pool->AddItem(item, [file](GameObject& root) { BuildMiniMap(root, file); }, true);
    return true;
}

// Puts the road into an atlas as a square sprite. It returns true when the sprite exists already
// or was added, and false when the track does not load or gives no pixels.
bool RaceHudTemplates::AddMiniMapSprite(const std::string& atlasName, const std::string& spriteName,
                                        const std::string& trackName, int size) {
    SpriteAtlas* atlas = SpriteAtlas::Get(atlasName);
    if (atlas->HasSprite(spriteName)) return true;
    auto track = TrackFile::LoadTrack(trackName);
    if (!track) {
        DRIFT_TRACE("minimap sprite " + spriteName + ": no track " + trackName + ": " + track.Error().Text());
        return false;
    }
    // The road is laid out by the spline component, so it is built once under a scratch object.
    GameObject* scratch = GameObject::Create("MiniMapBake");
    // Keeps the margin of BuildMiniMap at other sizes: a 128 pixel sprite gets a span of 110 and
    // so 9 pixels on each side.
    const TrackFile mapTrack = MapTrack(track.Value(), size * 220.0f / 256.0f);
    BezierSolution::BezierSpline* road = mapTrack.Build(&scratch->transform());
    // The pixels are copied out before the scratch object is destroyed, since the road lives under
    // it.
    std::vector<uint8_t> pixels = road ? BakeRoad(*road, size)->pixels() : std::vector<uint8_t>{};
    Engine::DestroyImmediate(scratch);
    if (pixels.empty()) return false;
    // The atlas gets a function and not the pixels. Each call returns a copy, so it can be asked
    // more than once.
    atlas->AddSprite(spriteName, {static_cast<float>(size), static_cast<float>(size)},
                     [pixels = std::move(pixels)] { return pixels; });
    return true;
}

void RaceHudTemplates::BuildHudLayers(const std::string& trackName) {
    // Sort orders 9, 10 and 11 draw the moving markers lowest and the dynamic layer on top. Only
    // the moving layer works in screen pixels.
    HudLayer("MovingHUD", 9, true);
    HudLayer("HUD", 10, false);
    HudLayer("DynamicHUD", 11, false);
    // The UI camera: what renders the UI layer, so the markers find their camera.
    GameObject* cameraGo = GameObject::Create("UICamera");
    cameraGo->SetLayer(UILayer);
    KelTool::Util::AddCamera(cameraGo, 1 << UILayer, -100, 100, 10);
    // The main camera gives up the UI layer, which would otherwise be drawn by both cameras.
    if (Camera* main = Camera::main()) main->cullingMask &= ~(1 << UILayer);
    // Several rows may name the same track with different keys, and each gets its own minimap
    // item. A track that fails to load is traced in RegisterMiniMap and does not stop the loop.
    for (const data_TrackInfo& row : DataTable::Instance()->trackInfoList())
        if (row.trackName == trackName) RegisterMiniMap(trackName, row.lbKey);
}

void RaceHudTemplates::BuildKVDPanel(GameObject& root) {
    root.EnsureRectTransform();
    root.AddComponent<UIKVDPanel>();
}

void RaceHudTemplates::BuildRaceResultPopup(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<RaceResultPopup>();
    popup->SetDialogType(KelDialog::Type::Page);
    // The background starts fully transparent; the popup keeps the image so that it can change the
    // colour.
    Image* bg = PopupLayout::Tint("BG", root.transform(), Color(0, 0, 0, 0));
    popup->_rtBG = bg->gameObject();
    popup->_imageBG = bg;
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 0}, {1100, 640}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    Transform& p = panel->gameObject()->transform();
    popup->_tFxParent = PopupLayout::Rect("Fx", p, {0, 200}, {10, 10});
    // The guide panel's root, left of the rows (the game installs the guide's reaction).
    popup->_tRootNpc = PopupLayout::Rect("Npc", root.transform(), {-700, -80}, {10, 10});
    // Rows sit at y 250, 180, 110 and 40, so with a height of 60 there are 10 units between them.
    // They are added from top to bottom, which makes index 0 the top row, and start hidden so that
    // unused ones do not show.
    for (int i = 0; i < 4; ++i) {
        GameObject* row = PopupLayout::Rect("Row" + std::to_string(i), p, {0, 250.0f - 70.0f * i}, {900, 60});
        auto* cell = row->AddComponent<RaceResultPopupItem>();
        cell->bG = PopupLayout::Panel("BG", row->transform(), {0, 0}, {900, 60}, Color(0.2f, 0.2f, 0.3f, 0.9f));
        cell->_iconFlag = PopupLayout::Panel("Flag", row->transform(), {-330, 0}, {60, 40}, Color::white());
        cell->textRank = PopupLayout::Label("Rank", row->transform(), {-410, 0}, {60, 56}, 36, Color::white());
        cell->textName = PopupLayout::Label("Name", row->transform(), {-40, 0}, {440, 56}, 32, Color::white());
        cell->textRecord = PopupLayout::Label("Record", row->transform(), {330, 0}, {220, 56}, 32, Color::white());
        popup->_resultItemList.emplace_back(cell);
        row->SetActive(false);
    }
    GameObject* reward = PopupLayout::Rect("Reward", p, {0, -40}, {900, 60});
    popup->_goReward = reward;
    popup->_textGoldReward = PopupLayout::Label("Gold", reward->transform(), {-220, 0}, {400, 56}, 40, Color(1, 0.85f, 0.3f, 1));
    popup->_textLp = PopupLayout::Label("LP", reward->transform(), {220, 0}, {400, 56}, 40, Color(0.6f, 0.9f, 1, 1));
    GameObject* oneMore = PopupLayout::Rect("OneMore", p, {-340, -250}, {320, 100});
    popup->_goOneMore = oneMore;
    // Built with an empty caption because the popup sets its own label, _textOneMore, on top. The
    // button sits inside OneMore, so that one object can hide it together with its text.
    Button* race = PopupLayout::MakeButton("Race", oneMore->transform(), {0, 0}, {320, 100}, Color(0.2f, 0.6f, 0.3f, 1), "");
    popup->_buttonRace = race;
    popup->_textOneMore = PopupLayout::Label("Text", race->gameObject()->transform(), {0, 0}, {300, 90}, 34, Color::white());
    race->onClick.Add(popup, &RaceResultPopup::OnClickOneMore);
    Button* report = PopupLayout::MakeButton("Report", p, {0, -250}, {320, 100}, Color(0.3f, 0.3f, 0.6f, 1), "REPORT");
    popup->_buttonReport = report;
    report->onClick.Add(popup, &RaceResultPopup::OnClickRaceReport);
    Button* cont = PopupLayout::MakeButton("Continue", p, {340, -250}, {320, 100}, Color(0.5f, 0.2f, 0.2f, 1), "LOBBY (Esc)");
    popup->_buttonContinue = cont;
    cont->onClick.Add(popup, &RaceResultPopup::OnClickContinue);
    // The group hangs on the root but has the panel's size, so (470, 290) puts the button's outer
    // corner exactly on the panel's top right corner at (550, 320). Being created after the panel,
    // it is drawn over it.
    GameObject* skipGroup = PopupLayout::Rect("SkipGroup", root.transform(), {0, 0}, {1100, 640});
    popup->_goButtonSkip = skipGroup;
    Button* skip = PopupLayout::MakeButton("Skip", skipGroup->transform(), {470, 290}, {160, 60}, Color(0, 0, 0, 0.5f), "SKIP");
    popup->_buttonSkip = skip;
    skip->onClick.Add(popup, &RaceResultPopup::OnClickSkip);
    // The experience bar: level, gained points, the fill and its points text.
    GameObject* barRoot = PopupLayout::Rect("Exp", p, {0, -130}, {700, 80});
    auto* bar = barRoot->AddComponent<RacingResultExp>();
    bar->_textCurLevel = PopupLayout::Label("Level", barRoot->transform(), {-250, 0}, {120, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    PopupLayout::Panel("Back", barRoot->transform(), {0, 0}, {RacingResultExp::MAX_GAUGE_SIZE, 60}, Color(0, 0, 0, 0.6f))
        ->raycastTarget = false;
    // The fill starts at the left end of the background with width 0 and its pivot on the left
    // edge, so a width of MAX_GAUGE_SIZE covers the bar exactly.
    Image* fill = PopupLayout::Panel("Fill", barRoot->transform(), {-RacingResultExp::MAX_GAUGE_SIZE / 2, 0}, {0, 60},
                                     Color(0.3f, 0.8f, 1, 1));
    fill->raycastTarget = false;
    fill->gameObject()->rectTransform()->pivot = {0, 0.5f};
    bar->_rtProgressExp = fill->gameObject();
    bar->_textCurExp = PopupLayout::Label("Points", barRoot->transform(), {0, 0}, {220, 60}, 30, Color::white());
    bar->_textGetExp = PopupLayout::Label("Gained", barRoot->transform(), {230, 0}, {160, 60}, 36, Color(0.5f, 1, 0.5f, 1));
    bar->_rootTransForm = barRoot;
    Ref<RacingResultExp> barRef(bar);
    // The popup reaches the bar only through these three functions. The level check needs no bar
    // and captures nothing; the other two hold a Ref and, once the bar is gone, do nothing and do
    // not call done either.
    popup->_expCheckLevelUp = [](const RacingReport& report) { return RacingResultExp::CheckLevelUp(report); };
    popup->_expEnterReport = [barRef](const RacingReport& report, std::function<void()> done) {
        if (RacingResultExp* b = barRef.Get()) b->OnEnterReport(report, std::move(done));
    };
    popup->_expSkip = [barRef](const RacingReport& report, std::function<void()> done) {
        if (RacingResultExp* b = barRef.Get()) b->SkipAnimation(report, std::move(done));
    };
}

void RaceHudTemplates::BuildShootFirework(GameObject& root) {
    UIImageEffect::Build(root, RaceHudAtlas, "FX_UI_ShootFirework", {260, 260}, Color::white());
    auto* fx = root.AddComponent<ShootFireWork>();
    // Takes the Image found on the root after the effect has been built, so this has to stay below
    // the Build call.
    fx->_fireWorkExplosion = root.GetComponent<Image>();
}

// Has to run before a race scene is set up or one of these items is spawned. Minimaps are missing
// from the list because they depend on the track; BuildHudLayers adds them.
void RaceHudTemplates::Register() {
    ObjectPool* ui = Pools::Create(GameUI);
    ui->AddItem(RaceHud::ItemName, &RaceHudTemplates::BuildKVDPanel, true);
    ui->AddItem("DriftInput", &BuildDriftInput, true);
    ui->AddItem("BoostInput", &BuildBoostInput, true);
    ui->AddItem("BoostStartPanel", &BuildBoostStartPanel, true);
    ui->AddItem("NitroGaugeBar", &BuildNitroGaugeBar, true);
    ui->AddItem("GettingNitroEffect", &BuildGettingNitroEffect, true);
    ui->AddItem("NitroEffectText", &BuildNitroEffectText, true);
    ui->AddItem("NitroEffectImage", &BuildNitroEffectImage, true);
    ui->AddItem("BoostEffectImage", &BuildBoostEffectImage, true);
    ui->AddItem("ShortBoostGaugeNiotify", &BuildShortBoostGauge, true);
    ui->AddItem("BoostChargeBonusInfo", &BuildBoostChargeBonusInfo, true);
    ui->AddItem("RaceInfo", &BuildRaceInfo, true);
    ui->AddItem("TrackTitle", &BuildTrackTitle, true);
    ui->AddItem("PlayerIndicator", &BuildPlayerIndicator, true);
    ui->AddItem("MissionHudController", &BuildMissionHudController, true);
    ui->AddItem("MissionHudItem", &BuildMissionHudItem, true);
    ui->AddItem("NewbieDetection", &BuildNewbieDetection, true);
    ui->AddItem("FX_UI_ShootFirework", &BuildShootFirework, true);
    Pools::Create(MiniMapCar::PoolName)->AddItem(MiniMapCar::ItemName, &BuildMiniMapCar, true);
    Pools::Create(GettingNitroEffect::FlashPool)->AddItem(GettingNitroEffect::FlashItem, [](GameObject& root) {
        UIImageEffect::Build(root, RaceHudAtlas, GettingNitroEffect::FlashItem, {220, 220}, Color(1, 1, 0.8f, 0.9f));
    }, true);
    // The scene code calls the HUD through this pointer, so it needs no knowledge of the widgets
    // built here.
    RaceScenes::buildHudLayers = &RaceHudTemplates::BuildHudLayers;
    DialogRegistry::Register(RaceResultPopup::DialogName, &RaceHudTemplates::BuildRaceResultPopup);
    DialogRegistry::Register(TrafficLightPopup::DialogName, &TrafficLightPopup::Build);
    DialogRegistry::Register(PausePopup::DialogName, &PausePopup::Build);
    // PausePopup spawns this item by the same two constants when a ticket is spent on a restart.
    Pools::Create(PausePopup::TicketEffectPool)->AddItem(PausePopup::TicketEffectItem, &PausePopup::BuildTicketEffect, true);
}
