#pragma once
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Scene;
class Texture2D;
class TransitionScene;

enum class ResolutionPolicy { EXACT_FIT };

// Owns the running scene and runs frames. A frame (mainLoop): deliver queued input, advance the
// scheduler (callbacks and actions) unless paused, finish or start a scene change, drain the
// auto-release pool, then draw when a render backend is attached.
class Director {
public:
    static Director* getInstance();

    void runWithScene(Scene* scene);
    // Takes effect in the scene-change step of the next frame; the newest request wins. A
    // TransitionScene runs its transition first.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const;

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // The window's size in pixels; the design area is stretched over it (exact fit).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }
    // View point (pixels, origin top-left) to engine coordinates (design points, origin bottom-left).
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : 1.0 / 60; }
    double getAnimationInterval() const { return animationInterval_; }

    void mainLoop(float dt);
    // Draws the running scene (and a transition's iris) through the renderer's backend.
    void drawScene();
    Renderer& getRenderer() { return renderer_; }
    uint64_t getTotalFrames() const { return frames_; }

    // Observers for the trace: a scene was asked for (with its transition seconds, 0 for none),
    // and a scene became the running scene.
    std::function<void(Scene* requested, float transitionSeconds)> onSceneRequested;
    std::function<void(Scene* entered)> onSceneEntered;

    // Ends the running scene and every callback, action, listener and queued event.
    void reset();

private:
    Director();
    void setNextScene();
    void finishTransition();
    void drawRunning();
    void prepareTextures(RenderBackend* backend);
    void uploadAhead(RenderBackend* backend);
    // Textures to upload ahead of their first draw (retained), their files decoded on the workers.
    void addAhead(RenderBackend* backend, const std::vector<Texture2D*>& textures);
    void takeShowSoon(RenderBackend* backend);
    // In a fade's first half: the coming scene handed to the backend to get ready, in what this
    // frame has left after `spent` seconds of uploads.
    void prepareComingFrame(RenderBackend* backend, double spent);
    void dropAhead();

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    // The scene and backend for which the scene's textures were last handed over ahead of drawing.
    const Scene* prepared_ = nullptr;
    const RenderBackend* preparedFor_ = nullptr;
    // Textures still to upload ahead of their first draw (each retained): a coming scene's while the
    // fade hides it, pictures the running scene will show soon. A frame gives them what its drawing
    // leaves of kDrawAndAheadSeconds (the last frame's drawing is the guess), at most
    // kAheadSecondsPerFrame, and none to a scene's first frame.
    std::vector<Texture2D*> ahead_;
    static constexpr double kAheadSecondsPerFrame = 0.004;
    static constexpr double kDrawAndAheadSeconds = 0.011;
    double lastDrawSeconds_ = 0;
    double transitionElapsed_ = 0;
    bool paused_ = false;
    Size design_{1024, 768};
    Size frame_{1024, 768};
    double animationInterval_ = 1.0 / 60;
    uint64_t frames_ = 0;
    Renderer renderer_;
};

} // namespace engine
