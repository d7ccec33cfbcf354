/*
 * Runs the in-race pause dialog and builds its widget tree. Build wires the switches and buttons
 * to their handlers; OnSet stores the volumes to restore, which has to happen before OnShow uses
 * them. The switch handlers write straight into the shared system options. Restart and main menu
 * follow one pattern: raise CleanUpRace, wait a moment, close through OnClickClose, then raise the
 * event that restarts or ends the race. A ranked restart first spends a ticket, and the answer
 * arrives in a callback.
 */
#include "racehud/PausePopup.h"

#include "platform/ui/UIImageEffect.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/PopupLayout.h"
#include "app/store/TicketController.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/ui/UIImageEffect.h"
#include "race/flow/GamePlayController.h"

using namespace drift;
using Types = PF_GamePlay::GameplayEventTypes;

namespace {

SystemOption& Settings() { return GameController::Instance()->systemOption(); }

} // namespace

void PausePopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

void PausePopup::OnEnableFS() {
    KelDialog::OnEnableFS();
    if (GameObject* tint = _goTint.Get()) tint->SetActive(true);
}

void PausePopup::OnShow() {
    const float music = Settings().GetMusicVolue();
    const float sound = Settings().GetSoundVolue();
    // OnClickRestart turns this button off while a ticket is being spent, so each showing has to
    // turn it on again.
    if (Button* restart = _buttonRestart.Get()) restart->SetInteractable(true);
    if (Toggle* t = _toggleMusic.Get()) t->SetIsOnWithoutNotify(music != 0);
    if (Toggle* t = _toggleSFX.Get()) t->SetIsOnWithoutNotify(sound != 0);
    // Setting a switch without notifying skips its handler, so both are called by hand to write
    // label and volume. They must follow the lines above because they read the switch: a music
    // volume of 0 writes 0, any other value writes preMusic.
    OnToggleMusic(music != 0);
    OnToggleSFX(sound != 0);
}

void PausePopup::OnDisable() {
    // Hands back the effect spawned by OnClickRestart. Clearing the reference lets a later restart
    // spawn a new one, as that happens only while _tEffect is empty.
    if (GameObject* effect = _tEffect.Get()) Pools::Despawn(effect);
    _tEffect = nullptr;
}

void PausePopup::OnToggleMusic(bool) {
    // A missing switch counts as off and so mutes the music.
    const bool on = _toggleMusic && _toggleMusic->isOn();
    if (Text* label = _textMusicState.Get()) label->text = Localization::Translate(on ? "Option/str_On" : "Option/str_Off");
    Settings().SetMusicVolume(on ? _popupData.preMusic : 0, false);
}

void PausePopup::OnToggleSFX(bool) {
    const bool on = _toggleSFX && _toggleSFX->isOn();
    if (Text* label = _textSFXState.Get()) label->text = Localization::Translate(on ? "Option/str_On" : "Option/str_Off");
    Settings().SetSoundVolume(on ? _popupData.preSound : 0, false);
}

void PausePopup::OnClickClose() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::SoundName::Click);
    Settings().Save();
    GameController::Instance()->OnPause(false);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void PausePopup::OnClickRestart() {
    switch (PF_GamePlay::RaceType) {
    case UB_RACE_TYPE::Rally: GoRestart(); break;
    case UB_RACE_TYPE::Tournament: {
        // Checked before the button is turned off, so a player without tickets gets the toast and
        // can still press restart.
        if (TicketController::GetCurTicketCount() <= 0) {
            KelDialogManager::Instance()->DoShowPopup(InstanceToastPopup::DialogName,
                                                      Localization::Translate("Notice/str_OutOfTicket"));
            return;
        }
        // Off until the next OnShow, so a second press cannot spend another ticket while the first
        // answer is pending.
        if (Button* restart = _buttonRestart.Get()) restart->SetInteractable(false);
        if (!_tEffect && _rtButtonRestart)
            _tEffect = Pools::Spawn(TicketEffectPool, TicketEffectItem, &_rtButtonRestart->transform());
        // A refused spend leaves the race paused and the button off; continue and main menu still work.
        Ref<PausePopup> self(this);
        // The answer may come after the popup is gone; the Ref then yields null and nothing
        // restarts.
        TicketController::UseTicket([self](bool ok) {
            if (PausePopup* popup = self.Get(); ok && popup) popup->GoRestart();
        });
        break;
    }
    default: break; // a story race does not restart from here
    }
}

void PausePopup::GoRestart() {
    PF_GamePlay::NeedUpdate_LeaderBoard = false;
    GamePlayController::RaiseGameplayEvent(Types::CleanUpRace);
    // The wait runs in real time because the time scale is 0 during the pause and a scaled wait
    // would not end. OnClickClose ends the pause before RestartRace is raised.
    StartRoutine(AfterRealTime(0.1f, [this] {
        OnClickClose();
        GamePlayController::RaiseGameplayEvent(Types::RestartRace);
    }));
}

void PausePopup::OnClickMainMenu() {
    GamePlayController::RaiseGameplayEvent(Types::CleanUpRace);
    StartRoutine(AfterRealTime(0.1f, [this] {
        OnClickClose();
        GamePlayController::RaiseGameplayEvent(Types::FinishRace);
    }));
}

// action is taken by value so the coroutine keeps its own copy across the wait; the caller's
// temporary is gone by then.
Routine PausePopup::AfterRealTime(float seconds, std::function<void()> action) {
    co_await RealSeconds(seconds);
    action();
}

// ---- templates ----

namespace {

// Returns the switch and hands its state label back through state. Offsets count from pos: at x 60
// the caption sits at -200 and the state at 230.
Toggle* MakeSwitch(const std::string& name, Transform& parent, Vector2 pos, const std::string& caption, Ref<Text>& state) {
    PopupLayout::Label(name + "Caption", parent, {pos.x - 260, pos.y}, {300, 80}, 44, Color::white())->text = caption;
    Image* box = PopupLayout::Panel(name, parent, pos, {110, 80}, Color(0.3f, 0.3f, 0.35f, 1));
    Image* mark = PopupLayout::Panel("Checkmark", box->gameObject()->transform(), {0, 0}, {80, 56}, Color(0.3f, 0.85f, 0.4f, 1));
    mark->raycastTarget = false;
    Toggle* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = mark;
    state = PopupLayout::Label(name + "State", parent, {pos.x + 170, pos.y}, {200, 80}, 44, Color::white());
    return toggle;
}

} // namespace

void PausePopup::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* popup = root.AddComponent<PausePopup>();
    popup->SetDialogType(Type::Popup);
    Image* tint = PopupLayout::Tint("Tint", root.transform(), Color(0, 0, 0, 0.6f));
    popup->_goTint = tint->gameObject();
    Image* panel = PopupLayout::Panel("Panel", root.transform(), {0, 0}, {900, 700}, Color(0.1f, 0.12f, 0.2f, 0.95f));
    Transform& body = panel->gameObject()->transform();
    PopupLayout::Label("Title", body, {0, 270}, {800, 90}, 60, Color::white())->text = "PAUSE";

    Toggle* music = MakeSwitch("ToggleMusic", body, {60, 150}, "Music", popup->_textMusicState);
    music->onValueChanged.Add(popup, &PausePopup::OnToggleMusic);
    popup->_toggleMusic = music;
    Toggle* sfx = MakeSwitch("ToggleSFX", body, {60, 40}, "Sound", popup->_textSFXState);
    sfx->onValueChanged.Add(popup, &PausePopup::OnToggleSFX);
    popup->_toggleSFX = sfx;

    Button* next = PopupLayout::MakeButton("Continue", body, {0, -90}, {600, 90}, Color(0.2f, 0.6f, 0.3f, 1), "CONTINUE");
    next->onClick.Add(popup, &PausePopup::OnClickClose);
    popup->_rtButtonContinue = next->gameObject();
    Button* restart = PopupLayout::MakeButton("Restart", body, {0, -195}, {600, 90}, Color(0.25f, 0.4f, 0.7f, 1), "RESTART");
    restart->onClick.Add(popup, &PausePopup::OnClickRestart);
    popup->_rtButtonRestart = restart->gameObject();
    popup->_buttonRestart = restart;
    Button* menu = PopupLayout::MakeButton("MainMenu", body, {0, -300}, {600, 90}, Color(0.5f, 0.2f, 0.2f, 1), "MAIN MENU");
    menu->onClick.Add(popup, &PausePopup::OnClickMainMenu);
    popup->_rtButtonMainmenu = menu->gameObject();
}

void PausePopup::BuildTicketEffect(GameObject& root) {
    // A placeholder flash over the button the ticket is spent on, played on
    // every spawn in unscaled time (the game is paused behind the dialog).
    UIImageEffect::Build(root, "KVD", TicketEffectItem, {640, 120}, Color(1.0f, 0.85f, 0.3f, 0.6f));
    // The effect component exists only once Build above has run. The flash grows from 640 by 120
    // to 736 by 138.
    auto* effect = root.GetComponent<UIImageEffect>();
    effect->playOnEnable = true;
    effect->unscaledTime = true;
    effect->fromScale = 1;
    effect->toScale = 1.15f;
}
