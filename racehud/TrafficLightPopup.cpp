/*
 * Runs the start lights as one timed routine over a panel that Build puts together. OnEnableFS
 * puts the panel back out of sight and OnShow turns the lamps off before it starts CountDown, so a
 * reused dialog begins like a new one. The lamps and their two colour lists are matched by index.
 */
#include "racehud/TrafficLightPopup.h"

#include "app/audio/AudioManager.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/tween/Tween.h"

using namespace drift;

namespace {

void Sound(AudioManager::SoundName name) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(name);
}

} // namespace

void TrafficLightPopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (GameObject* contents = _rtContents.Get()) {
        // A slide left from an earlier use would keep moving the panel, so it is stopped before
        // the position is set.
        Tween::Kill(contents->rectTransform());
        contents->rectTransform()->anchoredPosition = Vector2(0, HiddenY);
    }
}

void TrafficLightPopup::OnShow() {
    for (size_t i = 0; i < _lightList.size(); ++i) {
        Image* lamp = _lightList[i].Get();
        if (!lamp) continue;
        Tween::Kill(lamp);
        if (i < _colorOffList.size()) lamp->color = _colorOffList[i];
    }
    StopRoutine(_countDown);
    _countDown = StartRoutine(CountDown());
}

// Counted from its start, the panel slides in at 0.5 s, the three lamps follow at 1.3, 2.3 and
// 3.3, the start sound at 4.3, the slide out at 4.8 and the close at 5.1.
Routine TrafficLightPopup::CountDown() {
    RectTransform* rt = _rtContents ? _rtContents->rectTransform() : nullptr;
    co_await Seconds(0.5);
    if (rt) Tween::AnchorPos(rt, Vector2(0, ShownY), 0.5f).SetEase(Ease::OutBack);
    co_await Seconds(0.8);
    for (size_t i = 0; i < _lightList.size(); ++i) {
        Sound(AudioManager::SoundName::CountDown);
        // A missing lamp or colour skips only the tween; the sound and the second remain, so the
        // start does not move.
        if (Image* lamp = _lightList[i].Get(); lamp && i < _colorOnList.size())
            Tween::Color(lamp, _colorOnList[i], 0.2f);
        co_await Seconds(1);
    }
    Sound(AudioManager::SoundName::CountDownStart);
    if (!_colorOnList.empty())
        for (const Ref<Image>& ref : _lightList)
            if (Image* lamp = ref.Get()) Tween::Color(lamp, _colorOnList.back(), 0.1f);
    co_await Seconds(0.3);
    co_await Seconds(0.2);
    auto close = [] { KelDialogManager::Instance()->DoHideMe(DialogName, true); };
    // The dialog is hidden once the slide has ended; without a panel there is nothing to wait for.
    if (rt) Tween::AnchorPos(rt, Vector2(0, HiddenY), 0.3f).SetEase(Ease::InBack).OnComplete(close);
    else close();
}

void TrafficLightPopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<TrafficLightPopup>();
    popup->SetDialogType(Type::Popup);
    // The panel hangs from the top edge's centre: y 1000 is out of sight, 250 in view.
    GameObject* contents = GameObject::CreateUI("Contents", &root.transform());
    RectTransform* rt = contents->rectTransform();
    rt->anchorMin = Vector2(0.5f, 0.5f);
    rt->anchorMax = Vector2(0.5f, 0.5f);
    rt->sizeDelta = Vector2(620, 240);
    rt->anchoredPosition = Vector2(0, HiddenY);
    PopupLayout::Panel("Housing", contents->transform(), {0, 0}, {620, 240}, Color(0.08f, 0.08f, 0.1f, 0.95f));
    popup->_colorOffList = {Color(0.25f, 0.05f, 0.05f, 1), Color(0.25f, 0.18f, 0.03f, 1), Color(0.03f, 0.22f, 0.06f, 1)};
    popup->_colorOnList = {Color(0.95f, 0.1f, 0.1f, 1), Color(1.0f, 0.7f, 0.1f, 1), Color(0.1f, 0.95f, 0.2f, 1)};
    for (int i = 0; i < 3; ++i) {
        // The centres lie at -190, 0 and 190, which leaves gaps of 30 between lamps 160 wide.
        Image* lamp = PopupLayout::Panel("Lamp" + std::to_string(i + 1), contents->transform(),
                                         {static_cast<float>(-190 + 190 * i), 0}, {160, 160}, popup->_colorOffList[i]);
        popup->_lightList.push_back(lamp);
    }
    popup->_rtContents = contents;
}
