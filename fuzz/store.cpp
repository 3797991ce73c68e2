// The store's file reader on any bytes, written to a store file in a temporary folder. After the
// read the store saves; that file must read back whole, with a value set from the input intact.
#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
std::string folder;
std::string storeFile;
bool damageLogged = false;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string& line) {
        if (line.find("damaged") != std::string::npos || line.find("unreadable") != std::string::npos)
            damageLogged = true;
        if (line.find("cannot save") != std::string::npos) __builtin_trap(); // the folder is ours
    });
    folder = engine::FileUtils::createTemporaryDirectory("vellomar-fuzz-store");
    if (folder.empty()) __builtin_trap();
    storeFile = folder + "/UserDefault.xml";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(storeFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::UserDefault& store = engine::UserDefault::getInstance();
    store.setFilePath(storeFile);
    store.reload();
    // Keys the game uses, of every type.
    store.getBoolForKey("IsAppOpenFirsTime_Spine");
    store.getIntegerForKey("MyMultiLanguageID");
    store.getFloatForKey("Scale_Ratio", 1);
    store.getStringForKey("SpineResetData");

    // A key and value from the input's first bytes: any bytes at all must survive a save.
    const size_t keyLength = size < 8 ? size : 8;
    const std::string key(reinterpret_cast<const char*>(data), keyLength);
    const std::string value(reinterpret_cast<const char*>(data) + keyLength,
                            size - keyLength < 40 ? size - keyLength : 40);
    store.setStringForKey(key, value);
    if (!store.flush()) __builtin_trap();

    damageLogged = false;
    store.reload();
    if (damageLogged) __builtin_trap(); // our own file was not read whole
    if (store.getStringForKey(key, value + "x") != value) __builtin_trap();
    return 0;
}
