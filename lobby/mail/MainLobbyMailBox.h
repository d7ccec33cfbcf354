#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>

#include "app/dialog/KelDialog.h"
#include "backend/data/QV_MailBox.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/CellView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"

class PF_MailManager;

// One mail: the reward line, the sender line, the amount and the time left of its 7 days.
class MainLobbyMailListItem : public drift::CellView {
public:
    drift::Ref<drift::Text> _textMsgAlias, _textMailRewardType, _textRewardValue, _textLeftTime;
    drift::Ref<drift::Image> _imageRewardIcon;   // the car's picture, or the item type's from the shop atlas
    std::string atlasShop = "Shop", atlasCar = "Car";
    std::function<void(int seq)> onClickCell;
    QV_Mail _mailData;

    // Fills the row; a mail without its definition or item type leaves the row as it was.
    void UpdateData(const QV_Mail& mail);
    void RefreshCellView() override { UpdateData(_mailData); }
    void OnClickClaim();
    // "h", "min" of the time left (a negative time reads 0 h 0 min).
    static std::pair<long long, long long> LeftTime(std::int64_t date, std::int64_t now);
};

// The recycling list over the mail manager's working list.
class MainLobbyMailList : public drift::Component, public drift::IRecyclingScrollerDelegate {
public:
    std::shared_ptr<drift::Template> _prefabLink;
    drift::Ref<drift::RecyclingScroller> _scroller;
    float _cellViewSize = 560;
    std::function<void(int seq)> _callbackReadMail;
    int _numberOfCells = 0;

    void Build(std::function<void(int seq)> callback);
    void OnClickClaim(int seq);
    void DoRefresh();
    int GetNumberOfCells(drift::RecyclingScroller*) override;
    float GetCellViewSize(drift::RecyclingScroller*, int) override { return _cellViewSize; }
    drift::CellView* GetCellView(drift::RecyclingScroller* scroller, int dataIndex, int cellIndex) override;
};

// The mailbox dialog ("MainLobbyMailBox" in "PopupLobby"): reads one mail or all through the
// mail manager; the page's close (the application controller) commits them.
class MainLobbyMailBox : public KelDialog {
public:
    static constexpr const char* DialogName = "MainLobbyMailBox";
    drift::Ref<drift::GameObject> _goTextNoMail;
    drift::Ref<MainLobbyMailList> _mailList;
    drift::Ref<drift::Image> _imageAllClaim;
    std::function<void()> _closeCallback;   // kept, never run
    bool _isEnableMailRead = false;
    PF_MailManager* _mailManager = nullptr;

    void OnSet(const std::any& data) override;
    void OnShow() override;
    void OnHide() override { UpdateData(); }
    void UpdateData();
    void Build();
    void DoMailRead(int seq);
    void OnClickReadAll() { DoMailReadAll(); }
    void DoMailReadAll();

    static void RegisterTemplates();
    static void BuildLayout(drift::GameObject& root);
};
