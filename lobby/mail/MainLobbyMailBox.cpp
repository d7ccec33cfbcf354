/*
 * Shows the player's mails and passes claims on to the shared PF_PlayerData::mailManager. OnShow
 * initialises the manager, then Build sets the empty text, the claim-all button and the list,
 * whose cells are filled from mailBox by index. A click on a row sends the mail's seq through the
 * list, which checks the login tracker, to DoMailRead; that reads the mail and runs Build again so
 * that the count, button and rows follow. Claiming all skips the rows and ends in the same
 * rebuild.
 */
#include "lobby/mail/MainLobbyMailBox.h"

#include <algorithm>

#include "app/controller/GameController.h"
#include "app/dialog/DialogRegistry.h"
#include "app/economy/PF_MailManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/PopupLayout.h"
#include "backend/data/QV_Data.h"
#include "backend/data/data_GameData.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/Resources.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

using namespace drift;

namespace {
constexpr const char* kMailRow = "Prefabs/Lobby/MainLobbyMailListItem";
// A second is 10,000,000 ticks, so a minute is 600,000,000.
constexpr std::int64_t kTicksPerMinute = 60LL * 10'000'000;
} // namespace

// Hours are not folded into days: with the 7-day lifetime a new mail gives {168, 0}, and one sent
// 6 days 22 h 30 min ago has 90 minutes left and gives {1, 30}. Clamping to zero before the
// division keeps an expired mail from producing negative parts.
std::pair<long long, long long> MainLobbyMailListItem::LeftTime(std::int64_t date, std::int64_t now) {
    const std::int64_t remaining = std::max<std::int64_t>(0, date + PF_MailManager::MAIL_LIFETIME_TICKS - now);
    const long long minutes = remaining / kTicksPerMinute;
    return {minutes / 60, minutes % 60};
}

void MainLobbyMailListItem::UpdateData(const QV_Mail& mail) {
    // Stored before the lookups below can return, so a claim from this row sends the seq of the
    // new mail even when its texts were not refilled.
    _mailData = mail;
    const data_MailInfo* info = data_MailInfo::Find(mail.id);
    const data_ItemType* itemType = info ? data_ItemType::Find(info->rewardType) : nullptr;
    if (!info || !itemType) return;
    // A positive arg1 in the mail overrides the amount in the definition; zero or less falls back
    // to the definition.
    const int amount = mail.arg1 > 0 ? mail.arg1 : info->amount;

    // The mail's own alias is the starting value. Victory, TimeReward and AR replace it, CS
    // supplies a text only when the alias is empty, and other kinds keep it, which may leave the
    // line blank.
    std::string sender = mail.alias.empty() ? "" : Localization::Translate(mail.alias);
    using Kind = data_MailInfo::MailRewardType;
    switch (info->mailRewardType) {
    case Kind::Victory: sender = Localization::Translate("Mail/str_MailRewardTypeVictory"); break;
    case Kind::TimeReward: sender = Localization::Translate("Mail/str_MailRewardTypeTimeReward"); break;
    case Kind::AR: sender = Localization::Translate("Mail/str_MailRewardTypeAR"); break;
    case Kind::CS:
        if (mail.alias.empty()) sender = Localization::Translate("Mail/str_MailRewardTypeCS");
        break;
    default: break;
    }
    if (Text* t = _textMailRewardType.Get()) t->text = sender;

    const std::string format = Localization::Translate(itemType->type == data_ItemType::Type::Car ? "Mail/str_RewardCar"
                                                                                                  : "Mail/str_RewardCurrency");
    std::string line, value;
    // For "CA" the amount is not shown directly: GetLBCount turns it into the count used in both
    // texts. The car name comes from rewardSubId, stays empty for an unknown id, and also serves
    // as the sprite name.
    if (itemType->vcKey == "CA") {
        const int count = QV_Data::instance().GetLBCount(amount);
        std::string carName;
        const auto& names = data_GameData::Loaded().carInfoDictionary.carIdToName;
        if (auto it = names.find(info->rewardSubId); it != names.end()) carName = it->second;
        line = Localization::Format(format, carName, count);
        value = std::to_string(count);
        if (Image* icon = _imageRewardIcon.Get()) icon->SetSprite(atlasCar, carName);
    } else {
        // Name first, number second, the same argument order as in the car branch, because both
        // branches share one format variable.
        line = Localization::Format(format, Localization::Translate(itemType->nameAlias), amount);
        value = std::to_string(amount);
        if (Image* icon = _imageRewardIcon.Get()) icon->SetSprite(atlasShop, itemType->res);
    }
    if (Text* t = _textMsgAlias.Get()) t->text = line;
    if (Text* t = _textRewardValue.Get()) t->text = value;
    // The remaining time is worked out once per fill against server time; it does not count down
    // until the row is filled again.
    const auto [hours, minutes] = LeftTime(mail.date, GameController::ServerTime());
    if (Text* t = _textLeftTime.Get())
        t->text = Localization::Translate("Shop/str_ShopRemainTime") + " " +
                  Localization::TranslateFormat("Popup/str_TimeWithHour", hours, minutes);
}

void MainLobbyMailListItem::OnClickClaim() {
    // The seq identifies the mail itself, so the claim does not depend on the row's place in the
    // list.
    if (onClickCell) onClickCell(_mailData.seq);
}

int MainLobbyMailList::GetNumberOfCells(RecyclingScroller*) {
    // Zero means either not built yet or built with no mail; in both cases the manager is asked
    // for its present count.
    return _numberOfCells == 0 ? PF_PlayerData::mailManager.GetMailCount() : _numberOfCells;
}

CellView* MainLobbyMailList::GetCellView(RecyclingScroller* scroller, int dataIndex, int) {
    auto* cell = scroller->GetCellView<MainLobbyMailListItem>(_prefabLink);
    if (!cell) return nullptr;
    // Set on every request because the scroller hands out recycled cells. The lambda captures this
    // list, so the list must outlive the clicks of its rows.
    cell->onClickCell = [this](int seq) { OnClickClaim(seq); };
    const auto& box = PF_PlayerData::mailManager.mailBox;
    // The cell count is a snapshot from Build while mailBox is read live, so the index is checked
    // against its present size.
    if (dataIndex >= 0 && dataIndex < static_cast<int>(box.size())) cell->UpdateData(box[static_cast<size_t>(dataIndex)]);
    return cell;
}

void MainLobbyMailList::Build(std::function<void(int seq)> callback) {
    _callbackReadMail = std::move(callback);
    // The count and the callback are stored before ReloadData, so the reloaded cells work with the
    // new values.
    _numberOfCells = PF_PlayerData::mailManager.GetMailCount();
    if (RecyclingScroller* s = _scroller.Get()) {
        s->SetDelegate(this);
        s->ReloadData();
    }
}

void MainLobbyMailList::OnClickClaim(int seq) {
    // The tracker is checked first; when it returns false the claim stops here and no mail is
    // read.
    if (PF_PlayerData::CheckLoginTracker() && _callbackReadMail) _callbackReadMail(seq);
}

void MainLobbyMailList::DoRefresh() {
    // RefreshCellView refills a row from the mail it already holds, which updates the time left.
    // Added or removed mails need Build, which takes a new count.
    if (RecyclingScroller* s = _scroller.Get()) s->RefreshActiveCellViews();
}

void MainLobbyMailBox::OnSet(const std::any& data) {
    // The pointer form of any_cast gives null for an empty or differently typed value, so such
    // data is ignored without an exception. The type must match exactly: a bare lambda inside the
    // any is not accepted.
    if (const auto* action = std::any_cast<std::function<void()>>(&data)) _closeCallback = *action;
}

void MainLobbyMailBox::OnShow() {
    PF_PlayerData::UpdateLoginTracker(false, nullptr);
    _mailManager = &PF_PlayerData::mailManager;
    // Init comes before Build, which reads the mail count from the manager.
    _mailManager->Init();
    Build();
}

void MainLobbyMailBox::UpdateData() {
    if (HudFlow* hud = HudFlow::Current()) hud->ClearMoneyTransfer();
}

void MainLobbyMailBox::Build() {
    // Falls back to the same shared manager when Build runs before OnShow has set the pointer.
    PF_MailManager& manager = _mailManager ? *_mailManager : PF_PlayerData::mailManager;
    _isEnableMailRead = manager.GetMailCount() > 0;
    // Grey only changes the look of the button. Its click still arrives, and DoMailReadAll turns
    // it away by testing _isEnableMailRead.
    if (Image* image = _imageAllClaim.Get()) image->SetGreyscale(!_isEnableMailRead);
    if (GameObject* text = _goTextNoMail.Get()) text->SetActive(!_isEnableMailRead);
    if (MainLobbyMailList* list = _mailList.Get()) list->Build([this](int seq) { DoMailRead(seq); });
}

void MainLobbyMailBox::DoMailRead(int seq) {
    PF_PlayerData::mailManager.ReadMailOnce(seq);
    Build();
}

void MainLobbyMailBox::DoMailReadAll() {
    if (!_isEnableMailRead) return;
    PF_PlayerData::mailManager.ReadMailAll();
    Build();
}

namespace {
void BuildMailRow(GameObject& root) {
    // The height of 150 must match _cellViewSize in BuildLayout, which the scroller is given as
    // the row size. The content is 140 high, which leaves a gap of 10 between rows.
    root.EnsureRectTransform().sizeDelta = Vector2(1000, 150);
    auto* row = root.AddComponent<MainLobbyMailListItem>();
    GameObject* content = PopupLayout::Rect("Content", root.transform(), {0, 0}, {1000, 140});
    content->AddComponent<Image>()->color = Color(0.12f, 0.14f, 0.2f, 0.9f);
    row->_imageRewardIcon = PopupLayout::Rect("Icon", content->transform(), {-430, 0}, {110, 110})->AddComponent<Image>();
    row->_textMailRewardType = PopupLayout::Label("Sender", content->transform(), {-100, 40}, {560, 44}, 26, Color::white());
    row->_textMsgAlias = PopupLayout::Label("Reward", content->transform(), {-100, -5}, {560, 50}, 32, Color::white());
    row->_textLeftTime = PopupLayout::Label("LeftTime", content->transform(), {-100, -48}, {560, 40}, 24, Color::white());
    row->_textRewardValue = PopupLayout::Label("Value", content->transform(), {260, 0}, {160, 50}, 30, Color::white());
    Button* claim = PopupLayout::MakeButton("Claim", content->transform(), {400, 0}, {180, 64},
                                            Color(0.9f, 0.6f, 0.1f, 1), "Claim");
    claim->onClick.Add(row, &MainLobbyMailListItem::OnClickClaim);
}
} // namespace

void MainLobbyMailBox::RegisterTemplates() {
    Resources::RegisterTemplate(kMailRow, &BuildMailRow, true);
    DialogRegistry::Register(DialogName, &MainLobbyMailBox::BuildLayout);
}

void MainLobbyMailBox::BuildLayout(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<MainLobbyMailBox>();
    popup->SetDialogType(KelDialog::Type::Page);
    PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.75f));
    Image* view = PopupLayout::Panel("List", root.transform(), {0, 0}, {1050, 760}, Color(0.05f, 0.06f, 0.1f, 0.9f));
    view->gameObject()->AddComponent<RectMask2D>();
    view->gameObject()->AddComponent<ScrollRect>();
    auto* scroller = view->gameObject()->AddComponent<RecyclingScroller>();
    scroller->scrollDirection = ScrollDirection::Vertical;
    auto* list = view->gameObject()->AddComponent<MainLobbyMailList>();
    list->_scroller = scroller;
    list->_cellViewSize = 150;
    // Covers a layout built before RegisterTemplates has run; without the row template the list
    // would have no prefab link to create cells from.
    if (!Resources::Load(kMailRow)) Resources::RegisterTemplate(kMailRow, &BuildMailRow, true);
    list->_prefabLink = Resources::Load(kMailRow);
    popup->_mailList = list;
    popup->_goTextNoMail =
        PopupLayout::Label("NoMail", root.transform(), {0, 0}, {800, 80}, 36, Color::white())->gameObject();
    Button* all = PopupLayout::MakeButton("ReadAll", root.transform(), {300, -460}, {380, 100},
                                          Color(0.8f, 0.45f, 0.1f, 1), "Claim all");
    all->onClick.Add(popup, &MainLobbyMailBox::OnClickReadAll);
    // The button's own image is kept so that Build can grey it when there is nothing to claim.
    popup->_imageAllClaim = all->gameObject()->GetComponent<Image>();
}
