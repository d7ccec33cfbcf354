/*
 * Opens and closes dialogs by name, using a stack of open names, a map from name to root object
 * and a generation number for each open. Opening is a routine: it waits a frame, claims a stack
 * entry and a generation, takes a copy from a pool or a loaded template, then activates it and
 * runs the dialog's steps. Closing takes the name off the stack at once but deactivates and
 * releases the object two frames later, so the map can still hold a name that the stack has lost.
 */
#include "app/dialog/KelDialogManager.h"

#include <algorithm>

#include "app/core/AssetManager.h"
#include "app/dialog/GlobalStrings.h"
#include "platform/pool/Pools.h"
#include "platform/trace/Trace.h"

using namespace drift;

namespace {

bool IsAliveObject(const Ref<GameObject>& ref) { return static_cast<bool>(ref); }
} // namespace

void KelDialogManager::SetRoots(Transform* rootDialog, Transform* rootPopup) {
    _rootDialog = rootDialog ? rootDialog->gameObject() : nullptr;
    _rootPopup = rootPopup ? rootPopup->gameObject() : nullptr;
}

Transform* KelDialogManager::rootDialog() const { return _rootDialog ? &_rootDialog->transform() : nullptr; }
Transform* KelDialogManager::rootPopup() const { return _rootPopup ? &_rootPopup->transform() : nullptr; }

// Only starts the routine, so the caller gets no answer about the outcome. An open that is refused
// or finds no pool, item or template runs neither callback.
void KelDialogManager::DoShow(const std::string& dialogName, std::any data, bool isPopup, DialogCallBackDelegate onActive,
                              DialogCallBackDelegate onDeactive) {
    StartRoutine(IEPopUp(dialogName, std::move(data), isPopup, std::move(onActive), std::move(onDeactive)));
}

void KelDialogManager::DoShowPopup(const std::string& dialogName, std::any data, DialogCallBackDelegate onActive,
                                   DialogCallBackDelegate onDeactive) {
    DoShow(dialogName, std::move(data), true, std::move(onActive), std::move(onDeactive));
}

void KelDialogManager::DoHide(bool /*imme*/, NoParamCallback callback) {
    // With nothing open the callback is dropped, not called.
    if (!m_StackPopUp.empty()) CloseTop(std::move(callback));
}

void KelDialogManager::DoHideMe(const std::string& me, bool /*imme*/, NoParamCallback callback) {
    auto it = std::find(m_StackPopUp.rbegin(), m_StackPopUp.rend(), me);
    if (it == m_StackPopUp.rend()) return;
    // A reverse iterator's base() lies one past its element, so next(it).base() is the forward
    // position of the match itself. The name is then moved to the top so that CloseTop can take
    // it: with A, B, C open and `me` = A, the stack becomes B, C, A and ends as B, C.
    m_StackPopUp.erase(std::next(it).base());
    m_StackPopUp.push_back(me);
    CloseTop(std::move(callback));
}

bool KelDialogManager::CloseTopDialog() {
    if (m_StackPopUp.empty()) return false;
    CloseTop(nullptr);
    return true;
}

bool KelDialogManager::CloseAllPopUp() {
    if (m_StackPopUp.empty()) return false;
    while (!m_StackPopUp.empty()) CloseTop(nullptr);
    return true;
}

GameObject* KelDialogManager::GetTop() const {
    if (m_StackPopUp.empty()) return nullptr;
    auto it = m_DictAllScene.find(m_StackPopUp.back());
    return it == m_DictAllScene.end() ? nullptr : it->second.Get();
}

std::optional<KelDialog::Type> KelDialogManager::GetTopDialogType() const {
    GameObject* top = GetTop();
    if (!top) return std::nullopt;
    KelDialog* dialog = top->GetComponentInChildren<KelDialog>(true);
    if (!dialog) return std::nullopt;
    return dialog->DialogType();
}

GameObject* KelDialogManager::GetDialog(const std::string& name) const {
    // An empty stack answers null even while a closing dialog is still in the map.
    if (m_StackPopUp.empty()) return nullptr;
    auto it = m_DictAllScene.find(name);
    return it == m_DictAllScene.end() ? nullptr : it->second.Get();
}

bool KelDialogManager::CanOpenPopUp(const std::string& sceneName) const {
    if (std::find(m_StackPopUp.begin(), m_StackPopUp.end(), sceneName) != m_StackPopUp.end()) return false;
    auto it = m_DictAllScene.find(sceneName);
    // A living object refuses the open even when its name has left the stack, so a dialog cannot
    // be reopened until its close routine has removed it from the map.
    return it == m_DictAllScene.end() || !IsAliveObject(it->second);
}

bool KelDialogManager::IsSceneActive(const std::string& sceneName) {
    auto it = m_DictAllScene.find(sceneName);
    if (it == m_DictAllScene.end()) return false;
    if (!IsAliveObject(it->second)) {
        // The dead entry itself is not erased here; CanOpenPopUp counts it as free and the next
        // successful open overwrites it.
        CloseAllPopUp();
        return false;
    }
    return it->second->activeInHierarchy();
}

KelDialog* KelDialogManager::FindDialog(const std::string& name) const {
    auto it = m_DictAllScene.find(name);
    if (it == m_DictAllScene.end() || !it->second) return nullptr;
    return it->second->GetComponentInChildren<KelDialog>(true);
}

// Tells a routine whether its open still stands after a wait. If open 5 is closed while loading
// and the same name is opened again as 6, routine 5 finds 6 stored and gives up, although the name
// is on the stack.
bool KelDialogManager::IsCurrentOpen(const std::string& name, uint64_t generation) const {
    auto it = m_OpenGeneration.find(name);
    return it != m_OpenGeneration.end() && it->second == generation;
}

void KelDialogManager::DropOpen(const std::string& name, uint64_t generation) {
    // Only this open's own entry goes, wherever it stands: other opens may have
    // pushed names above it meanwhile.
    if (!IsCurrentOpen(name, generation)) return;
    m_OpenGeneration.erase(name);
    auto it = std::find(m_StackPopUp.begin(), m_StackPopUp.end(), name);
    if (it != m_StackPopUp.end()) m_StackPopUp.erase(it);
}

Routine KelDialogManager::IEPopUp(std::string dialogName, std::any data, bool isPopup, DialogCallBackDelegate onActive,
                                  DialogCallBackDelegate onDeactive) {
    co_await NextFrame();
    // Asked for its side effect: a recorded object of this name that no longer
    // exists closes every stacked dialog, so no stale name keeps the open out.
    IsSceneActive(dialogName);
    if (!CanOpenPopUp(dialogName)) co_return;

    // Read before the push, while the back of the stack is still the dialog below. It is kept as a
    // Ref because that dialog may be destroyed during the waits that follow.
    Ref<KelDialog> previousTop;
    if (!m_StackPopUp.empty()) previousTop = FindDialog(m_StackPopUp.back());

    // The name is claimed before any loading starts, so a second open of it meanwhile finds it on
    // the stack and is refused.
    m_StackPopUp.push_back(dialogName);
    const uint64_t generation = ++m_NextGeneration;
    m_OpenGeneration[dialogName] = generation;

    Transform* parent = isPopup ? rootPopup() : rootDialog();
    GameObject* root = nullptr;
    const std::string pool = GlobalStrings::PoolOf(dialogName);
    if (!pool.empty()) {
        if (!Pools::PoolExists(pool)) {
            DRIFT_TRACE("dialog '" + dialogName + "' not opened: no pool '" + pool + "'");
            DropOpen(dialogName, generation);
            co_return;
        }
        root = Pools::Spawn(pool, dialogName, parent);
        if (!root) {
            DRIFT_TRACE("dialog '" + dialogName + "' not opened: pool '" + pool + "' has no such item");
            DropOpen(dialogName, generation);
            co_return;
        }
    } else {
        Ref<GameObject> parentRef(parent ? parent->gameObject() : nullptr);
        auto op = Resources::LoadAsync(AssetManager::DialogPath() + dialogName);
        co_await Await(op);
        if (!op->asset) {
            DRIFT_TRACE("dialog '" + dialogName + "' not opened: no template '" + AssetManager::DialogPath() + dialogName + "'");
            DropOpen(dialogName, generation);
            co_return;
        }
        if (!IsCurrentOpen(dialogName, generation)) co_return; // closed while loading: never appears
        // The raw parent pointer was taken before the load. If its object has died since, the copy
        // is placed without a parent instead of through a dangling pointer.
        if (parent && !parentRef) parent = nullptr;
        root = AssetManager::PlaceLoadedCopy(op->asset, Vector3::zero(), parent);
    }

    m_DictAllScene[dialogName] = root;
    KelDialog* dialog = root->GetComponentInChildren<KelDialog>(true);
    if (!dialog) {
        DRIFT_TRACE("dialog '" + dialogName + "' has no dialog component");
        root->SetActive(true);
        co_return;
    }
    dialog->OnActive = std::move(onActive);
    dialog->OnDeactive = std::move(onDeactive);

    if (dialog->OnActive) {
        // Moved to a local first, so the callback may assign OnActive without destroying the
        // function that is running.
        auto callback = std::move(dialog->OnActive);
        dialog->OnActive = nullptr;
        callback(dialog);
    }
    root->SetActive(true);
    if (RectTransform* rt = root->rectTransform()) {
        rt->anchoredPosition = Vector2::zero();
        rt->sizeDelta = Vector2::zero();
    }
    DRIFT_TRACE("dialog open " + dialogName);
    Ref<KelDialog> self(dialog);
    dialog->OnSet(data);

    co_await Frames(2);
    // Either dialog may have been destroyed meanwhile (closed and not pooled).
    if (self) self->OnShow();
    if (previousTop) previousTop->OnFocus(false);
}

void KelDialogManager::CloseTop(NoParamCallback callback) {
    // Callers must have checked that the stack is not empty. The name is copied because the pop
    // destroys the stored string.
    const std::string name = m_StackPopUp.back();
    m_StackPopUp.pop_back();
    m_OpenGeneration.erase(name);
    KelDialog* dialog = FindDialog(name);
    if (!dialog) return; // still loading, or no component: no close, no callback
    DRIFT_TRACE("dialog close " + name);
    Ref<KelDialog> self(dialog);
    dialog->OnFocus(false);
    // OnFocus may have destroyed the dialog, so the Ref is tested before the pointer is used
    // again.
    if (self) dialog->OnHide();
    StartRoutine(IEClose(name, self, m_DictAllScene[name], std::move(callback)));
}

Routine KelDialogManager::IEClose(std::string name, Ref<KelDialog> dialog, Ref<GameObject> root, NoParamCallback callback) {
    co_await Frames(2);
    // The callback runs first, while the object has not yet been deactivated or released by this
    // routine.
    if (dialog && dialog->OnDeactive) {
        auto onDeactive = std::move(dialog->OnDeactive);
        dialog->OnDeactive = nullptr;
        onDeactive(dialog.Get());
    }
    if (root) root->SetActive(false);
    auto it = m_DictAllScene.find(name);
    // Erased only while the entry still refers to the object being closed. If that object died
    // during the wait and a new open recorded another under the same name, the newer entry must
    // stay.
    if (it != m_DictAllScene.end() && it->second.GetUnchecked() == root.GetUnchecked()) m_DictAllScene.erase(it);
    if (root) {
        const std::string pool = GlobalStrings::PoolOf(name);
        if (!pool.empty()) Pools::Despawn(root.Get()); // back into its pool's group
        else Engine::Destroy(root.Get());
    }
    // Called last, when this close no longer holds the name in the map, so the callback can ask
    // for the same dialog again. It also comes when the object was destroyed during the wait.
    if (callback) callback();
}
