#pragma once

#include "builder/LayerLoader.h"

namespace kite::builder {

// "CCMenu": an empty menu of zero size; the layer's properties.
class MenuLoader : public LayerLoader {
public:
    static MenuLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
};

} // namespace kite::builder
