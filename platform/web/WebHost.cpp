#include "WebHost.h"

#include "platform/DesktopHost.h"

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// pre.js: hands the bytes to the Web Share API or to a download.
void sharePicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        engine::log("share: cannot read %s", path.c_str());
        return;
    }
    EM_ASM({ Module.vellomarShare(HEAPU8.slice($0, $0 + $1)); }, bytes.data(), bytes.size());
}

void sendScreen(const std::string& name) {
    EM_ASM({ console.log("analytics: screen " + UTF8ToString($0)); }, name.c_str());
}

} // namespace

HostBridge::Method WebHost::findMethod(const std::string& hostClass, const std::string& name) {
    if (!DesktopHost::hasMethod(hostClass, name)) return {};
    return [name](const Arguments& args) {
        std::string detail = name;
        for (const std::string& a : args)
            detail += " " + a;
        engine::log("host %s", detail.c_str());
        if (name == "sendScreen" && !args.empty()) {
            sendScreen(args[0]);
        } else if (name == "Open_Share_Sheet" && !args.empty()) {
            sharePicture(engine::FileUtils::instance().getWritablePath() + args[0]);
        }
        // Ads (showInterstitialAd) and the promotion popup (showMore, hideMore) show nothing here, and
        // the activity's lifecycle calls need no answer from a page.
    };
}
