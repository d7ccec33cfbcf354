// The creation and evolution dialog's placeholder layout: the car before and after (rarity
// background, car picture, star row), the texts, the price on the confirm button, the close
// button and the tutorial hand's anchor on the confirm button.
#include "garage/evolution/EvolutionPopupLayout.h"

#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "app/store/EvolutionPopup.h"
#include "app/widget/RarityImage.h"
#include "app/widget/RarityWidgets.h"
#include "app/widget/UIHandInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
// Builds one half of the comparison. Both halves get the same widgets; `after` only decides which
// set of popup fields receives them, so a new widget needs a field in both branches at the end.
void CarSide(EvolutionPopup& popup, Transform& parent, const std::string& name, Vector2 pos, bool after) {
    Image* bg = PopupLayout::Panel(name, parent, pos, {300, 260}, Color(0.3f, 0.3f, 0.35f, 1));
    // The pictures here are display only and must not take pointer hits.
    bg->raycastTarget = false;
    auto* rarity = bg->gameObject()->AddComponent<RarityImage>();
    rarity->_image = bg;
    Transform& t = bg->gameObject()->transform();
    Image* car = PopupLayout::Panel("Car", t, {0, 20}, {260, 160}, Color::white());
    car->raycastTarget = false;
    GameObject* stars = PopupLayout::Rect("Stars", t, {0, -100}, {140, 36});
    auto* row = stars->AddComponent<UIEvolutionStar>();
    // The stars stand at -44, 0 and 44, which leaves gaps of 8 between pictures 36 wide. They are
    // added from left to right, so the index in _imageStars is also the position on screen.
    for (int i = 0; i < 3; ++i) {
        Image* star = PopupLayout::Panel("Star" + std::to_string(i), stars->transform(), {-44.0f + 44 * i, 0}, {36, 36},
                                         Color::white());
        star->raycastTarget = false;
        row->_imageStars.emplace_back(star);
    }
    if (after) {
        popup._afterRarity = rarity;
        popup._imageAfterCarIcon = car;
        popup._uiUIEvolutionStarAfter = row;
    } else {
        popup._beforeRarity = rarity;
        popup._imageBeforeCarIcon = car;
        popup._uiUIEvolutionStarBefore = row;
    }
}
} // namespace

// The popup component is added before the widgets because each of them is stored in its fields or
// calls its methods. Apart from the confirm button's caption, the texts are made without content
// here.
void EvolutionPopupLayout::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<EvolutionPopup>();
    popup->SetDialogType(KelDialog::Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.5f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1100, 760}, Color(0.14f, 0.16f, 0.22f, 1));
    popup->_rtContents = panel->gameObject();
    Transform& c = panel->gameObject()->transform();
    popup->_textTitle = PopupLayout::Label("Title", c, {0, 320}, {900, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    popup->_textInfo = PopupLayout::Label("Info", c, {0, 250}, {1000, 50}, 28, Color(0.8f, 0.85f, 0.9f, 1));
    // The centres lie 520 apart and each side is 300 wide, so 220 remain between them for the
    // arrow, which takes 120. Widening the sides or moving them inwards eats into that space.
    CarSide(*popup, c, "Before", {-260, 60}, false);
    CarSide(*popup, c, "After", {260, 60}, true);
    PopupLayout::Label("Arrow", c, {0, 60}, {120, 80}, 60, Color::white())->text = ">";
    popup->_textRequirement = PopupLayout::Label("Requirement", c, {0, -120}, {600, 50}, 34, Color::white());
    popup->_textMessage = PopupLayout::Label("Message", c, {0, -190}, {1000, 60}, 28, Color::white());
    // The caption is left empty because the button's own label becomes the price text below.
    Button* confirm = PopupLayout::MakeButton("Confirm", c, {0, -290}, {360, 100}, Color(0.8f, 0.5f, 0.1f, 1), "");
    confirm->onClick.Add(popup, &EvolutionPopup::OnClickEvolution);
    popup->_imageButton = confirm->gameObject()->GetComponent<Image>();
    // Takes the first Text under the button, which is the caption label MakeButton creates.
    // Another Text placed under the button ahead of it could be picked up as the price instead.
    popup->_textPrice = confirm->gameObject()->GetComponentInChildren<Text>();
    Image* gold = PopupLayout::Panel("GoldIcon", confirm->gameObject()->transform(), {-130, 0}, {44, 44}, Color(1, 0.8f, 0.2f, 1));
    gold->SetSprite("Icon", "Gold");
    gold->raycastTarget = false;
    // An anchor without a picture, made a child of the button so that the pointing hand stays with
    // it when the button is moved.
    popup->_tRootHand = PopupLayout::Rect("RootHand", confirm->gameObject()->transform(), {60, -30}, {10, 10});
    Button* close = PopupLayout::MakeButton("Close", c, {500, 330}, {80, 80}, Color(0.5f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &EvolutionPopup::OnClickCancel);
    popup->_goCancel = close->gameObject();
}

// Registers what the dialog relies on, the hand and the rarity sprites, before the dialog itself,
// so that they exist by the time Build runs for it.
void EvolutionPopupLayout::RegisterTemplate() {
    UIHandInput::Register();
    RaritySprites::Declare();
    DialogRegistry::Register(EvolutionPopup::DialogName, &EvolutionPopupLayout::Build);
}
