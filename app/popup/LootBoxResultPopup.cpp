#include "app/popup/LootBoxResultPopup.h"

#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"

using namespace drift;

namespace {
template <class Popup>
void BuildPlaceholder(GameObject& root, const char* title) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<Popup>();
    popup->SetDialogType(KelDialog::Type::Popup);
    Image* dim = PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    Button* tap = dim->gameObject()->AddComponent<Button>();
    tap->onClick.Add(popup, &Popup::OnClickClose);
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 0}, {900, 500}, Color(0.12f, 0.1f, 0.2f, 0.95f));
    panel->raycastTarget = false;
    Text* head = PopupLayout::Label("Title", panel->gameObject()->transform(), {0, 190}, {860, 80}, 44, Color::white());
    head->text = title;
    head->raycastTarget = false;
    Text* list = PopupLayout::Label("List", panel->gameObject()->transform(), {0, -30}, {860, 340}, 36, Color::white());
    list->raycastTarget = false;
    popup->_textList = list;
}
} // namespace

void LootBoxResultPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

std::string LootBoxResultPopup::ListText() const {
    std::string out;
    for (const auto& item : _popupData.items) {
        if (!out.empty()) out += "\n";
        out += item.carId + (item.rewardItemType == data_ItemType::Type::Gem ? " gems x" : " x") +
               std::to_string(item.displayCount) + (item.isNewCar ? " NEW" : "");
    }
    return out;
}

void LootBoxResultPopup::OnShow() {
    if (Text* t = _textList.Get()) t->text = ListText();
}

void LootBoxResultPopup::OnClickClose() {
    auto notify = _popupData.closeNotify;
    KelDialogManager::Instance()->DoHideMe(DialogName, true, [notify] {
        if (notify) notify();
    });
}

void LootBoxResultPopup::Build(GameObject& root) { BuildPlaceholder<LootBoxResultPopup>(root, "REWARD"); }

void LootBoxPickAnimPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void LootBoxPickAnimPopup::OnShow() {
    std::string out;
    for (const auto& id : _popupData.items) out += (out.empty() ? "" : "\n") + id;
    if (Text* t = _textList.Get()) t->text = out;
}

void LootBoxPickAnimPopup::OnClickClose() {
    auto notify = _popupData.closeNotify;
    KelDialogManager::Instance()->DoHideMe(DialogName, true, [notify] {
        if (notify) notify();
    });
}

void LootBoxPickAnimPopup::Build(GameObject& root) { BuildPlaceholder<LootBoxPickAnimPopup>(root, "NEW CAR"); }
