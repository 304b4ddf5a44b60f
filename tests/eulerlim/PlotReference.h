// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An independent rendering of what the plot window must hold: the mapping,
// the 48-bit rounding and the segment rule written from their definitions
// (closed forms instead of the incremental loops of the program), and a
// picture of expected pixels with the text cells masked out (their glyphs
// depend on the font).

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/Extended.h"
#include "tests/ExtendedTesting.h"

namespace plotref {

struct Rgb {
    int r = 255, g = 255, b = 255;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kDarkRed{200, 0, 0};

// The pixel at (x, y) of a 24-bit bitmap whose rows hold blue, green, red.
inline Rgb pixelAt(const QImage& image, int x, int y) {
    const uchar* row = image.constScanLine(y);
    return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

// ScaleX := size / (high - low) and offset := -low * scale (x), high * scale
// (y), in extended, stored as doubles.
struct Axis {
    double scale;
    double offset;
};
inline Axis mapX(int width, double low, double high) {
    const double scale = (ext::Extended(width) / (ext::Extended(high) - ext::Extended(low))).roundedToDouble();
    return {scale, (-ext::Extended(low) * ext::Extended(scale)).roundedToDouble()};
}
inline Axis mapY(int height, double low, double high) {
    const double scale = (ext::Extended(height) / (ext::Extended(high) - ext::Extended(low))).roundedToDouble();
    return {scale, (ext::Extended(high) * ext::Extended(scale)).roundedToDouble()};
}
// Nearest integer, ties to even.
inline long long columnOf(const Axis& a, double x) {
    const ext::Extended product = ext::Extended(a.scale) * ext::Extended(x);
    return ext::roundToIntegral(product + ext::Extended(a.offset)).truncatedToInt64();
}
inline long long rowOf(const Axis& a, double y) {
    const ext::Extended product = ext::Extended(a.scale) * ext::Extended(y);
    return ext::roundToIntegral(ext::Extended(a.offset) - product).truncatedToInt64();
}

// The 48-bit real nearest v: 40 significant bits, an exact half away from
// zero; magnitudes below 2^-128 after rounding become 0.
inline ext::Extended narrow48(ext::Extended v) {
    if (v == 0) return 0;
    const int e = exttest::binaryExponent(v) + 1;
    const ext::Extended m = ext::scale(ext::abs(v), -e);  // 0.5 <= m < 1
    const ext::Extended scaled = ext::floor(ext::scale(m, 40) + 0.5);  // exact: 64-bit significand
    const ext::Extended r = ext::scale(scaled, e - 40);
    if (r < ext::scale(1, -128)) return 0;
    return v < 0 ? -r : r;
}

// Ceiling of a quotient with a positive divisor.
inline long long ceilDiv(long long n, long long d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// The pixels of the segment P1-P2 with both ends included: along the longer
// axis (x on a tie) one pixel per step from the left end, the other
// coordinate advanced by the offset j*a/n rounded to nearest with a half
// rounding towards the start.
inline std::vector<std::pair<int, int>> segmentPixels(int x1, int y1, int x2, int y2) {
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long dx = x2 - x1, dy = y2 - y1, a = std::llabs(dy);
    const int s = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    std::vector<std::pair<int, int>> pixels;
    if (dx >= a) {
        for (long long j = 0; j <= dx; ++j) {
            const long long off = dx == 0 ? 0 : ceilDiv(2 * j * a - dx, 2 * dx);
            pixels.emplace_back(static_cast<int>(x1 + j), static_cast<int>(y1 + s * off));
        }
    } else {
        for (long long j = 0; j <= a; ++j) {
            const long long off = ceilDiv(2 * j * dx - a, 2 * a);
            pixels.emplace_back(static_cast<int>(x1 + off), static_cast<int>(y1 + s * j));
        }
    }
    return pixels;
}

// A W x H picture of expected colours, white at first, with a mask of
// pixels that are not compared.
class ExpectedPlot {
public:
    ExpectedPlot(int width, int height)
        : width_(width), height_(height), pixels_(width * height, kWhite), masked_(width * height, false) {}

    int width() const { return width_; }
    int height() const { return height_; }

    void set(long long x, long long y, Rgb c) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[y * width_ + x] = c;
    }
    // Inclusive runs.
    void hLine(int x0, int x1, int y, Rgb c) {
        for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    void vLine(int x, int y0, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y) set(x, y, c);
    }
    void segment(int x1, int y1, int x2, int y2, Rgb c) {
        for (auto [x, y] : segmentPixels(x1, y1, x2, y2)) set(x, y, c);
    }
    void mask(const QRect& r) {
        for (int y = std::max(0, r.top()); y <= std::min(height_ - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(width_ - 1, r.right()); ++x)
                masked_[y * width_ + x] = true;
    }
    bool masked(int x, int y) const { return masked_[y * width_ + x]; }
    Rgb at(int x, int y) const { return pixels_[y * width_ + x]; }

    // Every unmasked pixel that differs, described (at most `limit`).
    std::vector<std::string> differences(const QImage& image, size_t limit = 20) const {
        std::vector<std::string> out;
        if (image.width() != width_ || image.height() != height_) {
            out.push_back("size " + std::to_string(image.width()) + "x" + std::to_string(image.height()));
            return out;
        }
        size_t count = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (masked(x, y)) continue;
                const Rgb got = pixelAt(image, x, y), want = at(x, y);
                if (got == want) continue;
                if (++count <= limit) {
                    out.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ") got " +
                                  std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                                  std::to_string(got.b) + " want " + std::to_string(want.r) + "," +
                                  std::to_string(want.g) + "," + std::to_string(want.b));
                }
            }
        }
        if (count > limit) out.push_back("... " + std::to_string(count) + " in all");
        return out;
    }

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
    std::vector<bool> masked_;
};

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace plotref
