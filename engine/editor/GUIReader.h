#pragma once

#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "base/Value.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "math/Geometry.h"

#include <map>
#include <set>
#include <string>

namespace kite::ui {
class Widget;
}

namespace kite::studio {

// Builds widget trees from the first editor's UI layouts, JSON or binary.
class GUIReader : public Ref {
public:
    using CustomParseCallback = void (Ref::*)(const std::string& className, ui::Widget* widget,
                                              const rapidjson::Value& customOptions);

    static GUIReader* getInstance();
    static void destroyInstance();

    // a.b.c.d as a x 1000 + b x 100 + c x 10 + d; 0 for null or texts under 7 characters.
    int getVersionInteger(const char* version) const;

    // The autoreleased root widget, or null (with a log line naming the file).
    ui::Widget* widgetFromJsonFile(const char* fileName);
    ui::Widget* widgetFromBinaryFile(const char* fileName);

    // The folder of the layout being (or last) loaded, with its trailing "/".
    const std::string& getFilePath() const { return _filePath; }
    void setFilePath(const std::string& path) { _filePath = path; }

    void recordFileDesignSize(const std::string& fileName, const Size& size);
    Size getFileDesignSize(const std::string& fileName) const;

    // A custom widget class: its creator goes to the object factory, and its "customProperty"
    // text is handed to callback on target (retained) after its widget reader ran.
    void registerTypeAndCallback(const std::string& className, ObjectFactory::Instance creator, Ref* target,
                                 CustomParseCallback callback);
    std::map<std::string, Ref*> getCustomParseTargets() const { return _customTargets; }
    std::map<std::string, CustomParseCallback> getCustomParseCallbacks() const { return _customCallbacks; }

    // Layouts construct only the classes registered here as widgets or widget readers.
    void registerWidgetClass(const std::string& name, ObjectFactory::Instance creator);
    void registerReaderClass(const std::string& name, ObjectFactory::Instance creator);
    bool isWidgetClass(const std::string& name) const { return _widgetClasses.count(name) != 0; }
    bool isReaderClass(const std::string& name) const { return _readerClasses.count(name) != 0; }

    // Widget trees nest at most this deep; deeper widgets are dropped with a log line.
    static constexpr int kMaxDepth = 64;

    ~GUIReader() override;

private:
    GUIReader();

    std::string _filePath;
    ValueMap _fileDesignSizes;
    std::map<std::string, Ref*> _customTargets;
    std::map<std::string, CustomParseCallback> _customCallbacks;
    std::set<std::string> _widgetClasses;
    std::set<std::string> _readerClasses;
};

} // namespace kite::studio
