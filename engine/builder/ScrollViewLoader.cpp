/*
 * Configures scroll views from document properties: visible size, clipping, bouncing, direction,
 * scale and the node that is scrolled. The handlers match on property name and leave the rest to
 * NodeLoader. The container comes from another document's root node, and setting it is followed by
 * an inset update.
 */
#include "builder/ScrollViewLoader.h"

#include "base/CreateAutoreleased.h"
#include "builder/LoaderPropertyNames.h"
#include "extension/ScrollView.h"

namespace kite::builder {

using extension::ScrollView;

ScrollViewLoader* ScrollViewLoader::create() {
    return createAutoreleased<ScrollViewLoader>([](ScrollViewLoader*) { return true; });
}

Node* ScrollViewLoader::createNode(Node*, KBReader*) {
    return ScrollView::create();
}

void ScrollViewLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName,
                                            const Size& size, KBReader* reader) {
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view && isPropertyName(propertyName, "contentSize")) {
        // The document's contentSize means the view's own visible area here, so it goes to
        // setViewSize and not to the node's content size.
        view->setViewSize(size);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                                             KBReader* reader) {
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view && isPropertyName(propertyName, "clipsToBounds")) {
        view->setClippingToBounds(check);
    } else if (view && isPropertyName(propertyName, "bounces")) {
        view->setBounceable(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeKBFile(Node* node, Node* parent, const char* propertyName,
                                              Node* kbFileNode, KBReader* reader) {
    auto* view = dynamic_cast<ScrollView*>(node);
    // Once this test is passed the property counts as handled, so an unusable root is dropped
    // without trying the base handler, and the view's container is left alone.
    if (!view || !isPropertyName(propertyName, "container")) {
        NodeLoader::onHandlePropTypeKBFile(node, parent, propertyName, kbFileNode, reader);
        return;
    }
    // A root already placed somewhere cannot become the container too.
    if (!kbFileNode || kbFileNode->getParent()) return;
    view->setContainer(kbFileNode);
    // Must follow setContainer, so that the update works with the new container and not the
    // previous one.
    view->updateInset();
}

void ScrollViewLoader::onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName, float value,
                                             KBReader* reader) {
    // Matched by name alone, with no cast, because setScale belongs to Node. The node is
    // dereferenced directly, so it must not be null. The property is a single float, so one value
    // such as 0.5 sets the scale.
    if (isPropertyName(propertyName, "scale")) {
        node->setScale(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const char* propertyName,
                                                      int integerLabeled, KBReader* reader) {
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view && isPropertyName(propertyName, "direction")) {
        // The integer becomes the enumerator unchanged, so the numbering of ScrollView::Direction
        // has to stay in step with the documents.
        view->setDirection(static_cast<ScrollView::Direction>(integerLabeled));
    } else {
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled, reader);
    }
}

} // namespace kite::builder
