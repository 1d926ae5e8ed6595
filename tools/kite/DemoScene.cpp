/*
 * Builds the demo scene from turning and still shapes plus a set of sprites. Each ShapeNode draws
 * in two stages: draw stores the transform and queues a command, and onDraw issues the primitives
 * when the renderer runs that command. createDemoScene sizes everything from the Director's
 * window, so the Director needs its view before the call.
 */
#include "DemoScene.h"

#include "DemoSprites.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/Renderer.h"

namespace kite::cli {

ShapeNode* ShapeNode::create(Shape shape, const Size& size, const Color4F& colour, float degreesPerSecond) {
    auto* node = new ShapeNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_shape = shape;
    node->_colour = colour;
    node->_degreesPerSecond = degreesPerSecond;
    node->setContentSize(size);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Still shapes are not scheduled, so update is never called for them by the scheduler.
    if (degreesPerSecond != 0.0f) node->scheduleUpdate();
    node->autorelease();
    return node;
}

void ShapeNode::update(float delta) {
    // Scaling by the elapsed time keeps the speed independent of the frame rate: at 45 degrees a
    // second, a 1/60 second frame adds 0.75 degrees.
    setRotation(getRotation() + _degreesPerSecond * delta);
}

void ShapeNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)flags;
    // Kept in a member because the command runs after this call has returned. The renderer gets a
    // pointer to the node's own command, so the node must stay alive until then.
    _transform = transform;
    _command.init(getGlobalZOrder());
    _command.func = [this] { onDraw(); };
    renderer->addCommand(&_command);
}

void ShapeNode::onDraw() {
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    // Replaces the top of the stack with the stored transform; the pop at the end gives the next
    // command its former matrix back.
    director->loadMatrix(MatrixStackType::MODELVIEW, _transform);
    const Size& size = getContentSize();
    switch (_shape) {
    case Shape::RECTANGLE:
        DrawPrimitives::drawSolidRect(Vec2::ZERO, Vec2(size.width, size.height), _colour);
        break;
    case Shape::TRIANGLE: {
        const Vec2 corners[] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width / 2, size.height)};
        DrawPrimitives::drawSolidPoly(corners, 3, _colour);
        break;
    }
    case Shape::DIAMOND: {
        const Vec2 corners[] = {Vec2(size.width / 2, 0), Vec2(size.width, size.height / 2),
                                Vec2(size.width / 2, size.height), Vec2(0, size.height / 2)};
        DrawPrimitives::drawSolidPoly(corners, 4, _colour);
        break;
    }
    }
    director->popMatrix(MatrixStackType::MODELVIEW);
}

Scene* createDemoScene(const std::string& sheetFolder) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    const Size window = Director::getInstance()->getWinSize();
    // In a window 640 high the unit is 160, so the ground strip is 48 high and centred at 64.
    // Positions are centres, since create puts the anchor in the middle.
    const float unit = window.height / 4;
    const struct {
        ShapeNode::Shape shape;
        float x, y, width, height;
        Color4F colour;
        float degreesPerSecond;
    } kShapes[] = {
        // A ground strip, then three shapes standing on it.
        {ShapeNode::Shape::RECTANGLE, 0.5f, 0.1f, window.width * 0.9f, unit * 0.3f,
         Color4F(0.2f, 0.5f, 0.3f, 1), 0},
        {ShapeNode::Shape::RECTANGLE, 0.25f, 0.5f, unit, unit, Color4F(0.9f, 0.2f, 0.2f, 1), 45},
        {ShapeNode::Shape::TRIANGLE, 0.5f, 0.5f, unit * 1.2f, unit, Color4F(0.2f, 0.4f, 0.9f, 1), -30},
        {ShapeNode::Shape::DIAMOND, 0.75f, 0.5f, unit, unit * 1.4f, Color4F(0.95f, 0.8f, 0.1f, 1), 0},
    };
    for (const auto& s : kShapes) {
        ShapeNode* node = ShapeNode::create(s.shape, Size(s.width, s.height), s.colour, s.degreesPerSecond);
        if (!node) continue;
        node->setPosition(window.width * s.x, window.height * s.y);
        scene->addChild(node);
    }
    std::string error;
    // Missing sprites do not fail the scene; the shapes are already in it.
    if (!addDemoSprites(scene, sheetFolder, &error)) kite::log("demo: no sprites: %s", error.c_str());
    return scene;
}

} // namespace kite::cli
