// The part-upgrade dialog's placeholder layout: a panel that slides in from the right with the
// four part rows, the close button and the tutorial hand's anchor on the Speed row's button.
#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "app/widget/UIHandInput.h"
#include "garage/UpgradePartsPopup.h"
#include "garage/upgrade/PartsItem.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace drift;
using PartsType = QV_CarStats::PartsType;

// Stores each widget on the popup component as it is made, so the component is added before the
// panel and the rows.
void UpgradePartsPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<UpgradePartsPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.5f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1100, 720}, Color(0.14f, 0.16f, 0.22f, 1));
    // Title, rows, close button and hand anchor hang under this panel while the tint is its
    // sibling, so moving the panel carries them along and leaves the tint covering the whole root.
    popup->_rtContents = panel->gameObject();
    Transform& contents = panel->gameObject()->transform();
    Text* title = PopupLayout::Label("Title", contents, {0, 310}, {900, 70}, 44, Color(1, 0.85f, 0.3f, 1));
    title->text = Localization::Translate("Car/str_Upgrade");
    // The rows step down by 125 units (190, 65, -60, -185); a changed step has to be applied to
    // all four.
    popup->_statsTopSpeed = PartsItem::Build(contents, "TopSpeed", {0, 190}, PartsType::Speed);
    popup->_statsAcceletion = PartsItem::Build(contents, "Acceleration", {0, 65}, PartsType::Acceleration);
    popup->_statsCharge = PartsItem::Build(contents, "Charge", {0, -60}, PartsType::Charge);
    popup->_statsNitroTank = PartsItem::Build(contents, "NitroTank", {0, -185}, PartsType::NitroTank);
    Button* close = PopupLayout::MakeButton("Close", contents, {500, 310}, {80, 80}, Color(0.5f, 0.2f, 0.2f, 1), "X");
    close->onClick.Add(popup, &UpgradePartsPopup::OnClickCancel);
    popup->_goCancel = close->gameObject();
    // Written by hand rather than derived from the Speed row at y 190, so moving that row means
    // moving this anchor too.
    popup->_tRootHand = PopupLayout::Rect("RootHand", contents, {380, 170}, {10, 10});
}

void UpgradePartsPopup::RegisterTemplate() {
    UIHandInput::Register();
    DialogRegistry::Register(DialogName, &UpgradePartsPopup::Build);
}
