/*
 * Lists spin entries with rarity, name and value in two columns. OnSet stores the data, and OnShow
 * splits the list between the columns through SetList and fits the background height to the longer
 * one. SetList creates rows on demand in _listItem, one pool for both columns, and reuses them on
 * later openings. OnClickCancel hides every row before closing, so the next opening turns on only
 * the rows it fills.
 */
#include "app/popup/ViewSpinDataPopup.h"

#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"

using namespace drift;

// Fills one row, new or reused, from its entry. A rarity that matches none of the three constants
// leaves the key empty and the rarity label untouched.
void ViewSpinDataListItem::init(const QV_ViewSpinData& viewSpinData) {
    const std::string& rarity = viewSpinData.rarityType;
    std::string key;
    if (rarity == RARITY_COMMON) key = "Popup/str_ViewSpinDataCommon";
    else if (rarity == RARITY_RARE) key = "Popup/str_ViewSpinDataRare";
    else if (rarity == RARITY_EPIC) key = "Popup/str_ViewSpinDataEpic";
    if (Text* t = _textRarity.Get(); t && !key.empty()) t->text = Localization::Translate(key);
    if (Text* t = _textName.Get()) t->text = viewSpinData.carName;
    if (Text* t = _textValue.Get()) t->text = ValueText(viewSpinData.spinValue);
}

// The value is already a percentage and is not multiplied by 100: 12.5 becomes "12.5%".
std::string ViewSpinDataListItem::ValueText(float spinValue) { return NumberFormat::Format(spinValue, "G7") + "%"; }

void ViewSpinDataPopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void ViewSpinDataPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (GameObject* contents = _rtContents.Get()) {
        // Starting almost flat in x and at half height makes the panel unfold sideways.
        // SetUpdate(true) keeps the tween running while the game is paused.
        contents->transform().SetLocalScale({0.01f, 0.5f, 1});
        Tween::Scale(&contents->transform(), 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
    }
}

void ViewSpinDataPopup::OnShow() {
    if (Text* t = _textTitle.Get()) t->text = _popupData.title;
    const int n = static_cast<int>(_popupData.list.size());
    // With an odd count the extra entry goes to the right: 5 entries give half = 2, so the left
    // column takes 0 and 1 and the right takes 2 to 4. The right column is therefore never the
    // shorter one, and its n - half rows set the height.
    const int half = n / 2;
    SetList(_tLeftList.Get(), half, 0);
    SetList(_tRightList.Get(), n - half, half);
    _sizeY = (n - half) * INTERVAL_SiZE_Y;
    // The height starts from _preferredHeight each time, not from the current size, so it does not
    // grow from one opening to the next.
    if (RectTransform* bg = PopupLayout::RectOf(_rtBg)) bg->sizeDelta = {_preferredWidth, _preferredHeight + _sizeY};
}

// Fills one column with the entries from offset to offset + count - 1. The index i counts through
// the whole list and serves both _popupData.list and _listItem, so the two columns never share a
// row.
void ViewSpinDataPopup::SetList(GameObject* parent, int count, int offset) {
    if (!parent) return;
    for (int i = offset; i < offset + count; ++i) {
        if (i >= static_cast<int>(_listItem.size()) || !_listItem[i]) {
            // The row template: rarity, name and value side by side.
            GameObject* row = PopupLayout::Rect("Row" + std::to_string(i), parent->transform(), {0, 0}, {500, INTERVAL_SiZE_Y});
            auto* item = row->AddComponent<ViewSpinDataListItem>();
            item->_textRarity = PopupLayout::Label("Rarity", row->transform(), {-170, 0}, {150, 46}, 28, Color(1, 0.85f, 0.4f, 1));
            item->_textName = PopupLayout::Label("Name", row->transform(), {10, 0}, {220, 46}, 28, Color::white());
            item->_textValue = PopupLayout::Label("Value", row->transform(), {190, 0}, {140, 46}, 28, Color::white());
            // Growing the pool can leave empty slots before i, which is why the test above also
            // checks the slot itself.
            if (i >= static_cast<int>(_listItem.size())) _listItem.resize(i + 1);
            _listItem[i] = item;
        }
        ViewSpinDataListItem* item = _listItem[i].Get();
        // A reused row can change columns when the list length changes: row 2 is on the right with
        // 5 entries but on the left with 6. It is therefore attached and placed anew each time.
        item->transform().SetParent(&parent->transform(), false);
        // Rows stack downwards from the column's top, in list order.
        if (RectTransform* rt = item->gameObject()->rectTransform())
            rt->anchoredPosition = {0, -static_cast<float>((i - offset) * INTERVAL_SiZE_Y)};
        item->init(_popupData.list[i]);
        item->gameObject()->SetActive(true);
    }
}

void ViewSpinDataPopup::OnClickCancel() {
    for (const auto& ref : _listItem)
        if (ViewSpinDataListItem* item = ref.Get()) item->gameObject()->SetActive(false);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void ViewSpinDataPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<ViewSpinDataPopup>();
    popup->SetDialogType(Type::Popup);
    Image* dim = PopupLayout::Tint("Dim", root.transform(), Color(0, 0, 0, 0.7f));
    // The dimmed backdrop doubles as the close button; no other button is built here.
    Button* close = dim->gameObject()->AddComponent<Button>();
    close->onClick.Add(popup, &ViewSpinDataPopup::OnClickCancel);
    GameObject* contents = PopupLayout::Rect("Contents", root.transform(), {0, 0}, {1100, 900});
    popup->_rtContents = contents;
    Image* bg = PopupLayout::Panel("Bg", contents->transform(), {0, 0}, {popup->_preferredWidth, popup->_preferredHeight},
                                   Color(0.1f, 0.12f, 0.2f, 0.96f));
    popup->_rtBg = bg->gameObject();
    popup->_textTitle = PopupLayout::Label("Title", contents->transform(), {0, 380}, {1000, 70}, 44, Color::white());
    // Both columns start at y 300, under the title, and SetList stacks the rows down from there.
    // At x -270 and 270 with a width of 500 they leave a gap of 40.
    popup->_tLeftList = PopupLayout::Rect("Left", contents->transform(), {-270, 300}, {500, 10});
    popup->_tRightList = PopupLayout::Rect("Right", contents->transform(), {270, 300}, {500, 10});
}
