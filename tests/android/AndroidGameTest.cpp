// The game as the Android host drives it, without a VM: a host whose dialog posts two more callbacks
// each time it is shown. Each frame runs a bounded share of them and the store saves at most once.
#include "platform/android/AndroidGame.h"

#include "Classes/HostBridge.h"
#include "Classes/demoClass.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

class FloodingHost : public HostBridge {
public:
    int dialogs = 0;
    Method findMethod(const std::string& hostClass, const std::string& name) override {
        if (hostClass != hostclass::kActivity || name != "showMessage") return {};
        return [this](const Arguments&) {
            ++dialogs;
            for (int i = 0; i < 2; ++i)
                AndroidGame::instance().post([] { isAdColonyAdAvailable(); });
        };
    }
};

// Saves of the store since the last call: each one renames a new file over UserDefault.xml.
class SaveCounter {
public:
    explicit SaveCounter(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
        // Creates of the temporary file between the renames keep the kernel from merging them.
        inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~SaveCounter() { close(fd_); }
    int take() {
        int saves = 0;
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if ((e->mask & IN_MOVED_TO) && e->len && std::strcmp(e->name, "UserDefault.xml") == 0)
                    ++saves;
                p += sizeof(inotify_event) + e->len;
            }
        return saves;
    }

private:
    int fd_;
};

TEST(AndroidGame, ACallbackFloodRunsBoundedFramesThatSaveOnce) {
    const std::string data = engine::FileUtils::createTemporaryDirectory("vellomar_android_flood_");
    ASSERT_FALSE(data.empty());
    FloodingHost host;
    AndroidGame& game = AndroidGame::instance();
    ASSERT_TRUE(game.create(VELLOMAR_SOURCE_DIR "/assets", data, "en", 1024, 768, &host));
    SaveCounter saves(data);
    game.frame(1.0 / 60); // the launch writes a dozen keys
    EXPECT_EQ(saves.take(), 1);

    game.post([] { isAdColonyAdAvailable(); });
    int most = 0, total = 0, before = 0;
    for (int frame = 0; frame < 40; ++frame) {
        game.frame(1.0 / 60);
        most = std::max(most, host.dialogs - before);
        before = host.dialogs;
        const int saved = saves.take();
        EXPECT_LE(saved, 1) << "frame " << frame;
        total += saved;
    }
    EXPECT_EQ(most, 64);
    EXPECT_GE(total, 39);
    game.destroy();
}

// Records the thread of every host method the game calls.
class ThreadRecordingHost : public HostBridge {
public:
    Method findMethod(const std::string&, const std::string&) override {
        return [this](const Arguments&) {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++calls;
        };
    }
    std::mutex mutex;
    std::set<std::thread::id> threads;
    int calls = 0;
};

TEST(AndroidGame, CallsFromAnotherThreadRunOnTheFrameThread) {
    const std::string data = engine::FileUtils::createTemporaryDirectory("vellomar_android_threads_");
    ASSERT_FALSE(data.empty());
    ThreadRecordingHost host;
    AndroidGame& game = AndroidGame::instance();
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread::id glThread;
    std::thread gl([&] {
        glThread = std::this_thread::get_id();
        while (!stop) {
            game.frame(1.0 / 60);
            ++frames;
        }
    });
    // The GL thread draws from the start; from its first frame on it is the engine thread.
    while (frames == 0)
        std::this_thread::yield();
    // The activity: create, resumes and pauses, touches, the back key and callbacks, all while frames run.
    ASSERT_TRUE(game.create(VELLOMAR_SOURCE_DIR "/assets", data, "en", 1024, 768, &host));
    game.resume();
    for (int i = 0; i < 2000; ++i) {
        game.touch(engine::TouchPhase::Began, 1, 512, 384);
        game.touch(engine::TouchPhase::Moved, 1, 500 + i % 50, 384);
        game.touch(engine::TouchPhase::Ended, 1, 512, 384);
        if (i % 100 == 0) {
            game.pause();
            game.resume();
            game.backKey();
            game.post([] { isAdColonyAdAvailable(); });
            game.surfaceChanged(1024, 768);
            (void)game.runningScene();
        }
    }
    game.destroy();
    ASSERT_TRUE(game.create(VELLOMAR_SOURCE_DIR "/assets", data, "en", 1024, 768, &host));
    game.post([] { AdColonyVideoShown(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    game.destroy();
    stop = true;
    gl.join();
    {
        std::lock_guard<std::mutex> lock(host.mutex);
        EXPECT_GT(host.calls, 0);
        EXPECT_EQ(host.threads, std::set<std::thread::id>{glThread});
    }
    game.frame(0); // the last destroy, should the GL thread have stopped before it
}

} // namespace
