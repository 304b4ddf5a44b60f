// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command of the series window without the window: reads k from its
// text, sums the four series, derives the four estimates of pi and gives the
// nine result texts in the order in which they are formed.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/ExactValue.h"
#include "common/Extended.h"
#include "common/ResultRecord.h"

namespace quadsum {

// The nine result fields, in the order in which they receive their texts.
enum class Field {
    Edit1,   // sum of series 1
    EditS1,  // 4 * sum of series 1
    Edit2,   // sum of series 2
    EditS2,  // sqrt(12 * sum of series 2)
    Edit3,   // sum of series 3
    EditS3,  // cube root of 32 * sum of series 3
    Edit4,   // sum of series 4
    EditS4,  // 4 * sum of series 4
    EditPi,  // pi
};
inline constexpr int kFieldCount = 9;

// The control name of each field, indexed by Field.
extern const std::array<const char*, kFieldCount> kFieldNames;

// k as the command reads it: the value ParseIntLenient gives for the text,
// its error position ignored, so an empty or non-numeric text gives 0.
int32_t ReadK(const std::string& text);

// The text of a result field: 17 decimals in a field of width 18.
std::string ResultText(ext::Extended value);

// The estimate of pi formed from the sum of series 1 .. 4: 4s, sqrt(12s),
// the cube root of 32s as exp(ln(32s) * one third), 4s.
ext::Extended PiEstimate(int series, ext::Extended sum);

// Receives each result text as soon as its value exists.
using FieldSink = std::function<void(Field field, const std::string& text)>;

// Computes the nine results for k and hands each to `sink` the moment it is
// formed, before the next series is begun. A floating-point error ends the
// computation by propagating out of this function after the fields formed so
// far: k <= 0 raises EZeroDivide at the cube root (after five fields),
// k >= 1038 raises EOverflow in series 4 (after six).
void ComputeSeriesTexts(int32_t k, const FieldSink& sink);

// Receives each result with the value behind its text.
using FieldValueSink = std::function<void(Field field, ext::Extended value, const std::string& text)>;

// ComputeSeriesTexts with the values: the same computation, each field's
// value handed over together with its text.
void ComputeSeriesResults(int32_t k, const FieldValueSink& sink);

// ComputeSeriesResults as records: each field's record (its control name,
// the extended value against its target, the text with "." in any locale)
// handed to `sink` the moment it is formed; an error propagates after the
// records formed so far.
void ComputeSeriesRecords(int32_t k, const exact::RecordSink& sink);

// The texts that one run sets, and its error message ("" when it completed).
struct SeriesTexts {
    std::array<std::optional<std::string>, kFieldCount> texts;  // unset fields empty
    std::string error;
};

// ComputeSeriesTexts collected into one value, the error caught.
SeriesTexts SeriesTextsFor(int32_t k);

// What the value behind a field approaches: the sums their limits (series 1
// and Machin's series 4 sum to pi/4, series 2 to pi^2/12, series 3 to
// pi^3/32), the estimates and the constant pi itself.
exact::Target ResultTarget(Field field);

// The explanation of a result's value, against its target. The texts use
// "." whatever the locale, and so do their explanations (kResultSeparator).
exact::Explanation ExplainResult(Field field, ext::Extended value);
inline constexpr char kResultSeparator = '.';

}  // namespace quadsum
