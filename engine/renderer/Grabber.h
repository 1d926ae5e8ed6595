#pragma once

#include "base/Ref.h"

#include <GLES2/gl2.h>

namespace kite {

class Texture2D;

// Redirects drawing into a texture through a frame buffer object of its own.
class Grabber : public Ref {
public:
    // Generates the frame buffer object.
    Grabber();
    ~Grabber() override;

    // Attaches level 0 of the texture as colour attachment 0; the binding is left as it was.
    void grab(Texture2D* texture);
    // Binds the frame buffer and clears it to transparent black (colour and depth).
    void beforeRender(Texture2D* texture);
    // Binds the saved frame buffer again and restores the saved clear colour.
    void afterRender(Texture2D* texture);

    GLuint getFrameBuffer() const { return _FBO; }

private:
    GLuint _FBO = 0;
    GLint _oldFBO = 0;
    GLfloat _oldClearColor[4] = {0, 0, 0, 0};
};

} // namespace kite
