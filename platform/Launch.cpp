/*
 * Turns launch options into a running game in two steps. prepareFiles settles the folders, search
 * paths, drivers, store file and picture decoder, and launchGame then creates the application and
 * runs its launch. The order matters because the launch works with the paths and services that
 * prepareFiles sets in engine-wide singletons. Both report failure through the return value and a
 * reason string; empty options are filled in from the default functions here.
 */
#include "Launch.h"

#include "Drivers.h"

#include "GameApplication.h"
#include "PictureDecoders.h"
#include "SceneTable.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string defaultAssetsDir() {
    // This file lives in <repo>/platform; the assets are in <repo>/assets.
    const fs::path repoAssets = fs::path(__FILE__).parent_path().parent_path() / "assets";
    // With an error_code the check answers false instead of throwing, so a source tree that is
    // gone falls through to the relative folder.
    std::error_code ec;
    if (fs::is_directory(repoAssets, ec)) return repoAssets.string();
    return "assets";
}

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset, which avoids a folder at the file system
    // root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vellomar";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/vellomar";
    return ".vellomar";
}

std::string localeLanguageCode() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // LC_ALL="" with LANG="pt_BR.UTF-8" gives "pt": empty values are passed over.
        if (value && *value) return std::string(value).substr(0, 2);
    }
    return "";
}

bool prepareFiles(const LaunchOptions& options, std::string& error) {
    const std::string assets = options.assets.empty() ? defaultAssetsDir() : options.assets;
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        error = "asset folder not found: " + assets + " (give one with --assets DIR)";
        return false;
    }
    const std::string data = options.data.empty() ? defaultDataDir() : options.data;
    // The second test catches a path that exists but is not a folder.
    if (!engine::FileUtils::createDirectories(data) || !fs::is_directory(data, ec)) {
        error = "cannot create the data folder: " + data;
        return false;
    }
    // The game's fonts/ is built beside the program, after the assets in the lookup.
    std::vector<std::string> searchPaths{fs::absolute(assets, ec).string()};
    if (std::string programDir = executableDirectory(); !programDir.empty())
        searchPaths.push_back(programDir);
    engine::FileUtils::instance().setSearchPaths(std::move(searchPaths));
    installDrivers();
    engine::FileUtils::instance().setWritablePath(fs::absolute(data, ec).string());
    engine::UserDefault::getInstance().setFilePath("");
    usePictureDecoder();
    return true;
}

GameApplication* launchGame(const LaunchOptions& options, std::string& error) {
    engine::Scene* start = nullptr;
    // Each launch starts from the initial globals, also when one process runs several.
    resetGameGlobals();
    GameApplication* app = vellomarMain();
    // The language is set before the launch runs, so the first screen can already use it.
    app->setCurrentLanguageCode(options.language.empty() ? localeLanguageCode() : options.language);
    app->initGLContextAttrs();
    if (!app->applicationDidFinishLaunching()) {
        error = "the game did not finish launching";
        return nullptr;
    }
    // The start screen replaces the launch's own scene, so it is created only after the launch has
    // succeeded.
    if (!options.start.empty()) {
        start = createSceneOfClass(options.start);
        if (!start) {
            error = "unknown or unavailable start screen: " + options.start;
            return nullptr;
        }
        engine::Director::getInstance()->replaceScene(start);
    }
    prepareComingPictures(options.start.empty() ? "SplashScreen" : options.start);
    return app;
}
