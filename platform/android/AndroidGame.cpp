#include "AndroidGame.h"

#include "GameApplication.h"
#include "HostBridge.h"
#include "platform/Launch.h"
#include "platform/SceneNames.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/storage/MessageBox.h"

#include <chrono>
#include <cmath>
#include <memory>

struct AndroidGame::InGame {
    explicit InGame(AndroidGame& g) : game(g) { ++game.inGame_; }
    ~InGame() { --game.inGame_; }
    AndroidGame& game;
};

AndroidGame& AndroidGame::instance() {
    static AndroidGame game;
    return game;
}

bool AndroidGame::ready(const char* entry) {
    if (app_) return true;
    engine::log("%s: the game is not created; ignored", entry);
    return false;
}

bool AndroidGame::create(const std::string& assets, const std::string& data, const std::string& language,
                         int width, int height, HostBridge* host) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (app_) {
        engine::log("create: the game is already running; kept");
        return true;
    }
    if (inGame_ > 0) {
        engine::log("create: called while the game launches; ignored");
        return false;
    }
    if (assets.empty() || data.empty()) {
        engine::log("create: an asset folder and a writable folder are needed");
        return false;
    }
    LaunchOptions options;
    options.assets = assets;
    options.data = data;
    options.language = language;
    std::string reason;
    if (!prepareFiles(options, reason)) {
        engine::log("create: %s", reason.c_str());
        return false;
    }

    host_ = host;
    HostBridge::setCurrent(host);
    // The two AdColony callbacks' message box is the host's dialog.
    engine::setMessageBoxHandler([](const std::string& text, const std::string& title) {
        if (!HostBridge::invoke(hostclass::kActivity, "showMessage", {title, text}))
            engine::log("message box \"%s\": %s", title.c_str(), text.c_str());
    });
    engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::NullAudioBackend>());
    engine::random::seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    auto* director = engine::Director::getInstance();
    if (width > 0 && height > 0)
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    else
        engine::log("create: surface size %dx%d ignored", width, height);

    {
        InGame step(*this);
        app_ = launchGame(options, reason);
    }
    if (!app_) {
        engine::log("create: %s", reason.c_str());
        destroy();
        return false;
    }
    return true;
}

void AndroidGame::destroy() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (inGame_ > 0) {
        // A host method called from the game cannot end the game under its own feet.
        engine::log("destroy: called while the game runs a step; ignored");
        return;
    }
    if (const size_t dropped = callbacks_.clear())
        engine::log("destroy: %zu host callbacks not run", dropped);
    auto* director = engine::Director::getInstance();
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    engine::setMessageBoxHandler({});
    if (HostBridge::getCurrent() == host_) HostBridge::setCurrent(nullptr);
    host_ = nullptr;
    delete app_;
    app_ = nullptr;
}

void AndroidGame::surfaceChanged(int width, int height) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (width <= 0 || height <= 0) {
        engine::log("surfaceChanged: size %dx%d ignored", width, height);
        return;
    }
    engine::Director::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void AndroidGame::frame(double seconds) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready("frame")) return;
    if (inGame_ > 0) {
        engine::log("frame: called while the game runs a step; ignored");
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0) {
        // Once: an activity with a broken clock would say it every frame.
        if (!warnedTime_) engine::log("frame: frame time %f taken as 0", seconds);
        warnedTime_ = true;
        seconds = 0;
    }
    InGame step(*this);
    callbacks_.runAll();
    engine::Director::getInstance()->mainLoop(static_cast<float>(seconds));
}

void AndroidGame::touch(engine::TouchPhase phase, int id, float x, float y) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready("touch")) return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        engine::log("touch: point (%f, %f) of pointer %d ignored", x, y, id);
        return;
    }
    engine::EventDispatcher::instance().queueTouch(phase, id, engine::Vec2(x, y));
}

void AndroidGame::backKey() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready("backKey")) return;
    auto& input = engine::EventDispatcher::instance();
    input.queueKey(engine::KeyCode::KEY_BACK, true);
    input.queueKey(engine::KeyCode::KEY_BACK, false);
}

void AndroidGame::pause() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    InGame step(*this);
    if (ready("pause")) app_->applicationDidEnterBackground();
}

void AndroidGame::resume() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    InGame step(*this);
    if (ready("resume")) app_->applicationWillEnterForeground();
}

void AndroidGame::seedRandom(uint32_t seed) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    engine::random::seed(seed);
}

std::string AndroidGame::runningScene() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return sceneClassName(engine::Director::getInstance()->getRunningScene());
}
