#pragma once

#include "base/Ref.h"
#include "core/Node.h"
#include "math/Color.h"
#include "math/Mat4.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include "support/DrawingTestFixture.h"
#include "support/RawTexture.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kite::test {

// Sprites drawn into the 64 x 64 frame of DrawingTest (one point per pixel, origin bottom left)
// and read back. Objects handed to keep() live until TearDown.
class SpriteDrawingTest : public DrawingTest {
protected:
    void TearDown() override {
        for (auto object = owned.rbegin(); object != owned.rend(); ++object) (*object)->release();
        owned.clear();
        DrawingTest::TearDown();
    }

    template <typename T>
    T* keep(T* object) {
        if (object) {
            object->retain();
            owned.push_back(object);
        }
        return object;
    }

    // A texture of width x height texels given row by row from v = 0, nearest filtering.
    Texture2D* texture(int width, int height, std::initializer_list<Pixel> texels,
                       bool premultiplied = false) {
        std::vector<unsigned char> bytes;
        for (const Pixel& texel : texels) bytes.insert(bytes.end(), texel.begin(), texel.end());
        Texture2D* made = rawTexture(bytes, width, height, premultiplied);
        if (!made) return nullptr;
        made->setAliasTexParameters();
        owned.push_back(made);
        return made;
    }

    // Red, green / blue, white: rows v = 0 and v = 1 of a 2 x 2 texture.
    Texture2D* quadrants(bool premultiplied = false) {
        return texture(2, 2, {kRedPixel, kGreenPixel, kBluePixel, kWhitePixel}, premultiplied);
    }

    // Clears the frame, visits the tree as the scene would and renders it.
    void render(Node* root) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

    std::vector<uint8_t> frame() const { return context.readPixels(0, 0, kSize, kSize); }

    std::vector<Ref*> owned;
};

} // namespace kite::test
