// Names no widget class: the library's own registration must have run.
#include "WidgetsFixture.h"

#include "base/ObjectFactory.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>

namespace kite {
namespace {

// In a GL context: the widgets make their renderers.
using WidgetClassFactory = test::WidgetsScene;

TEST_F(WidgetClassFactory, LayoutFilesCanNameTheWidgets) {
    struct Case {
        const char* name;
        const char* description;
    };
    const Case cases[] = {{"Button", "Button"},         {"CheckBox", "CheckBox"},
                          {"ImageView", "ImageView"},   {"Text", "Label"},
                          {"TextAtlas", "TextAtlas"},   {"TextBMFont", "TextBMFont"},
                          {"LoadingBar", "LoadingBar"}, {"Slider", "Slider"},
                          {"TextField", "TextField"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = dynamic_cast<Node*>(ObjectFactory::getInstance()->createObject(c.name));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getDescription(), c.description);
    }
}

} // namespace
} // namespace kite
