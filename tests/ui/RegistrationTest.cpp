// Names no widget class: the library's own registration must have run.
#include "base/ObjectFactory.h"
#include "core/Node.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

TEST(WidgetRegistration, LayoutFilesCanNameTheClasses) {
    for (const char* name : {"Widget", "Layout", "HBox", "VBox", "RelativeBox"}) {
        SCOPED_TRACE(name);
        auto* node = dynamic_cast<Node*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getDescription(), std::string(name) == "Widget" ? "Widget" : "Layout");
    }
}

} // namespace
} // namespace kite
