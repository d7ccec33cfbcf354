/*
 * Small stateless helpers that the account dialogs call for sound, toasts, flag pictures, the
 * panel animation and the text on the licence card. Nothing is kept between calls, so they can be
 * used in any order.
 */
#include "app/account/AccountUi.h"

#include <algorithm>

#include "app/audio/AudioManager.h"
#include "app/dialog/GlobalStrings.h"
#include "app/dialog/KelDialogManager.h"
#include "platform/l10n/Localization.h"
#include "platform/random/Random.h"
#include "platform/scene3d/TextureLibrary.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"
#include "platform/tween/Tween.h"

using namespace drift;

void AccountUi::ClickSound() { AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click); }

void AccountUi::Toast(const std::string& key) {
    KelDialogManager::Instance()->DoShow("InstanceToastPopup", Localization::Translate(key), true);
}

void AccountUi::SetFlag(RawImage* image, const std::string& code) {
    // An empty code leaves the picture as it was rather than clearing it, so a reused image can
    // still show its former flag.
    if (!image || code.empty()) return;
    image->texture = TextureLibrary::Load("Icons/Flag/" + code);
}

void AccountUi::PopIn(GameObject* panel, float from, float duration, bool unscaled) {
    if (!panel) return;
    Transform* t = &panel->transform();
    // An earlier tween on this transform has to end first, or both would write the scale at once
    // when a panel is reopened quickly.
    Tween::Kill(t);
    t->SetLocalScale(Vector3(from, from, from));
    Tween::Scale(t, 1.0f, duration).SetEase(Ease::OutBack).SetUpdate(unscaled);
}

std::string AccountUi::LicenceValidDate() {
    const UtcDate today = Calendar::FromTicks(Clock::LocalNowTicks());
    const int year = today.year + 5;
    // 29 February five years on is 28 February.
    const int day = std::min(today.day, Calendar::DaysInMonth(year, today.month));
    // For example 15 March 2024 gives "03/15/2029". A date that cannot be converted falls back to
    // tick 0.
    return Calendar::DateText(Calendar::ToTicks(year, today.month, day).value_or(0));
}

std::string AccountUi::LicenceNumber() {
    const int a = Random::Range(10, 99);
    const int b = Random::Range(1000, 9999);
    return "L" + std::to_string(a) + "-" + std::to_string(b);
}

bool AccountUi::IsNation(const std::string& code) {
    const auto& nations = GlobalStrings::NATIONS;
    // The match is exact, including upper and lower case.
    return !code.empty() && std::find(nations.begin(), nations.end(), code) != nations.end();
}
