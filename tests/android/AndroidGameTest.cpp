// The game as the Android host drives it, without a VM: a host whose dialog posts two more callbacks
// each time it is shown. Each frame runs a bounded share of them and the store saves at most once.
#include "platform/android/AndroidGame.h"

#include "Classes/HostBridge.h"
#include "Classes/demoClass.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

class FloodingHost : public HostBridge {
public:
    int dialogs = 0;
    Method findMethod(const std::string& hostClass, const std::string& name) override {
        if (hostClass != hostclass::kActivity || name != "showMessage") return {};
        return [this](const Arguments&) {
            ++dialogs;
            for (int i = 0; i < 2; ++i) AndroidGame::instance().post([] { isAdColonyAdAvailable(); });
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
                if ((e->mask & IN_MOVED_TO) && e->len && std::strcmp(e->name, "UserDefault.xml") == 0) ++saves;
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

} // namespace
