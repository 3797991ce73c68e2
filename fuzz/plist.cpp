// The property list reader on any bytes.
#include "engine/storage/Plist.h"
#include "FuzzSupport.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::ValueMap map = engine::readPlistString(fuzzsupport::text(data, size), "fuzz.plist");
    // Copies and compares walk every value.
    const engine::ValueMap copy = map;
    if (!(engine::Value(copy) == engine::Value(map))) __builtin_trap();
    return 0;
}
