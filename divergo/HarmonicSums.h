// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two computations of the harmonic-series window, without any toolkit:
// the single-precision stagnation run and the sums of the first N terms in
// both orders.

#include <cstdint>
#include <functional>
#include <string>

#include "common/ExactValue.h"
#include "common/ResultRecord.h"

namespace divergo {

// ---- Stagnation run ------------------------------------------------------

// The run reports its progress every this many terms.
inline constexpr int32_t kReportInterval = 10000;

// Where the run stands: the number of the last term added and the running
// sum, as stored in single precision.
struct StagnationState {
    int32_t terms = 0;
    float sum = 0.0f;
};

// Called at every report with the state after the reported term. The window
// shows the texts and lets the event loop run; the callback may run anything,
// even another stagnation run, since the run keeps all its state in locals.
using StagnationReport = std::function<void(const StagnationState&)>;

// The run as a resumable object: each Advance adds terms up to the next
// report or to the end of the run, whichever comes first. StagnationRun is
// this loop; the web page calls Advance once per report instead.
class StagnationStepper {
public:
    struct Step {
        bool reported = false;  // the last term added was a 10000th one
        bool done = false;      // the run has ended (Advance adds no more)
    };
    Step Advance();
    const StagnationState& State() const { return state_; }
    bool Done() const { return done_; }

private:
    StagnationState state_;
    int32_t sinceReport_ = 0;
    bool done_ = false;
};

// Adds 1/1 + 1/2 + ... into a single-precision sum until a term leaves the
// stored sum unchanged, calling `report` after every 10000th term. Returns
// the number of that last term and the sum: 2097152 and 16151932 * 2^-20.
StagnationState StagnationRun(const StagnationReport& report);

// The texts the window shows for a state: the term number and the sum with
// 8 decimals in a field of at least 10 characters.
std::string StagnationTermsText(const StagnationState& state);
std::string StagnationSumText(const StagnationState& state);

// The records of a state, EditSecteno then EditSoucet: the term number as a
// 32-bit integer, the sum as the single it is stored in, the texts with "."
// whatever the locale. Only the end of the run is explained (`final`): a
// report on the way withdraws the explanation.
void StagnationRecords(const StagnationState& state, bool final, const exact::RecordSink& sink);
inline constexpr char kStagnationSeparator = '.';

// ---- Order of summation --------------------------------------------------

// The command for the text of EditN: the records of EditZleva and EditZprava,
// the sums of the first N terms from the left and from the right (by
// FastHarmonicSums, bit for bit the loops below) as doubles, each against the
// other, their texts with `separator`. A refused text raises EConvertError
// before any record.
void OrderRecords(const std::string& nText, char separator, const exact::RecordSink& sink);

// 1/1 + 1/2 + ... + 1/n and 1/n + ... + 1/2 + 1/1. Each term and each
// addition are extended operations, and the running sum is stored as a
// double after every addition. n <= 0 adds no term and gives 0; every n up
// to 2147483647 is summed without overflowing the term index.
//
// These are the plain reference loops: any faster way of forming the same
// sums must give bit-identical doubles.
double SumFromLeft(int32_t n);
double SumFromRight(int32_t n);

}  // namespace divergo
