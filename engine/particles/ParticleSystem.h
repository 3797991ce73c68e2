#pragma once
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/storage/Plist.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

enum class ParticleEmitterType { Gravity = 0, Radial = 1 };

// What a particle file defines (the particle designer's plist keys). Angles in degrees
// (counter-clockwise, 0 = +x), particle rotation in degrees clockwise, sizes in points, colours 0..1.
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1; // seconds; negative: endless
    ParticleEmitterType emitterType = ParticleEmitterType::Gravity;
    float lifespan = 0, lifespanVar = 0;
    float angle = 0, angleVar = 0;
    Vec2 sourcePosition, sourcePositionVar;
    float startSize = 0, startSizeVar = 0;
    float finishSize = -1, finishSizeVar = 0; // finishSize -1: the start size
    float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, finishColor, finishColorVar{0, 0, 0, 0};
    // Gravity emitter
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // Radial emitter
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    // GL blend factors as the file gives them.
    int blendSource = 770, blendDestination = 771;
    std::string textureFileName;
    std::string textureImageData;

    // Reads a particle dict; false with a reason for a dict that cannot describe a system.
    static bool fromValueMap(const ValueMap& dict, ParticleConfig& out, std::string& error);
    // The blend mode that the file's blend factors describe for a texture of that kind.
    BlendMode blendMode(bool premultipliedTexture) const;
};

// A particle system drawn as one batch of quads. Emission runs in update(), which is scheduled when
// the system enters the running scene, so it starts emitting then. Emission rate is maxParticles /
// lifespan per second, for `duration` seconds (endless when negative); living particles finish after
// the system stops. Particles stay where they were born when the system moves (they live in the
// parent's space), and take the node's scale and rotation. All randomness from engine::random.
class ParticleSystemQuad : public Node {
public:
    // Null, with a log line, when the file is missing or does not describe a particle system.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // texture may be null: the particles draw as solid squares.
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config, Texture2D* texture = nullptr);
    using Node::init;
    bool init(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);
    ~ParticleSystemQuad() override;

    // No new particles; the living ones finish their lives.
    void stopSystem();
    // Emission starts again from the beginning (living particles are cleared).
    void resetSystem();
    bool isActive() const { return active_; }
    int getParticleCount() const { return count_; }
    int getTotalParticles() const { return config_.maxParticles; }
    bool isFull() const { return count_ >= config_.maxParticles; }
    // Removes the system from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    float getElapsed() const { return elapsed_; }
    // Particles per second.
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond > 0 ? perSecond : 0; }

    // Colours for particles born from now on.
    void setStartColor(const Color4F& color) { config_.startColor = color; }
    void setStartColorVar(const Color4F& color) { config_.startColorVar = color; }
    void setEndColor(const Color4F& color) { config_.finishColor = color; }
    void setEndColorVar(const Color4F& color) { config_.finishColorVar = color; }
    const Color4F& getStartColor() const { return config_.startColor; }
    const Color4F& getStartColorVar() const { return config_.startColorVar; }
    const Color4F& getEndColor() const { return config_.finishColor; }
    const Color4F& getEndColorVar() const { return config_.finishColorVar; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    const ParticleConfig& getConfig() const { return config_; }

    // A living particle, for inspection: position in the node's space at birth, colour, size.
    struct Particle {
        Vec2 pos, start, dir;
        Vec2 origin; // the system's position when the particle was born
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const Particle& getParticle(int index) const { return particles_[static_cast<size_t>(index)]; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t displayedOpacity) override;

private:
    void emitParticle();

    ParticleConfig config_;
    Texture2D* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int count_ = 0;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

} // namespace engine
