#pragma once

#include "core/Component.h"

namespace kite {
class Node;
}

namespace kite::studio {

// The visible node of a game object (sprite, tile map, particle system, armature or UI layout):
// retained, and a child of the owner while the component is attached.
class ComRender : public Component {
public:
    static constexpr const char* kClassName = "ComRender";
    static constexpr const char* kComponentName = "CCComRender";

    static ComRender* create();
    // A component holding node (retained, may be null) under the given name (null keeps
    // "CCComRender").
    static ComRender* create(Node* node, const char* comName);
    // The object factory's creator.
    static Ref* createInstance();

    ComRender();
    ComRender(Node* node, const char* comName);
    ~ComRender() override;

    // Adds the node to the owner as a child.
    void onEnter() override;
    // Removes the node from the owner, with cleanup.
    void onExit() override;
    // Data: a ComponentSerialData. Builds the node that the entry's class and "fileData" name;
    // false when the entry names none that can be made.
    bool serialize(void* data) override;

    virtual Node* getNode();
    // Releases the previous node and retains the new one.
    virtual void setNode(Node* node);
    // Lets go of the node: hands it back autoreleased (null without one) and holds none.
    Node* takeNode();

private:
    Node* _render = nullptr;
};

} // namespace kite::studio
