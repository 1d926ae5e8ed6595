#pragma once

#include "base/Ref.h"
#include "document/DictionaryHelper.h"
#include "document/StudioBinaryLoader.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "ui/Widget.h"

#include <functional>
#include <string>
#include <string_view>

namespace kite::studio {

// One entry of a binary options node: its node, key (the loader's text, valid during the visit)
// and value text.
struct BinaryEntry {
    const stExpStudioNode* node;
    std::string_view key;
    std::string value;
};

// Calls visit for each child of node, in order.
void forEachBinaryEntry(const StudioBinaryLoader* loader, const stExpStudioNode* node,
                        const std::function<void(const BinaryEntry&)>& visit);

// The shared instance of a reader class, made on first use and kept for the process.
template <typename T>
T* sharedReader() {
    static T* instance = new T();
    return instance;
}

// Applies a widget's layout options to the widget.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) = 0;
    virtual void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryLoader* loader,
                                         const stExpStudioNode* node) = 0;
};

// The properties every widget has; reads widgets of classes without a reader of their own.
class WidgetReader : public Ref, public WidgetReaderProtocol {
public:
    static WidgetReader* getInstance();
    static Ref* createInstance();

    void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) override;
    virtual void setColorPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options);
    void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryLoader* loader,
                                 const stExpStudioNode* node) override;

    std::function<int(const std::string&)> stringToInt;
    std::function<bool(const std::string&)> stringToBool;
    std::function<float(const std::string&)> stringToFloat;

    // The path of a texture record: folder-prefixed for LOCAL, as is for SPRITE_FRAME, else "".
    static std::string getTexturePath(const rapidjson::Value& record, const char* key,
                                      ui::Widget::TextureResType type);
    // Binary: the record's first child; shorter than 3 characters gives "".
    static std::string getTexturePath(const StudioBinaryLoader* loader, const stExpStudioNode* record,
                                      ui::Widget::TextureResType type);
    // A texture record's path and type, both forms.
    struct Texture {
        std::string path;
        ui::Widget::TextureResType type = ui::Widget::TextureResType::LOCAL;
        // The raw resource type read (0 when absent).
        int resourceType = 0;
    };
    static Texture readTexture(const rapidjson::Value& options, const char* key);
    Texture readTexture(const StudioBinaryLoader* loader, const stExpStudioNode* record) const;

protected:
    WidgetReader();
    friend WidgetReader* sharedReader<WidgetReader>();

    // Binary pass: staged values are loaded from the widget, entries walked, then applied.
    void saveBasicProperties(ui::Widget* widget);
    void applyBasicProperties(ui::Widget* widget);
    // True when the entry was a common key (or, for readCommonAndColor, a colour key).
    bool readCommonEntry(ui::Widget* widget, const StudioBinaryLoader* loader, const BinaryEntry& entry);
    bool readColorEntry(ui::Widget* widget, const BinaryEntry& entry);
    // Stages a cap-inset entry; false when the key is none of the four.
    bool readCapInsetEntry(const BinaryEntry& entry, Rect& insets) const;
    bool readCommonAndColor(ui::Widget* widget, const StudioBinaryLoader* loader, const BinaryEntry& entry) {
        return readCommonEntry(widget, loader, entry) || readColorEntry(widget, entry);
    }

    Vec2 _sizePercent;
    Vec2 _positionPercent;
    float _width = 0.0f;
    float _height = 0.0f;
    Color3B _color{0, 0, 0};
    int _opacity = 255;
    Vec2 _position;
    bool _isAdaptScreen = false;
    Vec2 _anchorPoint;
    // Which of width and height the pass met.
    bool _hasWidth = false;
    bool _hasHeight = false;

private:
    void readLayoutParameter(ui::Widget* widget, const StudioBinaryLoader* loader,
                             const stExpStudioNode* node);
};

} // namespace kite::studio
