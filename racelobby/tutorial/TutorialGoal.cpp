/*
 * Shows a running count inside a translated goal text, on an object borrowed from a pool. After
 * DoSpawn, UpdateData has to choose the sub-step before SetValue can show anything; DoDeSpawn
 * hands the object back.
 */
#include "racelobby/tutorial/TutorialGoal.h"

#include "app/popup/PopupLayout.h"
#include "app/widget/UITextBG.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"

using namespace drift;

std::string TutorialGoal::GoalKey(TutorialControllerEx::TutorialSubType type) {
    using Sub = TutorialControllerEx::TutorialSubType;
    switch (type) {
    case Sub::RaceLobby_1_1_Drift1: return "Tutorial/str_Story1_1_Drift_Goal";
    case Sub::RaceLobby_1_1_PerfectDrift1: return "Tutorial/str_Story1_1_PerfectDrift_Goal";
    case Sub::RaceLobby_1_2_SuperBoost1: return "Tutorial/str_Story1_2_SuperBoost_Goal";
    default: return "";
    }
}

TutorialGoal* TutorialGoal::DoSpawn() {
    GameObject* hud = Engine::FindWithTag("HUD");
    // Without a HUD the parent is null and the spawn is still tried.
    GameObject* go = Pools::Spawn(PoolName, ItemName, hud ? &hud->transform() : nullptr);
    if (!go) return nullptr;
    go->transform().SetLocalPosition(Vector3::zero());
    return go->GetComponent<TutorialGoal>();
}

void TutorialGoal::DoDeSpawn(TutorialGoal* goal) {
    if (goal) Pools::Despawn(goal->gameObject());
}

void TutorialGoal::UpdateData(TutorialControllerEx::TutorialSubType tutorialType) {
    _tutorialType = tutorialType;
    // Cleared first, so a sub-step without a goal does not keep the text of the one before.
    _aliasKey.clear();
    const std::string key = GoalKey(tutorialType);
    if (!key.empty()) _aliasKey = Localization::Translate(key);
    SetValue(0);
}

void TutorialGoal::SetValue(int value) {
    // No goal text: the label is left as it is.
    if (_aliasKey.empty()) return;
    // `_aliasKey` holds the translated text here, not a key: "Goal {0}" with 3 shows "Goal 3".
    if (UITextBG* bg = _textBG.Get()) bg->SetText(Localization::Format(_aliasKey, value));
}

std::string TutorialGoal::ShownText() const {
    const UITextBG* bg = _textBG.Get();
    return bg && bg->_text ? bg->_text->text : std::string();
}

void TutorialGoal::RegisterTemplate() {
    // The lecture pictures share this pool, so an existing one is reused and created only when
    // absent.
    ObjectPool* pool = Pools::Get(PoolName);
    if (!pool) pool = Pools::Create(PoolName);
    pool->AddItem(ItemName, [](GameObject& root) {
        root.EnsureRectTransform();
        RectTransform* rt = root.rectTransform();
        // Centred horizontally, at 80% of the parent's height from the bottom.
        rt->anchorMin = rt->anchorMax = Vector2(0.5f, 0.8f);
        rt->sizeDelta = Vector2(700, 80);
        auto* goal = root.AddComponent<TutorialGoal>();
        Image* bg = PopupLayout::Panel("TextBG", root.transform(), {0, 0}, {700, 80}, Color(0, 0, 0, 0.6f));
        bg->raycastTarget = false;
        Text* label = PopupLayout::Label("Text", root.transform(), {0, 0}, {660, 70}, 40, Color::white());
        auto* textBG = root.AddComponent<UITextBG>();
        textBG->_rtTextBG = bg->gameObject();
        textBG->_text = label;
        textBG->_preferredHeight = 80;
        textBG->_preferredWidth = 60;
        goal->_textBG = textBG;
    }, true);
}
