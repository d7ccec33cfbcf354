#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace drift {

// A template (prefab): a function that builds an object tree. Its prototype is
// one built copy kept outside the scenes with no lifecycle, so callers can look
// at the template's components before instantiating it.
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;
    Template(std::string path, std::string name, Builder builder, bool rect)
        : path_(std::move(path)), name_(std::move(name)), builder_(std::move(builder)), rect_(rect) {}
    ~Template();
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    GameObject* Prototype();
    template <class T> T* GetComponent() { return Prototype()->GetComponent<T>(); }

    // Builds a new copy under `parent`; Awake and OnEnable of the whole tree run
    // before this returns. The copy's name is the template's name.
    GameObject* Instantiate(Transform* parent = nullptr);

private:
    std::string path_, name_;
    Builder builder_;
    bool rect_;
    Ref<GameObject> prototypeRef_;
};

// An async template load: completes on a later frame with the template or null.
class TemplateLoadOperation : public AsyncOperation {
public:
    std::shared_ptr<Template> asset;
};

// Templates under resource paths, and read-only text and binary resources from
// content/Resources by the same path scheme.
class Resources {
public:
    // Registers (or replaces) a template; the name defaults to the path's last segment.
    static void RegisterTemplate(const std::string& path, Template::Builder builder, bool rect = false,
                                 const std::string& name = "");
    static void UnregisterTemplate(const std::string& path);
    // The registered template paths that start with `prefix`, in path order.
    static std::vector<std::string> TemplatePaths(const std::string& prefix);
    static std::shared_ptr<Template> Load(const std::string& path);
    // Completes `frames` frames later (1 by default) with the template or null.
    static std::shared_ptr<TemplateLoadOperation> LoadAsync(const std::string& path);
    static void SetAsyncLoadFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }

    // content/Resources/<path>; tries the path as given, then with ".bytes", ".txt" and ".json".
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
    // content/Resources and content/StreamingAssets of the folder service (platform/fs).
    static std::string ContentRoot();
    static std::string ResourcesRoot();
    static std::string StreamingAssetsRoot();

    static void Reset();
    static void DeliverAsync(); // frame step 1

private:
    static std::optional<std::string> ResolveFile(const std::string& path);
    static inline int asyncFrames_ = 1;
};

} // namespace drift
