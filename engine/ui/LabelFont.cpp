/*
 * Applies font names and sizes to a label, choosing between a TrueType configuration and a system
 * font by whether the name is an existing file.
 */
#include "ui/LabelFont.h"

#include "2d/text/Label.h"
#include "base/FileUtils.h"

namespace kite::ui::labelfont {

int applyName(Label* label, const std::string& name, int size) {
    if (FileUtils::getInstance()->isFileExist(name)) {
        // Editing a copy of the current configuration keeps its other settings.
        TTFConfig config = label->getTTFConfig();
        config.fontFilePath = name;
        config.fontSize = size;
        label->setTTFConfig(config);
        return kFontFile;
    }
    label->setSystemFontName(name);
    return kSystemFont;
}

void applySize(Label* label, int kind, float size) {
    if (kind == kFontFile) {
        TTFConfig config = label->getTTFConfig();
        config.fontSize = static_cast<int>(size);
        label->setTTFConfig(config);
    } else {
        label->setSystemFontSize(size);
    }
}

} // namespace kite::ui::labelfont
