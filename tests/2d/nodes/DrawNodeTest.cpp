#include "2d/nodes/DrawNode.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/CapabilityOverride.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

namespace kite::test {
namespace {

const Color4F kRed(1, 0, 0, 1);
const Color4F kNoBorder(0, 0, 0, 0);

class DrawNodeTest : public SpriteDrawingTest {
protected:
    DrawNode* node() { return keep(DrawNode::create()); }

    static Pixel at(const std::vector<uint8_t>& frame, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }
};

void expectPositions(const DrawNode* node, int first, const std::vector<Vec2>& expected) {
    ASSERT_GE(node->getBufferCount(), first + static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const Vec2& p = node->getBuffer()[first + static_cast<int>(i)].position;
        EXPECT_NEAR(p.x, expected[i].x, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-4f) << "vertex " << i;
    }
}

TEST_F(DrawNodeTest, DotIsTwoTrianglesOverItsSquare) {
    DrawNode* dots = node();
    dots->drawDot(Vec2(10, 10), 5, kRed);
    EXPECT_EQ(dots->getBufferCount(), 6);
    expectPositions(dots, 0, {{5, 5}, {5, 15}, {15, 15}, {5, 5}, {15, 15}, {15, 5}});
    EXPECT_EQ(dots->getBuffer()[0].color, Color4B(255, 0, 0, 255));
}

TEST_F(DrawNodeTest, SegmentSpansItsRadiusBeyondTheEnds) {
    DrawNode* segment = node();
    segment->drawSegment(Vec2(0, 0), Vec2(10, 0), 1, kRed);
    ASSERT_EQ(segment->getBufferCount(), 18);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 18; ++i) {
        const Vec2& p = segment->getBuffer()[i].position;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ(minX, -1);
    EXPECT_FLOAT_EQ(maxX, 11);
    EXPECT_FLOAT_EQ(minY, -1);
    EXPECT_FLOAT_EQ(maxY, 1);
}

TEST_F(DrawNodeTest, PolygonFillAndBorderFollowTheMiters) {
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    DrawNode* bordered = node();
    bordered->drawPolygon(square, 4, kRed, 1, kRed);
    EXPECT_EQ(bordered->getBufferCount(), 30);
    expectPositions(bordered, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {10, 10}, {0, 10}});
    // First edge: outside (-1, -1), (11, -1); inside (1, 1), (9, 1).
    expectPositions(bordered, 6, {{-1, -1}, {11, -1}, {9, 1}, {-1, -1}, {1, 1}, {9, 1}});

    DrawNode* plain = node();
    plain->drawPolygon(square, 4, kRed, 1, kNoBorder);
    expectPositions(plain, 0, {{-0.5f, -0.5f}, {10.5f, -0.5f}, {10.5f, 10.5f}});
}

// A polygon of count vertices takes 3 x (3 x count - 2): counts whose vertices no buffer can hold,
// whether or not that number still fits an int, draw nothing and leave the vertices alone. The
// count used to wrap past INT_MAX into a negative reservation that wrote before the buffer.
TEST_F(DrawNodeTest, PolygonTooLargeForTheBufferDrawsNothing) {
    const Vec2 triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    const int largestCountingInAnInt = (INT_MAX / 3 + 2) / 3;
    for (const int count : {largestCountingInAnInt, largestCountingInAnInt + 1, INT_MAX / 4, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << count << " vertices");
        DrawNode* shapes = node();
        shapes->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), kRed);
        // Not read: the count is refused before any vertex is.
        shapes->drawPolygon(triangle, count, kRed, 1, kRed);
        EXPECT_EQ(shapes->getBufferCount(), 3);
        EXPECT_EQ(shapes->getBufferCapacity(), 512);
        expectPositions(shapes, 0, {{0, 0}, {1, 0}, {0, 1}});
    }
}

TEST_F(DrawNodeTest, VertexCountsAndGrowth) {
    DrawNode* shapes = node();
    EXPECT_EQ(shapes->getBufferCapacity(), 512);
    shapes->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), kRed);
    EXPECT_EQ(shapes->getBufferCount(), 3);
    shapes->drawQuadraticBezier(Vec2(0, 0), Vec2(5, 10), Vec2(10, 0), 10, kRed);
    EXPECT_EQ(shapes->getBufferCount(), 36);
    const Vec2& end = shapes->getBuffer()[35].position;
    EXPECT_NEAR(end.x, 10, 1e-4f);
    EXPECT_NEAR(end.y, 0, 1e-4f);
    shapes->drawCubicBezier(Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), 0, kRed);
    EXPECT_EQ(shapes->getBufferCount(), 36);

    shapes->clear();
    for (int i = 0; i < 85; ++i) shapes->drawDot(Vec2(1, 1), 1, kRed);
    EXPECT_EQ(shapes->getBufferCapacity(), 512);
    shapes->drawDot(Vec2(1, 1), 1, kRed);
    EXPECT_EQ(shapes->getBufferCapacity(), 1024);
    shapes->clear();
    EXPECT_EQ(shapes->getBufferCount(), 0);
    EXPECT_EQ(shapes->getBufferCapacity(), 1024);
}

TEST_F(DrawNodeTest, DotIsCutToADisc) {
    DrawNode* dot = node();
    dot->drawDot(Vec2(32, 32), 16, kRed);
    render(dot);
    const auto pixels = frame();
    EXPECT_EQ(at(pixels, 32, 32), kRedPixel);
    EXPECT_EQ(at(pixels, 40, 32), kRedPixel);
    // Inside the square, outside the disc.
    EXPECT_EQ(at(pixels, 18, 18), kClearPixel);
    EXPECT_EQ(at(pixels, 45, 45), kClearPixel);
}

TEST_F(DrawNodeTest, TrianglesAndSegmentsReachTheFrame) {
    DrawNode* shapes = node();
    shapes->drawTriangle(Vec2(0, 0), Vec2(30, 0), Vec2(0, 30), kRed);
    shapes->drawSegment(Vec2(40, 10), Vec2(60, 10), 3, Color4F(0, 0, 1, 1));
    render(shapes);
    const auto pixels = frame();
    EXPECT_EQ(at(pixels, 5, 5), kRedPixel);
    EXPECT_EQ(at(pixels, 25, 25), kClearPixel);
    EXPECT_EQ(at(pixels, 50, 10), kBluePixel);
    EXPECT_EQ(at(pixels, 50, 20), kClearPixel);
    // Redrawn after clear: the old shapes are gone.
    shapes->clear();
    shapes->drawTriangle(Vec2(34, 34), Vec2(64, 34), Vec2(34, 64), kRed);
    render(shapes);
    const auto again = frame();
    EXPECT_EQ(at(again, 5, 5), kClearPixel);
    EXPECT_EQ(at(again, 40, 40), kRedPixel);
}

// Segments of one frame: count of them, each 10 long, spread over the frame from row `row`.
void drawSegments(DrawNode* node, int count, int row, const Color4F& colour) {
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 13) % 50) + 2;
        const float y = static_cast<float>(row + (i * 7) % 40);
        node->drawSegment(Vec2(x, y), Vec2(x + 10, y + 3), 1.5f, colour);
    }
}

// The GL store outlives clear: each frame writes just its vertices over it, so a frame with fewer
// segments than the one before must not show the old ones, and one that outgrows the store must
// show all of its own. Each frame is compared with the same segments drawn by a fresh node.
TEST_F(DrawNodeTest, RedrawnAfterClearDrawsExactlyTheNewSegments) {
    struct Frame {
        int count;
        int row;
        Color4F colour;
    };
    // 40 segments are 720 vertices: past the first 512 of the store.
    const Frame frames[] = {{6, 2, kRed},   {1, 30, Color4F(0, 0, 1, 1)},
                            {40, 10, kRed}, {3, 40, Color4F(0, 1, 0, 1)},
                            {0, 0, kRed},   {40, 4, Color4F(0, 0, 1, 1)}};
    for (const bool vao : {true, false}) {
        CapabilityOverride vaoSupport{GLCapability::VAO, vao};
        DrawNode* reused = node();
        int index = 0;
        for (const Frame& f : frames) {
            SCOPED_TRACE(testing::Message()
                         << (vao ? "with" : "without") << " vertex arrays, frame " << index++);
            reused->clear();
            drawSegments(reused, f.count, f.row, f.colour);
            render(reused);
            const auto drawn = frame();

            DrawNode* fresh = node();
            drawSegments(fresh, f.count, f.row, f.colour);
            render(fresh);
            const auto expected = frame();
            EXPECT_TRUE(drawn == expected);
            const bool empty = std::all_of(drawn.begin(), drawn.end(), [](uint8_t v) { return v == 0; });
            EXPECT_EQ(empty, f.count == 0);
        }
    }
}

// The store is specified again only when the vertices outgrow it; otherwise a frame writes the
// vertices it holds, from the start, and nothing when it holds none.
TEST_F(DrawNodeTest, UploadWritesTheVerticesInUseIntoTheKeptStore) {
    constexpr long long kStride = sizeof(DrawNode::Vertex);
    DrawNode* shapes = node();
    render(shapes);
    struct Case {
        int segments;
        int bufferData;    // calls respecifying the store, each of capacity x stride bytes
        long long written; // bytes written by glBufferSubData at offset 0, -1 for no call
    };
    const Case cases[] = {
        {2, 0, 36 * kStride}, {1, 0, 18 * kStride}, {0, 0, -1}, {40, 1, 720 * kStride}, {3, 0, 54 * kStride}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments");
        shapes->clear();
        drawSegments(shapes, c.segments, 2, kRed);
        GLCallRecorder gl;
        render(shapes);
        ASSERT_EQ(gl.count("glBufferData"), c.bufferData) << gl.format();
        if (c.bufferData) {
            EXPECT_EQ(gl.last("glBufferData")->args[1], shapes->getBufferCapacity() * kStride);
            EXPECT_EQ(gl.last("glBufferData")->args[2], 0);
        }
        ASSERT_EQ(gl.count("glBufferSubData"), c.written < 0 ? 0 : 1) << gl.format();
        if (c.written >= 0) {
            EXPECT_EQ(gl.last("glBufferSubData")->args[1], 0);
            EXPECT_EQ(gl.last("glBufferSubData")->args[2], c.written);
        }
    }
}

// Each init used to make a new buffer and vertex array, leaking the ones before.
TEST_F(DrawNodeTest, SecondInitKeepsItsGLObjects) {
    for (const bool vao : {true, false}) {
        SCOPED_TRACE(vao ? "with vertex arrays" : "without vertex arrays");
        CapabilityOverride vaoSupport{GLCapability::VAO, vao};
        GLCallRecorder gl;
        {
            auto* shapes = new DrawNode();
            ASSERT_TRUE(shapes->init());
            ASSERT_TRUE(shapes->init());
            shapes->drawDot(Vec2(32, 32), 8, kRed);
            render(shapes);
            EXPECT_EQ(at(frame(), 32, 32), kRedPixel);
            shapes->release();
        }
        EXPECT_EQ(gl.count("glGenBuffers"), 1) << gl.format();
        EXPECT_EQ(gl.count("glDeleteBuffers"), 1);
        EXPECT_EQ(gl.count("glGenVertexArraysOES"), vao ? 1 : 0);
        EXPECT_EQ(gl.count("glDeleteVertexArraysOES"), vao ? 1 : 0);
    }
}

} // namespace
} // namespace kite::test
