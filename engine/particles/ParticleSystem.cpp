/*
 * Reads a particle description into a ParticleConfig, then runs and draws a fixed pool of
 * particles from it. init finds the file and its texture and passes both to initWithConfig, which
 * sizes the pool and the vertex and index arrays once. Each update emits new particles, then ages
 * and moves the living ones; draw turns them into quads for the renderer. The living particles are
 * the first count_ slots of particles_, a rule that emitting, removal and drawing all depend on.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/Inflate.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace engine {

namespace {
// Bounds the memory of one system: at the cap it holds 400000 vertices and 600000 indices.
constexpr int kMaxParticlesCap = 100000;

// Far beyond any sensible particle value, and small enough that sums and products of a few stay finite.
constexpr float kNumberLimit = 1e7f;

// A missing key gives the fallback; a present value is clamped, so 1e12 in the file becomes 1e7.
float number(const ValueMap& dict, const char* key, float fallback = 0) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    return std::clamp(it->second.asFloat(), -kNumberLimit, kNumberLimit);
}

// A GL blend factor: a whole number of 16 bits, else the usual one.
int blendFactor(const ValueMap& dict, const char* key, int fallback) {
    // For example, 770.5, -1 and 70000 all give the fallback.
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    const double v = it->second.asDouble();
    return v >= 0 && v <= 65535 && v == std::floor(v) ? static_cast<int>(v) : fallback;
}

// The four keys are the prefix plus a channel name, such as startColorRed, and each channel falls
// back by itself.
Color4F colour(const ValueMap& dict, const std::string& prefix, Color4F fallback) {
    return {number(dict, (prefix + "Red").c_str(), fallback.r),
            number(dict, (prefix + "Green").c_str(), fallback.g),
            number(dict, (prefix + "Blue").c_str(), fallback.b),
            number(dict, (prefix + "Alpha").c_str(), fallback.a)};
}

// True only for a regular file, so a directory of that name does not count.
bool isFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// value ± variance, uniformly.
float vary(float value, float variance) { return value + variance * random::minus1To1(); }

// NaN goes to 0, so a colour is always a number when it is cast to a byte.
float clamp01(float v) { return v >= 0.f ? (v <= 1.f ? v : 1.f) : 0.f; }

// Undoes base64, then the gzip or zlib wrapping if there is one, and decodes the result as an
// image. Null on failure, which the caller treats as having no texture.
Texture2D* textureFromImageData(const std::string& base64, const std::string& file) {
    std::vector<uint8_t> packed, png;
    if (!decodeBase64(base64, packed) || packed.empty()) {
        log("particle file %s: textureImageData is not base64", file.c_str());
        return nullptr;
    }
    // gzip starts with 1F 8B, and the low four bits of a zlib header's first byte are 8 for
    // deflate. A bare PNG starts with 89, whose low bits are 9, so it is not mistaken for zlib.
    const bool wrapped =
        packed.size() > 2 && ((packed[0] == 0x1F && packed[1] == 0x8B) || (packed[0] & 0x0F) == 8);
    if (wrapped && inflateWrapped(packed.data(), packed.size(), png)) {
        // unpacked
    } else if (packed.size() > 8 && packed[0] == 0x89 && packed[1] == 'P') {
        png = std::move(packed);
    } else {
        log("particle file %s: textureImageData does not unpack", file.c_str());
        return nullptr;
    }
    return Texture2D::createWithImageData(png.data(), png.size(), file + " (embedded)");
}
} // namespace

// Fills a local config and moves it to out at the end, so a failure leaves out untouched and sets
// error. Only maxParticles is required; other keys have defaults.
bool ParticleConfig::fromValueMap(const ValueMap& d, ParticleConfig& out, std::string& error) {
    if (d.empty()) {
        error = "empty or not a particle dict";
        return false;
    }
    auto maxIt = d.find("maxParticles");
    if (maxIt == d.end()) {
        error = "no maxParticles";
        return false;
    }
    const double maxParticles = maxIt->second.asDouble();
    // Written as a negation so that NaN is refused too.
    if (!(maxParticles >= 1)) {
        error = "maxParticles must be at least 1";
        return false;
    }
    ParticleConfig c;
    // Limited while still a double, because casting a huge value to int would be undefined.
    c.maxParticles = static_cast<int>(std::min<double>(maxParticles, kMaxParticlesCap));
    // A negative duration, the default, means the system emits until it is stopped.
    c.duration = number(d, "duration", -1);
    // Any type other than exactly 1 runs in gravity mode.
    c.emitterType =
        number(d, "emitterType") == 1 ? ParticleEmitterType::Radial : ParticleEmitterType::Gravity;
    c.lifespan = std::max(0.f, number(d, "particleLifespan"));
    c.lifespanVar = number(d, "particleLifespanVariance");
    c.angle = number(d, "angle");
    c.angleVar = number(d, "angleVariance");
    c.sourcePosition = {number(d, "sourcePositionx"), number(d, "sourcePositiony")};
    c.sourcePositionVar = {number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};
    c.startSize = number(d, "startParticleSize");
    c.startSizeVar = number(d, "startParticleSizeVariance");
    // -1 is a marker that emitParticle reads as "keep the start size".
    c.finishSize = number(d, "finishParticleSize", -1);
    c.finishSizeVar = number(d, "finishParticleSizeVariance");
    c.rotationStart = number(d, "rotationStart");
    c.rotationStartVar = number(d, "rotationStartVariance");
    c.rotationEnd = number(d, "rotationEnd");
    c.rotationEndVar = number(d, "rotationEndVariance");
    c.startColor = colour(d, "startColor", {1, 1, 1, 1});
    c.startColorVar = colour(d, "startColorVariance", {0, 0, 0, 0});
    c.finishColor = colour(d, "finishColor", {1, 1, 1, 0});
    c.finishColorVar = colour(d, "finishColorVariance", {0, 0, 0, 0});
    c.gravity = {number(d, "gravityx"), number(d, "gravityy")};
    c.speed = number(d, "speed");
    c.speedVar = number(d, "speedVariance");
    c.radialAccel = number(d, "radialAcceleration");
    c.radialAccelVar = number(d, "radialAccelVariance");
    c.tangentialAccel = number(d, "tangentialAcceleration");
    c.tangentialAccelVar = number(d, "tangentialAccelVariance");
    c.maxRadius = number(d, "maxRadius");
    c.maxRadiusVar = number(d, "maxRadiusVariance");
    c.minRadius = number(d, "minRadius");
    c.minRadiusVar = number(d, "minRadiusVariance");
    c.rotatePerSecond = number(d, "rotatePerSecond");
    c.rotatePerSecondVar = number(d, "rotatePerSecondVariance");
    c.blendSource = blendFactor(d, "blendFuncSource", 770);
    c.blendDestination = blendFactor(d, "blendFuncDestination", 771);
    if (auto it = d.find("textureFileName"); it != d.end()) c.textureFileName = it->second.asString();
    if (auto it = d.find("textureImageData"); it != d.end()) c.textureImageData = it->second.asString();
    out = std::move(c);
    return true;
}

// Maps a pair of GL factors to the nearest mode the renderer has. The destination is tested first:
// 770/771 gives Alpha, 1/771 gives Premultiplied if the texture is premultiplied and Alpha
// otherwise, and any source with destination 1 gives Additive. Pairs that match no case draw as
// Alpha.
BlendMode ParticleConfig::blendMode(bool premultipliedTexture) const {
    constexpr int kZero = 0, kOne = 1, kSrcColor = 768, kOneMinusSrcColor = 769, kSrcAlpha = 770,
                  kOneMinusSrcAlpha = 771, kDstColor = 774;
    const int s = blendSource, d = blendDestination;
    if (d == kOneMinusSrcAlpha)
        return s == kOne && premultipliedTexture ? BlendMode::Premultiplied : BlendMode::Alpha;
    if (d == kOne) return BlendMode::Additive;
    if (s == kDstColor || (s == kZero && (d == kSrcColor || d == kSrcAlpha))) return BlendMode::Multiply;
    if (s == kOne && d == kOneMinusSrcColor) return BlendMode::Screen;
    return BlendMode::Alpha;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createObject<ParticleSystemQuad>(plistFile);
}

// Follows the steps of createObject, but through initWithConfig, for a config that did not come
// from a file. The texture may be null.
ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithConfig(config, texture)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

// Fails when the file is missing or its config is refused, but not for want of a texture: then the
// particles are drawn without one.
bool ParticleSystemQuad::init(const std::string& plistFile) {
    const std::string path = FileUtils::instance().fullPathForFilename(plistFile);
    if (path.empty()) {
        log("particle file %s: missing", plistFile.c_str());
        return false;
    }
    ParticleConfig config;
    std::string error;
    if (!ParticleConfig::fromValueMap(readPlistFile(path), config, error)) {
        log("particle file %s: %s", plistFile.c_str(), error.c_str());
        return false;
    }
    Texture2D* texture = nullptr;
    // An absolute name skips the lookup beside the particle file.
    if (!config.textureFileName.empty()) {
        // Beside the particle file first, then on the asset search paths.
        const size_t slash = path.find_last_of('/');
        const std::string beside = slash == std::string::npos
                                       ? config.textureFileName
                                       : path.substr(0, slash + 1) + config.textureFileName;
        if (config.textureFileName.front() != '/' && isFile(beside))
            texture = TextureCache::getInstance()->addImage(beside);
        else if (FileUtils::instance().isFileExist(config.textureFileName))
            texture = TextureCache::getInstance()->addImage(config.textureFileName);
    }
    // Embedded data is used both when no texture was named and when the named one was not found or
    // not loaded.
    if (!texture && !config.textureImageData.empty())
        texture = textureFromImageData(config.textureImageData, plistFile);
    if (!texture)
        log("particle file %s: no texture (\"%s\"); particles draw as plain squares", plistFile.c_str(),
            config.textureFileName.c_str());
    return initWithConfig(config, texture);
}

bool ParticleSystemQuad::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    // Checked here as well because createWithConfig takes configs that never went through
    // fromValueMap.
    if (config.maxParticles < 1 || config.maxParticles > kMaxParticlesCap) {
        log("particle system: maxParticles %d out of range", config.maxParticles);
        return false;
    }
    // Must come before setTexture, which works out the blend mode from config_.
    config_ = config;
    setAnchorPoint({0.5f, 0.5f});
    setPosition(config_.sourcePosition);
    setTexture(texture);
    // The rate at which births balance deaths in a full pool: 100 particles living 2 seconds need
    // 50 per second. With no lifespan, maxParticles are emitted per second.
    emissionRate_ = config_.lifespan > 0 ? static_cast<float>(config_.maxParticles) / config_.lifespan
                                         : static_cast<float>(config_.maxParticles);
    const size_t n = static_cast<size_t>(config_.maxParticles);
    particles_.assign(n, Particle{});
    vertices_.assign(n * 4, Vertex{});
    indices_.resize(n * 6);
    // The indices never change, because draw packs the living quads at the front. Quad 1 gets 4,
    // 5, 6 and 6, 5, 7: two triangles sharing the edge between its second and third corner.
    for (size_t i = 0; i < n; ++i) {
        const int b = static_cast<int>(i * 4);
        const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
        std::copy(q, q + 6, indices_.begin() + static_cast<long>(i * 6));
    }
    return true;
}

ParticleSystemQuad::~ParticleSystemQuad() { safeRelease(texture_); }

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    // Retained before the old one is released, so setting the same texture again cannot destroy
    // it.
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
    blend_ = config_.blendMode(texture_ && texture_->premultipliedAlpha);
}

// Ends emission only; particles already alive go on until their time is up.
void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Drops the living particles at once; their slots are overwritten as new ones are emitted.
    count_ = 0;
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    // Scheduled on entering rather than in init, so a system that is never entered asks for no
    // updates.
    scheduleUpdate();
}

// Needs count_ below maxParticles, which update checks before each call. The slot may still hold
// an old particle, so every field that the emitter's mode reads has to be set here.
void ParticleSystemQuad::emitParticle() {
    Particle& p = particles_[static_cast<size_t>(count_++)];
    const ParticleConfig& c = config_;
    p.timeToLive = std::max(0.f, vary(c.lifespan, c.lifespanVar));
    // Relative to the node; the node's own position is kept apart in origin.
    p.start = {c.sourcePositionVar.x * random::minus1To1(), c.sourcePositionVar.y * random::minus1To1()};
    p.pos = p.start;
    // Remembered so that draw can leave the particle where it was born when the node moves on.
    p.origin = getPosition();
    const Color4F s{
        clamp01(vary(c.startColor.r, c.startColorVar.r)), clamp01(vary(c.startColor.g, c.startColorVar.g)),
        clamp01(vary(c.startColor.b, c.startColorVar.b)), clamp01(vary(c.startColor.a, c.startColorVar.a))};
    const Color4F e{clamp01(vary(c.finishColor.r, c.finishColorVar.r)),
                    clamp01(vary(c.finishColor.g, c.finishColorVar.g)),
                    clamp01(vary(c.finishColor.b, c.finishColorVar.b)),
                    clamp01(vary(c.finishColor.a, c.finishColorVar.a))};
    p.color = s;
    // Guards the divisions below. A particle with no time to live is removed in the same update
    // that emits it.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    // Change per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(e.r - s.r) / life, (e.g - s.g) / life, (e.b - s.b) / life, (e.a - s.a) / life};
    const float startSize = std::max(0.f, vary(c.startSize, c.startSizeVar));
    p.size = startSize;
    // With the -1 marker both sizes are equal, so deltaSize is 0.
    const float endSize = c.finishSize == -1 ? startSize : std::max(0.f, vary(c.finishSize, c.finishSizeVar));
    p.deltaSize = (endSize - startSize) / life;
    const float startRot = vary(c.rotationStart, c.rotationStartVar);
    p.rotation = startRot;
    p.deltaRotation = (vary(c.rotationEnd, c.rotationEndVar) - startRot) / life;
    // Radians from here on, while p.rotation stays in degrees until draw converts it.
    const float a = degToRad(vary(c.angle, c.angleVar));
    if (c.emitterType == ParticleEmitterType::Gravity) {
        const float speed = vary(c.speed, c.speedVar);
        p.dir = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.radius = vary(c.maxRadius, c.maxRadiusVar);
        // The radius runs from maxRadius to minRadius over the particle's life: 100 to 20 in 4
        // seconds is -20 per second.
        p.deltaRadius = (vary(c.minRadius, c.minRadiusVar) - p.radius) / life;
        p.angle = a;
        // Holds radians per second despite its name, because update adds it to p.angle.
        p.degreesPerSecond = degToRad(vary(c.rotatePerSecond, c.rotatePerSecondVar));
        // The particle sits opposite its angle: angle 0 and radius 50 put it at (-50, 0) from its
        // start. update uses the same formula, so the first step causes no jump.
        p.pos = p.start + Vec2(-std::cos(a) * p.radius, -std::sin(a) * p.radius);
    }
}

// Emits first and then ages all living particles, so a new one already moves by dt in the update
// that made it.
void ParticleSystemQuad::update(float dt) {
    if (dt < 0) dt = 0;
    if (active_ && emissionRate_ > 0) {
        if (count_ < config_.maxParticles) {
            // Carries fractions over between frames: at 50 per second and dt 0.03 it reaches 1.5,
            // emits one particle and keeps 0.5.
            emitCounter_ += dt * emissionRate_;
            while (count_ < config_.maxParticles && emitCounter_ >= 1) {
                emitParticle();
                emitCounter_ -= 1;
            }
        }
        // A full pool does not save up particles for later.
        if (count_ >= config_.maxParticles) emitCounter_ = std::min(emitCounter_, 1.f);
        elapsed_ += dt;
        // Tested after emitting, so even a duration of 0 allows the births of one update.
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }
    const bool gravityMode = config_.emitterType == ParticleEmitterType::Gravity;
    // i advances only past a survivor, because after a removal slot i holds a different particle
    // that has not been aged yet. The swap also means that slots are not in order of birth.
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Swap the last living particle into the hole.
            p = particles_[static_cast<size_t>(--count_)];
            continue;
        }
        if (gravityMode) {
            Vec2 offset = p.pos - p.start;
            Vec2 radial;
            const float len = offset.length();
            // A particle exactly on its start point has no outward direction, and dividing by its
            // length would give NaN.
            if (len > 0) radial = offset / len;
            // The outward direction turned 90 degrees counter-clockwise: (1, 0) with acceleration
            // 10 gives (0, 10).
            const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
            // Velocity changes before position, so this step already moves with the new velocity.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.start + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Held at 0, since a negative size would turn the quad inside out.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (autoRemove_ && !active_ && count_ == 0 && getParent()) {
        // Deleted at the end of the frame, not inside its own update.
        retain();
        // Leaves one reference with the pool, so whatever the removal drops is not the last one.
        autorelease();
        removeFromParent();
    }
}

// Builds one quad per living particle, with rotation and the node's transform applied here, so the
// whole system goes to the renderer in a single call.
void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& t, uint8_t opacity) {
    if (count_ == 0 || opacity == 0) return;
    // Particles born elsewhere keep their place in the parent's space: shift each by
    // (birth position - current position), seen through the parent's transform.
    const AffineTransform parent = t * getNodeToParentTransform().inverse();
    const Vec2 here = getPosition();
    const bool premultiply = blend_ == BlendMode::Premultiplied;
    const float nodeAlpha = opacity / 255.f;
    Vertex* out = vertices_.data();
    int drawn = 0;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        // If the node has moved from (0, 0) to (30, 0), a particle born at (0, 0) gets (-30, 0),
        // which cancels the move.
        const Vec2 shift = p.origin - here;
        // The shift is a displacement, so only the linear part of the parent's transform applies
        // to it; the translation is already in t.
        const Vec2 c = t.apply(p.pos) +
                       Vec2(parent.a * shift.x + parent.c * shift.y, parent.b * shift.x + parent.d * shift.y);
        const float h = p.size / 2;
        // Corner offsets: clockwise particle rotation, then the node's own linear transform.
        const float rad = degToRad(p.rotation);
        const float cr = std::cos(rad) * h, sr = std::sin(rad) * h;
        // At 90 degrees ex is (0, -h): the quad's right side points down, which is a clockwise
        // turn.
        const Vec2 ex(cr, -sr), ey(sr, cr); // local x and y half-axes
        const Vec2 wx(t.a * ex.x + t.c * ex.y, t.b * ex.x + t.d * ex.y);
        const Vec2 wy(t.a * ey.x + t.c * ey.y, t.b * ey.x + t.d * ey.y);
        const float a = clamp01(p.color.a) * nodeAlpha;
        // Premultiplied blending expects colours already scaled by alpha; the other modes get them
        // unscaled.
        const float k = premultiply ? a : 1.f;
        // Rounds to the nearest byte, so 0.5 gives 128. Colours may drift outside 0 to 1 in update
        // and are clamped only here.
        const auto q = [](float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); };
        const uint8_t r = q(p.color.r * k), g = q(p.color.g * k), b = q(p.color.b * k), al = q(a);
        const Vec2 bl = c - wx - wy, br = c + wx - wy, tl = c - wx + wy, tr = c + wx + wy;
        // Bottom left, bottom right, top left, top right: the index pattern from initWithConfig
        // relies on this order. The second texture coordinate is 1 at the bottom and 0 at the top.
        out[0] = {bl.x, bl.y, 0, 1, r, g, b, al};
        out[1] = {br.x, br.y, 1, 1, r, g, b, al};
        out[2] = {tl.x, tl.y, 0, 0, r, g, b, al};
        out[3] = {tr.x, tr.y, 1, 0, r, g, b, al};
        out += 4;
        ++drawn;
    }
    // Only the part of both arrays that belongs to living particles is passed on; vertices beyond
    // it are left from earlier frames.
    renderer.addTriangles(texture_, blend_, vertices_.data(), drawn * 4, indices_.data(), drawn * 6);
}

} // namespace engine
