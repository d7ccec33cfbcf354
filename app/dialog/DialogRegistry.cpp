/*
 * Prepares what the dialog manager relies on: templates filed by pool or by resource path, and a
 * canvas carrying two roots, the pools and the manager. Register uses the same PoolOf look-up and
 * path prefix as the manager's open routine, so the two must change together or dialogs will not
 * be found.
 */
#include "app/dialog/DialogRegistry.h"

#include "app/core/AssetManager.h"
#include "app/dialog/GlobalStrings.h"
#include "app/dialog/KelDialogManager.h"
#include "platform/pool/Pools.h"

using namespace drift;

void DialogRegistry::Register(const std::string& dialogName, Template::Builder builder) {
    const std::string pool = GlobalStrings::PoolOf(dialogName);
    if (!pool.empty()) Pools::Create(pool)->AddItem(dialogName, std::move(builder), true);
    else Resources::RegisterTemplate(AssetManager::DialogPath() + dialogName, std::move(builder), true);
}

KelDialogManager* DialogRegistry::SetupDialogCanvas(GameObject& canvas) {
    canvas.EnsureRectTransform();
    GameObject* pages = GameObject::CreateUI("RootDialog", &canvas.transform());
    GameObject* popups = GameObject::CreateUI("RootPopup", &canvas.transform());
    pages->rectTransform()->StretchToParent();
    popups->rectTransform()->StretchToParent();
    for (const char* pool : kDialogPools) Pools::Create(pool);
    // A manager already on the canvas is reused and given the new roots.
    KelDialogManager* manager = canvas.GetComponent<KelDialogManager>();
    if (!manager) manager = canvas.AddComponent<KelDialogManager>();
    manager->SetRoots(&pages->transform(), &popups->transform());
    return manager;
}
