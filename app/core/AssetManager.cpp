/*
 * Turns resource paths into templates, scene copies and textures. Each frame-stepped load starts a
 * coroutine that checks its load operation once a frame until it is done, then calls back. Paths
 * and callbacks are passed to the coroutines by value, because the caller's references may be gone
 * when they resume. Scene copies are placed in one of two ways: Instantiate repeats the template's
 * own placement, while PlaceLoadedCopy uses a given position with no rotation and unit scale.
 */
#include "app/core/AssetManager.h"

#include "platform/fs/Folders.h"
#include "platform/scene3d/TextureLibrary.h"

using namespace drift;

std::string AssetManager::LocalSavePath() { return Folders::PersistentDataPath().string() + "/LocalSave"; }
std::string AssetManager::LocalDataPath() { return Folders::PersistentDataPath().string() + "/LocalData"; }
std::string AssetManager::LocalDevSavePath() { return Folders::PersistentDataPath().string() + "/LocalDevSave"; }

// Placement is copied from the prototype after parenting, so the copy ends with the template's
// local values under the new parent. An empty template or a failed copy gives null.
GameObject* AssetManager::Instantiate(const std::shared_ptr<Template>& tmpl, Transform* parent) {
    if (!tmpl) return nullptr;
    GameObject* copy = tmpl->Instantiate(parent);
    if (!copy) return nullptr;
    copy->SetActive(true);
    copy->SetName(tmpl->name());
    GameObject* proto = tmpl->Prototype();
    const Transform& src = proto->transform();
    Transform& dst = copy->transform();
    RectTransform* srcRect = proto->rectTransform();
    RectTransform* dstRect = copy->rectTransform();
    if (srcRect && dstRect) {
        // A rectangle's place is its anchored position; the template's root has no
        // rectangle parent, so that is the local position it was built with.
        dstRect->anchoredPosition = srcRect->anchoredPosition;
        // The anchored position covers only x and y, so depth is carried over separately. With a
        // prototype at z 5, the copy keeps its own x and y and only its z becomes 5.
        Vector3 p = dst.localPosition();
        p.z = src.localPosition().z;
        dst.SetLocalPosition(p);
    } else {
        dst.SetLocalPosition(src.localPosition());
    }
    dst.SetLocalRotation(src.localRotation());
    dst.SetLocalScale(src.localScale());
    return copy;
}

GameObject* AssetManager::PlaceLoadedCopy(const std::shared_ptr<Template>& tmpl, Vector3 pos, Transform* parent) {
    if (!tmpl) return nullptr;
    GameObject* copy = tmpl->Instantiate(parent);
    if (!copy) return nullptr;
    copy->SetActive(true);
    copy->SetName(tmpl->name());
    copy->transform().SetLocalPosition(pos);
    copy->transform().SetLocalRotation(Quaternion::identity());
    copy->transform().SetLocalScale(Vector3::one());
    return copy;
}

void AssetManager::Unload(Object* assetToUnload, const std::string& /*assetName*/) {
    if (assetToUnload) Engine::Destroy(assetToUnload);
}

RoutineHandle AssetManager::LoadAsyncGameObject(const std::string& path, GameObjectCallback callback, Transform* parent) {
    return LoadAsyncGameObject(path, Vector3::zero(), std::move(callback), parent);
}

RoutineHandle AssetManager::LoadAsyncGameObject(const std::string& path, Vector3 pos, GameObjectCallback callback,
                                                Transform* parent) {
    // The parent may be destroyed while the load runs, so it is held as a Ref. An empty Ref alone
    // could mean either no parent requested or a parent lost, so hasParent is passed along to tell
    // the two apart.
    Ref<GameObject> parentRef(parent ? parent->gameObject() : nullptr);
    return Routines::Start(LoadGameObjectRoutine(path, pos, std::move(callback), parent != nullptr, parentRef));
}

RoutineHandle AssetManager::LoadAsyncObject(const std::string& path, ObjectCallback callback) {
    ObjectIdCallback wrapped;
    // Wrapped only when there is a callback: a lambda around an empty function would itself count
    // as set, pass the test in LoadObjectRoutine and throw when called.
    if (callback) wrapped = [cb = std::move(callback)](std::shared_ptr<Template> t, int) { cb(std::move(t)); };
    return LoadAsyncObject(path, std::move(wrapped), 0);
}

RoutineHandle AssetManager::LoadAsyncObject(const std::string& path, ObjectIdCallback callback, int id) {
    return Routines::Start(LoadObjectRoutine(path, std::move(callback), id));
}

Routine AssetManager::LoadGameObjectRoutine(std::string path, Vector3 pos, GameObjectCallback callback, bool hasParent,
                                            Ref<GameObject> parent) {
    auto op = Resources::LoadAsync(path);
    while (!op->isDone()) co_await NextFrame();
    if (!op->asset) co_return;
    if (hasParent && !parent) {
        // The parent went away while loading: a copy placed nowhere would linger
        // at the scene root, so none is made.
        Trace::Warning("load of '" + path + "' dropped: its parent no longer exists");
        co_return;
    }
    GameObject* copy = PlaceLoadedCopy(op->asset, pos, hasParent ? &parent->transform() : nullptr);
    if (!copy) co_return;
    // The callback is optional; without one the copy is still made and stays in the scene.
    if (callback) callback(copy);
}

Routine AssetManager::LoadObjectRoutine(std::string path, ObjectIdCallback callback, int id) {
    auto op = Resources::LoadAsync(path);
    while (!op->isDone()) co_await NextFrame();
    if (op->asset && callback) callback(op->asset, id);
}

RoutineHandle AssetManager::LoadRawImageAsync(RawImage* texture, const std::string& path, bool nativeSize) {
    // Held as a Ref because the load spans frames and the widget can be destroyed before the
    // texture arrives.
    Ref<RawImage> widget(texture);
    return LoadRawImageAsync(path, [widget, nativeSize](std::shared_ptr<Texture> loaded) {
        RawImage* shown = widget.Get();
        if (!shown) return; // the widget went away while loading
        shown->texture = std::move(loaded);
        // Must follow the assignment, since the size is taken from the texture now shown.
        if (nativeSize) shown->SetNativeSize();
    });
}

RoutineHandle AssetManager::LoadRawImageAsync(const std::string& path, TextureCallback callback) {
    return Routines::Start(LoadTextureRoutine(path, std::move(callback)));
}

Routine AssetManager::LoadTextureRoutine(std::string path, TextureCallback callback) {
    auto op = TextureLibrary::LoadAsync(path);
    while (!op->isDone()) co_await NextFrame();
    // Unlike the template loads, this calls back even when nothing was loaded, so receivers must
    // accept an empty texture.
    if (callback) callback(op->asset);
}
