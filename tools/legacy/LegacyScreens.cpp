/*
 * Lays out the legacy screens in code and puts them together in one developer scene. Each builder
 * creates the rects, panels and labels, stores them in the component's public fields and returns
 * the component, so the caller can feed it data. Register first makes the spin prompt known to the
 * dialog registry, then hands BuildScene over as the scene's entry point. BuildScene makes the
 * canvas, calls the builders and connects buttons that replay or steer some of the screens.
 */
#include "tools/legacy/LegacyScreens.h"

#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "tools/legacy/LegacyRaceLessons.h"
#include "tools/legacy/LegacyRaceLobby.h"
#include "tools/legacy/LegacyRewardWidgets.h"
#include "tools/legacy/LegacyShopCells.h"
#include "tools/scenes/ToolScenes.h"

using namespace drift;

namespace {

const Color kPanel(0.16f, 0.18f, 0.22f, 0.95f);
const Color kBar(0.95f, 0.75f, 0.2f, 1);
const Color kWhite(1, 1, 1, 1);
const Color kMark(1.0f, 0.8f, 0.1f, 0.7f);

Text* LabelIn(Transform& parent, const std::string& name, Vector2 pos, Vector2 size, int font = 28) {
    return PopupLayout::Label(name, parent, pos, size, font, kWhite);
}

void BuildSpinPrompt(GameObject& root) {
    // The root follows its parent's size, while the contents below keep a fixed 1920 by 1080
    // layout.
    root.EnsureRectTransform().StretchToParent();
    auto* p = root.AddComponent<TutorialTouchSpin360Popup>();
    p->SetDialogType(KelDialog::Type::Popup);
    p->_rtContents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1920, 1080});
    Image* area = PopupLayout::Panel("Area", p->_rtContents->transform(), {-760, -380}, {300, 300}, kMark);
    // The mark is only a picture: it must not take the touches meant for what lies under it.
    area->raycastTarget = false;
    p->_goArea = area->gameObject();
    GameObject* message = PopupLayout::Rect("Message", p->_rtContents->transform(), {-300, 100}, {700, 200});
    PopupLayout::Panel("MessageBG", message->transform(), {0, 0}, {700, 200}, Color(0.97f, 0.97f, 0.94f, 0.96f))->raycastTarget = false;
    // One object fills both fields, so the popup's switching and its scaling act on the same
    // message box.
    p->_goMessage = message;
    p->_rtMessage = message;
    p->_textMessage = PopupLayout::Label("Text", message->transform(), {0, 0}, {660, 160}, 40, Color(0.1f, 0.1f, 0.12f, 1));
    // The message starts inactive and at a hundredth of its size, so it has to be both switched on
    // and scaled up before it can be read. The area mark only needs switching on.
    message->transform().SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    message->SetActive(false);
    area->gameObject()->SetActive(false);
}

} // namespace

LevelUpRewardItem* LegacyScreens::BuildRewardItem(Transform& parent, Vector2 pos) {
    GameObject* cell = PopupLayout::Rect("LevelUpRewardItem", parent, pos, {200, 240});
    auto* item = cell->AddComponent<LevelUpRewardItem>();
    // The pop-in scales and turns this inner body, not the cell, so the cell keeps its place and
    // size in the parent throughout.
    GameObject* body = PopupLayout::Panel("Body", cell->transform(), {0, 0}, {200, 240}, kPanel)->gameObject();
    item->_rtThis = body;
    item->_imageICon = PopupLayout::Panel("Icon", body->transform(), {0, 30}, {140, 140}, kWhite);
    item->_imageICon->SetSprite(item->_atlasShop, "Gold");
    item->_textName = LabelIn(body->transform(), "Name", {0, -70}, {190, 36}, 24);
    item->_textName->text = "Gold";
    item->_textAmount = LabelIn(body->transform(), "Amount", {0, -100}, {190, 36}, 24);
    item->_goNewCar = PopupLayout::Panel("NewCar", body->transform(), {-70, 100}, {50, 30}, kMark)->gameObject();
    item->_goMaxLevel = PopupLayout::Panel("MaxLevel", body->transform(), {70, 100}, {50, 30}, kMark)->gameObject();
    // Hangs from the cell rather than the body, so the dust ring is not shrunk or turned along
    // with the pop-in.
    item->_rootfx = PopupLayout::Rect("Fx", cell->transform(), {0, 0}, {10, 10});
    return item;
}

RacingReportExp* LegacyScreens::BuildReportExp(Transform& parent, Vector2 pos) {
    GameObject* root = PopupLayout::Rect("RacingReportExp", parent, pos, {600, 160});
    auto* bar = root->AddComponent<RacingReportExp>();
    // The contents are a child of the bar's root: OnLeaveReport slides them aside while the root
    // stays where the caller put it.
    bar->_rtContents = PopupLayout::Panel("Contents", root->transform(), {0, 0}, {600, 160}, kPanel)->gameObject();
    Transform& c = bar->_rtContents->transform();
    bar->_textCurLevel = LabelIn(c, "Level", {-250, 20}, {80, 60}, 40);
    // The width and height match MAX_GAUGE_SIZE and the fixed 60 in UpdateProgress. Change them
    // together, or a full bar will no longer fill its frame.
    GameObject* gauge = PopupLayout::Panel("Gauge", c, {20, 20}, {460, 60}, Color(0, 0, 0, 0.5f))->gameObject();
    GameObject* fill = PopupLayout::Panel("Fill", gauge->transform(), {0, 0}, {0, 60}, kBar)->gameObject();
    // Both anchors at one point make sizeDelta the fill's real size, and the left pivot makes it
    // grow to the right. With a centred pivot the bar would spread both ways. It starts at width
    // 0.
    fill->rectTransform()->anchorMin = fill->rectTransform()->anchorMax = Vector2(0, 0.5f);
    fill->rectTransform()->pivot = Vector2(0, 0.5f);
    bar->_rtProgressExp = fill;
    bar->_textCurExp = LabelIn(c, "Exp", {20, -40}, {460, 40}, 26);
    // The slide moves this rect, and the label inside it follows. It ends at height 0, which is
    // the place given here.
    GameObject* add = PopupLayout::Rect("AddExp", c, {250, 0}, {120, 50});
    bar->_rtAddExp = add;
    bar->_textGetExp = LabelIn(add->transform(), "GetExp", {0, 0}, {120, 50}, 30);
    // Same place as the level label, so the level-up flash appears over the number that changes.
    bar->_rootTransForm = PopupLayout::Rect("Fx", c, {-250, 20}, {10, 10});
    return bar;
}

GameTutor* LegacyScreens::BuildGameTutor(Transform& parent) {
    GameObject* root = PopupLayout::Rect("GameTutor", parent, {0, 0}, {1920, 1080});
    auto* tutor = root->AddComponent<GameTutor>();
    GameObject* panel = PopupLayout::Panel("GameTutorPanel", root->transform(), {0, 300}, {900, 160}, kPanel)->gameObject();
    LabelIn(panel->transform(), "Text", {0, 0}, {860, 120}, 36)->text = "Tap and hold to drift!";
    tutor->_goGameTutorPanel = panel;
    tutor->_goParticleDriftEnter = PopupLayout::Panel("ParticleDriftEnter", root->transform(), {-300, 0}, {120, 120}, kMark)->gameObject();
    tutor->_goParticleDriftLeave = PopupLayout::Panel("ParticleDriftLeave", root->transform(), {300, 0}, {120, 120}, kMark)->gameObject();
    tutor->_goImageOnDrift = PopupLayout::Panel("ImageOnDrift", root->transform(), {0, -200}, {200, 120}, kMark)->gameObject();
    // All four parts start hidden, and the tutor decides when to show them. The calls to Get turn
    // the Refs into plain pointers, since the braced list needs one element type and panel is
    // already a pointer.
    for (GameObject* g : {panel, tutor->_goParticleDriftEnter.Get(), tutor->_goParticleDriftLeave.Get(), tutor->_goImageOnDrift.Get()})
        g->SetActive(false);
    return tutor;
}

RaceLobbySelectMap* LegacyScreens::BuildSelectMap(Transform& parent, Vector2 pos) {
    GameObject* root = PopupLayout::Rect("RaceLobbySelectMap", parent, pos, {1300, 520});
    root->SetActive(false); // enabled below, once wired
    PopupLayout::Panel("Map", root->transform(), {0, 0}, {1300, 520}, Color(0.2f, 0.35f, 0.3f, 1));
    auto* map = root->AddComponent<RaceLobbySelectMap>();
    map->_rtSpot = PopupLayout::Panel("Spot", root->transform(), {0, 0}, {30, 30}, kMark)->gameObject();
    // The two bars share this rect's centre, so moving the one parent moves the whole cross-hair.
    GameObject* cross = PopupLayout::Rect("Cross", root->transform(), {0, 0}, {120, 120});
    map->_rtCross = cross;
    map->_imageCrossVer = PopupLayout::Panel("Ver", cross->transform(), {0, 0}, {6, 120}, kWhite);
    map->_imageCrossHor = PopupLayout::Panel("Hor", cross->transform(), {0, 0}, {120, 6}, kWhite);
    // Preview and name sit in one rect, so the card slides as a unit when MoveSelectImage runs.
    GameObject* card = PopupLayout::Rect("SelectImage", root->transform(), {0, 0}, {360, 260});
    map->_rtSelectImage = card;
    map->_imageSelectImage = PopupLayout::Panel("Preview", card->transform(), {0, 20}, {340, 200}, kWhite);
    map->_textMapName = LabelIn(card->transform(), "MapName", {0, -110}, {340, 40}, 28);
    // OnEnable runs from here, with the cross, spot and card already set. Any new field that
    // OnEnable reads must be filled above this line.
    root->SetActive(true);
    return map;
}

RaceLobbyRallyListItem* LegacyScreens::BuildRallyItem(Transform& parent, Vector2 pos) {
    GameObject* root = PopupLayout::Rect("RaceLobbyRallyListItem", parent, pos, {920, 150});
    auto* cell = root->AddComponent<RaceLobbyRallyListItem>();
    GameObject* body = PopupLayout::Panel("Root", root->transform(), {0, 0}, {920, 150}, kPanel)->gameObject();
    // The body is a child, not the object that carries the cell, so switching _rtRoot off hides
    // the row but leaves the component active.
    cell->_rtRoot = body;
    Transform& b = body->transform();
    cell->_imageTrack = PopupLayout::Panel("Track", b, {-360, 0}, {180, 130}, kWhite);
    cell->_textTitle = LabelIn(b, "Title", {-100, 40}, {320, 40}, 30);
    cell->_textState = LabelIn(b, "State", {-100, -10}, {320, 40}, 26);
    cell->_textBuff = LabelIn(b, "Buff", {-100, -50}, {320, 36}, 22);
    cell->_imageRewardIcon = PopupLayout::Panel("RewardIcon", b, {160, 0}, {60, 60}, kBar);
    cell->_textRewardCount = LabelIn(b, "RewardCount", {230, 0}, {80, 40}, 26);
    Button* practice = PopupLayout::MakeButton("Practice", b, {370, 0}, {160, 90}, Color(0.2f, 0.6f, 0.3f, 1), "Practice");
    practice->onClick.Add(cell, &RaceLobbyRallyListItem::OnClickGoPractice);
    // This is the button's own Image, so whatever the cell does to _imageButton shows on the
    // Practice button itself.
    cell->_imageButton = practice->GetComponent<Image>();
    return cell;
}

namespace {
// Both shop cells have the same fields, so one template lays them out. A new cell type needs those
// field names and ShopProductCell as a base.
template <class Cell>
Cell* BuildProduct(Transform& parent, Vector2 pos, const char* name) {
    GameObject* go = PopupLayout::Rect(name, parent, pos, {300, 380});
    auto* cell = go->AddComponent<Cell>();
    GameObject* body = PopupLayout::Panel("Root", go->transform(), {0, 0}, {300, 380}, kPanel)->gameObject();
    cell->root = body;
    Transform& b = body->transform();
    cell->imageProduct = PopupLayout::Panel("Product", b, {0, 60}, {200, 160}, kWhite);
    cell->textName = LabelIn(b, "Name", {0, -40}, {280, 36}, 26);
    cell->textAmount = LabelIn(b, "Amount", {0, -80}, {280, 36}, 26);
    cell->textBonus = LabelIn(b, "Bonus", {0, -110}, {280, 30}, 22);
    GameObject* offer = PopupLayout::Rect("Offer", b, {-90, 160}, {120, 40});
    cell->goOffer = offer;
    // The tag's first colour comes from the cell's own colorPopular, so the component must exist
    // before this panel is made.
    cell->imageOfferColor = PopupLayout::Panel("OfferColor", offer->transform(), {0, 0}, {120, 40}, cell->colorPopular);
    cell->textOffer = LabelIn(offer->transform(), "OfferText", {0, 0}, {120, 40}, 20);
    Button* buy = PopupLayout::MakeButton("Buy", b, {0, -155}, {260, 60}, Color(0.2f, 0.5f, 0.8f, 1), "");
    // The cast gives the object the same class as the member pointer, so one handler serves both
    // cell types.
    buy->onClick.Add(static_cast<ShopProductCell*>(cell), &ShopProductCell::OnClickProduct);
    // The button's own caption is empty, and this separate label shows the price, moved 20 units
    // right to leave room for an icon on its left.
    cell->textPrice = LabelIn(buy->transform(), "Price", {20, 0}, {200, 50}, 26);
    cell->goGemIcon = PopupLayout::Panel("GemIcon", buy->transform(), {-100, 0}, {40, 40}, Color(0.4f, 0.8f, 1, 1))->gameObject();
    cell->goTimeIcon = PopupLayout::Panel("TimeIcon", buy->transform(), {-100, 0}, {40, 40}, kWhite)->gameObject();
    // Gem and time icons share one spot, so both start off; showing the two together would draw
    // one over the other.
    cell->goGemIcon->SetActive(false);
    cell->goTimeIcon->SetActive(false);
    return cell;
}
} // namespace

ShopProductListItemCash* LegacyScreens::BuildShopCell(Transform& parent, Vector2 pos) {
    return BuildProduct<ShopProductListItemCash>(parent, pos, "ShopProductListItemCash");
}

ShopProductListItem_CashItem* LegacyScreens::BuildShopItem(Transform& parent, Vector2 pos) {
    return BuildProduct<ShopProductListItem_CashItem>(parent, pos, "ShopProductListItem_CashItem");
}

// Kept apart from Register so that the prompt can be opened by name without adding the developer
// scene.
void LegacyScreens::RegisterTemplates() { DialogRegistry::Register(TutorialTouchSpin360Popup::DialogName, &BuildSpinPrompt); }

void LegacyScreens::BuildScene() {
    GameObject* canvasGo = GameObject::CreateUI("LegacyScreensCanvas");
    canvasGo->AddComponent<Canvas>();
    Transform& c = canvasGo->transform();
    PopupLayout::Tint("Backdrop", c, Color(0.08f, 0.09f, 0.11f, 1))->raycastTarget = false;

    LevelUpRewardItem* reward = BuildRewardItem(c, {-820, 360});
    reward->UpdateAmount(2000);
    // False plays the full pop-in; true would jump straight to the finished cell.
    reward->DoShowAnimation(false);
    Button* again = PopupLayout::MakeButton("RewardAgain", c, {-820, 190}, {200, 60}, Color(0.3f, 0.3f, 0.5f, 1), "Pop in");
    again->onClick.Add([reward] { reward->DoShowAnimation(false); });

    BuildReportExp(c, {-420, 360});
    BuildGameTutor(c);

    RaceLobbySelectMap* map = BuildSelectMap(c, {320, 200});
    // The seven buttons match the seven entries of mapName, which is indexed without a check, so
    // the two counts must agree.
    for (int i = 0; i < 7; ++i) {
        Button* b = PopupLayout::MakeButton("Map" + map->mapName[i], c, {-280 + 100.0f * i, 490}, {90, 60},
                                            Color(0.3f, 0.4f, 0.5f, 1), map->mapName[i]);
        // The index is captured by value because the click comes long after the loop has ended.
        // Button 4 sends the cross to (120, -60): -400 + 130 * 4 across, and -100 + 40 * 1 up, as
        // 4 % 3 is 1.
        b->onClick.Add([map, i] {
            map->MoveCross(Vector2(-400 + 130.0f * i, -100 + 40.0f * (i % 3)));
            map->MoveSelectImage(i);
        });
    }

    // Rows are 150 high and 160 apart, which leaves a gap of 10: row 0 sits at -80, row 1 at -240,
    // row 2 at -400. The index is also the day passed to UpdateData.
    for (int d = 0; d < 5; ++d) BuildRallyItem(c, {-480, -80 - 160.0f * d})->UpdateData(d);
    // (the rows go on below the screen's edge; the first three are the calendar's news)

    BuildShopCell(c, {600, -300})->ScrollCellIndex(1);
    // This cell is filled by a product name, where the one above takes a number.
    BuildShopItem(c, {800, -300})->ScrollCellIndex("gold_pack_01");

    Button* spin = PopupLayout::MakeButton("SpinPrompt", c, {-820, 100}, {200, 60}, Color(0.3f, 0.3f, 0.5f, 1), "Spin prompt");
    spin->onClick.Add([] {
        // The dialog is found by name, so RegisterTemplates must have run before the click. The
        // callback receives the base KelDialog, and the cast makes sure WaitSpin is called only on
        // a spin prompt.
        KelDialogManager::Instance()->DoShowPopup(TutorialTouchSpin360Popup::DialogName, {}, [](KelDialog* d) {
            if (auto* p = dynamic_cast<TutorialTouchSpin360Popup*>(d)) p->WaitSpin(true);
        });
    });
}

// Only the function's address is passed on, so nothing is built here; the screens appear when
// BuildScene is run.
void LegacyScreens::Register() {
    RegisterTemplates();
    ToolScenes::Add(SceneName, "the legacy screens: reward cell, report experience bar, drift lesson, spin prompt, rally map and calendar, shop cells",
                    &BuildScene);
}
