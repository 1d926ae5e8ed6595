/*
 * Supplies widget benchmarks with a plain picture on disk and with the CPU cost of one complete
 * frame, from clearing the target to the end of the GPU work.
 */
#include "floors/WidgetFrames.h"

#include "core/Director.h"
#include "core/Node.h"
#include "harness/PairedRounds.h"
#include "math/Mat4.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"

#include <GLES2/gl2.h>

#include <filesystem>
#include <vector>

namespace kite::bench {

std::string greyPicture(const std::string& name, int width, int height, unsigned char grey) {
    std::string file = (std::filesystem::temp_directory_path() / name).string();
    // The value fills alpha too, so any grey below 255 is also translucent.
    std::vector<unsigned char> bytes(static_cast<size_t>(width * height) * 4, grey);
    Image image;
    if (!image.initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), width, height, 8) ||
        !image.saveToFile(file, false)) {
        return std::string();
    }
    return file;
}

double timedFrame(Node* root, int scissorWidth, int scissorHeight) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    const bool scissor = scissorWidth > 0 && scissorHeight > 0;
    // Drains earlier GPU work first, so that it isn't charged to this frame.
    glFinish();
    const double start = processCpuSeconds();
    glClear(GL_COLOR_BUFFER_BIT);
    root->visit(renderer, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    // Set after the clear, which therefore covers the whole target, and switched off again so the
    // next frame starts uncut.
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, scissorWidth, scissorHeight);
    }
    renderer->render();
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glFinish();
    return processCpuSeconds() - start;
}

} // namespace kite::bench
