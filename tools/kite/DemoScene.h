#pragma once

#include "core/Node.h"
#include "math/Color.h"
#include "math/Mat4.h"
#include "renderer/CustomCommand.h"

#include <string>

namespace kite {
class Scene;
} // namespace kite

namespace kite::cli {

// A node that draws one filled shape in one colour over its content rectangle, turning at a
// steady rate about its centre.
class ShapeNode : public Node {
public:
    enum class Shape { RECTANGLE, TRIANGLE, DIAMOND };

    // Autoreleased; degreesPerSecond 0 keeps it still.
    static ShapeNode* create(Shape shape, const Size& size, const Color4F& colour,
                             float degreesPerSecond = 0.0f);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float delta) override;

private:
    ShapeNode() = default;
    void onDraw();

    Shape _shape = Shape::RECTANGLE;
    Color4F _colour;
    float _degreesPerSecond = 0.0f;
    Mat4 _transform;
    CustomCommand _command;
};

// The runner's demo: a few coloured shapes on the clear colour, laid out over the Director's
// window, and sprites of the demo sheet written into sheetFolder (a writable folder), two of
// them walking. Autoreleased; null when the scene cannot be made. Without sprite frames (the
// sheet could not be written or read) it shows the shapes alone and logs why.
Scene* createDemoScene(const std::string& sheetFolder);

} // namespace kite::cli
