#pragma once

#include "core/Node.h"

#include <string>

namespace kite {

class PhysicsWorld;

// The root node of a scene graph, which the Director runs and draws. It ignores its anchor
// point for position, with the anchor in the middle. A scene made with physics owns its
// physics world and registers the bodies of the nodes added under it.
class Scene : public Node {
public:
    // Sized to the Director's window.
    static Scene* create();
    static Scene* createWithSize(const Size& size);
    // Null when the physics world cannot be made.
    static Scene* createWithPhysics();

    Scene();
    ~Scene() override;

    // "<Scene | tag = %d>".
    std::string getDescription() const override;
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Scene* getScene() const override;
    // Also steps the physics world, when there is one.
    void update(float delta) override;
    bool init() override;

    bool initWithSize(const Size& size);
    // False without a Director or a physics world.
    bool initWithPhysics();

    // Null for a scene without physics.
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // Hands the bodies of the node and its descendants to the physics world; nothing
    // without a world.
    void addChildToPhysicsWorld(Node* child);

protected:
    PhysicsWorld* _physicsWorld = nullptr;
};

} // namespace kite
