/*
 * Fills a recycling list with the translated questions and keeps it steady on screen while one
 * opens or closes. The list owns the entries, and the cells point into them, measure them and
 * report taps back. StartTween, UpdateTween and EndTween run in that order for a tap and share the
 * flag that tells which padder took up the lost height; EndTween uses it to choose the edge at
 * which the view is held. The dialog rebuilds the list on each show.
 */
#include "lobby/help/FAQPopup.h"

#include "app/audio/AudioManager.h"
#include "app/data/DataTable.h"
#include "app/dialog/DialogRegistry.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "backend/analytics/MarlAnalytics.h"
#include "platform/l10n/Localization.h"
#include "platform/tween/Tween.h"

using namespace drift;

// ---- the list ----

void FAQList::Build() {
    _data.clear();
    for (const data_FAQ& row : DataTable::Instance()->faqList()) {
        FAQListItem::Data d;
        d.headerText = Localization::Translate(row.titleAlias);
        d.descriptionText = Localization::Translate(row.descAlias);
        d.isExpanded = false;
        d.collapsedSize = _collapsedSize;
        d.expandedSize = _expandedSize;
        // Immediate with zero times sends a tap through the single-step path of the cell, without
        // a routine.
        d.tweenImmediate = true;
        d.tweenTimeExpand = 0;
        d.tweenTimeCollapse = 0;
        _data.push_back(d);
    }
    // The reload comes after the last push_back, because cells take pointers into the vector and a
    // later growth could move the entries.
    if (RecyclingScroller* s = scroller.Get()) {
        s->SetDelegate(this);
        s->ReloadData(0);
    }
}

float FAQList::GetCellViewSize(RecyclingScroller*, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) return _collapsedSize;
    const FAQListItem::Data& d = _data[static_cast<size_t>(dataIndex)];
    return d.isExpanded ? d.expandedSize : d.collapsedSize;
}

CellView* FAQList::GetCellView(RecyclingScroller* list, int dataIndex, int) {
    auto* cell = list->GetCellView<FAQListItem>(_prefabLink);
    if (!cell || dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) return cell;
    cell->SetData(dataIndex, &_data[static_cast<size_t>(dataIndex)],
                  [this](int i, bool expanding) { StartTween(i, expanding); },
                  [this](float v, float d) { UpdateTween(v, d); }, [this](int i) { EndTween(i); });
    return cell;
}

void FAQList::StartTween(int, bool) { _tweeningFirstPadder = false; }

// Only shrinking matters here: a delta of -260 makes the padder 260 taller, so the content keeps
// its length until EndTween reloads the list.
void FAQList::UpdateTween(float, float delta) {
    if (delta >= 0) return;
    RecyclingScroller* s = scroller.Get();
    if (!s) return;
    // A shrinking cell: a padder takes up the height it gives back, so the view does not jump.
    GameObject* padder = s->LastPadder();
    // The last padder is preferred; when it is missing or inactive, the first one takes the height
    // and the flag makes EndTween hold the bottom edge instead of the top.
    if (!padder || !padder->activeSelf()) {
        padder = s->FirstPadder();
        _tweeningFirstPadder = true;
    }
    if (!padder) return;
    if (RectTransform* rt = padder->rectTransform()) rt->sizeDelta.y += -delta;
}

void FAQList::EndTween(int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) return;
    _data[static_cast<size_t>(dataIndex)].isExpanded = !_data[static_cast<size_t>(dataIndex)].isExpanded;
    // At most one question stays open: the tapped one is flipped and the others are closed.
    for (size_t i = 0; i < _data.size(); ++i)
        if (static_cast<int>(i) != dataIndex) _data[i].isExpanded = false;
    RecyclingScroller* s = scroller.Get();
    if (!s) return;
    // The entry that keeps its place on screen, and how far into it the view stands.
    const int entry = _tweeningFirstPadder ? s->EndDataIndex() : s->StartDataIndex();
    // The offset is a fraction of the entry's extent. Holding the top, an entry starting at 440
    // with extent 110 and a scroll position of 495 gives (495 - 440) / 110 = 0.5. Holding the
    // bottom, the far edge of the view is used instead, less the bottom padding.
    float cellOffset = 0;
    if (entry >= 0) {
        const float start = s->GetScrollPositionForDataIndex(entry, CellViewPosition::Before);
        const float size = s->GetScrollPositionForDataIndex(entry, CellViewPosition::After) - start;
        if (size > 0) {
            cellOffset = _tweeningFirstPadder
                             ? (s->ScrollPosition() + s->ScrollRectSize() - start - s->padding.bottom) / size
                             : (s->ScrollPosition() - start) / size;
        }
    }
    const bool expanded = _data[static_cast<size_t>(dataIndex)].isExpanded;
    s->lookAheadBefore = s->lookAheadAfter = expanded ? LookAheadExpanded : 0;
    // Refreshing first lets the visible cells remeasure and show the new state, so the reload asks
    // GetCellViewSize for current heights.
    s->RefreshActiveCellViews();
    s->ReloadData(0);
    // The reload starts from position 0, so the view is moved back to the remembered entry, with 1
    // standing for the bottom edge of the view and 0 for the top.
    if (entry >= 0) s->JumpToDataIndex(entry, _tweeningFirstPadder ? 1.0f : 0.0f, cellOffset, false);
}

// ---- the dialog ----

void FAQPopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    // Ends a scale tween left from an earlier opening, so that the panel grows from 0.1 again.
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.1f, 0.1f, 0.1f));
    Tween::Scale(panel, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
}

void FAQPopup::OnShow() {
    MarlAnalytics::LogEvent("scene_faq", "scene_name", "scene_faq");
    // Building anew translates the texts again and starts with every question closed.
    if (FAQList* list = _faqList.Get()) list->Build();
}

void FAQPopup::OnClickCancel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true, nullptr);
}

void FAQPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<FAQPopup>();
    popup->SetDialogType(Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.7f));
    Image* panel = PopupLayout::Panel("Contents", root.transform(), {0, 0}, {1600, 900}, Color(0.14f, 0.15f, 0.2f, 1));
    Transform& contents = panel->gameObject()->transform();
    popup->_rtContents = panel->gameObject();
    PopupLayout::Label("Title", contents, {0, 400}, {1400, 70}, 44, Color::white())->text =
        Localization::Translate("Option/str_FAQ");
    PopupLayout::MakeButton("Cancel", contents, {740, 400}, {90, 90}, Color(0.45f, 0.45f, 0.5f, 1), "X")
        ->onClick.Add(popup, &FAQPopup::OnClickCancel);
    GameObject* listGo = PopupLayout::Rect("List", contents, {0, -40}, {1500, 760});
    // An invisible image gives the list a surface that receives drags between and beside the
    // cells.
    Image* hit = listGo->AddComponent<Image>();
    hit->color = Color(0, 0, 0, 0);
    listGo->AddComponent<RectMask2D>();
    auto* rect = listGo->AddComponent<ScrollRect>();
    rect->vertical = true;
    rect->horizontal = false;
    auto* scroller = listGo->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    scroller->spacing = 10;
    auto* list = listGo->AddComponent<FAQList>();
    list->scroller = scroller;
    list->_prefabLink = Resources::Load(CellTemplate);
    popup->_faqList = list;
}

void FAQPopup::RegisterTemplate() {
    // The cell template must be registered before the dialog is built, since Build loads it by
    // this name.
    Resources::RegisterTemplate(CellTemplate, &FAQListItem::Build, true);
    DialogRegistry::Register(DialogName, &FAQPopup::Build);
}
