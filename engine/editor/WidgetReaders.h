/*
 * Declares thirteen widget readers through one macro, so that they share the same shape: a shared
 * instance, a factory creator and an override for each document form. Each class gets its own
 * object from sharedReader, and so its own staged values, separate from those of its base's
 * instance. The inheritance lets a reader build on its base's handling.
 */
#pragma once

#include "editor/WidgetReader.h"

namespace kite::studio {

// The readers of the widget classes, each with a shared instance and a factory creator.
#define KITE_STUDIO_READER(Name, Base)                                                                       \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        static Name* getInstance() { return sharedReader<Name>(); }                                          \
        static Ref* createInstance() { return getInstance(); }                                               \
        void setPropertiesFromJson(ui::Widget* widget, const rapidjson::Value& options) override;            \
        void setPropertiesFromBinary(ui::Widget* widget, const StudioBinaryLoader* loader,                   \
                                     const stExpStudioNode* node) override;                                  \
                                                                                                             \
    protected:                                                                                               \
        Name() = default;                                                                                    \
        friend Name* sharedReader<Name>();                                                                   \
    }

// The macro body stops at the closing brace, so each use supplies the semicolon that ends the
// class.
KITE_STUDIO_READER(ButtonReader, WidgetReader);
KITE_STUDIO_READER(CheckBoxReader, WidgetReader);
KITE_STUDIO_READER(SliderReader, WidgetReader);
KITE_STUDIO_READER(ImageViewReader, WidgetReader);
KITE_STUDIO_READER(LoadingBarReader, WidgetReader);
KITE_STUDIO_READER(TextReader, WidgetReader);
KITE_STUDIO_READER(TextFieldReader, WidgetReader);
KITE_STUDIO_READER(TextAtlasReader, WidgetReader);
KITE_STUDIO_READER(TextBMFontReader, WidgetReader);
KITE_STUDIO_READER(LayoutReader, WidgetReader);
// A base must already be declared above its use: LayoutReader before this one, and this one before
// ListViewReader.
KITE_STUDIO_READER(ScrollViewReader, LayoutReader);
KITE_STUDIO_READER(PageViewReader, LayoutReader);
// Three readers deep, so a change to the protected members of LayoutReader or ScrollViewReader
// reaches this class as well.
KITE_STUDIO_READER(ListViewReader, ScrollViewReader);

#undef KITE_STUDIO_READER

} // namespace kite::studio
