#include "app/tip/GameTip.h"

#include "app/tip/GameTipRows.h"
#include "platform/l10n/Localization.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

using namespace drift;

RectTransform* GameTip::BannerRect() const { return _rtGameTip ? _rtGameTip->rectTransform() : nullptr; }

void GameTip::PlaceHidden() {
    if (RectTransform* rt = BannerRect()) {
        // A slide still running would carry the banner on.
        Tween::Kill(rt);
        rt->anchoredPosition = Vector2(0, HIDDEN_Y);
    }
    if (_goGameTip) _goGameTip->SetActive(false);
}

void GameTip::Init() {
    DRIFT_TRACE("game tip init");
    PlaceHidden();
}

void GameTip::Hide() {
    if (_IEActive.IsRunning()) StopRoutine(_IEActive);
    _IEActive = {};
    PlaceHidden();
}

std::vector<data_GameTip> GameTip::GarageTips() {
    std::vector<data_GameTip> tips;
    for (const data_GameTip& row : GameTipRows::Get())
        if (row.alias.find(CONTENTS_GARAGE) != std::string::npos) tips.push_back(row);
    return tips;
}

void GameTip::ShowGameTip(int id) {
    const std::vector<data_GameTip> tips = GarageTips();
    _tipTime = TIME_FOR_OTHER;
    if (id == 0) {
        // The draw is an id, not a position in the list. With no hints there is
        // nothing to draw from.
        if (!tips.empty()) id = Random::Range(0, static_cast<int>(tips.size()));
        _tipTime = TIME_FOR_VS;
    }
    if (_IEActive.IsRunning()) {
        StopRoutine(_IEActive);
        // The slide is part of the showing: a banner caught mid-way stops there.
        if (RectTransform* rt = BannerRect()) Tween::Kill(rt);
    }
    _IEActive = {};

    const data_GameTip* tip = nullptr;
    for (const data_GameTip& row : tips)
        if (row.id == id) {
            tip = &row;
            break;
        }
    if (!tip) return;
    _IEActive = StartRoutine(IEActive());
    if (_textTip) _textTip->text = Localization::Translate(tip->alias);
}

Routine GameTip::IEActive() {
    if (_goGameTip) _goGameTip->SetActive(true);
    if (RectTransform* rt = BannerRect()) {
        Tween::Kill(rt);
        Tween::AnchorPosY(rt, SHOWN_Y, 0.3f).SetEase(Ease::OutBack);
    }
    co_await Seconds(_tipTime);
    if (RectTransform* rt = BannerRect()) Tween::AnchorPosY(rt, HIDDEN_Y, 0.1f).SetEase(Ease::OutQuart);
    co_await Seconds(0.3);
    if (_goGameTip) _goGameTip->SetActive(false);
}

GameTip* GameTip::Build(GameObject& owner, Transform& parent) {
    // A strip along the bottom edge: anchored at the bottom centre, pivot on its
    // lower edge, so y 0 is fully shown and -150 is below the screen.
    GameObject* banner = GameObject::CreateUI("GameTip", &parent);
    RectTransform* rt = banner->rectTransform();
    rt->anchorMin = Vector2(0.5f, 0.0f);
    rt->anchorMax = Vector2(0.5f, 0.0f);
    rt->pivot = Vector2(0.5f, 0.0f);
    rt->sizeDelta = Vector2(1200, 110);
    rt->anchoredPosition = Vector2(0, HIDDEN_Y);
    banner->AddComponent<Image>()->color = Color(0.08f, 0.09f, 0.12f, 0.85f);

    GameObject* label = GameObject::CreateUI("Text", &banner->transform());
    label->rectTransform()->StretchToParent();
    Text* text = label->AddComponent<Text>();
    text->fontSize = 34;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color::white();
    text->raycastTarget = false;

    GameTip* tip = owner.AddComponent<GameTip>();
    tip->_goGameTip = banner;
    tip->_rtGameTip = banner;
    tip->_textTip = text;
    banner->SetActive(false);
    return tip;
}
