// Property lists as files, the way user defaults, sprite sheets, animation lists and
// configuration files read them: as a dictionary, as an array, and written back and read again.
#include "FuzzFile.h"

#include "base/FileUtils.h"
#include "base/PropertyList.h"
#include "base/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kite::fuzz::writeScratchFile(data, size, ".plist");
    if (path.empty()) return 0;
    kite::FileUtils* files = kite::FileUtils::getInstance();
    const kite::ValueMap map = files->getValueMapFromFile(path);
    const kite::ValueVector vector = files->getValueVectorFromFile(path);
    if (!map.empty() && !vector.empty()) __builtin_trap();

    // What was read writes out as a list that reads back.
    if (!map.empty() || !vector.empty()) {
        const std::string text = map.empty() ? kite::plist::serialize(kite::Value(vector))
                                             : kite::plist::serialize(kite::Value(map));
        kite::Value again;
        if (!kite::plist::parse(text.data(), text.size(), again)) __builtin_trap();
    }
    return 0;
}
