/*
 * Widens a polyline into pairs of vertices, one on each side of every point, for drawing as a
 * triangle strip. A first pass picks an offset direction per point from its neighbours; a second
 * uses ccVertexLineIntersect to put each pair in the same side order as the pair before it.
 */
#include "math/VertexHelpers.h"

#include <cmath>

namespace kite {

namespace {

constexpr float kSeventyDegrees = 1.2217305f;
constexpr float kOneHundredSeventyDegrees = 2.9670596f;

} // namespace

void ccVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned int offset,
                           unsigned int count) {
    const unsigned int n = offset + count;
    // The end points take their direction from a neighbour, so a single point has none to use.
    if (n < 2) return;
    const float halfWidth = stroke * 0.5f;
    const unsigned int last = n - 1;

    for (unsigned int i = offset; i < n; ++i) {
        const Vec2 p = points[i];
        Vec2 q;
        if (i == 0) {
            q = (p - points[1]).getNormalized().getPerp();
        } else if (i == last) {
            q = (points[i - 1] - p).getNormalized().getPerp();
        } else {
            // a and b point from p to its two neighbours, so their dot product is the cosine of
            // the corner's angle and a + b lies along its bisector.
            const Vec2 a = (points[i + 1] - p).getNormalized();
            const Vec2 b = (points[i - 1] - p).getNormalized();
            const float angle = std::acos(a.dot(b));
            if (angle < kSeventyDegrees) {
                // At a sharp corner the pair is set across the bisector.
                q = ((a + b) * 0.5f).getNormalized().getPerp();
            } else if (angle < kOneHundredSeventyDegrees) {
                // At a wider corner it lies on the bisector: arms (1,0) and (0,1) meet at 90
                // degrees and give q of about (0.707, 0.707).
                q = ((a + b) * 0.5f).getNormalized();
            } else {
                // Near 180 degrees a + b almost cancels and has no reliable direction, so the
                // perpendicular of the line joining the neighbours is used.
                q = (points[i + 1] - points[i - 1]).getNormalized().getPerp();
            }
        }
        const Vec2 d = q * halfWidth;
        vertices[2 * i] = Vec2(p.x + d.x, p.y + d.y);
        vertices[2 * i + 1] = Vec2(p.x - d.x, p.y - d.y);
    }

    // Untwist: swap a pair whose quad with the previous pair would be crossed.
    for (unsigned int i = offset == 0 ? 0 : offset - 1; i < last; ++i) {
        // With offset above 0 the first round reads the pair of point offset - 1, which an earlier
        // call must have written.
        const Vec2 e0 = vertices[2 * i];
        const Vec2 e1 = vertices[2 * i + 1];
        const Vec2 e2 = vertices[2 * i + 2];
        const Vec2 e3 = vertices[2 * i + 3];
        float t = 0.0f;
        // e0-e3 and e1-e2 are the diagonals of a well-ordered quad. For e0(0,1), e1(0,-1),
        // e2(4,1), e3(4,-1) they cross at t = 0.5 and nothing is swapped. The next round reads a
        // swapped pair, so the order carries forward.
        const bool crossed = ccVertexLineIntersect(e0.x, e0.y, e3.x, e3.y, e1.x, e1.y, e2.x, e2.y, &t);
        if (!crossed || t < 0.0f || t > 1.0f) {
            vertices[2 * i + 2] = e3;
            vertices[2 * i + 3] = e2;
        }
    }
}

bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy,
                           float* T) {
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy)) return false;

    // Translate so that A is the origin.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    // Rotate so that B lies on the positive x axis.
    const float distAB = std::sqrt(Bx * Bx + By * By);
    const float cosine = Bx / distAB;
    const float sine = By / distAB;
    float newX = Cx * cosine + Cy * sine;
    Cy = Cy * cosine - Cx * sine;
    Cx = newX;
    newX = Dx * cosine + Dy * sine;
    Dy = Dy * cosine - Dx * sine;
    Dx = newX;

    if (Cy == Dy) return false;

    // The x where CD meets the x axis, as a fraction of AB. With distAB 4, C(1,-2) and D(3,2), it
    // is (3 + (-2) * 2 / 4) / 4 = 0.5. Neither line is clipped to its end points, so t may lie
    // outside 0..1.
    const float t = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distAB;
    if (T != nullptr) *T = t;
    return true;
}

} // namespace kite
