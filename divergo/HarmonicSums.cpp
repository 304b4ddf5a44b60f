// SPDX-License-Identifier: GPL-3.0-or-later
#include "divergo/HarmonicSums.h"

#include <utility>

#include "common/Extended.h"
#include "common/NumberText.h"
#include "divergo/FastHarmonic.h"
#include "divergo/HarmonicStep.h"

namespace divergo {

// Neither computation can fail: every term lies in (0, 1], the single sum
// stops near 15.4 and the double sums stay below 23 for any 32-bit n. So the
// loops use plain extended arithmetic, without the checked operations.
//
// The roundings are the point of both computations. `Extended(1) / i` is one
// extended division; `term + sum` widens the stored sum exactly and adds in
// extended; the cast stores the result into a float or double variable,
// which on x86-64 lives in an SSE register, so it is rounded to that format
// there and then (to nearest, ties to even) and the next addition starts from
// the rounded value. Adding straight in double would round only once and
// changes the last digit (for n = 1000000 the left sum would read
// 14.392726722865 instead of 14.3927267228648).

StagnationStepper::Step StagnationStepper::Advance() {
    if (done_) return Step{false, true};
    int32_t i = state_.terms;
    float sum = state_.sum;
    Step step;
    for (;;) {
        ++i;
        const float previous = sum;
        const ext::Extended term = ext::Extended(1) / ext::Extended(i);
        sum = (term + previous).roundedToSingle();
        if (++sinceReport_ == kReportInterval) {
            sinceReport_ = 0;
            step.reported = true;
        }
        // Compared after the store: the run ends with the first term whose
        // addition rounds back to the previous sum, 1/2^21, an exact tie
        // between the sum and the next single up that goes to the even one.
        if (sum == previous) step.done = done_ = true;
        if (step.reported || step.done) break;
    }
    state_ = StagnationState{i, sum};
    return step;
}

StagnationState StagnationRun(const StagnationReport& report) {
    // Each run has its own stepper, so a report may start another run.
    StagnationStepper run;
    for (;;) {
        const StagnationStepper::Step step = run.Advance();
        if (step.reported && report) report(run.State());
        if (step.done) return run.State();
    }
}

std::string StagnationTermsText(const StagnationState& state) {
    return FormatInteger(state.terms);
}

std::string StagnationSumText(const StagnationState& state) {
    return FormatFixed(state.sum, 10, 8);
}

namespace {

exact::ResultRecord FieldRecord(const char* field, const exact::Stored& value, const exact::Target& target,
                                std::string text, char separator, bool explained) {
    exact::ResultRecord record;
    record.field = field;
    record.value = value;
    record.target = target;
    record.text = std::move(text);
    record.separator = separator;
    record.explained = explained;
    return record;
}

}  // namespace

void StagnationRecords(const StagnationState& state, bool final, const exact::RecordSink& sink) {
    sink(FieldRecord("EditSecteno", exact::FromInt32(state.terms), exact::Target::None(),
                     StagnationTermsText(state), kStagnationSeparator, final));
    sink(FieldRecord("EditSoucet", exact::FromSingle(state.sum), exact::Target::None(),
                     StagnationSumText(state), kStagnationSeparator, final));
}

void OrderRecords(const std::string& nText, char separator, const exact::RecordSink& sink) {
    const int32_t n = ParseIntStrict(nText);
    // Both sums in one computation, bit for bit those of SumFromLeft and
    // SumFromRight. Each is explained against the other: what separates them
    // is the point of the command.
    const HarmonicSums sums = FastHarmonicSums(n);
    const exact::Stored left = exact::FromDouble(sums.left);
    const exact::Stored right = exact::FromDouble(sums.right);
    sink(FieldRecord("EditZleva", left, exact::Target::Value(right, "součtu zprava"),
                     FormatGeneral(sums.left, separator), separator, true));
    sink(FieldRecord("EditZprava", right, exact::Target::Value(left, "součtu zleva"),
                     FormatGeneral(sums.right, separator), separator, true));
}

// The index is 64-bit so that `i <= n` can end the loop for
// n = 2147483647 without the index passing the 32-bit range.
double SumFromLeft(int32_t n) {
    double sum = 0.0;
    for (int64_t i = 1; i <= n; ++i) sum = AddHarmonicTerm(sum, i);
    return sum;
}

double SumFromRight(int32_t n) {
    double sum = 0.0;
    for (int64_t i = n; i >= 1; --i) sum = AddHarmonicTerm(sum, i);
    return sum;
}

}  // namespace divergo
