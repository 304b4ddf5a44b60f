// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/HistoryPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/CanvasLine.h"
#include "common/ExactValue.h"

namespace history {

namespace {

// The first index of the run of samples above factor * bound that lasts to
// the end (the size when the last sample is not above).
size_t RunAbove(std::span<const double> error, std::span<const double> bound, double factor) {
    size_t from = error.size();  // the first index of the run of samples above, to the end
    // Walking back from the end means an early excess does not count. With bound 1 throughout,
    // factor 3 and errors 1, 5, 2, 9, 8, the walk passes 8 and 9, stops at 2 and returns 3; the 5
    // at index 1 is ignored. `bound` is read at the same indices as `error`, so callers compare
    // the sizes first.
    while (from > 0) {
        const double e = std::fabs(error[from - 1]);
        if (!(e > factor * std::fabs(bound[from - 1]))) break;  // NaN: not above
        --from;
    }
    return from;
}

}  // namespace

std::optional<size_t> RoundingTakesOver(std::span<const double> error, std::span<const double> bound,
                                        double factor) {
    if (error.size() != bound.size() || error.empty()) return std::nullopt;
    const size_t from = RunAbove(error, bound, factor);
    // Index 0 means the error is above from the first sample, which is RoundingFromTheStart's
    // case, and the size means the last sample is not above. Neither is a change of regime, so
    // both give no index.
    if (from == 0 || from == error.size()) return std::nullopt;
    return from;
}

bool RoundingFromTheStart(const HistoryTable& table, double factor) {
    // The emptiness tests matter: for two empty series RunAbove returns 0, which the comparison
    // below would read as "above from the first sample".
    if (table.errors.empty() || table.bound.empty() || table.errors[0].values.size() != table.bound.size() ||
        table.bound.empty()) {
        return false;
    }
    return RunAbove(table.errors[0].values, table.bound, factor) == 0;
}

// The index of the sample where the first error series rises above the bound for good. Further
// series are not consulted. The callers use the result to index `table.n`, so `n` must reach at
// least as far as the bound.
std::optional<size_t> TurningPointOf(const HistoryTable& table) {
    if (table.errors.empty() || table.bound.empty()) return std::nullopt;
    return RoundingTakesOver(table.errors[0].values, table.bound);
}

// Rounds to three significant digits through printf, then hands the digits to Abbreviated, which
// itself cuts without rounding. NaN, zero and the infinities leave first because the code below
// relies on the fixed layout "d.dde±x".
std::string UlpText(double ulps) {
    if (std::isnan(ulps)) return "–";
    if (ulps == 0) return "0";
    if (std::isinf(ulps)) return ulps > 0 ? "∞" : "-∞";
    char buffer[32];
    // The magnitude is printed without its sign, which would shift the character positions read
    // below; the sign goes into the Decimal separately.
    std::snprintf(buffer, sizeof buffer, "%.2e", std::fabs(ulps));  // d.dde±x, rounded to nearest
    const std::string s(buffer);
    std::string digits = s.substr(0, 1) + s.substr(2, 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // The exponent starts at index 5, after "d.dde". One is added because Decimal puts its point
    // before the first digit: 1500 prints as "1.50e+03", the digits shrink to "15" and the
    // exponent becomes 4, for 0.15 * 10^4.
    const long exponent = std::strtol(s.c_str() + 5, nullptr, 10) + 1;
    return exact::Abbreviated(exact::Decimal{ulps < 0, digits, exponent}, 3);
}

namespace {

// The digits come from a table of strings because each superscript takes several bytes in UTF-8.
// For example, -12 gives "⁻¹²".
std::string Superscript(long e) {
    static const char* const kDigits[10] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text = e < 0 ? "⁻" : "";
    const std::string plain = std::to_string(e < 0 ? -e : e);
    for (const char c : plain) text += kDigits[c - '0'];
    return text;
}

std::string PowerLabel(long e) { return e == 0 ? "1" : e == 1 ? "10" : "10" + Superscript(e); }

}  // namespace

// Rounds n to one significant digit: 7 gives "7", 20 gives "2·10", 1122 gives "10³" and 5012 gives
// "5·10³". The negated test sends a NaN to "0" along with zero and negative values.
std::string PowerOfTenText(double n) {
    if (!(n > 0)) return "0";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0e", n);  // d e±x
    const int digit = buffer[0] - '0';
    // With no decimals asked for there is no decimal point, so the exponent starts right after
    // "de", at index 2. A carry is already included: 96 prints as "1e+02" and becomes "10²".
    const long e = std::strtol(buffer + 2, nullptr, 10);
    if (e == 0) return std::string(1, buffer[0]);
    return digit == 1 ? PowerLabel(e) : std::string(1, buffer[0]) + "·" + PowerLabel(e);
}

// An empty result means there is nothing to announce, and PlotDescription tests for that. The
// caption carries no full stop, so it can stand alone under the plot or inside a sentence.
std::string TurningCaption(const HistoryTable& table) {
    if (RoundingFromTheStart(table)) return "zaokrouhlení převládá od prvního n";
    const std::optional<size_t> at = TurningPointOf(table);
    if (!at) return "";
    return "od n ≈ " + PowerOfTenText(table.n[*at]) + " převládá zaokrouhlení";
}

namespace {

std::string NumberOfTerms(const HistoryTable& table, size_t i) {
    // A text supplied with the table takes precedence over the number; the fallback writes the
    // number in full, without an exponent.
    if (i < table.nTexts.size()) return table.nTexts[i];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", table.n[i]);
    return buffer;
}

}  // namespace

// Every row gets the same columns as the heading: n, the value, one per error series and, when
// there is a bound, one for it. A missing value text leaves an empty cell, and a missing sample
// goes through UlpText as NaN and appears as a dash, so later columns do not shift.
std::string TableTsv(const HistoryTable& table) {
    std::string out = "n\t" + table.valueHeading;
    for (const Quantity& q : table.errors) out += "\t" + q.name + " [ulp]";
    if (!table.bound.empty()) out += "\t" + table.boundName + " [ulp]";
    out += "\n";
    for (size_t i = 0; i < table.n.size(); ++i) {
        out += NumberOfTerms(table, i) + "\t" + (i < table.texts.size() ? table.texts[i] : "");
        for (const Quantity& q : table.errors) out += "\t" + UlpText(i < q.values.size() ? q.values[i] : NAN);
        if (!table.bound.empty()) out += "\t" + UlpText(i < table.bound.size() ? table.bound[i] : NAN);
        out += "\n";
    }
    return out;
}

namespace {

// Whether the error axis is linear: some error changes sign, and its
// magnitudes span at most three decades.
bool LinearErrorAxis(const HistoryTable& table) {
    bool changes = false;
    double lo = std::numeric_limits<double>::infinity(), hi = 0;
    for (const Quantity& q : table.errors) {
        bool negative = false, positive = false;
        for (const double v : q.values) {
            // A zero would pull `lo` down to 0 and rule out the linear axis whatever the other
            // samples are; infinities and NaNs have no place on the axis.
            if (!std::isfinite(v) || v == 0) continue;
            (v < 0 ? negative : positive) = true;
            lo = std::min(lo, std::fabs(v));
            hi = std::max(hi, std::fabs(v));
        }
        // The change of sign must happen within one series. One wholly positive and one wholly
        // negative series do not count.
        changes = changes || (negative && positive);
    }
    // Samples -2 and 500 give 500 <= 2000, a linear axis; -0.1 and 500 give 500 > 100, a
    // logarithmic one. With no usable sample `changes` stays false, so the axis is logarithmic.
    return changes && hi <= lo * 1000;
}

}  // namespace

// Describes the plot in words, using the same axis and turning-point decisions as DrawHistory, so
// that text and picture agree.
std::string PlotDescription(const HistoryTable& table) {
    std::string text = "Graf chyby v jednotkách posledního místa (ulp)";
    if (!table.n.empty()) {
        text += " pro n od " + NumberOfTerms(table, 0) + " do " + NumberOfTerms(table, table.n.size() - 1);
    }
    text += LinearErrorAxis(table) ? ", n v logaritmickém měřítku" : ", obě osy logaritmické";
    text += ": ";
    for (size_t i = 0; i < table.errors.size(); ++i) text += (i ? ", " : "") + table.errors[i].name;
    if (!table.bound.empty()) text += "; čárkovaně " + table.boundName;
    text += ".";
    const std::string caption = TurningCaption(table);
    // This case has to come first, because TurningCaption returns a text here too and the next
    // branch would then say the error keeps within the estimate. Without a bound no sentence is
    // added.
    if (RoundingFromTheStart(table)) {
        text += " Chyba převyšuje odhad u všech n: " + caption + ".";
    } else if (!caption.empty()) {
        text += " Chyba se drží v odhadu, " + caption + ".";
    } else if (!table.bound.empty()) {
        text += " Chyba se drží v odhadu až do konce.";
    }
    return text;
}

// ---- The picture ------------------------------------------------------------

int HistoryPicture::Column(double n) const {
    // Linear in log10 n: with decades 0 to 4 and columns 72 to 472, n = 100 gives t = 0.5 and
    // column 272. n must be positive and xTo above xFrom; DrawHistory keeps them at least one
    // decade apart.
    const double t = (std::log10(n) - xFrom) / (xTo - xFrom);
    return left + static_cast<int>(std::lround(t * (right - left)));
}

// Rows count downwards, so larger errors are subtracted from `bottom`. On a logarithmic axis yFrom
// and yTo are exponents and the sign of the error is dropped; zero has no row there, so callers
// skip or raise it first.
int HistoryPicture::Row(double error) const {
    const double v = logY ? std::log10(std::fabs(error)) : error;
    const double t = (v - yFrom) / (yTo - yFrom);
    return bottom - static_cast<int>(std::lround(t * (bottom - top)));
}

uint32_t HistoryPicture::Pixel(int x, int y) const {
    // Three bytes per pixel and no padding between rows. The cast makes the index arithmetic run
    // in size_t rather than int. The coordinates must lie inside the picture.
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

namespace {

// The plot's margins in logical pixels.
constexpr int kLeftMargin = 72;
constexpr int kRightMargin = 18;
// The height for one row of legend; DrawHistory adds kFontSize + 3 for each further row.
constexpr int kTopMargin = 30;
// Holds three lines of text below the axis: tick labels from 6, the turning caption from 26 and
// the note from 26 + 11 + 2 = 39, which at font size 11 ends near 50.
constexpr int kBottomMargin = 52;
constexpr int kFontSize = 11;

// Draws into a picture it does not own, so the picture must outlive it. The size, the pixel buffer
// and the plot rectangle must be set before the first stroke, because they are read at each call.
class Painter {
public:
    explicit Painter(HistoryPicture& p) : p_(p) {}

    // A line of `thickness` pixels from (x0, y0) to (x1, y1) inclusive,
    // within the rectangle [cx0, cx1] x [cy0, cy1].
    void Line(int x0, int y0, int x1, int y1, uint32_t colour, int thickness, int cx0, int cy0, int cx1,
              int cy1) {
        // Rows are addressed relative to the clipping rectangle: local (0, 0) is pixel (cx0, cy0).
        // The line routine thus sees the rectangle as a whole canvas of w by h, and the end points
        // below are shifted to match.
        const canvas::RowAccess row = [this, cx0, cy0](int y) {
            return p_.pixels.data() + (static_cast<size_t>(y + cy0) * p_.width + cx0) * 3;
        };
        const int w = cx1 - cx0 + 1, h = cy1 - cy0 + 1;
        const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
        const uint8_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
        for (int k = 0; k < thickness; ++k) {
            // Thickness is spread across the line's main direction: sideways for steep lines, up
            // and down for others. Three pixels give offsets -1, 0, 1; two give 0 and 1.
            const int d = k - (thickness - 1) / 2;  // spread across the line
            const int dx = steep ? d : 0, dy = steep ? 0 : d;
            const int ax = x0 + dx - cx0, ay = y0 + dy - cy0, bx = x1 + dx - cx0, by = y1 + dy - cy0;
            canvas::LineTo(ax, ay, bx, by, w, h, row, r, g, b);
            canvas::LineTo(bx, by, bx + 1, by, w, h, row, r, g, b);  // the end point as well
        }
    }

    void WholeLine(int x0, int y0, int x1, int y1, uint32_t colour, int thickness) {
        Line(x0, y0, x1, y1, colour, thickness, 0, 0, p_.width - 1, p_.height - 1);
    }

    // For curves and the mark, which must stay inside the axes. Ticks and legend strokes lie
    // outside the plot rectangle and use WholeLine.
    void PlotLine(int x0, int y0, int x1, int y1, uint32_t colour, int thickness) {
        Line(x0, y0, x1, y1, colour, thickness, p_.left, p_.top, p_.right, p_.bottom);
    }

    // Dashes of `on` pixels with gaps of `off` along the segment, the
    // pattern continued from `phase` (updated) along a polyline.
    void DashedPlotLine(int x0, int y0, int x1, int y1, uint32_t colour, int thickness, int on, int off,
                        double& phase) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        const double period = on + off;
        double s = 0;
        while (s < length) {
            // Position within the dash pattern; the step runs to the next boundary. With 6 on, 4
            // off and a phase of 8, the first 2 pixels finish a gap and a dash of 6 follows. A
            // segment of zero length skips the loop, so nothing is divided by `length`.
            const double inPeriod = std::fmod(phase + s, period);
            const double step = inPeriod < on ? on - inPeriod : period - inPeriod;
            const double end = std::min(length, s + step);
            if (inPeriod < on) {
                const auto at = [&](double u, int a, int b) {
                    return static_cast<int>(std::lround(a + (b - a) * (u / length)));
                };
                PlotLine(at(s, x0, x1), at(s, y0, y1), at(end - 0.5, x0, x1), at(end - 0.5, y0, y1), colour,
                         thickness);
            }
            s = end;
        }
        phase = std::fmod(phase + length, period);
    }

private:
    HistoryPicture& p_;
};

// The decades from..to labelled: every one, or every second, third, ...
// so that at most eight carry a label.
int LabelStep(long from, long to) { return static_cast<int>(std::max<long>(1, (to - from + 7) / 8)); }

// A step of 1, 2 or 5 times a power of ten giving some 4 to 8 ticks over span.
double NiceStep(double span) {
    // Aims at six intervals and rounds the step up: a span of 30 gives raw 5 and step 5, while a
    // span of 50 gives raw 8.33, above 5, and so step 10. The span must be positive for the
    // logarithm.
    const double raw = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw) return m * power;
    }
    return 10 * power;
}


}  // namespace

// Fixes the layout first, then the axis ranges, then paints from back to front: grid, bound,
// curves, legend, mark, axes. Column and Row depend on the ranges, so nothing may be placed before
// those are final. Text is not painted into the pixels but collected in `cells` with position,
// anchor and colour.
HistoryPicture DrawHistory(const HistoryTable& table, int width, int height, double pixelRatio) {
    HistoryPicture p;
    p.pixelRatio = pixelRatio > 0 ? pixelRatio : 1;
    const double r = p.pixelRatio;
    const auto px = [r](double logical) { return static_cast<int>(std::lround(logical * r)); };
    p.width = std::max(px(width), 1);
    p.height = std::max(px(height), 1);
    p.pixels.assign(static_cast<size_t>(p.width) * p.height * 3, 0xFF);
    p.left = px(kLeftMargin);
    // The legend takes two lines to a row, a row more for each two more.
    const size_t lines = table.errors.size() + (table.bound.empty() ? 0 : 1);
    // Rounded up: three lines need two rows, which moves the top of the plot from 30 to 44 logical
    // pixels.
    const int legendRows = static_cast<int>(std::max<size_t>(1, (lines + 1) / 2));
    p.top = px(kTopMargin + (legendRows - 1) * (kFontSize + 3));
    p.right = std::max(p.left + 1, p.width - 1 - px(kRightMargin));
    p.bottom = std::max(p.top + 1, p.height - 1 - px(kBottomMargin));
    const int thin = std::max(1, px(1));
    const int thick = std::max(1, px(1.5));
    const int font = std::max(1, px(kFontSize));

    // The axes' ranges: whole decades of n; whole decades of |error|, or a
    // linear span with some room around.
    double nMin = std::numeric_limits<double>::infinity(), nMax = 1;
    for (const double n : table.n) {
        if (!(n >= 1)) continue;
        nMin = std::min(nMin, n);
        nMax = std::max(nMax, n);
    }
    if (!(nMin <= nMax)) nMin = 1;
    // The small tolerance keeps an exact power of ten on its own decade if its logarithm comes out
    // a hair off; otherwise n = 1000 could open an extra, empty decade.
    p.xFrom = std::floor(std::log10(nMin) + 1e-12);
    p.xTo = std::max(p.xFrom + 1, std::ceil(std::log10(nMax) - 1e-12));
    p.logY = !LinearErrorAxis(table);
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Quantity& q : table.errors) {
        for (const double v : q.values) {
            if (!std::isfinite(v) || (p.logY && v == 0)) continue;
            const double y = p.logY ? std::log10(std::fabs(v)) : v;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    // Without a usable sample both limits are still infinite, and 0 to 1 stands in.
    if (!(lo <= hi)) lo = 0, hi = 1;
    if (p.logY) {
        // An extreme lying exactly on a decade gets one more, so that the curve does not run along
        // the edge. Errors from 1 to 300 give exponents 0 to 2.48 and an axis from -1 to 3.
        p.yFrom = std::floor(lo) - (std::floor(lo) == lo ? 1 : 0);
        p.yTo = std::ceil(hi) + (std::ceil(hi) == hi ? 1 : 0);
        if (p.yTo - p.yFrom < 2) p.yTo = p.yFrom + 2;
    } else {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
        const double step = NiceStep(std::max(hi - lo, 1e-300));
        // Both ends move outwards to multiples of the step: -7 to 23 has span 30 and step 5, so
        // the axis runs from -10 to 25.
        p.yFrom = std::floor(lo / step) * step;
        p.yTo = std::ceil(hi / step) * step;
        if (p.yTo <= p.yFrom) p.yTo = p.yFrom + step;
    }

    Painter paint(p);
    const auto cell = [&p, font](std::string text, int x, int y, TextCell::Anchor anchor, uint32_t colour) {
        p.cells.push_back(TextCell{std::move(text), x, y, anchor, colour, font});
    };

    // The grid and the labels of the axes.
    const long xFirst = static_cast<long>(p.xFrom), xLast = static_cast<long>(p.xTo);
    const int xStep = LabelStep(xFirst, xLast);
    for (long e = xFirst; e <= xLast; ++e) {
        const int x = p.Column(std::pow(10.0, static_cast<double>(e)));
        paint.WholeLine(x, p.top, x, p.bottom, kGridColour, thin);
        paint.WholeLine(x, p.bottom, x, p.bottom + px(4), kAxisColour, thin);
        if ((e - xFirst) % xStep == 0) {
            cell(PowerLabel(e), x, p.bottom + px(6), TextCell::Anchor::TopCentre, kAxisColour);
        }
    }
    if (p.logY) {
        const long yFirst = static_cast<long>(p.yFrom), yLast = static_cast<long>(p.yTo);
        const int yStep = LabelStep(yFirst, yLast);
        for (long e = yFirst; e <= yLast; ++e) {
            // Row takes the logarithm itself, so it gets the power of ten and not the exponent.
            const int y = p.Row(std::pow(10.0, static_cast<double>(e)));
            paint.WholeLine(p.left, y, p.right, y, kGridColour, thin);
            paint.WholeLine(p.left - px(4), y, p.left, y, kAxisColour, thin);
            if ((e - yFirst) % yStep == 0) {
                cell(PowerLabel(e), p.left - px(6), y, TextCell::Anchor::MiddleRight, kAxisColour);
            }
        }
    } else {
        const double step = NiceStep(p.yTo - p.yFrom);
        for (double v = p.yFrom; v <= p.yTo + step / 2; v += step) {
            // Repeated addition can leave a tiny remainder where zero is meant. Snapping it makes
            // the label "0" and gives the zero line its own colour.
            const double tick = std::fabs(v) < step / 2 ? 0 : v;
            const int y = p.Row(tick);
            paint.WholeLine(p.left, y, p.right, y, tick == 0 ? kBoundColour : kGridColour, thin);
            paint.WholeLine(p.left - px(4), y, p.left, y, kAxisColour, thin);
            cell(UlpText(tick), p.left - px(6), y, TextCell::Anchor::MiddleRight, kAxisColour);
        }
    }
    cell("n", p.right + px(4), p.bottom - px(4) - font, TextCell::Anchor::TopLeft, kAxisColour);
    cell(p.logY ? "|chyba| [ulp]" : "chyba [ulp]", p.left, px(4), TextCell::Anchor::TopLeft, kAxisColour);

    // The bound, dashed, where it is a positive double; then the curves.
    const auto curve = [&](const std::vector<double>& values, uint32_t colour, bool dashed) {
        double phase = 0;
        bool joined = false;  // whether `last` begins a segment
        std::pair<int, int> last{0, 0};
        for (size_t i = 0; i < values.size() && i < table.n.size(); ++i) {
            const double v = values[i];
            // A sample that cannot be placed breaks the curve; the points on either side of it are
            // not joined.
            if (!std::isfinite(v) || (p.logY && v == 0) || !(table.n[i] >= 1)) {
                joined = false;
                continue;
            }
            // Far below the plot: held a little beneath its bottom edge.
            const double clamped = p.logY ? std::max(std::fabs(v), std::pow(10.0, p.yFrom - 1)) : v;
            // The value is held no lower than one decade under the axis, so the line still heads
            // downwards and PlotLine cuts it at the bottom edge.
            const std::pair<int, int> point{p.Column(table.n[i]), p.Row(clamped)};
            if (joined) {
                if (dashed) {
                    paint.DashedPlotLine(last.first, last.second, point.first, point.second, colour, thin,
                                         px(6), px(4), phase);
                } else {
                    paint.PlotLine(last.first, last.second, point.first, point.second, colour, thick);
                }
            } else if (!dashed && (i + 1 >= values.size() || !std::isfinite(values[i + 1]))) {
                // A point after a break whose next sample is absent or not finite would belong to
                // no segment. A line of zero length leaves a dot for it.
                paint.PlotLine(point.first, point.second, point.first, point.second, colour, thick);
            }
            last = point;
            joined = true;
        }
    };
    // The bound goes first so that the curves lie on top of it. It took no part in choosing the
    // vertical range and may leave the plot.
    if (!table.bound.empty()) curve(table.bound, kBoundColour, true);
    for (size_t i = 0; i < table.errors.size(); ++i) curve(table.errors[i].values, kCurveColours[i % 4], false);

    // The legend along the top: a short stroke and the name of each line,
    // two to a row.
    int item = 0;
    const auto legend = [&](const std::string& name, uint32_t colour, bool dashed) {
        // Even items go left, odd ones right, two to a row; item 2 starts the second row at y = 4
        // + 14 = 18. The offset of 110 leaves room for the axis title, which starts at p.left on
        // the first row.
        const int x = p.left + px(110 + 170 * (item % 2));
        const int y = px(4 + (kFontSize + 3) * (item / 2));
        const int strokeY = y + font / 2;
        if (dashed) {
            paint.WholeLine(x, strokeY, x + px(6), strokeY, colour, thin);
            paint.WholeLine(x + px(10), strokeY, x + px(16), strokeY, colour, thin);
        } else {
            paint.WholeLine(x, strokeY, x + px(16), strokeY, colour, thick);
        }
        cell(name, x + px(20), y, TextCell::Anchor::TopLeft, colour);
        ++item;
    };
    for (size_t i = 0; i < table.errors.size(); ++i) legend(table.errors[i].name, kCurveColours[i % 4], false);
    if (!table.bound.empty()) legend(table.boundName, kBoundColour, true);

    // The turning point: a line across the plot and the caption below it.
    if (const std::optional<size_t> at = TurningPointOf(table)) {
        const int column = p.Column(table.n[*at]);
        p.markColumn = column;
        paint.PlotLine(column, p.top, column, p.bottom, kMarkColour, thin);
        // Centred under the mark, but kept clear of the edges.
        const int captionX = std::clamp(column, px(120), std::max(px(120), p.width - px(120)));
        cell(TurningCaption(table), captionX, p.bottom + px(26), TextCell::Anchor::TopCentre, kMarkColour);
    }
    if (RoundingFromTheStart(table)) {
        cell(TurningCaption(table), (p.left + p.right) / 2, p.bottom + px(26), TextCell::Anchor::TopCentre,
             kMarkColour);
    }
    // The axes over everything that reaches them.
    paint.WholeLine(p.left, p.top, p.left, p.bottom, kAxisColour, thin);
    paint.WholeLine(p.left, p.bottom, p.right, p.bottom, kAxisColour, thin);
    if (!table.note.empty()) {
        cell(table.note, p.left, p.bottom + px(26) + font + px(2), TextCell::Anchor::TopLeft, kAxisColour);
    }
    return p;
}

}  // namespace history
