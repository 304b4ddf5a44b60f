// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the web pages get from the core, as plain C++ values: the binding
// (Binding.cpp) hands these to JavaScript, and the native exactness tool
// prints the same values, so the two can be compared byte for byte.
//
// Everything here calls the functions the desktop windows call; nothing is
// computed in a second way.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ExactValue.h"
#include "common/Extended.h"
#include "divergo/HarmonicSums.h"
#include "eulerlim/PlotBitmap.h"

namespace webcore {

// "SSSS:MMMMMMMMMMMMMMMM": sign and exponent, then the significand, in
// upper-case hexadecimal.
std::string ExtendedBits(ext::Extended value);
// The 16 hexadecimal digits of a double's bits.
std::string DoubleBits(double value);

// The error message as the window's error box shows it (full stop rule).
std::string ErrorText(const std::string& message);

// The three renderings of an explanation, as the windows show them: `text`
// for the tooltip and the panel (without its last line break), `full` with
// every digit for copying, `shortText` for the accessible description.
struct ExplanationTexts {
    std::string text, full, shortText;
};
ExplanationTexts RenderExplanation(const exact::Explanation& e, char separator);

// "Sumy" of quadsum for the text of EditK: the nine fields (Edit1, EditS1,
// ..., EditS4, EditPi) with the bits of the value behind each text, "" where
// the run did not reach the field, and the error ("" when it completed).
// Each text written comes with its explanation, as the window gives it.
struct QuadsumResult {
    std::array<std::string, 9> texts;
    std::array<std::string, 9> bits;
    std::array<std::optional<ExplanationTexts>, 9> explanations;
    std::string error;
};
QuadsumResult Quadsum(const std::string& kText);

// "Komutativita" of divergo for the text of EditN: the texts of EditZleva and
// EditZprava with the bits of their doubles and their explanations (each sum
// against the other, under the current separator), or the error and empty
// fields.
struct DivergoResult {
    std::string left, right, leftBits, rightBits, error;
    std::optional<ExplanationTexts> leftExplanation, rightExplanation;
};
DivergoResult DivergoOrder(const std::string& nText);

// The stagnation run of divergo, one report at a time: the texts of
// EditSecteno and EditSoucet after the next report (or the final texts).
// The final texts come with their explanations; a report on the way has
// none, as in the window.
struct StagnationReportTexts {
    std::string secteno, soucet;
    bool done = false;
    std::optional<ExplanationTexts> sectenoExplanation, soucetExplanation;
};
class Stagnation {
public:
    void Start() { stepper_ = divergo::StagnationStepper(); }
    StagnationReportTexts Step();

private:
    divergo::StagnationStepper stepper_;
};

// The explanation of a cell of eulerlim's table 1 or 2 (`table`), at grid
// row `row` (1 the first term row) and column `col` (0 n, 1 e), under the
// current separator; nothing for a header or a cell outside the table. Made
// when asked for, as the window makes it when a cell is looked at.
std::optional<ExplanationTexts> LimitCellExplanation(int table, int row, int col);

// The picture after "Graf": the bitmap as RGBA rows (alpha 255) and the
// labels the canvas wrote, in the order written.
struct PlotResult {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<eulerlim::PlotLabel> labels;
};
PlotResult Plot();

// FNV-1a 64 over the result bits of `count` random operations of the
// arithmetic layer (+ - * / sqrt of extended values, narrowing to double and
// single, mulLog2 and exp2m1), their operands drawn from a generator seeded
// with `seed`; 16 hexadecimal digits.
std::string OpsDigest(uint64_t seed, uint32_t count);

}  // namespace webcore
