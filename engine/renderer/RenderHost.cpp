/*
 * Routes the static accessors to the host that the registered provider returns. The three value
 * shortcuts ask with make set, so merely reading a matrix or the scale can create the host, and
 * they fall back to neutral values on null.
 */
#include "renderer/RenderHost.h"

namespace kite {

namespace {

RenderHost::Provider s_provider = nullptr;

} // namespace

void RenderHost::setProvider(Provider provider) {
    s_provider = provider;
}

RenderHost* RenderHost::get() {
    return s_provider ? s_provider(true) : nullptr;
}

RenderHost* RenderHost::current() {
    return s_provider ? s_provider(false) : nullptr;
}

Renderer* RenderHost::renderer() {
    RenderHost* host = get();
    return host ? host->getRenderer() : nullptr;
}

Mat4 RenderHost::matrix(MatrixStackType type) {
    RenderHost* host = get();
    return host ? host->getMatrix(type) : Mat4::IDENTITY;
}

float RenderHost::contentScaleFactor() {
    RenderHost* host = get();
    return host ? host->getContentScaleFactor() : 1.0f;
}

} // namespace kite
