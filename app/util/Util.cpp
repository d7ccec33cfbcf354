/*
 * Gathers stateless helpers for colours, angles, smoothing, cameras, the object tree and number
 * text. Some build on each other: ContAngle takes the side from AngleDir, DeleteChild searches
 * with FindInChildren, and AddChildFromPath loads a template for AddChild. The object helpers
 * accept null: a missing parent makes an object without one, and a missing object gives null or
 * does nothing.
 */
#include "app/util/Util.h"

#include <cmath>
#include <cstdio>

#include "app/core/AssetManager.h"
#include "platform/time/Clock.h"
#include "platform/time/NumberFormat.h"
#include "platform/time/Rounding.h"

using namespace drift;

namespace KelTool {

int Util::RandomRange(int min, int max) {
    if (min == max) return min;
    return Random::Range(min, max);
}

std::string Util::colorToHex(Color color) {
    auto byteOf = [](float c) { return static_cast<int>(std::lround(Mathf::Clamp01(c) * 255.0f)); };
    // Six digits and the terminator fit, since the clamp keeps each channel at two digits; 0.5
    // becomes 128, written as 80. Alpha is dropped.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byteOf(color.r), byteOf(color.g), byteOf(color.b));
    return text;
}

std::optional<Color> Util::hexToColor(std::string text) {
    for (const char* prefix : {"0x", "#"}) {
        // Removes the prefix wherever it stands, not just at the front.
        for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, std::char_traits<char>::length(prefix));
    }
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    auto byteAt = [&](size_t i) -> int {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    };
    // Must come before the byteAt calls, which read two characters with no length check of their
    // own.
    if (text.size() < 6) {
        Trace::Warning("hexToColor: '" + text + "' is not a colour");
        return std::nullopt;
    }
    const int r = byteAt(0), g = byteAt(2), b = byteAt(4);
    // Only exactly eight digits carry alpha; at other lengths from six up, the extra characters
    // are ignored and the colour is opaque.
    const int a = text.size() == 8 ? byteAt(6) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) {
        Trace::Warning("hexToColor: '" + text + "' has digits that are not hexadecimal");
        return std::nullopt;
    }
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

RaycastHit Util::RayCast(int mask, Vector2 origin, Vector2 direction, float distance) {
    RaycastHit hit;
    if (!Physics::Raycast(Vector3(origin), Vector3(direction), &hit, distance, mask)) hit = RaycastHit();
    return hit;
}

float Util::LookAngle(Vector3 pos, Vector3 target) {
    float angle = std::atan2(target.y - pos.y, target.x - pos.x) * Mathf::Rad2Deg;
    if (angle < 0) angle += 360.0f;
    // A tiny negative angle plus 360 can round to 360 in float; this folds it to 0 so that the
    // result stays below 360.
    return angle >= 360.0f ? angle - 360.0f : angle;
}

float Util::AngleDir(Vector3 fwd, Vector3 targetDir, Vector3 up) {
    // The sign of the triple product tells the side: with fwd +Z and up +Y, a target at +X gives 1
    // and one at -X gives -1.
    const float dir = Vector3::Dot(Vector3::Cross(fwd, targetDir), up);
    if (dir > 0.0f) return 1.0f;
    if (dir < 0.0f) return -1.0f;
    return 0.0f;
}

float Util::ContAngle(Vector3 fwd, Vector3 targetDir) {
    const double denominator = std::sqrt(static_cast<double>(fwd.SqrMagnitude()) * targetDir.SqrMagnitude());
    float angle = 0.0f;
    if (denominator >= 1e-15) {
        // Rounding can push the cosine just past 1, where acos returns NaN.
        const double cosine = std::clamp(Vector3::Dot(fwd, targetDir) / denominator, -1.0, 1.0);
        angle = static_cast<float>(std::acos(cosine)) * Mathf::Rad2Deg;
    }
    // Opens 0 to 180 into a full turn: for fwd +Z, +X gives 90 and -X gives 270.
    return AngleDir(fwd, targetDir, Vector3::up()) == -1.0f ? 360.0f - angle : angle;
}

float Util::SpringLerp(float strength, float deltaTime) {
    if (deltaTime > 1.0f) deltaTime = 1.0f;
    const int ms = RoundHalfEvenToInt(deltaTime * 1000.0f);
    const float step = 0.001f * strength;
    float cumulative = 0.0f;
    // One step per millisecond makes the result nearly independent of how time is cut into frames:
    // strength 10 over 16 ms gives 1 - 0.99^16, about 0.15. The cap at 1 s bounds the loop, and
    // less than half a millisecond gives 0.
    for (int i = 0; i < ms; ++i) cumulative = Mathf::Lerp(cumulative, 1.0f, step);
    return cumulative;
}

float Util::SpringLerp(float from, float to, float strength, float deltaTime) {
    return Mathf::Lerp(from, to, SpringLerp(strength, deltaTime));
}

// Lower objects get higher orders: posY 2 gives 800, -1 gives 1100.
int Util::SortingOrder(float posY) { return RoundHalfEvenToInt(-100.0f * posY + 1000.0f); }

Camera* Util::FindCameraForLayer(int layer) {
    // The shift count wraps like the game's integer shifts: layer 33 is bit 1.
    const int bit = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
    Camera* main = Camera::main();
    // The main camera is taken on its mask alone; the others must also be enabled.
    if (main && (main->cullingMask & bit) != 0) return main;
    for (Camera* camera : Camera::allCameras())
        if (camera && camera->enabled() && (camera->cullingMask & bit) != 0) return camera;
    return nullptr;
}

Camera* Util::AddCamera(GameObject* object, int cullingMask, float nearClip, float farClip, float depth) {
    if (!object) return nullptr;
    Camera* camera = object->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1.0f;
    camera->clearFlags = CameraClearFlags::Depth;
    camera->cullingMask = cullingMask;
    camera->nearClipPlane = nearClip;
    camera->farClipPlane = farClip;
    camera->depth = depth;
    return camera;
}

void Util::DeleteChild(GameObject* object, const std::string& name) {
    if (!object) return;
    // Inactive objects are searched too, and one match is destroyed per call.
    GameObject* found = FindInChildren(object, name, true);
    if (found) Engine::Destroy(found);
}

void Util::AttachChild(GameObject* parent, GameObject* child) {
    if (!parent || !child) return;
    Transform& t = child->transform();
    t.SetParent(&parent->transform(), false);
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalRotation(Quaternion::identity());
    t.SetLocalScale(Vector3::one());
    child->SetLayer(parent->layer());
}

GameObject* Util::AddChild(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    if (parent) go->SetLayer(parent->layer());
    go->transform().SetLocalPosition(Vector3::zero());
    go->transform().SetLocalRotation(Quaternion::identity());
    go->transform().SetLocalScale(Vector3::one());
    return go;
}

GameObject* Util::AddChild(GameObject* parent, const std::shared_ptr<Template>& prefab) {
    // Unlike the overload by name, this sets no layer or local transform after the object is made.
    return AssetManager::MakeObject<GameObject>(prefab, parent ? &parent->transform() : nullptr);
}

GameObject* Util::AddChildFromPath(GameObject* parent, const std::string& path) {
    return AddChild(parent, AssetManager::Load(path));
}

GameObject* Util::FindDirectChildren(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (Transform* c : root->transform().children())
        if (c->gameObject()->IsAlive() && c->gameObject()->name() == name) return c->gameObject();
    return nullptr;
}

GameObject* Util::FindInChildren(GameObject* object, const std::string& name, bool includeInactive) {
    if (!object) return nullptr;
    GameObject* found = nullptr;
    object->VisitTree(includeInactive, [&](GameObject* g) {
        // The callback answers true only while nothing has matched, so the walk can end at the
        // first hit.
        if (g->name() == name) found = g;
        return found == nullptr;
    });
    return found;
}

void Util::SetLayerRecurssively(GameObject* object, int layer) {
    // Walks up, not down: the object and its ancestors take the layer, children keep theirs.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) t->gameObject()->SetLayer(layer);
}

std::string Util::ShortNotation(double value) {
    // Zero, negative and non-finite values have no thousands group: plain digits.
    if (!(value >= 1000.0) || !std::isfinite(value)) return NumberFormat::Format(value, "F0");
    const int k = static_cast<int>(std::floor(std::log10(value)));
    // 1,500,000 has k = 6, hence index 1 and the text "1.5 b". From 10^81 up the index stays at
    // 25, so the letter never passes z and the digits grow instead.
    const int index = k < 81 ? k / 3 - 1 : 25;
    const double scaled = value / std::pow(10.0, 3 * index + 3);
    return NumberFormat::Format(scaled, "F1") + " " + static_cast<char>('a' + index);
}

std::int64_t Util::UtcNowTime() { return Clock::UtcNowTicks(); }

} // namespace KelTool
