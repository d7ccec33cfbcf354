#include "main/AdvertisementScreen.h"

#include <cmath>
#include <string>

#include "platform/core/Core.h"
#include "platform/standins/RewardedAdsStandIn.h"
#include "platform/ui/UI.h"

namespace drift {

namespace {

// Counts the card down in real time (ads play on while the game is paused).
class AdvertisementCard : public Component {
public:
    std::function<void(bool)> finish;
    Text* countdown = nullptr;

    void Start() override { StartRoutine(Run()); }

    void Close(bool watched) {
        // An empty finish marks a card that has closed already, so a skip and the end of the
        // countdown cannot both report. Show therefore needs a callable finish.
        if (!finish) return;
        auto done = std::move(finish);
        // A moved-from std::function may still hold something, so it is emptied by hand, before
        // the callback can lead back into Close.
        finish = nullptr;
        Engine::Destroy(gameObject());
        done(watched);
    }
    void OnSkip() { Close(false); }

private:
    Routine Run() {
        double started = Time::realtimeAsDouble();
        for (;;) {
            double left = AdvertisementScreen::kSeconds - (Time::realtimeAsDouble() - started);
            // A remainder this small counts as zero, or ceil would show "1 s" for one more frame.
            // After 0.4 s, 2.6 s are left and the text reads 3.
            if (left <= 1e-6) break;
            if (countdown) countdown->text = "reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
            co_await NextFrame();
        }
        Close(true);
    }
};

RectTransform* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GameObject::CreateUI(name, parent)->rectTransform();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Text* Label(Transform* parent, const std::string& name, Vector2 pos, const std::string& text, int size) {
    Text* t = Box(name, parent, {0.5f, 0.5f}, pos, {1400, 120})->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color::white();
    t->alignment = TextAnchor::MiddleCenter;
    // Lets touches through, so the "Skip" label does not cover its own button.
    t->raycastTarget = false;
    return t;
}

} // namespace

void AdvertisementScreen::Show(std::function<void(bool watched)> finish) {
    GameObject* root = GameObject::CreateUI(kObjectName);
    root->SetSurviveSceneLoad();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = 32000; // above every screen and overlay

    // The backdrop takes every touch, so nothing behind the ad can be pressed.
    RectTransform* back = GameObject::CreateUI("Backdrop", &root->transform())->rectTransform();
    back->StretchToParent();
    auto* backdrop = back->gameObject()->AddComponent<Image>();
    backdrop->color = {0.08f, 0.08f, 0.12f, 1};

    Label(back, "Title", {0, 120}, "Advertisement", 96);
    Text* countdown = Label(back, "Countdown", {0, -20}, "", 48);

    RectTransform* skip = Box(kSkipButtonName, back, {0.5f, 0.5f}, {0, -200}, {320, 96});
    auto* skipImage = skip->gameObject()->AddComponent<Image>();
    skipImage->color = {0.35f, 0.35f, 0.42f, 1};
    // Label makes its box 1400 wide, so it is cut down to the button's size here.
    Label(skip, "Label", {0, 0}, "Skip", 44)->rectTransform()->sizeDelta = {320, 96};

    auto* card = root->AddComponent<AdvertisementCard>();
    card->finish = std::move(finish);
    card->countdown = countdown;
    skip->gameObject()->AddComponent<Button>()->onClick.Add(card, &AdvertisementCard::OnSkip);
}

void AdvertisementScreen::Install() {
    RewardedAdsStandIn::Shared().SetPresenter([](std::function<void(bool)> finish) { Show(std::move(finish)); });
}

} // namespace drift
