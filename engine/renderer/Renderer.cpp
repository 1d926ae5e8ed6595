/*
 * Collects commands into queues during a frame, then sorts, draws and empties them in render.
 * Quads are transformed on the CPU into one array and wait there until another kind of command, a
 * full array or the end of the frame has them uploaded and drawn. Queue 0 is the root, and group
 * commands recurse into the others. Buffers are kept per GL context and chosen again at the start
 * of each drawn frame. _lastMaterialID and _lastBatchedMeshCommand remember what is applied
 * between draws, so code that disturbs GL state has to reset them.
 */
#include "renderer/Renderer.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "platform/GLContextIdentity.h"
#include "renderer/BatchCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLExtensions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderHost.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace kite {

namespace {

constexpr GLsizeiptr kQuadBufferBytes = Renderer::VBO_SIZE * sizeof(TexturedQuad);
// 10922 quads of 6 indices, 2 bytes each: 131064 bytes.
constexpr GLsizeiptr kIndexBufferBytes = Renderer::INDEX_VBO_SIZE * sizeof(GLushort);

bool supportsVAO() {
    return Configuration::getInstance()->supportsShareableVAO();
}

// Writes the vertex with its position p replaced by the first three components of mv x (p, 1).
void transformInto(const float* m, const QuadVertex& in, QuadVertex& out) {
    // The position is copied out before the writes, so in and out may be the same vertex. The
    // matrix is stored by columns, with the translation in m[12] to m[14].
    const Vec3 p = in.vertices;
    out.vertices =
        Vec3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
             m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    out.colors = in.colors;
    out.texCoords = in.texCoords;
}

} // namespace

// Both arrays get their full size here, because copyQuads and fillQuadIndices write through
// pointers and cannot grow them.
Renderer::Renderer()
    : _quads(VBO_SIZE), _indices(INDEX_VBO_SIZE, 0), _groupCommandManager(new GroupCommandManager(this)) {
    // Entry 0 sends commands to queue 0 while no group is pushed; queue 0 itself is made on the
    // next line, as addCommand refuses an index without a queue.
    _commandGroupStack.push(0);
    _renderGroups.emplace_back();
    _batchedQuadCommands.reserve(64);
}

Renderer::~Renderer() {
    _renderGroups.clear();
    _groupCommandManager->release();
    // Only the current context's buffers can be deleted; the others go with their contexts.
    if (_glViewAssigned) deleteContextBuffers();
}

void Renderer::initGLView() {
    GL::followCurrentContext();
    // The order matters: the indices must be filled before useContextBuffers uploads them, and the
    // old set must be deleted first, or useContextBuffers would find it and make nothing new.
    setupIndices();
    deleteContextBuffers();
    useContextBuffers();
    _glViewAssigned = true;
}

void Renderer::useContextBuffers() {
    const uint64_t context = platform::currentGLContextId();
    // The names chosen for the last frame still belong to this context, the usual case.
    if (context == _glContext) return;
    _glContext = context;
    for (const ContextBuffers& made : _contextBuffers) {
        if (made.context != context) continue;
        _quadVAO = made.vao;
        _buffersVBO[0] = made.buffers[0];
        _buffersVBO[1] = made.buffers[1];
        return;
    }
    // setupBuffer writes _quadVAO only when VAOs are supported. Without this reset the name from
    // the previous context would be recorded for this one.
    _quadVAO = 0;
    setupBuffer();
    _contextBuffers.push_back({context, _quadVAO, {_buffersVBO[0], _buffersVBO[1]}});
}

void Renderer::deleteContextBuffers() {
    const uint64_t context = platform::currentGLContextId();
    for (auto made = _contextBuffers.begin(); made != _contextBuffers.end(); ++made) {
        if (made->context != context) continue;
        glDeleteBuffers(2, made->buffers);
        if (made->vao) {
            glext::deleteVertexArrays(1, &made->vao);
            GL::bindVAO(0);
        }
        // Erasing invalidates the iterator, so the loop has to end here. One match is enough:
        // useContextBuffers adds a set only when the context has none.
        _contextBuffers.erase(made);
        break;
    }
    // Forgetting the choice as well makes the next useContextBuffers look up or create a set
    // instead of returning early with deleted names.
    if (context == _glContext) {
        _quadVAO = 0;
        _buffersVBO[0] = _buffersVBO[1] = 0;
        _glContext = kNoContext;
    }
}

void Renderer::setupIndices() {
    fillQuadIndices(_indices.data(), VBO_SIZE);
}

void Renderer::setupBuffer() {
    if (supportsVAO()) {
        setupVBOAndVAO();
    } else {
        glGenBuffers(2, _buffersVBO);
        setupVBO();
    }
}

void Renderer::setupVBOAndVAO() {
    glext::genVertexArrays(1, &_quadVAO);
    GL::bindVAO(_quadVAO);

    glGenBuffers(2, _buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // This only reserves the store; uploadQuads specifies it again with the real quads before each
    // draw.
    glBufferData(GL_ARRAY_BUFFER, kQuadBufferBytes, _quads.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    // Each pointer captures the array buffer bound at this moment, so that binding can be dropped
    // below without changing the VAO.
    setQuadVertexAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, kIndexBufferBytes, _indices.data(), GL_STATIC_DRAW);

    // The VAO is unbound before the element buffer, because the element binding is part of the
    // VAO's state: in the reverse order the VAO would lose its indices.
    GL::bindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::setupVBO() {
    // With another VAO still bound, the element buffer binding below would be written into it.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, kQuadBufferBytes, _quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, kIndexBufferBytes, _indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool Renderer::isRenderQueueID(int renderQueueID) const {
    return renderQueueID >= 0 && renderQueueID < static_cast<int>(_renderGroups.size());
}

void Renderer::addCommand(RenderCommand* command) {
    const int queue = _commandGroupStack.top();
    // A refused group stays on the stack so that pops still pair with pushes; what lands in it is dropped.
    if (!isRenderQueueID(queue)) {
        log("Renderer: command dropped: render queue %d does not exist", queue);
        return;
    }
    _renderGroups[static_cast<size_t>(queue)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID) {
    if (!isRenderQueueID(renderQueueID)) {
        log("Renderer: pushGroup refused: render queue %d does not exist", renderQueueID);
        // -1 can never become a queue index, so the group stays refused even if a queue with the
        // requested number is created before the matching pop.
        renderQueueID = -1;
    }
    _commandGroupStack.push(renderQueueID);
}

void Renderer::popGroup() {
    if (_commandGroupStack.size() > 1) _commandGroupStack.pop();
}

int Renderer::createRenderQueue() {
    // Growing the vector may move the queues, so references to them do not survive this call,
    // while indices do. The first call returns 1.
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::render() {
    if (_glViewAssigned) {
        GL::followCurrentContext();
        useContextBuffers();
        _drawnBatches = 0;
        _drawnVertices = 0;
        // Every queue is sorted up front, since a group command may lead into any of them during
        // the visit.
        for (RenderQueue& queue : _renderGroups) queue.sort();
        // Other queues are drawn only when a group command reached from queue 0 names them.
        visitRenderQueue(0);
        flush();
    }
    // Also runs without a GL view: otherwise commands would pile up and their pointers would
    // outlive the frame they were added for.
    clean();
}

void Renderer::clean() {
    for (RenderQueue& queue : _renderGroups) queue.clear();
    _batchedQuadCommands.clear();
    _numQuads = 0;
    _lastMaterialID = 0;
    // Dropped without postBatchDraw. After render's flush it is null already.
    _lastBatchedMeshCommand = nullptr;
}

void Renderer::flush() {
    // Quads and a mesh batch do not wait together: queueQuads closes the mesh batch before it adds
    // quads, and drawMesh draws the quads before it opens one.
    drawBatchedQuads();
    _lastMaterialID = 0;
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        _lastBatchedMeshCommand = nullptr;
    }
}

// The queue is looked up by index at every step: a command may create queues while it runs.
void Renderer::visitRenderQueue(int queueIndex) {
    if (queueIndex < 0 || queueIndex >= static_cast<int>(_renderGroups.size())) return;
    const ssize_t size = _renderGroups[static_cast<size_t>(queueIndex)].size();
    for (ssize_t i = 0; i < size; ++i) {
        RenderCommand* command = _renderGroups[static_cast<size_t>(queueIndex)][i];
        switch (command->getType()) {
        case RenderCommand::Type::QUAD:
            // Nothing is flushed here, which lets quads of successive commands gather into one
            // upload.
            queueQuads(static_cast<QuadCommand*>(command));
            break;
        case RenderCommand::Type::CUSTOM:
            // The command issues its own GL calls, so everything queued before it must reach GL
            // first to keep the drawing order.
            flush();
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH:
            flush();
            static_cast<BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::GROUP:
            flush();
            // The group's queue is drawn at the group's own place in the order. Quads it leaves
            // waiting are not flushed afterwards and can merge with those that follow the group.
            visitRenderQueue(static_cast<GroupCommand*>(command)->getRenderQueueID());
            break;
        case RenderCommand::Type::MESH:
            drawMesh(static_cast<MeshCommand*>(command));
            break;
        default:
            break;
        }
    }
}

void Renderer::queueQuads(QuadCommand* command) {
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        _lastBatchedMeshCommand = nullptr;
    }
    ssize_t remaining = command->getQuadCount();
    // A command that would cross the end of the array starts on an empty one: with 10000 quads
    // waiting and 2000 new ones, the 10000 are drawn first. With nothing waiting the call returns
    // at once.
    if (_numQuads + remaining > VBO_SIZE) drawBatchedQuads();
    // More quads than one buffer fill: the command is drawn in parts, one fill each.
    ssize_t first = 0;
    // A command of 25000 quads goes through as parts of 10922, 10922 and 3156.
    while (remaining > 0) {
        if (_numQuads == VBO_SIZE) drawBatchedQuads();
        const ssize_t part = std::min<ssize_t>(remaining, VBO_SIZE - _numQuads);
        batchQuads(command, part);
        copyQuads(command, first, part);
        // Advanced only after the copy, because copyQuads uses _numQuads as its write position.
        _numQuads += static_cast<int>(part);
        first += part;
        remaining -= part;
    }
}

// A command of the material of the one before (not 0) joins its entry: drawing walks one entry
// per run of a material instead of reading every command again.
void Renderer::batchQuads(QuadCommand* command, ssize_t quadCount) {
    const uint32_t materialID = command->getMaterialID();
    if (materialID != 0 && !_batchedQuadCommands.empty()) {
        BatchedQuads& last = _batchedQuadCommands.back();
        if (last.command->getMaterialID() == materialID) {
            // The entry keeps its first command, whose useMaterial then serves the whole run:
            // commands of 1, 4 and 2 quads with the same non-zero ID end as one entry of 7.
            last.quadCount += quadCount;
            return;
        }
    }
    _batchedQuadCommands.push_back({command, quadCount});
}

void Renderer::copyQuads(QuadCommand* command, ssize_t first, ssize_t count) {
    // queueQuads has already limited count to the room left after _numQuads. Applying each
    // command's matrix here is what lets quads of different commands share a draw call.
    TexturedQuad* target = &_quads[static_cast<size_t>(_numQuads)];
    const TexturedQuad* source = command->getQuads() + first;
    // A copy of the matrix: the stores into the quads cannot change it, so it is read once.
    const Mat4 mv = command->getModelView();
    for (ssize_t q = 0; q < count; ++q) {
        transformInto(mv.m, source[q].tl, target[q].tl);
        transformInto(mv.m, source[q].bl, target[q].bl);
        transformInto(mv.m, source[q].tr, target[q].tr);
        transformInto(mv.m, source[q].br, target[q].br);
    }
}

void Renderer::drawMesh(MeshCommand* command) {
    drawBatchedQuads();
    // The mesh applies state of its own, so the next quads must set their material again.
    _lastMaterialID = 0;
    // The first mesh of a material opens a batch with preBatchDraw and the following ones only
    // draw. The batch is closed by a mesh of another material, by quads or by flush.
    if (!_lastBatchedMeshCommand || _lastBatchedMeshCommand->getMaterialID() != command->getMaterialID()) {
        if (_lastBatchedMeshCommand) _lastBatchedMeshCommand->postBatchDraw();
        command->preBatchDraw();
        _lastBatchedMeshCommand = command;
    }
    command->batchDraw();
    addDrawnBatches(1);
    addDrawnVertices(command->getIndexCount());
}

void Renderer::uploadQuads(bool useVAO) {
    // Only the filled part of the array goes up, not its full capacity.
    const auto bytes = static_cast<GLsizeiptr>(_numQuads) * static_cast<GLsizeiptr>(sizeof(TexturedQuad));
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    if (useVAO) {
        // A write-only mapping of a fresh store needs GL_OES_mapbuffer; without it, or when the
        // mapping fails, the store is specified with the quads as its data.
        bool uploaded = false;
        if (Configuration::getInstance()->supportsMapBuffer()) {
            // Null data asks for a new store, so the driver need not wait for draws that still
            // read the old contents.
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            if (void* mapped = glext::mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES)) {
                std::memcpy(mapped, _quads.data(), static_cast<size_t>(bytes));
                glext::unmapBuffer(GL_ARRAY_BUFFER);
                uploaded = true;
            }
        }
        if (!uploaded) glBufferData(GL_ARRAY_BUFFER, bytes, _quads.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The VAO brings the attribute pointers and the index buffer with it, so nothing else has
        // to be bound.
        GL::bindVAO(_quadVAO);
    } else {
        glBufferData(GL_ARRAY_BUFFER, bytes, _quads.data(), GL_DYNAMIC_DRAW);
        // Without a VAO these settings are global GL state that other commands may have changed,
        // so they are made again for each upload.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setQuadVertexAttribPointers();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    }
}

// A program state with attribute arrays of its own sets them in useMaterial (and unbinds the
// VAO); the quads are drawn from the renderer's buffer all the same.
void Renderer::restoreVertexFormat(const QuadCommand* command, bool useVAO) {
    const GLProgramState* state = command->getGLProgramState();
    if (!state || state->getVertexAttribsFlags() == 0) return;
    if (useVAO) {
        GL::bindVAO(_quadVAO);
        return;
    }
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // The buffer must be bound before the pointers are set, because they refer to whichever array
    // buffer is bound at that time.
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    setQuadVertexAttribPointers();
}

void Renderer::drawBatchedQuads() {
    if (_numQuads <= 0 || _batchedQuadCommands.empty()) return;

    // The VAO is used only when it was made at initGLView and is still supported.
    const bool useVAO = _quadVAO != 0 && supportsVAO();
    uploadQuads(useVAO);

    ssize_t start = 0;
    ssize_t pending = 0;
    // Draws the quads from start on that share the applied material. For entries of 3 and 2 quads
    // with different materials, the first call draws 18 indices from byte 0 and the second 12
    // indices from byte 36.
    auto drawPending = [&] {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pending * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const GLvoid*>(start * 6 * sizeof(GLushort)));
        ++_drawnBatches;
        _drawnVertices += pending * 6;
        start += pending;
        pending = 0;
    };
    for (const BatchedQuads& batched : _batchedQuadCommands) {
        const uint32_t materialID = batched.command->getMaterialID();
        // _lastMaterialID survives from one fill to the next, so a large command split into parts
        // applies a non-zero material once. Material 0 is applied for each entry.
        if (materialID != _lastMaterialID || materialID == 0) {
            // The waiting quads belong to the material still applied and must be drawn before
            // useMaterial replaces it.
            if (pending > 0) drawPending();
            batched.command->useMaterial();
            restoreVertexFormat(batched.command, useVAO);
            _lastMaterialID = materialID;
        }
        pending += batched.quadCount;
    }
    if (pending > 0) drawPending();

    if (useVAO) {
        // Left bound, the VAO would record the attribute and element buffer changes of later
        // commands.
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    _batchedQuadCommands.clear();
    _numQuads = 0;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    RenderHost* host = RenderHost::get();
    // Without a host there is no window to compare with, so everything counts as visible.
    if (host == nullptr) return true;
    const Size& winSize = host->getWinSize();
    const float W = winSize.width / 2, H = winSize.height / 2;
    const float w = size.width / 2, h = size.height / 2;
    const float* m = transform.m;
    // The node's centre in world coordinates; z is ignored.
    const float px = m[0] * w + m[4] * h + m[12];
    const float py = m[1] * w + m[5] * h + m[13];
    const float dx = px - W, dy = py - H;
    // Half the width of the transformed node's bounding box: the larger reach of its two
    // diagonals, which also covers rotation and skew.
    const float ex = std::max(std::fabs(w * m[0] + h * m[4]), std::fabs(w * m[0] - h * m[4]));
    const float ey = std::max(std::fabs(w * m[1] + h * m[5]), std::fabs(w * m[1] - h * m[5]));
    // A box that only touches the edge counts as outside. In a window 960 wide, an untransformed
    // node 100 wide at x = -60 has its centre at -10: 490 - 50 = 440 is below 480, so it is
    // visible. At x = -100 the result is exactly 480 and it is not.
    return std::fabs(dx) - ex < W && std::fabs(dy) - ey < H;
}

} // namespace kite
