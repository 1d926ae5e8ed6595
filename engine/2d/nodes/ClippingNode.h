#pragma once

#include "2d/nodes/StencilClip.h"
#include "core/Node.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

#include <GLES2/gl2.h>

namespace kite {

// Shows its children only where (or, inverted, only where not) its stencil node draws.
// Each clipping node being drawn claims one bit of the stencil buffer, so they nest.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ClippingNode();
    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    // Stencil layers claimed by clipping nodes being drawn right now (-1: none).
    static int getCurrentStencilLayer();

protected:
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();
    // Whether this node enters and exits its stencil: not when the stencil lies in this node's
    // own tree (the node itself, an ancestor, a descendant, a node under the same root), which
    // enters and exits it already.
    bool ownsStencilState() const;

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;

    // True while this node draws without clipping (no stencil bits, or nested too deep).
    bool _clippingSkipped = false;
    // True while this node visits, enters or exits its subtree and stencil: a stencil that leads
    // back here (the node itself, an ancestor, a clipping node it is the stencil of) stops there.
    bool _walking = false;

    StencilClip _stencilClip;
    GLuint _layerMask = 0;

    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;
};

} // namespace kite
