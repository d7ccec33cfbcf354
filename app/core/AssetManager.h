#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Core.h"
#include "platform/scene3d/Texture.h"
#include "platform/ui/RawImage.h"

// Loading of templates and textures from the resources folder, synchronous and
// frame-stepped. Missing resources are not reported: loads give empty, the
// frame-stepped template loads skip their callbacks and the texture loads hand
// on an empty texture.
class AssetManager {
public:
    using GameObjectCallback = std::function<void(drift::GameObject*)>;
    using ObjectCallback = std::function<void(std::shared_ptr<drift::Template>)>;
    using ObjectIdCallback = std::function<void(std::shared_ptr<drift::Template>, int)>;
    using TextureCallback = std::function<void(std::shared_ptr<drift::Texture>)>;

    static std::string DialogPath() { return "Prefabs/Dialog/"; }
    static std::string LocalSavePath();
    static std::string LocalDataPath();
    static std::string LocalDevSavePath();
    // Empty in the game: only a developer's editor keeps the data table elsewhere.
    static std::string DataTablePath() { return ""; }

    static std::shared_ptr<drift::Template> Load(const std::string& path) { return drift::Resources::Load(path); }
    // Typed load: the template itself, or the component T of the template's
    // inspectable prototype (not a scene copy).
    template <class T>
    static auto Load(const std::string& path) {
        if constexpr (std::is_same_v<T, drift::Template>) {
            return Load(path);
        } else {
            auto tmpl = Load(path);
            return tmpl ? tmpl->template GetComponent<T>() : static_cast<T*>(nullptr);
        }
    }

    // Instantiates the template under `parent`, names the copy after it and
    // gives it the template's own local placement; returns the copy's T (T may be
    // drift::GameObject for the copy itself) or empty.
    template <class T>
    static T* MakeObject(const std::shared_ptr<drift::Template>& goPrefab, drift::Transform* parent) {
        drift::GameObject* copy = Instantiate(goPrefab, parent);
        if (!copy) return nullptr;
        if constexpr (std::is_same_v<T, drift::GameObject>) return copy;
        else return copy->GetComponent<T>();
    }
    template <class T>
    static T* MakeObject(const std::string& prefabName, drift::Transform* parent) {
        auto tmpl = Load(prefabName);
        return tmpl ? MakeObject<T>(tmpl, parent) : nullptr;
    }

    // Destroys the object; the name is not used.
    static void Unload(drift::Object* assetToUnload, const std::string& assetName);

    // Loads the template over frames, then instantiates it active under `parent`,
    // named after the template, with local position zero (or `pos`), no rotation
    // and unit scale, and calls back with the copy. A missing template never
    // calls back. The load runs on the persistent host.
    static drift::RoutineHandle LoadAsyncGameObject(const std::string& path, GameObjectCallback callback,
                                                    drift::Transform* parent = nullptr);
    static drift::RoutineHandle LoadAsyncGameObject(const std::string& path, drift::Vector3 pos,
                                                    GameObjectCallback callback, drift::Transform* parent = nullptr);
    // Loads over frames and calls back only when the template exists.
    static drift::RoutineHandle LoadAsyncObject(const std::string& path, ObjectCallback callback);
    static drift::RoutineHandle LoadAsyncObject(const std::string& path, ObjectIdCallback callback, int id);

    // Loads the texture over frames (drift::TextureLibrary) and, if the widget
    // still exists, shows it there (empty when there is none), sized to the
    // texture's own size when `nativeSize` is set.
    static drift::RoutineHandle LoadRawImageAsync(drift::RawImage* texture, const std::string& path, bool nativeSize);
    // Loads the texture over frames and calls back with it, or with empty.
    static drift::RoutineHandle LoadRawImageAsync(const std::string& path, TextureCallback callback);

    // The continuation of the frame-stepped load: an active copy under `parent`,
    // named after the template, at local position `pos` with no rotation and
    // unit scale. For callers that await the load themselves.
    static drift::GameObject* PlaceLoadedCopy(const std::shared_ptr<drift::Template>& tmpl, drift::Vector3 pos,
                                              drift::Transform* parent);

private:
    static drift::GameObject* Instantiate(const std::shared_ptr<drift::Template>& tmpl, drift::Transform* parent);
    static drift::Routine LoadGameObjectRoutine(std::string path, drift::Vector3 pos, GameObjectCallback callback,
                                                bool hasParent, drift::Ref<drift::GameObject> parent);
    static drift::Routine LoadObjectRoutine(std::string path, ObjectIdCallback callback, int id);
    static drift::Routine LoadTextureRoutine(std::string path, TextureCallback callback);
};
