#pragma once

#include "math/Geometry.h"
#include "math/Mat4.h"
#include "renderer/RenderQueue.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <stack>
#include <sys/types.h>
#include <vector>

namespace kite {

class GroupCommandManager;
class MeshCommand;
class QuadCommand;
class RenderCommand;

// Runs the frame's queued commands in global order and merges consecutive quad commands of
// the same material into single draw calls over one vertex buffer. Main thread only.
class Renderer {
public:
    // Quads of one buffer fill: 65536 / 6 rounded down, so that every index fits in 16 bits.
    static constexpr int VBO_SIZE = 65536 / 6;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6;

    // No GL call.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Makes the index pattern and the GL buffers in the current context (again, when it already
    // has them there); before it render draws nothing. Drawn in another context later, the
    // renderer makes its buffers there too: GL names belong to the context that made them.
    void initGLView();

    // Appends to the queue named by the top of the group stack. The command must stay alive
    // until the end of this frame's render.
    void addCommand(RenderCommand* command);
    void pushGroup(int renderQueueID);
    // The bottom entry 0 is never popped.
    void popGroup();
    // A new empty queue; returns its index.
    int createRenderQueue();

    // Sorts, draws (with a GL view) and empties every queue.
    void render();
    // Empties every queue and the batch, without drawing.
    void clean();
    // Draws the waiting quads and closes an open mesh batch; the next quad re-applies its material.
    void flush();

    // Whether a node of the size, placed by the transform, reaches into the Director's window.
    bool checkVisibility(const Mat4& transform, const Size& size);

    // Statistics of the last frame drawn with a GL view.
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    // For drawers that issue their own draw calls.
    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
    // Number of render queues (queue 0 included).
    ssize_t getRenderQueueCount() const { return static_cast<ssize_t>(_renderGroups.size()); }

private:
    bool isRenderQueueID(int renderQueueID) const;
    void setupIndices();
    void setupBuffer();
    // Makes the buffers of the current context the ones drawn from, making them when it has none.
    void useContextBuffers();
    void deleteContextBuffers();
    void setupVBOAndVAO();
    void setupVBO();
    void visitRenderQueue(int queueIndex);
    void queueQuads(QuadCommand* command);
    // Appends the command's next quadCount quads to the batched commands.
    void batchQuads(QuadCommand* command, ssize_t quadCount);
    // Copies count quads of the command from its quad first on, in world coordinates.
    void copyQuads(QuadCommand* command, ssize_t first, ssize_t count);
    void drawMesh(MeshCommand* command);
    void drawBatchedQuads();
    void uploadQuads(bool useVAO);
    void restoreVertexFormat(const QuadCommand* command, bool useVAO);

    std::stack<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    uint32_t _lastMaterialID = 0;
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    // A command of more quads than one buffer fill is batched in parts, one entry per part;
    // consecutive commands of one material (not 0) share an entry, that of the first.
    struct BatchedQuads {
        QuadCommand* command;
        ssize_t quadCount;
    };
    std::vector<BatchedQuads> _batchedQuadCommands;
    std::vector<TexturedQuad> _quads;
    std::vector<GLushort> _indices;
    // The buffers drawn from, those of the context _glContext (platform::currentGLContextId);
    // kNoContext while none are chosen.
    static constexpr uint64_t kNoContext = ~uint64_t(0);
    GLuint _quadVAO = 0;
    GLuint _buffersVBO[2] = {0, 0};
    uint64_t _glContext = kNoContext;
    // The buffers made in each context, the current one's among them.
    struct ContextBuffers {
        uint64_t context;
        GLuint vao;
        GLuint buffers[2];
    };
    std::vector<ContextBuffers> _contextBuffers;
    int _numQuads = 0;
    bool _glViewAssigned = false;
    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
    GroupCommandManager* _groupCommandManager = nullptr;
};

} // namespace kite
