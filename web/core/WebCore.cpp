// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/core/WebCore.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "common/BitCast.h"
#include "common/Exceptions.h"
#include "common/NumberText.h"
#include "divergo/FastHarmonic.h"
#include "eulerlim/LimitTables.h"
#include "quadsum/SeriesSums.h"

namespace webcore {

std::string ExtendedBits(ext::Extended value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(value.signAndExponent()),
                  static_cast<unsigned long long>(value.significand()));
    return text;
}

std::string DoubleBits(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
    return text;
}

std::string ErrorText(const std::string& message) { return MessageWithFullStop(message); }

ExplanationTexts RenderExplanation(const exact::Explanation& e, char separator) {
    exact::RenderOptions options;
    options.separator = separator;
    std::string text = exact::RenderText(e, options);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return {std::move(text), exact::RenderFull(e, options), exact::RenderShort(e, options)};
}

QuadsumResult Quadsum(const std::string& kText) {
    QuadsumResult result;
    try {
        const int32_t k = quadsum::ReadK(kText);
        quadsum::ComputeSeriesResults(k, [&result](quadsum::Field field, ext::Extended value, const std::string& text) {
            const int i = static_cast<int>(field);
            result.texts[i] = text;
            result.bits[i] = ExtendedBits(value);
            result.explanations[i] = RenderExplanation(quadsum::ExplainResult(field, value), quadsum::kResultSeparator);
        });
    } catch (const Exception& e) {
        result.error = ErrorText(e.message());
        ext::resetEnvironment();
    }
    return result;
}

DivergoResult DivergoOrder(const std::string& nText) {
    DivergoResult result;
    try {
        const int32_t n = ParseIntStrict(nText);
        const divergo::HarmonicSums sums = divergo::FastHarmonicSums(n);
        result.left = FormatGeneral(sums.left);
        result.leftBits = DoubleBits(sums.left);
        result.right = FormatGeneral(sums.right);
        result.rightBits = DoubleBits(sums.right);
        const divergo::SumExplanations explained = divergo::ExplainSums(sums);
        result.leftExplanation = RenderExplanation(explained.left, GetDecimalSeparator());
        result.rightExplanation = RenderExplanation(explained.right, GetDecimalSeparator());
    } catch (const Exception& e) {
        result.error = ErrorText(e.message());
        ext::resetEnvironment();
    }
    return result;
}

StagnationReportTexts Stagnation::Step() {
    const divergo::StagnationStepper::Step step = stepper_.Advance();
    const divergo::StagnationState& state = stepper_.State();
    StagnationReportTexts texts{divergo::StagnationTermsText(state), divergo::StagnationSumText(state), step.done,
                                std::nullopt, std::nullopt};
    if (step.done) {
        texts.sectenoExplanation =
            RenderExplanation(divergo::ExplainStagnationTerms(state), divergo::kStagnationSeparator);
        texts.soucetExplanation = RenderExplanation(divergo::ExplainStagnationSum(state), divergo::kStagnationSeparator);
    }
    return texts;
}

std::optional<ExplanationTexts> LimitCellExplanation(int table, int row, int col) {
    // The values behind the tables, computed once: they do not depend on the
    // separator.
    static const eulerlim::LimitRows rows1 = eulerlim::LimitValues1();
    static const eulerlim::LimitRows rows2 = eulerlim::LimitValues2();
    if (table != 1 && table != 2) return std::nullopt;
    const eulerlim::LimitRows& rows = table == 1 ? rows1 : rows2;
    if (row < 1 || row > static_cast<int>(rows.size()) || col < 0 || col > 1) return std::nullopt;
    return RenderExplanation(eulerlim::ExplainCell(rows[static_cast<size_t>(row - 1)], col), GetDecimalSeparator());
}

PlotResult Plot() {
    eulerlim::MemoryPlot plot;
    eulerlim::DrawEulerGraphs(plot);
    PlotResult result;
    result.width = plot.Width();
    result.height = plot.Height();
    const std::vector<uint8_t>& bgr = plot.Pixels();
    result.rgba.resize(size_t(4) * result.width * result.height);
    for (size_t p = 0, n = size_t(result.width) * result.height; p < n; ++p) {
        result.rgba[4 * p] = bgr[3 * p + 2];
        result.rgba[4 * p + 1] = bgr[3 * p + 1];
        result.rgba[4 * p + 2] = bgr[3 * p];
        result.rgba[4 * p + 3] = 255;
    }
    result.labels = plot.Labels;
    return result;
}

// ---------------------------------------------------------------------------
// Random operations

namespace {

// SplitMix64: a small generator that gives the same numbers everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }

private:
    uint64_t state_;
};

class Digest {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 0x100000001B3ull;
        }
    }
    void add(ext::Extended x) {
        const uint16_t se = x.signAndExponent();
        const uint64_t sig = x.significand();
        const uint8_t bytes[10] = {uint8_t(se), uint8_t(se >> 8), uint8_t(sig), uint8_t(sig >> 8),
                                   uint8_t(sig >> 16), uint8_t(sig >> 24), uint8_t(sig >> 32), uint8_t(sig >> 40),
                                   uint8_t(sig >> 48), uint8_t(sig >> 56)};
        add(bytes, sizeof bytes);
    }
    void add(uint64_t v) {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(v >> (8 * i));
        add(bytes, sizeof bytes);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// An operand: mostly a normal value with its exponent near `centre`, now and
// then a special one (zero, subnormal, infinity, NaN, the largest, a small
// integer) or one with any exponent.
ext::Extended operand(Random& random, int centre, int spread) {
    const uint64_t sign = random.below(2) ? 0x8000 : 0;
    const uint32_t kind = random.below(64);
    uint64_t sig = random.next() | (1ull << 63);
    if (kind < 4) {  // a few significand bits only: exact sums and products, ties
        sig &= ~0ull << (64 - 1 - random.below(24));
    }
    int e;
    if (kind == 4) return ext::fromBits(uint16_t(sign), 0);                             // zero
    if (kind == 5) return ext::fromBits(uint16_t(sign), sig >> (1 + random.below(63)));  // subnormal
    if (kind == 6) return ext::fromBits(uint16_t(sign | 0x7FFF), 1ull << 63);           // infinity
    if (kind == 7) return ext::fromBits(uint16_t(sign | 0x7FFF), sig | (1ull << 62));   // quiet NaN
    if (kind == 8) return ext::fromBits(uint16_t(sign | 0x7FFE), ~0ull);                // the largest
    if (kind == 9) return ext::Extended(static_cast<int>(random.below(2000)) - 1000);
    if (kind == 10) {
        e = 1 + static_cast<int>(random.below(0x7FFE));
    } else {
        e = centre + static_cast<int>(random.below(2 * spread + 1)) - spread;
    }
    if (e < 1) e = 1;
    if (e > 0x7FFE) e = 0x7FFE;
    return ext::fromBits(uint16_t(sign | e), sig);
}

}  // namespace

std::string OpsDigest(uint64_t seed, uint32_t count) {
    Random random(seed);
    Digest digest;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t op = random.below(9);
        const ext::Extended a = operand(random, 16383, 70);
        // The second operand's exponent near the first's, so that sums
        // cancel and quotients land near ties.
        const int ea = a.signAndExponent() & 0x7FFF;
        const ext::Extended b = operand(random, ea >= 1 && ea < 0x7FFF ? ea : 16383, random.below(2) ? 3 : 66);
        digest.add(uint64_t{op});
        switch (op) {
        case 0:
            digest.add(a + b);
            break;
        case 1:
            digest.add(a - b);
            break;
        case 2:
            digest.add(a * b);
            break;
        case 3:
            digest.add(a / b);
            break;
        case 4:
            digest.add(ext::Extended::squareRoot(a));
            break;
        case 5:
            digest.add(std::bit_cast<uint64_t>(a.roundedToDouble()));
            break;
        case 6:
            digest.add(uint64_t{std::bit_cast<uint32_t>(a.roundedToSingle())});
            break;
        case 7: {
            // y * log2 x for a positive finite x; y a moderate finite value.
            const ext::Extended x = ext::abs(a);
            const ext::Extended y = operand(random, 16383, 30);
            if (ext::isFinite(x) && x != 0 && ext::isFinite(y) && !ext::isNaN(y)) {
                digest.add(ext::mulLog2(y, x));
            }
            break;
        }
        case 8: {
            // 2^f - 1 for |f| <= 1.
            const ext::Extended f = operand(random, 16383 - 8, 8);
            if (ext::isFinite(f) && ext::abs(f) <= 1) digest.add(ext::exp2m1(f));
            break;
        }
        }
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(digest.value()));
    return text;
}

}  // namespace webcore
