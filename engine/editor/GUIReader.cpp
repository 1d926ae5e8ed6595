/*
 * Turns layout files into widget trees and keeps the registry of widget and reader classes that
 * this needs. The constructor registers the built-in names with the shared ObjectFactory before
 * anything is loaded. Each load reads the file, checks that it parses, and picks a properties
 * reader by the version number; that reader builds the tree and is released right after. Failures
 * are logged and return null. The last file's folder and the recorded design sizes stay in the
 * reader between loads.
 */
#include "editor/GUIReader.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "editor/ActionManagerEx.h"
#include "editor/ContainerDefaults.h"
#include "editor/ReaderSupport.h"
#include "editor/WidgetPropertiesReader.h"
#include "editor/WidgetReaders.h"
#include "ui/Boxes.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

#include <cstdlib>
#include <cstring>

namespace kite::studio {
namespace {

// Created on the first getInstance and reset by destroyInstance, so a later getInstance builds a
// new reader without the earlier one's callbacks and sizes.
GUIReader* s_reader = nullptr;

// The slash is kept so that a file name can be appended directly: "ui/menu/main.json" gives
// "ui/menu/", and "main.json" gives an empty folder.
std::string folderOf(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
}

} // namespace

GUIReader* GUIReader::getInstance() {
    if (s_reader == nullptr) s_reader = new GUIReader();
    return s_reader;
}

void GUIReader::destroyInstance() {
    if (s_reader != nullptr) s_reader->release();
    s_reader = nullptr;
}

// The reader names have to equal those readerNameForWidget returns, since the two are matched as
// text.
GUIReader::GUIReader() {
    registerReaderClass("ButtonReader", &ButtonReader::createInstance);
    registerReaderClass("CheckBoxReader", &CheckBoxReader::createInstance);
    registerReaderClass("SliderReader", &SliderReader::createInstance);
    registerReaderClass("ImageViewReader", &ImageViewReader::createInstance);
    registerReaderClass("LoadingBarReader", &LoadingBarReader::createInstance);
    registerReaderClass("TextAtlasReader", &TextAtlasReader::createInstance);
    registerReaderClass("TextReader", &TextReader::createInstance);
    registerReaderClass("TextBMFontReader", &TextBMFontReader::createInstance);
    registerReaderClass("TextFieldReader", &TextFieldReader::createInstance);
    registerReaderClass("LayoutReader", &LayoutReader::createInstance);
    registerReaderClass("PageViewReader", &PageViewReader::createInstance);
    registerReaderClass("ScrollViewReader", &ScrollViewReader::createInstance);
    registerReaderClass("ListViewReader", &ListViewReader::createInstance);
    registerReaderClass("WidgetReader", &WidgetReader::createInstance);
    registerWidgetClass("Button", &createWidget<ui::Button>);
    registerWidgetClass("CheckBox", &createWidget<ui::CheckBox>);
    registerWidgetClass("ImageView", &createWidget<ui::ImageView>);
    registerWidgetClass("Text", &createWidget<ui::Text>);
    registerWidgetClass("TextAtlas", &createWidget<ui::TextAtlas>);
    registerWidgetClass("TextBMFont", &createWidget<ui::TextBMFont>);
    registerWidgetClass("LoadingBar", &createWidget<ui::LoadingBar>);
    registerWidgetClass("Slider", &createWidget<ui::Slider>);
    registerWidgetClass("TextField", &createWidget<ui::TextField>);
    registerWidgetClass("Layout", &createWidget<ui::Layout>);
    registerContainerClasses(this);
    registerWidgetClass("Widget", &createWidget<ui::Widget>);
    registerWidgetClass("HBox", &createWidget<ui::HBox>);
    registerWidgetClass("VBox", &createWidget<ui::VBox>);
    registerWidgetClass("RelativeBox", &createWidget<ui::RelativeBox>);
}

// Gives up the references taken in registerTypeAndCallback, one for each class name.
GUIReader::~GUIReader() {
    for (auto& [name, target] : _customTargets) target->release();
}

// The factory holds the creator; the name is also kept here, so widget classes and reader classes
// can be told apart.
void GUIReader::registerWidgetClass(const std::string& name, ObjectFactory::Instance creator) {
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo(name, creator));
    _widgetClasses.insert(name);
}

void GUIReader::registerReaderClass(const std::string& name, ObjectFactory::Instance creator) {
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo(name, creator));
    _readerClasses.insert(name);
}

void GUIReader::registerTypeAndCallback(const std::string& className, ObjectFactory::Instance creator,
                                        Ref* target, CustomParseCallback callback) {
    registerWidgetClass(className, creator);
    // Without both a target and a callback the class is still registered, just with no custom
    // parsing.
    if (target == nullptr || callback == nullptr) return;
    // Retained before the old target is released: registering the same object again takes its
    // count from 1 to 2 and back to 1. The other order could delete it in between.
    target->retain();
    auto it = _customTargets.find(className);
    if (it != _customTargets.end()) it->second->release();
    _customTargets[className] = target;
    _customCallbacks[className] = callback;
}

int GUIReader::getVersionInteger(const char* version) const {
    if (version == nullptr || std::strlen(version) < 7) return 0;
    std::string text = version;
    int parts[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        // The fourth part takes the rest of the text; atoi then stops at its first character that
        // is no digit.
        size_t dot = i < 3 ? text.find('.', start) : std::string::npos;
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        parts[i] = std::atoi(part.c_str());
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
}

// Two entries for each file, keyed by the name with a suffix, such as "main.jsonwidth".
// getFileDesignSize has to build the same keys, from the same spelling of the name.
void GUIReader::recordFileDesignSize(const std::string& fileName, const Size& size) {
    _fileDesignSizes[fileName + "width"] = Value(size.width);
    _fileDesignSizes[fileName + "height"] = Value(size.height);
}

Size GUIReader::getFileDesignSize(const std::string& fileName) const {
    auto width = _fileDesignSizes.find(fileName + "width");
    auto height = _fileDesignSizes.find(fileName + "height");
    // Both halves are needed; an unknown file gives a default Size.
    if (width == _fileDesignSizes.end() || height == _fileDesignSizes.end()) return Size();
    return Size(width->second.asFloat(), height->second.asFloat());
}

ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName) {
    std::string name = fileName ? fileName : "";
    // Taken from the name as given, while the binary loader uses the folder of the resolved path.
    _filePath = folderOf(name);
    std::string text = FileUtils::getInstance()->getStringFromFile(name);
    rapidjson::Document document;
    if (text.empty() || !parseJson(document, text)) {
        log("GUIReader: cannot read the layout \"%s\": %s", name.c_str(),
            text.empty() ? "no data" : "not JSON");
        // Records the window size as a stand-by, so getFileDesignSize still has an answer for a
        // file that failed to load.
        recordFileDesignSize(name, Director::getInstance()->getWinSize());
        return nullptr;
    }
    const char* version = DictionaryHelper::getInstance()->getStringValue(document, "version", nullptr);
    WidgetPropertiesReader* reader = nullptr;
    if (version == nullptr || getVersionInteger(version) < 250)
        reader = new WidgetPropertiesReader0250();
    else
        reader = new WidgetPropertiesReader0300();
    ui::Widget* root = reader->createWidgetFromJson(document, _filePath, name);
    // The reader was created for this one call, and this drops its only reference held here.
    reader->release();
    if (root == nullptr) log("GUIReader: the layout \"%s\" has no root widget", name.c_str());
    return root;
}

ui::Widget* GUIReader::widgetFromBinaryFile(const char* fileName) {
    std::string name = fileName ? fileName : "";
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    _filePath = folderOf(full);
    Data data = FileUtils::getInstance()->getDataFromFile(full);
    if (data.getSize() < 1) {
        log("GUIReader: cannot read the layout \"%s\": no data", name.c_str());
        return nullptr;
    }
    // Nodes are read through the loader, so it and the data buffer stay in scope until the tree is
    // built.
    StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(data.getBytes(), static_cast<size_t>(data.getSize()))) {
        log("GUIReader: cannot read the layout \"%s\": %s", name.c_str(), loader.getError());
        return nullptr;
    }
    const stExpStudioNode* root = loader.getRootNode();
    int type = root->getType(&loader);
    // The root's children are walked next, which makes sense only for a type that has children.
    if (type != static_cast<int>(BinaryType::Object) && type != static_cast<int>(BinaryType::Array)) {
        log("GUIReader: cannot read the layout \"%s\": its root is no object", name.c_str());
        return nullptr;
    }
    // Stays empty when the root has no "version" child; that counts as 0, and the layout is
    // refused below.
    std::string version;
    const stExpStudioNode* children = root->getChildArray(&loader);
    for (int i = 0; i < root->getChildNum(&loader); ++i) {
        if (std::strcmp(children[i].getName(&loader), "version") == 0) {
            version = children[i].getValue(&loader);
            // The first "version" child wins.
            break;
        }
    }
    // The JSON loader switches to an older reader at this same limit; the binary form has none to
    // switch to, so the load ends here.
    if (getVersionInteger(version.c_str()) < 250) {
        log("GUIReader: cannot read the layout \"%s\": binary layouts need version 0.2.5.0 or later",
            name.c_str());
        return nullptr;
    }
    auto* reader = new WidgetPropertiesReader0300();
    ui::Widget* widget = reader->createWidgetFromBinary(&loader, root, name);
    reader->release();
    if (widget == nullptr) log("GUIReader: the layout \"%s\" has no root widget", name.c_str());
    return widget;
}

} // namespace kite::studio
