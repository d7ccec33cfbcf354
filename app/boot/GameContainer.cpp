/*
 * Builds both persistent objects under one parent unless the controller's tag is already found,
 * then marks its own object to outlive scene loads.
 */
#include "app/boot/GameContainer.h"

#include "app/core/AssetManager.h"

using namespace drift;

namespace {
void Create(const std::string& path, const std::string& name, Transform* parent) {
    GameObject* go = AssetManager::MakeObject<GameObject>(path, parent);
    // A missing template is logged and skipped, so the other object is still created.
    if (!go) {
        Trace::Error("GameContainer: missing template " + path);
        return;
    }
    go->SetName(name);
    go->SetActive(true);
}
} // namespace

void GameContainer::Init() {
    if (!Engine::FindWithTag(GAME_CONTROLLER_TAG)) {
        Transform* parent = _transform ? &_transform->transform() : &transform();
        Create("Prefabs/GameContainer/GameController", "GameController", parent);
        Create("Prefabs/GameContainer/Canvas_UI", "Canvas_UI", parent);
    }
    gameObject()->SetSurviveSceneLoad();
}
