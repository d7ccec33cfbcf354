/*
 * Turns car descriptions into pooled templates. A description comes from a JSON file or from a
 * hash of the car's name, is checked, and is captured in a builder that assembles boxes,
 * materials, wheels, anchors and components under a root object. RegisterTemplates is the entry
 * point: it gathers the car names, resolves them through CarDescription::For, passes the results
 * to RegisterModel, and then fills the effect, skid mark and player pools. The exhaust looks live
 * in one table that validation, generation and building share. Their particle systems are made
 * from small presets that are adjusted per effect.
 */
#include "race/model/CarModels.h"

#include <cmath>
#include <set>

#include "app/data/DataTable.h"
#include "platform/core/Core.h"
#include "platform/fs/File.h"
#include "platform/fs/Folders.h"
#include "platform/pool/Pools.h"
#include "platform/scene3d/BlobShadow.h"
#include "platform/scene3d/MeshBuilder.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/scene3d/TrailRenderer.h"
#include "platform/trace/Trace.h"
#include "race/model/ModelController.h"

using namespace drift;

namespace {

std::filesystem::path CarsFolder() { return Folders::ContentRoot() / "race" / "cars"; }

// A vector without exactly three parts gives white instead of failing, so a model built from an
// unchecked description still gets a colour. The parts are passed on unclamped; keeping them in
// [0, 1] is the job of Validate.
Color ToColor(const std::vector<float>& v, float alpha = 1) {
    return v.size() == 3 ? Color(v[0], v[1], v[2], alpha) : Color(1, 1, 1, alpha);
}

// FNV-1a over the bytes of the name. Generated cars are picked from this value, so any change to
// it gives them other colours, sizes and boosts. The cast to unsigned char matters: where char is
// signed, a byte above 127 would otherwise sign-extend and flip the upper bits, and the same name
// would hash differently between platforms.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

GameObject* Child(GameObject& parent, const char* name, Vector3 localPosition = Vector3::zero()) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    go->transform().SetLocalPosition(localPosition);
    return go;
}

// The box is centred on `at`, so callers add half a height to rest one part on another. The
// renderer is returned because BuildModel files it in one of the controller's lists; the hub is
// the exception and stays out of them.
MeshRenderer* Part(GameObject& parent, const char* name, Vector3 size, Vector3 at, const std::shared_ptr<Material>& mat) {
    GameObject* go = Child(parent, name, at);
    return go->AddComponent<MeshRenderer>(MeshBuilder::Box(size), mat);
}

// Preset passed by value between the helpers below: Flame and Smoke fill it, Burst starts from
// Flame, and builders may change single fields before handing it to Particles. Ranges are {min,
// max}.
struct ParticleLook {
    Color color = Color::white();
    MinMaxFloat size{0.4f, 0.7f};
    MinMaxFloat lifetime{0.3f, 0.5f};
    MinMaxFloat speed{6, 9};
    float rate = 40;
    float angle = 10;
    bool world = true;
    bool additive = true;
    float sizeEnd = 1;
    float gravity = 0;
};

// A particle system, emission off (the effects switch it on).
ParticleSystem* Particles(GameObject& parent, const char* name, const ParticleLook& look, Vector3 at = Vector3::zero()) {
    GameObject* go = Child(parent, name, at);
    auto* p = go->AddComponent<ParticleSystem>();
    p->main.startColor = look.color;
    p->main.startSize = look.size;
    p->main.startLifetime = look.lifetime;
    p->main.startSpeed = look.speed;
    p->main.gravityModifier = look.gravity;
    // In world space the particles already emitted stay where they are while the car drives on,
    // which leaves a trail; in local space they would travel along with the car.
    p->main.simulationSpace = look.world ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
    p->main.maxParticles = 200;
    p->emission.rateOverTime = look.rate;
    // The rate is set even though emission is off, so switching an effect on takes just the
    // enabled flag and no knowledge of the look.
    p->emission.enabled = false;
    p->shape.angle = look.angle;
    p->shape.radius = 0.1f;
    p->colorOverLifetime.enabled = true;
    // An end size of 1 means no change over the lifetime, so the module is left off for it. Flame
    // shrinks to 0.3 of the start size and Smoke grows to 2.6.
    p->sizeOverLifetime.enabled = look.sizeEnd != 1;
    p->sizeOverLifetime.end = look.sizeEnd;
    p->material = Material::Create(Color::white(), MaterialShading::Unlit,
                                   look.additive ? MaterialBlend::Additive : MaterialBlend::Transparent);
    return p;
}

ParticleLook Flame(Color c) {
    ParticleLook l;
    l.color = c;
    l.size = {0.35f, 0.6f};
    l.lifetime = {0.15f, 0.3f};
    l.speed = {5, 8};
    l.rate = 60;
    l.sizeEnd = 0.3f;
    return l;
}

ParticleLook Smoke(Color c) {
    ParticleLook l;
    l.color = c;
    l.size = {0.8f, 1.4f};
    l.lifetime = {0.8f, 1.3f};
    l.speed = {1, 2.5f};
    l.rate = 28;
    l.angle = 35;
    l.additive = false;
    l.sizeEnd = 2.6f;
    return l;
}

// Rate 0 stops the continuous stream, so a look made here emits nothing until bursts are added to
// the system, as OneShot does. The shrinking to 0.3 and the additive blend are inherited from
// Flame.
ParticleLook Burst(Color c, int count) {
    ParticleLook l = Flame(c);
    l.rate = 0;
    l.size = {1.2f, 1.8f};
    l.lifetime = {0.25f, 0.35f};
    l.speed = {0.5f, 1};
    l.angle = 80;
    (void)count;
    return l;
}

ParticleSystem* OneShot(GameObject& parent, const char* name, Color c, int count, Vector3 at = Vector3::zero()) {
    ParticleSystem* p = Particles(parent, name, Burst(c, count), at);
    // Particles has just switched emission off, so this has to come after it. Here the emission
    // flag is not the switch: the system does not loop or play on awake, and it waits to be
    // played, releasing `count` particles at time 0 of a 0.4 second run.
    p->emission.enabled = true;
    p->emission.bursts = {{0, count}};
    p->main.loop = false;
    p->main.duration = 0.4f;
    p->main.playOnAwake = false;
    return p;
}

// Offsets in the frame of the object the look is built on, 0.9 apart and level with its origin.
// They do not scale with the car's width.
const Vector3 kLeftPipe{-0.45f, 0, 0}, kRightPipe{0.45f, 0, 0};

// ---- exhaust looks (built on the model's rear anchor, which faces backwards)

void BuildFireBoost(GameObject& root) {
    auto* e = root.AddComponent<FireBoost>();
    e->_particleFireballL = Particles(root, "FireballL", Flame({1, 0.55f, 0.15f, 1}), kLeftPipe);
    e->_particleFireballR = Particles(root, "FireballR", Flame({1, 0.55f, 0.15f, 1}), kRightPipe);
    e->_particleSmokeL = Particles(root, "SmokeL", Smoke({0.3f, 0.3f, 0.3f, 0.6f}), kLeftPipe);
    e->_particleSmokeR = Particles(root, "SmokeR", Smoke({0.3f, 0.3f, 0.3f, 0.6f}), kRightPipe);
}

void Build2Layer(GameObject& root) {
    auto* e = root.AddComponent<BoostEffect2Layer>();
    e->_particleMainL = Particles(root, "MainL", Flame({0.3f, 0.6f, 1, 1}), kLeftPipe);
    e->_particleMainR = Particles(root, "MainR", Flame({0.3f, 0.6f, 1, 1}), kRightPipe);
    e->_particleShockwaveL = OneShot(root, "ShockwaveL", {0.7f, 0.9f, 1, 0.8f}, 3, kLeftPipe);
    e->_particleShockwaveR = OneShot(root, "ShockwaveR", {0.7f, 0.9f, 1, 0.8f}, 3, kRightPipe);
    e->_particleL = Particles(root, "SparksL", Flame({1, 1, 1, 1}), kLeftPipe);
    e->_particleR = Particles(root, "SparksR", Flame({1, 1, 1, 1}), kRightPipe);
}

void BuildAirBubble(GameObject& root) {
    auto* e = root.AddComponent<BoostEffectAirBubble>();
    e->_particlePoll = Particles(root, "Poll", Flame({0.6f, 1, 0.9f, 1}));
    ParticleLook bubble = Smoke({0.7f, 0.95f, 1, 0.5f});
    bubble.size = {0.3f, 0.6f};
    bubble.sizeEnd = 1.5f;
    e->_particleBubble = Particles(root, "Bubble", bubble);
}

void BuildExplosion(GameObject& root) {
    auto* e = root.AddComponent<BoostEffectExplosion>();
    GameObject* projectile = Child(root, "Projectile", {0, 0, 0.6f});
    projectile->AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.3f),
                                           Material::Create({1, 0.8f, 0.3f, 1}, MaterialShading::Unlit, MaterialBlend::Additive));
    // The projectile is a plain sphere and no particle system, so it has no emission flag to hold
    // it back; the whole object starts inactive instead.
    projectile->SetActive(false);
    e->_particleProjectile = projectile;
    e->_particleExplosion = OneShot(root, "Explosion", {1, 0.5f, 0.1f, 1}, 14);
}

void BuildFire(GameObject& root) {
    auto* e = root.AddComponent<BoostEffectFire>();
    e->_particleFireballL = Particles(root, "FireballL", Flame({1, 0.3f, 0.05f, 1}), kLeftPipe);
    e->_particleFireballR = Particles(root, "FireballR", Flame({1, 0.3f, 0.05f, 1}), kRightPipe);
}

void BuildRail(GameObject& root) {
    auto* e = root.AddComponent<BoostEffectRail>();
    e->_particleRail = Particles(root, "Rail", Flame({0.9f, 0.3f, 1, 1}));
    GameObject* trailGo = Child(root, "RailTrail");
    auto* trail = trailGo->AddComponent<TrailRenderer>();
    trail->time = 0.4f;
    trail->startWidth = 0.5f;
    trail->endWidth = 0;
    trail->startColor = Color(0.9f, 0.4f, 1, 0.9f);
    // The trail counterpart of disabled emission: the renderer exists from the start but lays down
    // nothing until this flag is set.
    trail->emitting = false;
    trail->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Additive);
    e->_trailRenderer = trail;
}

void BuildRocket(GameObject& root) {
    auto* e = root.AddComponent<BoostEffectRocket>();
    ParticleLook look = Flame({1, 0.9f, 0.5f, 1});
    look.size = {0.6f, 0.9f};
    e->_particle = Particles(root, "Rocket", look);
}

void BuildWater(GameObject& root) {
    auto* e = root.AddComponent<BoostEffectWater>();
    const Color water(0.3f, 0.7f, 1, 0.8f);
    e->_particleLeft = Particles(root, "Left", Flame(water), kLeftPipe);
    e->_particleRight = Particles(root, "Right", Flame(water), kRightPipe);
    e->_particleMain = Particles(root, "Main", Smoke({0.8f, 0.9f, 1, 0.5f}));
}

// A look's name as used in description files, paired with the function that builds it on an empty
// object.
struct Variant {
    const char* name;
    void (*build)(GameObject&);
};
// The one list of exhaust looks: BoostVariants, IsKnownVariant, BuildBoostEffect and Generated all
// read it. Generated picks by position with a modulus of 8, so reordering the rows changes the
// look of generated cars, and the modulus has to follow the number of rows. Names are compared
// exactly, including case.
const Variant kVariants[] = {
    {"FireBoost", &BuildFireBoost},       {"BoostEffect2Layer", &Build2Layer},
    {"BoostEffectAirBubble", &BuildAirBubble}, {"BoostEffectExplosion", &BuildExplosion},
    {"BoostEffectFire", &BuildFire},      {"BoostEffectRail", &BuildRail},
    {"BoostEffectRocket", &BuildRocket},  {"BoostEffectWater", &BuildWater},
};

// ---- the other effects

void BuildSpeedBurst(GameObject& root) {
    auto* e = root.AddComponent<InvincibleAcceleration>();
    ParticleLook streak;
    streak.color = e->_colorNormal;
    streak.size = {0.15f, 0.3f};
    streak.lifetime = {0.2f, 0.35f};
    streak.speed = {18, 26};
    streak.rate = 50;
    streak.angle = 3;
    ParticleLook dust = Smoke({0.8f, 0.75f, 0.65f, 0.5f});
    // Builds one side of the car and writes the three systems straight into the component's fields
    // through the references, so Left and Right cannot drift apart. The sub streak sits 0.4 above
    // the main one and the dust 0.4 below.
    auto side = [&](const char* name, float x, ParticleRef& main, ParticleRef& sub, ParticleRef& dustRef) {
        GameObject* go = Child(root, name, {x, 0, 0});
        main = Particles(*go, "Main", streak);
        sub = Particles(*go, "Sub", streak, {0, 0.4f, 0});
        dustRef = Particles(*go, "Dust", dust, {0, -0.4f, 0});
        // Particles leaves emission off, but here the side object is the switch: its three systems
        // are set to emit and the object is made inactive, so activating it brings them up
        // together.
        for (ParticleRef* p : {&main, &sub, &dustRef}) p->Get()->emission.enabled = true;
        go->SetActive(false);
        return go;
    };
    e->_leftParticle = side("Left", -1.3f, e->_leftMainParticle, e->_leftSubParticle, e->_leftDustParticle);
    e->_rightParticle = side("Right", 1.3f, e->_rightMainParticle, e->_rightSubParticle, e->_rightDustParticle);
    GameObject* ring = Child(root, "Ring", {0, 0.6f, 1.5f});
    ParticleSystem* ringParticle = OneShot(*ring, "Ring", e->_colorNormal, 2);
    // OneShot turns this off; the ring needs it back on because, like the two sides, it is held
    // back by an inactive object.
    ringParticle->main.playOnAwake = true;
    ringParticle->main.startSize = {3, 3.5f};
    e->_ringParticle = ringParticle;
    ring->SetActive(false);
    e->_goRingParticle = ring;
}

// The race camera's boost wind: pale streaks blown past the lens, in the
// camera's own space so they stay in view while it moves.
void BuildWind(GameObject& root) {
    // The emitter sits 30 units ahead and the half turn below points it back at the lens. With
    // speeds of 60 to 90 and lifetimes of 0.35 to 0.6 seconds a streak covers 21 to 54 units, so
    // the shortest fade out 9 units before the camera and the longest pass well behind it. At 120
    // a second, at most about 72 are alive at once, well under the limit of 200.
    root.transform().SetLocalPosition({0, 0, 30});
    root.transform().SetLocalEulerAngles({0, 180, 0});
    auto* p = root.AddComponent<ParticleSystem>();
    p->main.startColor = Color(1, 1, 1, 0.55f);
    p->main.startSize = {0.2f, 0.45f};
    p->main.startLifetime = {0.35f, 0.6f};
    p->main.startSpeed = {60, 90};
    p->main.maxParticles = 200;
    p->emission.rateOverTime = 120;
    p->shape.angle = 35;
    p->shape.radius = 6;
    p->colorOverLifetime.enabled = true;
    p->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Additive);
}

void BuildSkidMark(GameObject& root) {
    auto* trail = root.AddComponent<TrailRenderer>();
    trail->time = 5;
    // Equal widths keep the mark as wide as it was laid; it vanishes by alpha alone, from 0.75 at
    // the fresh end to 0 at the oldest, over the five seconds a point lives.
    trail->startWidth = trail->endWidth = 0.32f;
    trail->startColor = Color(0.06f, 0.06f, 0.07f, 0.75f);
    trail->endColor = Color(0.06f, 0.06f, 0.07f, 0.0f);
    trail->minVertexDistance = 0.25f;
    // Flat keeps the ribbon lying on the road instead of turning toward the camera, which would
    // make a mark stand up when seen from low behind the car.
    trail->alignment = LineAlignment::Flat;
    trail->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Transparent);
}

void BuildShadowProjector(GameObject& root) {
    auto* blob = root.AddComponent<BlobShadow>();
    blob->color = Color(0, 0, 0, 0.55f);
    root.AddComponent<ShadowProjector>()->Apply();
}

void ApplyGasPedal(GasPedalToRPM& pedal, const std::map<std::string, float>& overrides) {
    // Pointers to members let a file set a field by its name. For example {"idle", 900} writes 900
    // to pedal.idle, and fields that are not mentioned keep the component's defaults. A new
    // tunable field needs a row here.
    const std::map<std::string, float GasPedalToRPM::*> fields = {
        {"idle", &GasPedalToRPM::idle},
        {"maxRPM", &GasPedalToRPM::maxRPM},
        {"maxRPMForDrive", &GasPedalToRPM::maxRPMForDrive},
        {"maxRPMForDrift", &GasPedalToRPM::maxRPMForDrift},
        {"maxRPMForBoost", &GasPedalToRPM::maxRPMForBoost},
        {"maxRPMForSpin", &GasPedalToRPM::maxRPMForSpin},
        {"decelerationSpeed", &GasPedalToRPM::decelerationSpeed},
        {"accelSensitivity", &GasPedalToRPM::accelSensitivity},
    };
    for (const auto& [key, value] : overrides) {
        auto it = fields.find(key);
        // Unknown keys are skipped silently. Validate does not report them either, since it checks
        // that the values are finite and not what they are called.
        if (it != fields.end()) pedal.*(it->second) = value;
    }
}

bool IsKnownVariant(const std::string& name) {
    for (const Variant& v : kVariants)
        if (name == v.name) return true;
    return false;
}

} // namespace

// ---- descriptions

const std::vector<std::string>& CarModels::BoostVariants() {
    // Built once on first use and then shared, so the returned reference stays valid. The order is
    // that of the table.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Variant& v : kVariants) n.push_back(v.name);
        return n;
    }();
    return names;
}

// Reports the first problem found, not a full list. Sizes must be above 0 and below 50, both ends
// excluded. The extra colour is checked for all controllers, even though just the separated one
// paints with it.
std::string CarDescription::Validate() const {
    auto positive = [](float v) { return std::isfinite(v) && v > 0 && v < 50; };
    if (!positive(length) || !positive(width) || !positive(height) || !positive(cabinLength) ||
        !positive(cabinHeight) || !positive(wheelRadius))
        return "sizes must be positive numbers below 50";
    for (const auto* c : {&body, &trim, &extra}) {
        if (c->size() != 3) return "colours are [r, g, b]";
        // The test is written as a negated range because comparisons with NaN are false: NaN fails
        // the range and is rejected, while testing for v < 0 or v > 1 would let it through.
        for (float v : *c)
            if (!(v >= 0 && v <= 1)) return "colour parts lie in [0, 1]";
    }
    if (controller != "standard" && controller != "separated" && controller != "tank")
        return "controller must be standard, separated or tank";
    if (boost != "none" && !IsKnownVariant(boost)) return "unknown boost look " + boost;
    for (const auto& [key, value] : gasPedal)
        if (!std::isfinite(value)) return "gasPedal." + key + " must be a number";
    return {};
}

// The same name gives the same car on each run, without any file. Separate bit ranges of the hash
// drive length, width and boost, so these vary largely independently of each other. The controller
// stays standard, and the boost comes from the table, so it is never "none".
CarDescription CarDescription::Generated(const std::string& name) {
    const uint32_t h = Hash(name);
    CarDescription d;
    d.name = name;
    // A saturated body colour from the hash's hue.
    const float hue = static_cast<float>(h % 360) / 60.0f;
    // Standard hue to RGB conversion with hue in [0, 6), one unit per colour sector. For h % 360 =
    // 90 the hue is 1.5, x is 1 - |1.5 - 1| = 0.5 and sector 1 gives {0.5, 1, 0}.
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    const float rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    const auto& c = rgb[static_cast<int>(hue) % 6];
    // Lifts the parts from [0, 1] to [0.15, 0.9], so no channel is fully dark or fully bright and
    // Validate's range holds. The example hue above becomes {0.525, 0.9, 0.15}.
    d.body = {0.15f + 0.75f * c[0], 0.15f + 0.75f * c[1], 0.15f + 0.75f * c[2]};
    // Five lengths from 4.3 to 4.7, and below three widths from 1.9 to 2.0.
    d.length = 4.3f + static_cast<float>((h >> 9) % 5) * 0.1f;
    d.width = 1.9f + static_cast<float>((h >> 13) % 3) * 0.05f;
    d.boost = kVariants[(h >> 16) % 8].name;
    return d;
}

// Never fails: whatever goes wrong, the caller gets a usable generated car. A file that does not
// exist is normal and stays silent, while one that cannot be read, parsed or validated leaves a
// warning first. A bad file is dropped whole; its good fields are not merged into the generated
// car.
CarDescription CarDescription::For(const std::string& name) {
    const auto path = CarsFolder() / (name + ".json");
    if (!std::filesystem::exists(path)) return Generated(name);
    auto text = File::ReadText(path);
    if (!text) {
        Trace::Warning("car model " + name + ": cannot read " + path.string());
        return Generated(name);
    }
    auto parsed = FromJsonText<CarDescription>(text.Value());
    if (!parsed) {
        Trace::Warning("car model " + name + ": " + parsed.Error().Text());
        return Generated(name);
    }
    CarDescription d = parsed.Value();
    // The requested name wins over one written inside the file, because it becomes the pool item's
    // name and the prefix of the material names.
    d.name = name;
    if (std::string problem = d.Validate(); !problem.empty()) {
        Trace::Warning("car model " + name + ": " + problem);
        return Generated(name);
    }
    return d;
}

// ---- templates

void CarModels::BuildSoundModule(GameObject& root) {
    // The engine curves are read at current RPM divided by the module's maxRPMLimit, the skid
    // pitch curve at the tyre slip value. TireScreech::OnDrift eases the slip no further than 0.5,
    // so drifting reaches a skid pitch of 1.05.
    auto* m = root.AddComponent<CarSoundModule>();
    m->engineVolCurve.keys = {{0, 0.35f}, {0.5f, 0.6f}, {1, 0.85f}};
    // × 1.7 in the routine: 0.6 to 1.7 of the clip's own pitch.
    m->enginePitchCurve.keys = {{0, 0.35f}, {0.4f, 0.55f}, {1, 1.0f}};
    m->skidPitchCurve.keys = {{0, 0.8f}, {0.5f, 1.05f}, {1, 1.2f}};
    m->skidVolCurve.keys = {{0, 0}, {1, 1}};
}


// With an unknown name the root is left untouched, so a caller can test the result and carry on
// with an object that has no effect on it.
bool CarModels::BuildBoostEffect(GameObject& root, const std::string& variant) {
    for (const Variant& v : kVariants) {
        if (variant == v.name) {
            v.build(root);
            return true;
        }
    }
    return false;
}

// Assembles the car with its origin on the road, centred between the wheels, z pointing forward.
// The description is not validated here: an unknown controller becomes the standard one, an
// unknown boost is left out and a malformed colour turns white.
void CarModels::BuildModel(GameObject& root, const CarDescription& d) {
    ModelController* mc = nullptr;
    ModelControllerSeparated* separated = nullptr;
    // Both pointers are set to the same component; `separated` then doubles as the flag for the
    // extra-painted parts further down.
    if (d.controller == "separated") mc = separated = root.AddComponent<ModelControllerSeparated>();
    else if (d.controller == "tank") mc = root.AddComponent<ModelControllerTank>();
    else mc = root.AddComponent<ModelController>();
    const bool tank = d.controller == "tank";

    const Color body = ToColor(d.body);
    mc->_matSpecular = Material::Create(body, MaterialShading::Lit, MaterialBlend::Opaque, d.name + "/Body");
    mc->_matDiffuse = Material::Create(ToColor(d.trim), MaterialShading::Lit, MaterialBlend::Opaque, d.name + "/Trim");
    // A see-through copy of the body colour at 0.45 alpha. No part is built with it; it is handed
    // to the controller beside the opaque materials.
    mc->_matTransParent = Material::Create(body.WithAlpha(0.45f), MaterialShading::Lit, MaterialBlend::Ghost, d.name + "/Ghost");
    auto wheelMat = Material::Create({0.07f, 0.07f, 0.08f, 1}, MaterialShading::Lit, MaterialBlend::Opaque, d.name + "/Wheel");

    const float r = d.wheelRadius;
    const float bodyH = d.height * 0.55f;
    // The body's underside lies at 0.9 wheel radii. With the defaults, r = 0.38 and height 1, the
    // body is 0.55 high, centred at 0.617, and reaches from 0.342 to 0.892, so the wheels, 0.76
    // high, overlap its lower part.
    const float bodyY = r * 0.9f + bodyH * 0.5f;
    GameObject* shell = Child(root, "Shell");
    // Which list a part joins follows its material: body paint goes to _rendererBody, trim and
    // wheels to _renderer, the extra paint to _rendererExtra. A new part should keep to that.
    mc->_rendererBody.push_back(Part(*shell, "Body", {d.width, bodyH, d.length}, {0, bodyY, 0}, mc->_matSpecular));
    // Half of each height is added so that the cabin or turret stands exactly on the body's top:
    // 0.617 + 0.275 + 0.275 = 1.167 with the defaults.
    const float cabinY = bodyY + bodyH * 0.5f + d.cabinHeight * 0.5f;
    if (tank) {
        mc->_rendererBody.push_back(Part(*shell, "Turret", {d.width * 0.6f, d.cabinHeight, d.cabinLength * 0.7f}, {0, cabinY, -0.2f}, mc->_matSpecular));
        // On a 4.5 long tank the barrel is 2.475 long and centred 1.35 ahead, so it ends at about
        // 2.59, some 0.34 beyond the nose at 2.25.
        mc->_renderer.push_back(Part(*shell, "Barrel", {0.18f, 0.18f, d.length * 0.55f}, {0, cabinY, d.length * 0.3f}, mc->_matDiffuse));
    } else {
        mc->_renderer.push_back(Part(*shell, "Cabin", {d.width * 0.8f, d.cabinHeight, d.cabinLength}, {0, cabinY, -0.25f}, mc->_matDiffuse));
    }
    // Slightly wider than the body so that their side faces do not coincide and flicker. It is
    // centred on the rear face and so sticks out by 0.1.
    mc->_renderer.push_back(Part(*shell, "Bumper", {d.width * 1.02f, bodyH * 0.35f, 0.2f}, {0, bodyY - bodyH * 0.2f, -d.length * 0.5f}, mc->_matDiffuse));
    if (separated) {
        separated->_matSpecularExtra = Material::Create(ToColor(d.extra), MaterialShading::Lit, MaterialBlend::Opaque, d.name + "/Extra");
        separated->_matTransparentExtra = Material::Create(ToColor(d.extra, 0.45f), MaterialShading::Lit, MaterialBlend::Ghost, d.name + "/ExtraGhost");
        // Raised by half its thickness to lie on the body's top, and a touch longer than the body
        // so that its ends do not share a plane with the front and rear faces.
        separated->_rendererExtra.push_back(Part(*shell, "Stripe", {d.width * 0.28f, 0.03f, d.length * 1.002f}, {0, bodyY + bodyH * 0.5f + 0.015f, 0}, separated->_matSpecularExtra));
        separated->_rendererExtra.push_back(Part(*shell, "Spoiler", {d.width * 0.9f, 0.06f, 0.45f}, {0, cabinY + d.cabinHeight * 0.3f, -d.length * 0.5f + 0.25f}, separated->_matSpecularExtra));
    }

    // Wheels: a steering frame whose z axis is the car's up, the spinning wheel below it.
    auto* wheels = root.AddComponent<WheelsRotation>();
    mc->_wheelsRotation = wheels;
    // The inset is chosen against the wheel's width. On a 2.0 wide car the centre is at 0.88 and a
    // 0.3 wide wheel reaches 1.03, just outside the body; a tank's 0.45 wide wheel at 0.8 reaches
    // 1.025.
    const float wx = d.width * 0.5f - (tank ? 0.2f : 0.12f);
    const float wz = d.length * 0.5f - r - 0.35f;
    const Vector3 wheelSize{tank ? 0.45f : 0.3f, 2 * r, 2 * r};
    struct WheelSpot {
        const char* name;
        float x, z;
        bool steer;
    };
    const WheelSpot spots[] = {{"WheelFL", -wx, wz, true}, {"WheelFR", wx, wz, true}, {"WheelRL", -wx, -wz, false}, {"WheelRR", wx, -wz, false}};
    for (const WheelSpot& s : spots) {
        GameObject* mount = Child(root, s.name, {s.x, r, s.z});
        GameObject* spinParent = mount;
        // Front wheels hang under mount, SteerFrame, Steer, Upright and Wheel. The frame is tipped
        // by -90 degrees so that turning Steer about its own z axis steers the car's wheel, and
        // Upright turns back by 90 so that the wheel's axes match those of the unsteered rear
        // wheels. Steering and spinning thus act on separate objects and do not disturb each
        // other.
        if (s.steer) {
            GameObject* frame = Child(*mount, "SteerFrame");
            frame->transform().SetLocalEulerAngles({-90, 0, 0});
            GameObject* steer = Child(*frame, "Steer");
            wheels->_tSteerWheels.push_back(steer);
            GameObject* upright = Child(*steer, "Upright");
            upright->transform().SetLocalEulerAngles({90, 0, 0});
            spinParent = upright;
        }
        GameObject* wheel = Child(*spinParent, "Wheel");
        // Filled in the order of the spots: front left, front right, rear left, rear right. The
        // steering list holds the front pair in the same order.
        wheels->_tRotateWheels.push_back(wheel);
        mc->_renderer.push_back(wheel->AddComponent<MeshRenderer>(MeshBuilder::Box(wheelSize), wheelMat));
        // A light hub so that the spin shows.
        Part(*wheel, "Hub", {wheelSize.x * 1.05f, r * 0.5f, r * 0.5f}, Vector3::zero(), Material::Create({0.7f, 0.7f, 0.72f, 1}));
    }
    // Rear tyres at the road.
    GameObject* tireL = Child(root, "TireRearL", {-wx, 0.03f, -wz});
    GameObject* tireR = Child(root, "TireRearR", {wx, 0.03f, -wz});
    mc->_tireRearL = tireL->AddComponent<KelTire>();
    mc->_tireRearR = tireR->AddComponent<KelTire>();

    GameObject* shadow = Child(root, "Shadow");
    shadow->AddComponent<CarShadow>();
    mc->_goShadow = shadow;

    // Same height as the bumper and flush with its outer face, 0.1 behind the body, so exhaust
    // effects start outside the geometry.
    GameObject* rear = Child(root, "RootRear", {0, bodyY - bodyH * 0.2f, -d.length * 0.5f - 0.1f});
    rear->transform().SetLocalEulerAngles({0, 180, 0}); // effects emit backwards
    mc->_rootRear = rear;
    GameObject* sonic = Child(root, "RootSonicBoom", {0, bodyY, 0});
    mc->_rootSonicBoom = sonic;
    if (d.boost != "none") {
        GameObject* boost = Child(*rear, "BoostEffect");
        // The variant is looked up by the common controller type, so this code need not know which
        // one was built. For "none" or an unknown look _boostEffect is not assigned.
        if (BuildBoostEffect(*boost, d.boost)) mc->_boostEffect = boost->GetComponent<BoostEffectController>();
    }

    auto* pedal = root.AddComponent<GasPedalToRPM>();
    // Overrides go in while the template is built, ahead of GasPedalToRPM::SetSoundModule, which
    // copies idle into the running RPM.
    ApplyGasPedal(*pedal, d.gasPedal);
    mc->_gasPedalToRPM = pedal;
    GameObject* sound = Child(root, "Sound", {0, bodyY, d.length * 0.3f});
    mc->_soundGenerator = sound->AddComponent<SoundGenerator>();
}

void CarModels::RegisterModel(const CarDescription& description) {
    // The description is captured by value: the builder is stored and can run long after the
    // caller's object is gone, as with the temporaries RegisterTemplates passes in.
    Pools::Create(CarPool)->AddItem(description.name, [description](GameObject& root) { BuildModel(root, description); });
}

void CarModels::RegisterTemplates() {
    // A set, so a car that appears both in the data table and as a file is registered once.
    std::set<std::string> names;
    for (const auto& [id, name] : DataTable::Instance()->carInfoDictionary().carIdToName) names.insert(name);
    std::error_code ec;
    // The error code form turns a missing folder into an empty loop instead of an exception; the
    // cars of the data table are then still registered. A file contributes its stem, so "abc.json"
    // gives "abc", which For turns back into the same path.
    for (const auto& entry : std::filesystem::directory_iterator(CarsFolder(), ec))
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    for (const std::string& name : names) RegisterModel(CarDescription::For(name));

    ObjectPool* effects = Pools::Create(EffectPool);
    effects->AddItem("FX_SmokeLowPoly", [](GameObject& root) {
        // The settings are applied by hand because Particles would put the system on a child,
        // while here it belongs on the item's root object.
        auto* p = root.AddComponent<ParticleSystem>();
        ParticleLook look = Smoke({0.85f, 0.85f, 0.85f, 0.7f});
        p->main.startColor = look.color;
        p->main.startSize = look.size;
        p->main.startLifetime = look.lifetime;
        p->main.startSpeed = look.speed;
        p->main.simulationSpace = ParticleSimulationSpace::World;
        p->main.maxParticles = 150;
        p->emission.rateOverTime = look.rate;
        p->emission.enabled = false;
        p->shape.angle = look.angle;
        p->colorOverLifetime.enabled = true;
        p->sizeOverLifetime.enabled = true;
        p->sizeOverLifetime.end = look.sizeEnd;
        p->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Transparent);
    });
    effects->AddItem("FX_DirtSplatter", [](GameObject& root) {
        auto* p = root.AddComponent<ParticleSystem>();
        p->main.startColor = Color(0.42f, 0.3f, 0.18f, 1);
        p->main.startSize = {0.15f, 0.35f};
        p->main.startLifetime = {0.4f, 0.7f};
        p->main.startSpeed = {4, 7};
        // Gravity pulls the clods down in an arc; Smoke leaves it at 0 so that its puffs drift.
        p->main.gravityModifier = 1.2f;
        p->main.simulationSpace = ParticleSimulationSpace::World;
        p->emission.rateOverTime = 70;
        p->emission.enabled = false;
        p->shape.angle = 50;
        p->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Transparent);
    });
    effects->AddItem("BoostReadyEffect", [](GameObject& root) {
        ParticleLook look = Burst({0.35f, 0.8f, 1, 1}, 16);
        auto* p = root.AddComponent<ParticleSystem>();
        p->main.startColor = look.color;
        p->main.startSize = {0.5f, 0.9f};
        p->main.startLifetime = {0.4f, 0.6f};
        p->main.startSpeed = {2, 4};
        p->main.loop = false;
        p->main.duration = 0.6f;
        p->main.playOnAwake = false;
        // With no continuous rate the effect is just the 16 particles released at time 0, thrown
        // outward from a sphere, and it waits to be played.
        p->emission.rateOverTime = 0;
        p->emission.bursts = {{0, 16}};
        p->shape.shape = ParticleShape::Sphere;
        p->colorOverLifetime.enabled = true;
        p->material = Material::Create(Color::white(), MaterialShading::Unlit, MaterialBlend::Additive);
    });
    effects->AddItem("BoostEffectBossHq", [](GameObject& root) { Build2Layer(root); });
    effects->AddItem("DriftEffectSmoke", [](GameObject& root) { root.AddComponent<DriftEffectSmoke>(); });
    effects->AddItem("InvincibleAcceleration", &BuildSpeedBurst);
    effects->AddItem("FX_ParticleWind", &BuildWind);
    Pools::Create(SkidMarkPool)->AddItem("Skidmark", &BuildSkidMark);
    ObjectPool* player = Pools::Create(PlayerCarPool);
    player->AddItem("SoundModule", &CarModels::BuildSoundModule);
    player->AddItem("CarShadowProjector", &BuildShadowProjector);
}
