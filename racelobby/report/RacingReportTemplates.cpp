// Placeholder layout of the racing report: two pages side by side (each a panel with its
// recycling list), the completed count, the continue and race buttons; the row templates.
#include "app/dialog/DialogRegistry.h"
#include "app/popup/PopupLayout.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIShinyEffect.h"
#include "racelobby/report/RacingReportPopup.h"

using namespace drift;

namespace {
// The two paths are the keys that tie the rows together: RegisterTemplates stores the row builders
// under them, and Build fetches the same templates through RowTemplate to hand to the lists. A
// path changed in one place alone would leave a list with a different template from the registered
// one.
constexpr const char* kStatRow = "Prefabs/Dialog/RacingReportListItem";
constexpr const char* kQuestRow = "Prefabs/Dialog/RacingReportQuestListItem";

// Mask, scroll rect and recycling scroller all sit on the panel's own object. The caller adds its
// list component to that same object through the returned scroller, so view and list share one
// lifetime.
RecyclingScroller* List(Transform& parent, Vector2 pos, Vector2 size) {
    Image* view = PopupLayout::Panel("List", parent, pos, size, Color(0.05f, 0.06f, 0.1f, 0.9f));
    view->gameObject()->AddComponent<RectMask2D>();
    view->gameObject()->AddComponent<ScrollRect>();
    auto* scroller = view->gameObject()->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    return scroller;
}

// The root height of 120 has to match RacingReportList::_cellViewSize, which is the height the
// scroller is told for each row. The content is 110 high, so 10 units stay free between
// neighbouring rows.
void BuildStatRow(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = Vector2(1000, 120);
    auto* row = root.AddComponent<RacingReportListItem>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1000, 110});
    row->_rtTransform = content;
    row->_imageBG = content->AddComponent<Image>();
    row->_shinyEffectBG = content->AddComponent<UIShinyEffect>();
    row->_textReportName = PopupLayout::Label("Name", content->transform(), {-250, 0}, {460, 100}, 38, Color::white());
    row->_textReportValue = PopupLayout::Label("Value", content->transform(), {250, 0}, {460, 100}, 38, Color::white());
}

// The root height of 80 pairs with RacingReportQuestList::_cellViewSize; the content of 76 leaves
// a gap of 4. Across the row, with centred rects, the name covers -490 to -70, the value -30 to
// 270 and the button 280 to 480, so a wider value would run under the button.
void BuildQuestRow(GameObject& root) {
    root.EnsureRectTransform().sizeDelta = Vector2(1000, 80);
    auto* row = root.AddComponent<RacingReportQuestListItem>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1000, 76});
    row->_rtTransform = content;
    row->_imageBG = content->AddComponent<Image>();
    row->_textReportName = PopupLayout::Label("Name", content->transform(), {-280, 0}, {420, 70}, 32, Color::white());
    row->_textReportValue = PopupLayout::Label("Value", content->transform(), {120, 0}, {300, 70}, 32, Color::white());
    Button* claim = PopupLayout::MakeButton("Claim", content->transform(), {380, 0}, {200, 64},
                                            Color(0.9f, 0.6f, 0.1f, 1), "Claim");
    // The listener is bound once per row object, not per mission. A recycled row keeps it, so the
    // handler has to work from the data the row holds at the time of the click.
    claim->onClick.Add(row, &RacingReportQuestListItem::OnClickClaim);
    row->_goReceiveButton = claim->gameObject();
    row->_shinyEffectButton = claim->gameObject()->AddComponent<UIShinyEffect>();
    // A new row starts without its claim button; it stays hidden until the row's data calls for
    // it.
    claim->gameObject()->SetActive(false);
}

// Loads first and registers only on a miss, so Build works whether or not RegisterTemplates has
// run, and a template already registered under the path is kept. The builder is moved from on the
// miss path alone.
std::shared_ptr<Template> RowTemplate(const char* path, Template::Builder builder) {
    if (auto t = Resources::Load(path)) return t;
    Resources::RegisterTemplate(path, std::move(builder), true);
    return Resources::Load(path);
}
} // namespace

void RacingReportPopup::RegisterTemplates() {
    Resources::RegisterTemplate(kStatRow, &BuildStatRow, true);
    Resources::RegisterTemplate(kQuestRow, &BuildQuestRow, true);
    DialogRegistry::Register(DialogName, &RacingReportPopup::Build);
}

// Creates the object tree and stores each part in the popup, page or list field that uses it. A
// new part must be assigned here too, or its Ref stays null.
void RacingReportPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<RacingReportPopup>();
    popup->SetDialogType(KelDialog::Type::Popup);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.75f));

    GameObject* racingGo = PopupLayout::Rect("RacingReportRacing", root.transform(), {0, 0}, {1920, 1080});
    auto* racing = racingGo->AddComponent<RacingReportRacing>();
    // The page object stays at the origin and its visible parts hang on this offset child, kept in
    // _rtContents, so the contents can be moved without moving the page.
    GameObject* racingContents = PopupLayout::Rect("Contents", racingGo->transform(), {1500, 60}, {1100, 760});
    racing->_rtContents = racingContents;
    // A view of 600 shows five rows of 120. The six statistics need 720, so exactly one row is out
    // of view, which is the one row the list scrolls by.
    RecyclingScroller* statScroller = List(racingContents->transform(), {0, 0}, {1050, 600});
    auto* statList = statScroller->gameObject()->AddComponent<RacingReportList>();
    statList->_scroller = statScroller;
    statList->_goPrefab = RowTemplate(kStatRow, &BuildStatRow);
    racing->_reportList = statList;
    popup->_reportRacing = racing;

    GameObject* questGo = PopupLayout::Rect("RacingReportQuest", root.transform(), {0, 0}, {1920, 1080});
    auto* quest = questGo->AddComponent<RacingReportQuest>();
    GameObject* questContents = PopupLayout::Rect("Contents", questGo->transform(), {2000, 60}, {1100, 760});
    quest->_rtContents = questContents;
    quest->_textCompleted = PopupLayout::Label("Completed", questContents->transform(), {0, 340}, {1000, 60}, 36,
                                               Color::white());
    // 560 holds seven missions of 80. Shifted down by 20, the list ends at y 260, below the
    // completed count, whose lower edge is at 310.
    RecyclingScroller* questScroller = List(questContents->transform(), {0, -20}, {1050, 560});
    auto* questList = questScroller->gameObject()->AddComponent<RacingReportQuestList>();
    questList->_scroller = questScroller;
    questList->_goPrefab = RowTemplate(kQuestRow, &BuildQuestRow);
    quest->_questList = questList;
    popup->_reportQuest = quest;

    Button* cont = PopupLayout::MakeButton("Continue", root.transform(), {400, -460}, {380, 100},
                                           Color(0.25f, 0.4f, 0.7f, 1), "");
    cont->onClick.Add(popup, &RacingReportPopup::OnClickContinue);
    popup->_buttonContinue = cont;
    // The caption is passed empty, so this lookup depends on MakeButton creating a Text child even
    // then.
    popup->_textContinue = cont->gameObject()->GetComponentInChildren<Text>();
    // The group, not the button, is what gets hidden and shown; the popup keeps both, one for
    // visibility and one for the button itself.
    GameObject* raceGroup = PopupLayout::Rect("RaceGroup", root.transform(), {-400, -460}, {380, 100});
    Button* race = PopupLayout::MakeButton("Race", raceGroup->transform(), {0, 0}, {380, 100},
                                           Color(0.8f, 0.45f, 0.1f, 1), "Race");
    race->onClick.Add(popup, &RacingReportPopup::OnClickRacing);
    popup->_goButtonRace = raceGroup;
    popup->_buttonRace = race;
    raceGroup->SetActive(false);
}
