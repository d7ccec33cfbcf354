#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/util/Stopwatch.h"
#include "platform/core/Core.h"
#include "platform/random/Random.h"
#include "platform/scene3d/Camera.h"
#include "platform/scene3d/Physics.h"

namespace KelTool {

// Names of an enumeration's values in value order, for ParseEnum. An
// enumeration that is parsed from text specialises it:
//   template <> struct EnumNames<Foo> { static constexpr std::array<std::string_view, 2> names{"A", "B"}; };
template <class T>
struct EnumNames;

// Small stateless helpers: scene queries, maths and text. The game uses
// Shuffle (track search) and FindCameraForLayer (UI over world objects).
class Util {
public:
    // Fisher-Yates from the back: i runs from the count down to 2, each step
    // draws j in [0, i) from the game's random source and swaps items j and i - 1.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (size_t i = list.size(); i > 1; --i) {
            const int j = drift::Random::Range(0, static_cast<int>(i));
            std::swap(list[static_cast<size_t>(j)], list[i - 1]);
        }
    }

    // `min` when equal, else a random integer in [min, max).
    static int RandomRange(int min, int max);
    // A new stopwatch, not yet started.
    static Stopwatch StopWatch() { return Stopwatch(); }

    // Six uppercase hexadecimal digits "RRGGBB", no prefix.
    static std::string colorToHex(drift::Color color);
    // "RRGGBB" or "RRGGBBAA", with "0x" and "#" removed; nothing for text that
    // is too short or has digits that are not hexadecimal.
    static std::optional<drift::Color> hexToColor(std::string text);

    // The nearest hit of a ray in the plane z = 0 against the colliders on the
    // mask's layers; the hit's collider is null when nothing was hit.
    static drift::RaycastHit RayCast(int mask, drift::Vector2 origin, drift::Vector2 direction, float distance);

    // atan2 of the target's y and x offsets, in degrees in [0, 360).
    static float LookAngle(drift::Vector3 pos, drift::Vector3 target);
    // 1, -1 or 0: the side of targetDir from fwd, seen along `up`.
    static float AngleDir(drift::Vector3 fwd, drift::Vector3 targetDir, drift::Vector3 up);
    // The angle from fwd to targetDir in [0, 360), clockwise seen from above.
    static float ContAngle(drift::Vector3 fwd, drift::Vector3 targetDir);
    // A frame-rate independent spring factor: one lerp step per millisecond.
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static int SortingOrder(float posY);

    // The camera that renders `layer`: the main camera when its culling mask has
    // the layer's bit, else the first enabled camera that has it, else nothing.
    static drift::Camera* FindCameraForLayer(int layer);
    // Adds an orthographic camera of size 1 that clears depth only.
    static drift::Camera* AddCamera(drift::GameObject* object, int cullingMask, float nearClip, float farClip, float depth);

    // Destroys the first object named `name` in the tree (the object included).
    static void DeleteChild(drift::GameObject* object, const std::string& name);
    // Parents the child with zero position, no rotation, unit scale and the parent's layer.
    static void AttachChild(drift::GameObject* parent, drift::GameObject* child);
    // A new empty object under `parent`, with its layer and a zeroed placement.
    static drift::GameObject* AddChild(drift::GameObject* parent, const std::string& name);
    // A copy of the template (or of the one at a resources path) under `parent`,
    // with the template's name and local placement.
    static drift::GameObject* AddChild(drift::GameObject* parent, const std::shared_ptr<drift::Template>& prefab);
    static drift::GameObject* AddChildFromPath(drift::GameObject* parent, const std::string& path);

    static drift::GameObject* FindDirectChildren(drift::GameObject* root, const std::string& name);
    static drift::GameObject* FindInChildren(drift::GameObject* object, const std::string& name, bool includeInactive);
    template <class T>
    static T* FindDirectChildren(drift::GameObject* root) {
        if (!root) return nullptr;
        for (drift::Transform* c : root->transform().children())
            if (T* t = c->gameObject()->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> FindDirectChildrens(drift::GameObject* root) {
        std::vector<T*> out;
        if (!root) return out;
        for (drift::Transform* c : root->transform().children())
            if (T* t = c->gameObject()->GetComponent<T>()) out.push_back(t);
        return out;
    }
    // The first T in the tree (the object included) on `layer`, -1 for any layer.
    template <class T>
    static T* FindInChildren(drift::GameObject* object, bool includeInactive, int layer = -1) {
        if (!object) return nullptr;
        for (T* t : object->GetComponentsInChildren<T>(includeInactive))
            if (layer == -1 || t->gameObject()->layer() == layer) return t;
        return nullptr;
    }
    // The object's own T, or the nearest ancestor's.
    template <class T>
    static T* FindInParents(drift::Transform* transform) {
        for (drift::Transform* t = transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    // The value whose name is `text`, or nothing.
    template <class T>
    static std::optional<T> ParseEnum(std::string_view text) {
        const auto& names = EnumNames<T>::names;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) return static_cast<T>(i);
        return std::nullopt;
    }

    // Sets the layer on the object and on every ancestor (not on its children).
    static void SetLayerRecurssively(drift::GameObject* object, int layer);

    // 999 -> "999", 1500 -> "1.5 a", 2500000 -> "2.5 b", through "z".
    static std::string ShortNotation(double value);

    // The current UTC time in ticks of 100 ns.
    static std::int64_t UtcNowTime();
};

} // namespace KelTool
