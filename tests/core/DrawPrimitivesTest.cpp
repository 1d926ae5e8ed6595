/*
 * Checks the immediate drawing functions in two ways: some tests read pixels back, others record
 * the GL calls that a draw makes. The draw colour and point size are static state that lasts from
 * one draw to the next, so tests set what they rely on. The shader program is also kept between
 * draws, and the last tests take it away to see whether it is fetched again or the draw is
 * skipped.
 */
#include "renderer/DrawPrimitives.h"

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

#include "support/DrawingTestFixture.h"
#include "support/GLCallRecorder.h"
#include "support/LogCapture.h"

#include <functional>
#include <vector>

namespace kite {
namespace {

using test::DrawingTest;
using test::GLCallRecorder;
using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::Pixel;

class DrawPrimitivesTest : public DrawingTest {};

TEST_F(DrawPrimitivesTest, SolidRectFillsItsCornersOnlyAndKeepsTheCurrentColour) {
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    // The fill colour is an argument and must not replace the red set above.
    DrawPrimitives::drawSolidRect(Vec2(8, 4), Vec2(24, 40), Color4F(0, 1, 0, 1));

    // A pixel is filled when its centre lies inside, so the rectangle from 8 to 24 covers columns
    // 8 to 23: 23.5 is inside and 24.5 is not. Rows run from 4 to 39 in the same way.
    EXPECT_EQ(pixel(8, 4), kGreenPixel);
    EXPECT_EQ(pixel(23, 39), kGreenPixel);
    EXPECT_EQ(pixel(16, 20), kGreenPixel);
    EXPECT_EQ(pixel(7, 20), kClearPixel);
    EXPECT_EQ(pixel(24, 20), kClearPixel);
    EXPECT_EQ(pixel(16, 3), kClearPixel);
    EXPECT_EQ(pixel(16, 40), kClearPixel);

    // The line after it is still in the colour set before.
    DrawPrimitives::drawLine(Vec2(0, 50.5f), Vec2(kSize, 50.5f));
    EXPECT_EQ(pixel(30, 50), kRedPixel);
}

TEST_F(DrawPrimitivesTest, LineLightsItsRowOnly) {
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    // The extra half puts the line through the pixel centres of row 10. At exactly 10 it would run
    // along the edge between rows 9 and 10.
    DrawPrimitives::drawLine(Vec2(0, 10.5f), Vec2(kSize, 10.5f));

    for (int x : {0, 20, 63}) EXPECT_EQ(pixel(x, 10), kRedPixel) << x;
    EXPECT_EQ(pixel(20, 9), kClearPixel);
    EXPECT_EQ(pixel(20, 11), kClearPixel);
}

TEST_F(DrawPrimitivesTest, PointSizeIsGivenInPoints) {
    director()->setContentScaleFactor(2.0f);
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);
    // Two points at a scale factor of 2 come to four pixels.
    DrawPrimitives::setPointSize(2.0f);
    DrawPrimitives::drawPoint(Vec2(32, 32));
    director()->setContentScaleFactor(1.0f);
    // The point size outlives the test, so it is put back for later draws.
    DrawPrimitives::setPointSize(1.0f);

    // Four pixels wide: 30 to 33.
    EXPECT_EQ(pixel(30, 30), kRedPixel);
    EXPECT_EQ(pixel(33, 33), kRedPixel);
    EXPECT_EQ(pixel(29, 32), kClearPixel);
    EXPECT_EQ(pixel(34, 32), kClearPixel);
}

TEST_F(DrawPrimitivesTest, PolyClosesBackToTheFirstPointOnlyWhenAsked) {
    // The closing edge is the diagonal from (50.5, 50.5) back to (10.5, 10.5). It passes through
    // (30.5, 30.5), the centre of pixel (30, 30), which the two other edges do not touch.
    const Vec2 triangle[] = {{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}};
    DrawPrimitives::setDrawColor4B(255, 0, 0, 255);

    DrawPrimitives::drawPoly(triangle, 3, false);
    EXPECT_EQ(pixel(30, 10), kRedPixel);
    EXPECT_EQ(pixel(50, 30), kRedPixel);
    EXPECT_EQ(pixel(30, 30), kClearPixel) << "an open polyline has no closing edge";

    DrawPrimitives::drawPoly(triangle, 3, true);
    EXPECT_EQ(pixel(30, 30), kRedPixel);
}

TEST_F(DrawPrimitivesTest, ModelViewOfTheDirectorMovesTheDrawing) {
    Mat4 shift;
    Mat4::createTranslation(20, 0, 0, &shift);
    director()->loadMatrix(MatrixStackType::MODELVIEW, shift);
    // Shifted by 20, the rectangle covers columns 20 to 29, so pixel 25 is lit and pixel 5 stays
    // clear.
    DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 0, 0, 1));

    EXPECT_EQ(pixel(5, 5), kClearPixel);
    EXPECT_EQ(pixel(25, 5), kRedPixel);
}

// One drawing function with the mode and vertex count that it must pass to glDrawArrays.
struct DrawCase {
    const char* name;
    std::function<void()> draw;
    GLenum mode;
    int vertices;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

const Vec2 kFive[] = {{1, 1}, {9, 1}, {12, 6}, {5, 12}, {0, 6}};

const DrawCase kDrawCases[] = {
    {"point", [] { DrawPrimitives::drawPoint(Vec2(3, 3)); }, GL_POINTS, 1},
    {"line", [] { DrawPrimitives::drawLine(Vec2(0, 0), Vec2(9, 9)); }, GL_LINES, 2},
    {"open poly", [] { DrawPrimitives::drawPoly(kFive, 3, false); }, GL_LINE_STRIP, 3},
    {"closed poly", [] { DrawPrimitives::drawPoly(kFive, 3, true); }, GL_LINE_LOOP, 3},
    {"solid poly", [] { DrawPrimitives::drawSolidPoly(kFive, 5, Color4F(1, 1, 1, 1)); }, GL_TRIANGLE_FAN, 5},
    {"solid rect", [] { DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(10, 20), Color4F(1, 1, 1, 1)); },
     GL_TRIANGLE_FAN, 4},
};

class DrawPrimitivesCallTest : public DrawPrimitivesTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawPrimitivesCallTest, OneDrawCallOfItsModeCountedInTheStatistics) {
    const DrawCase& c = GetParam();
    // The counters may already hold earlier draws, so only the growth is compared.
    const ssize_t batches = renderer()->getDrawnBatches();
    const ssize_t vertices = renderer()->getDrawnVertices();

    // Created right before the draw, so that the counts below belong to this draw alone.
    GLCallRecorder gl;
    c.draw();

    ASSERT_EQ(gl.count("glDrawArrays"), 1) << gl.format();
    // The arguments of glDrawArrays in order: mode, first vertex, number of vertices.
    const std::vector<int64_t> expected = {static_cast<int64_t>(c.mode), 0, c.vertices};
    EXPECT_EQ(gl.last("glDrawArrays")->args, expected);
    ASSERT_EQ(gl.count("glVertexAttribPointer"), 1) << gl.format();
    const std::vector<int64_t> args = gl.last("glVertexAttribPointer")->args;
    // Leaves out the sixth argument, the data pointer, which has no fixed value. The others say
    // that attribute 0 takes two floats per vertex, not normalised and tightly packed.
    EXPECT_EQ(std::vector<int64_t>(args.begin(), args.begin() + 5),
              (std::vector<int64_t>{0, 2, GL_FLOAT, GL_FALSE, 0}));
    EXPECT_EQ(renderer()->getDrawnBatches(), batches + 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), vertices + c.vertices);
}

// Names such as "open poly" contain a space, which a test name may not, so the cases go by number
// and PrintTo shows the name.
INSTANTIATE_TEST_SUITE_P(Functions, DrawPrimitivesCallTest, ::testing::ValuesIn(kDrawCases));

TEST_F(DrawPrimitivesTest, FreeDropsTheProgramAndTheNextDrawFetchesItAgain) {
    DrawPrimitives::drawPoint(Vec2(1, 1));
    // The first draw made sure that a program is held. It has to be let go before the cache is
    // destroyed, or the next draw would go on using a program of the old cache.
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();

    GLCallRecorder gl;
    DrawPrimitives::drawPoint(Vec2(1, 1));
    const GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    ASSERT_NE(gl.last("glUseProgram"), nullptr) << gl.format();
    EXPECT_EQ(gl.last("glUseProgram")->args.at(0), program->getProgram());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawPrimitivesTest, WithoutItsProgramNothingIsDrawnAndThatIsToldOnce) {
    DrawPrimitives::free();
    // A null entry under this name makes the lookup fail while the rest of the cache stays as it
    // is.
    GLProgramCache::getInstance()->addGLProgram(nullptr, GLProgram::SHADER_NAME_POSITION_U_COLOR);

    const Vec2 square[4] = {Vec2(0, 0), Vec2(4, 0), Vec2(4, 4), Vec2(0, 4)};
    GLCallRecorder gl;
    test::LogCapture capture;
    // This call and the four draws after it all miss the program, yet only one line may be logged
    // in total.
    DrawPrimitives::init();
    DrawPrimitives::drawPoint(Vec2(1, 1));
    DrawPrimitives::drawLine(Vec2(0, 0), Vec2(4, 4));
    DrawPrimitives::drawPoly(square, 4, true);
    DrawPrimitives::drawSolidRect(Vec2(0, 0), Vec2(4, 4), Color4F(1, 0, 0, 1));
    const auto lines = capture.logLines();
    EXPECT_EQ(gl.count("glDrawArrays"), 0) << gl.format();
    ASSERT_EQ(lines.size(), 1u) << capture.stop();
    EXPECT_NE(lines[0].find(GLProgram::SHADER_NAME_POSITION_U_COLOR), std::string::npos) << lines[0];

    // Removes the null entry together with the cache. The next draw looks the program up in a new
    // cache, without another init().
    GLProgramCache::destroyInstance();
    DrawPrimitives::drawPoint(Vec2(1, 1));
    EXPECT_EQ(gl.count("glDrawArrays"), 1) << "the program is fetched again once it is back";
}

} // namespace
} // namespace kite
