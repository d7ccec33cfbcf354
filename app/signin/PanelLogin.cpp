/*
 * Builds the login panel in code and connects its buttons to two actions supplied by the caller.
 * RegisterTemplate stores Build as the template, DoSpawn loads that template asynchronously, and
 * DoShow runs on the arrived copy to pick the caption and keep the actions. A click runs the kept
 * action and then deactivates the panel, which is not destroyed and still holds both actions. Each
 * time it is enabled, the body starts its pop-in again.
 */
#include "app/signin/PanelLogin.h"

#include "app/core/AssetManager.h"
#include "app/popup/PopupLayout.h"
#include "platform/tween/Tween.h"

using namespace drift;

void PanelLogin::DoSpawn(PanelType panelType, std::function<void()> onPlatform, std::function<void()> onGuest,
                         Transform* parent) {
    // The load finishes after DoSpawn may have returned, so the lambda holds its own copies of
    // both actions.
    AssetManager::LoadAsyncGameObject(
        TEMPLATE,
        [panelType, onPlatform, onGuest](GameObject* go) {
            // Without an object nothing is shown and neither action runs.
            if (!go) return;
            if (RectTransform* rt = go->rectTransform()) {
                rt->anchoredPosition = Vector2(0, 0);
                rt->sizeDelta = Vector2(1, 1);
            }
            go->SetActive(true);
            if (auto* panel = go->GetComponent<PanelLogin>()) panel->DoShow(panelType, onPlatform, onGuest);
        },
        parent);
}

// Only the captions depend on the type. Both platform buttons stay active in the same place, and
// since they share one handler it does not matter which of them takes the touch.
void PanelLogin::DoShow(PanelType panelType, std::function<void()> onPlatform, std::function<void()> onGuest) {
    if (_goGoogle) _goGoogle->SetActive(panelType == PanelType::Google);
    if (_goGameCenter) _goGameCenter->SetActive(panelType == PanelType::GameCenter);
    if (_goButtonGoogle) _goButtonGoogle->SetActive(true);
    if (_goButtonGameCenter) _goButtonGameCenter->SetActive(true);
    _onPlatform = std::move(onPlatform);
    _onGuest = std::move(onGuest);
}

void PanelLogin::OnEnable() {
    if (!_rtContents) return;
    Transform* body = &_rtContents->transform();
    // Ends a pop-in still running from an earlier enable, so that two tweens do not drive the same
    // scale.
    Tween::Kill(body);
    body->SetLocalScale(Vector3(0.001f, 0.5f, 1));
    Tween::Scale(body, 1.0f, 0.3f).SetEase(Ease::OutBack).SetUpdate(true);
}

void PanelLogin::OnClickPlatform() {
    // The local copy keeps the callable alive if the action calls DoShow and so replaces
    // _onPlatform while it runs.
    auto action = _onPlatform;
    if (action) action();
    // Hiding comes after the action, so an action that shows this same panel again would see it
    // hidden here.
    gameObject()->SetActive(false);
}

void PanelLogin::OnClickGuest() {
    auto action = _onGuest;
    if (action) action();
    gameObject()->SetActive(false);
}

void PanelLogin::Build(GameObject& root) {
    root.EnsureRectTransform().StretchToParent();
    auto* panel = root.AddComponent<PanelLogin>();
    Image* body = PopupLayout::Panel("Contents", root.transform(), Vector2(0, -200), Vector2(900, 420),
                                     Color(0.12f, 0.13f, 0.18f, 0.95f));
    Transform& contents = body->gameObject()->transform();
    panel->_rtContents = body->gameObject();
    // One platform button per caption, in the same place; both start the platform sign-in.
    Button* google = PopupLayout::MakeButton("ButtonGoogle", contents, Vector2(0, 80), Vector2(640, 110),
                                             Color(0.85f, 0.85f, 0.88f, 1), "");
    Button* gameCenter = PopupLayout::MakeButton("ButtonGameCenter", contents, Vector2(0, 80), Vector2(640, 110),
                                                 Color(0.85f, 0.85f, 0.88f, 1), "");
    // The captions lie over both buttons (they take no touches).
    Text* googleCaption = PopupLayout::Label("Google", contents, Vector2(0, 80), Vector2(640, 110), 40, Color::black());
    googleCaption->text = "Sign in with Google";
    Text* gameCenterCaption =
        PopupLayout::Label("GameCenter", contents, Vector2(0, 80), Vector2(640, 110), 40, Color::black());
    gameCenterCaption->text = "Game Center";
    Button* guest = PopupLayout::MakeButton("ButtonGuest", contents, Vector2(0, -90), Vector2(640, 110),
                                            Color(0.25f, 0.5f, 0.85f, 1), "Play as guest");
    google->onClick.Add(panel, &PanelLogin::OnClickPlatform);
    gameCenter->onClick.Add(panel, &PanelLogin::OnClickPlatform);
    guest->onClick.Add(panel, &PanelLogin::OnClickGuest);
    // The _goButton fields hold the buttons, while _goGoogle and _goGameCenter hold only the
    // caption labels that DoShow switches.
    panel->_goButtonGoogle = google->gameObject();
    panel->_goButtonGameCenter = gameCenter->gameObject();
    panel->_goGoogle = googleCaption->gameObject();
    panel->_goGameCenter = gameCenterCaption->gameObject();
}

void PanelLogin::RegisterTemplate() { Resources::RegisterTemplate(TEMPLATE, &PanelLogin::Build); }
