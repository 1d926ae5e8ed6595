// Signed distance fields of glyph images: the anti-aliased Euclidean distance transform (edtaa3)
// of Gustavson and Strand, run once outside and once inside the glyph.
#include "2d/text/FontFreeType.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kite {
namespace {

// Weight of the four direct neighbours in the gradient mask, against 1 for the diagonal ones.
constexpr double kSqrt2 = 1.4142136;
// Marks a pixel for which no edge has been found yet; the first real candidate beats it.
constexpr double kFar = 1000000.0;

// Normalised gradient of the coverage at edge pixels (strictly between 0 and 1).
void computeGradient(const std::vector<double>& image, int width, int height, std::vector<double>& gx,
                     std::vector<double>& gy) {
    // The outermost pixels are skipped because the mask reads all eight neighbours. In
    // makeDistanceMap they belong to the empty padding, so no edge pixel is missed.
    for (int i = 1; i < height - 1; ++i) {
        for (int j = 1; j < width - 1; ++j) {
            const int k = i * width + j;
            if (image[k] <= 0.0 || image[k] >= 1.0) continue;
            gx[k] = -image[k - width - 1] - kSqrt2 * image[k - 1] - image[k + width - 1] +
                    image[k - width + 1] + kSqrt2 * image[k + 1] + image[k + width + 1];
            gy[k] = -image[k - width - 1] - kSqrt2 * image[k - width] - image[k - width + 1] +
                    image[k + width - 1] + kSqrt2 * image[k + width] + image[k + width + 1];
            const double length = gx[k] * gx[k] + gy[k] * gy[k];
            if (length > 0.0) {
                const double root = std::sqrt(length);
                gx[k] /= root;
                gy[k] /= root;
            }
        }
    }
}

// Distance from a pixel's centre to the edge it covers by `a`, along the gradient.
double edgeDistance(double gx, double gy, double a) {
    // Across an axis-aligned edge the coverage grows linearly: a = 0.25 puts the edge 0.25 from
    // the centre, and a = 0.75 gives -0.25 because the centre is already covered.
    if (gx == 0.0 || gy == 0.0) return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0) {
        gx /= length;
        gy /= length;
    }
    // By symmetry every direction folds into the case gx >= gy > 0, which also keeps the division
    // below from dividing by 0.
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy) std::swap(gx, gy);
    // Below a1 the covered part is a corner triangle, above 1 - a1 the uncovered part is one, and
    // in between the distance is linear in a. For gx = gy = 0.7071, a1 is 0.5, and a = 0.125 gives
    // 0.7071 - 0.3536 = 0.3536.
    const double a1 = 0.5 * gy / gx;
    if (a < a1) return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1) return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

// Working state of one run. distX and distY hold each pixel's offset from the nearest edge pixel
// known so far, so that i - distX[i] - distY[i] * width is that edge pixel's index. dist is the
// caller's array, updated in place.
struct Transform {
    const std::vector<double>& image;
    const std::vector<double>& gx;
    const std::vector<double>& gy;
    int width;
    std::vector<int> distX;
    std::vector<int> distY;
    std::vector<double>& dist;
    bool changed = false;

    // Follows c's offset (xc, yc) back to its edge pixel and measures from there: the length of
    // the new offset (xi, yi) plus the way from that pixel's centre to its edge. One pixel to the
    // right of a fully covered pixel this is 1 - 0.5 = 0.5.
    double candidate(int c, int xc, int yc, int xi, int yi) const {
        const int closest = c - xc - yc * width;
        const double a = std::clamp(image[closest], 0.0, 1.0);
        // c has not reached a covered pixel yet and has nothing to pass on.
        if (a == 0.0) return kFar;
        const double di = std::sqrt(static_cast<double>(xi * xi + yi * yi));
        // A zero offset has no direction, so the pixel's own gradient takes its place.
        const double df = di == 0.0 ? edgeDistance(gx[closest], gy[closest], a) : edgeDistance(xi, yi, a);
        return di + df;
    }

    // Offers pixel i the distance of neighbour c, whose vector grows by (dx, dy).
    void offer(int i, int c, int dx, int dy, double& oldDist) {
        const int newX = distX[c] + dx;
        const int newY = distY[c] + dy;
        const double newDist = candidate(c, distX[c], distY[c], newX, newY);
        // The margin makes every accepted offer a real gain; without it, tiny rounding differences
        // could keep the sweeps running.
        if (newDist < oldDist - 1e-3) {
            distX[i] = newX;
            distY[i] = newY;
            dist[i] = newDist;
            oldDist = newDist;
            changed = true;
        }
    }
};

// Starts from the pixels whose distance is known and lets offsets spread from neighbour to
// neighbour, sweeping down and up until a full round accepts no offer.
void edtaa3(const std::vector<double>& image, const std::vector<double>& gx, const std::vector<double>& gy,
            int w, int h, std::vector<double>& dist) {
    const size_t count = static_cast<size_t>(w) * h;
    Transform t{image, gx, gy, w, std::vector<int>(count, 0), std::vector<int>(count, 0), dist};
    for (size_t i = 0; i < count; ++i) {
        if (image[i] <= 0.0)
            dist[i] = kFar;
        else if (image[i] < 1.0)
            dist[i] = edgeDistance(gx[i], gy[i], image[i]);
        else
            dist[i] = 0.0;
    }
    const int up = -w, upRight = -w + 1, right = 1, rightDown = w + 1;
    const int down = w, downLeft = w - 1, left = -1, leftUp = -w - 1;

    do {
        t.changed = false;
        // Each row takes offers from the row above and from the left, then a second run carries
        // them leftwards. The first and last columns are handled apart, since reading their
        // missing neighbour would wrap into another row.
        for (int y = 1; y < h; ++y) {
            int i = y * w;
            double old = dist[i];
            if (old > 0) {
                t.offer(i, i + up, 0, 1, old);
                t.offer(i, i + upRight, -1, 1, old);
            }
            ++i;
            for (int x = 1; x < w - 1; ++x, ++i) {
                old = dist[i];
                if (old <= 0) continue;
                t.offer(i, i + left, 1, 0, old);
                t.offer(i, i + leftUp, 1, 1, old);
                t.offer(i, i + up, 0, 1, old);
                t.offer(i, i + upRight, -1, 1, old);
            }
            old = dist[i];
            if (old > 0) {
                t.offer(i, i + left, 1, 0, old);
                t.offer(i, i + leftUp, 1, 1, old);
                t.offer(i, i + up, 0, 1, old);
            }
            i = y * w + w - 2;
            for (int x = w - 2; x >= 0; --x, --i) {
                old = dist[i];
                if (old <= 0) continue;
                t.offer(i, i + right, -1, 0, old);
            }
        }
        // The mirror image of the sweep above: offers come from the row below, so it starts at the
        // last row but one.
        for (int y = h - 2; y >= 0; --y) {
            int i = y * w + w - 1;
            double old = dist[i];
            if (old > 0) {
                t.offer(i, i + down, 0, -1, old);
                t.offer(i, i + downLeft, 1, -1, old);
            }
            --i;
            for (int x = w - 2; x > 0; --x, --i) {
                old = dist[i];
                if (old <= 0) continue;
                t.offer(i, i + right, -1, 0, old);
                t.offer(i, i + rightDown, -1, -1, old);
                t.offer(i, i + down, 0, -1, old);
                t.offer(i, i + downLeft, 1, -1, old);
            }
            old = dist[i];
            if (old > 0) {
                t.offer(i, i + right, -1, 0, old);
                t.offer(i, i + rightDown, -1, -1, old);
                t.offer(i, i + down, 0, -1, old);
            }
            i = y * w + 1;
            for (int x = 1; x < w; ++x, ++i) {
                old = dist[i];
                if (old <= 0) continue;
                t.offer(i, i + left, 1, 0, old);
            }
        }
    } while (t.changed);
}

} // namespace

unsigned char* FontFreeType::makeDistanceMap(const unsigned char* image, int width, int height) {
    // A 10 x 12 image gives a 16 x 18 field, leaving room for the distances to fall off around the
    // glyph.
    const int w = width + 2 * DistanceMapSpread;
    const int h = height + 2 * DistanceMapSpread;
    const size_t count = static_cast<size_t>(w) * h;
    std::vector<double> data(count, 0.0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            data[static_cast<size_t>(r + DistanceMapSpread) * w + c + DistanceMapSpread] =
                image[static_cast<size_t>(r) * width + c] / 255.0;

    std::vector<double> gx(count, 0.0);
    std::vector<double> gy(count, 0.0);
    std::vector<double> outside(count, 0.0);
    computeGradient(data, w, h, gx, gy);
    edtaa3(data, gx, gy, w, h, outside);
    // Edge pixels covered by more than half come out negative here; the run over the inside
    // measures them instead.
    for (double& v : outside) v = std::max(v, 0.0);

    // With the coverage inverted, the same function measures the inside. The edge pixels are the
    // same as before, so each gradient that is read again has been overwritten first.
    for (double& v : data) v = 1.0 - v;
    computeGradient(data, w, h, gx, gy);
    std::vector<double> inside(count, 0.0);
    edtaa3(data, gx, gy, w, h, inside);
    for (double& v : inside) v = std::max(v, 0.0);

    auto* field = new unsigned char[count];
    for (size_t i = 0; i < count; ++i) {
        // The edge lies at 128 and one pixel is worth 16 steps: 3 pixels outside give 80, 2 inside
        // give 160, and 8 or more outside give 0. An image without any coverage becomes 0
        // throughout.
        const double value = 128.0 - (outside[i] - inside[i]) * 16.0;
        field[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
    }
    return field;
}

} // namespace kite
