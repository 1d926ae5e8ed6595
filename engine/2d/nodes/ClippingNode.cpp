/*
 * Draws children through a stencil mask by queuing callbacks around them. visit opens a render
 * group and adds, in order, onBeforeVisit, the stencil's own drawing, onAfterDrawStencil, the
 * children and onAfterVisit; the three callbacks run when the renderer executes the commands, not
 * during visit. They share s_layer, the depth of clipping nodes being drawn, and _clippingSkipped,
 * which the first sets and the other two obey. The enter and exit methods also pass their event to
 * a stencil that lives outside this node's tree.
 */
#include "2d/nodes/ClippingNode.h"

#include "base/Log.h"
#include "base/ScriptEngineManager.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

#include <algorithm>

namespace kite {

namespace {

// Is -1 when no clipping node is being drawn. onBeforeVisit raises it and onAfterVisit lowers it,
// so the two must stay paired.
int s_layer = -1;
// Stencil bits of the current framebuffer; read once, on the first clipping node drawn.
GLint s_stencilBits = -1;
bool s_overflowLogged = false;

GLint stencilBits() {
    if (s_stencilBits < 0) glGetIntegerv(GL_STENCIL_BITS, &s_stencilBits);
    return s_stencilBits;
}

// Gives the node and its descendants the alpha-test program.
void setProgramRecursively(Node* node, GLProgramState* state) {
    node->setGLProgramState(state);
    for (Node* child : node->getChildren()) setProgramRecursively(child, state);
}

const Node* rootOf(const Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

} // namespace

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Retaining before the release below lets the stencil already set be passed again.
    if (stencil) stencil->retain();
    Node* previous = _stencil;
    _stencil = stencil;
    // Last: the old stencil may be what keeps this node (an ancestor, or the node itself).
    if (previous) previous->release();
}

int ClippingNode::getCurrentStencilLayer() {
    return s_layer;
}

bool ClippingNode::ownsStencilState() const {
    return _stencil && rootOf(_stencil) != rootOf(this);
}

void ClippingNode::onEnter() {
    // A script that handles the event replaces the whole method, so neither the node nor its
    // stencil is entered here.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    if (_walking) return;
    _walking = true;
    Node::onEnter();
    // The running check keeps a stencil shared by two clipping nodes from being entered twice;
    // onExit makes the matching check.
    if (ownsStencilState() && !_stencil->isRunning()) _stencil->onEnter();
    _walking = false;
}

void ClippingNode::onEnterTransitionDidFinish() {
    if (_walking) return;
    _walking = true;
    Node::onEnterTransitionDidFinish();
    if (ownsStencilState()) _stencil->onEnterTransitionDidFinish();
    _walking = false;
}

void ClippingNode::onExitTransitionDidStart() {
    if (_walking) return;
    _walking = true;
    if (ownsStencilState()) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
    _walking = false;
}

void ClippingNode::onExit() {
    if (_walking) return;
    _walking = true;
    if (ownsStencilState() && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
    _walking = false;
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || _walking) return;
    _walking = true;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(_globalZOrder);
    // The callback holds a bare this, so the node has to outlive the queued commands.
    _beforeVisitCmd.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    if (_stencil) {
        // At the default threshold of 1 the stencil keeps its own programs; below it, the alpha
        // test is put on the whole stencil subtree.
        if (_alphaThreshold < 1.0f) {
            GLProgram* program = GLProgramCache::getInstance()->getGLProgram(
                GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
            if (program) {
                const GLint location = program->getUniformLocationForName("CC_alpha_value");
                // A uniform is written to the program in use, so this comes first.
                program->use();
                program->setUniformLocationWith1f(location, _alphaThreshold);
                setProgramRecursively(_stencil, GLProgramState::getOrCreateWithGLProgram(program));
            }
        }
        _stencil->visit(renderer, _modelViewTransform, flags);
    }

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
    } else {
        sortAllChildren();
        size_t i = 0;
        // Children with a negative local z go under this node's own drawing: with z of -2, -1, 0
        // and 3, the first two come before draw and the others after.
        for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i)
            _children.at(i)->visit(renderer, _modelViewTransform, flags);
        draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();
    director->popMatrix(MatrixStackType::MODELVIEW);
    _walking = false;
}

void ClippingNode::onBeforeVisit() {
    // Raised first, so the outermost node is layer 0. With 8 stencil bits, layers 0 to 7 can clip
    // and a ninth level cannot.
    ++s_layer;
    // Without a stencil, or without a free stencil bit, the children draw unclipped rather
    // than through a mask of no bits or a shifted-out bit.
    _clippingSkipped = _stencil == nullptr || s_layer >= stencilBits() || s_layer >= 32;
    if (_clippingSkipped) {
        if (_stencil && !s_overflowLogged) {
            s_overflowLogged = true;
            log("Nesting more than %d stencils is not supported. Everything will be drawn without "
                "stencil for this node and its children.",
                static_cast<int>(stencilBits()));
        }
        return;
    }

    const GLuint bit = 1u << s_layer;
    // The node's own bit plus all lower ones, which belong to the enclosing layers: layer 0 has
    // bit 1 and mask 1, layer 2 has bit 4 and mask 7.
    _layerMask = bit | (bit - 1);
    _stencilClip.begin(bit, _inverted);
}

void ClippingNode::onAfterDrawStencil() {
    if (!_clippingSkipped) _stencilClip.afterShape(_layerMask);
}

void ClippingNode::onAfterVisit() {
    if (!_clippingSkipped) _stencilClip.end();
    // Lowered even when clipping was skipped, since onBeforeVisit raises the layer before it
    // decides.
    --s_layer;
}

} // namespace kite
