// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One result as a program's core forms it, once: where it goes, the value
// stored behind its text and what that value approaches, and the text. The
// windows, the web binding and the tests only render records; the
// explanation is made from the value and the target when it is asked for.
//
//   quadsum::ComputeSeriesRecords(k, [](const exact::ResultRecord& r) { ... });

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ExactValue.h"
#include "common/ExplanationTexts.h"

namespace exact {

struct ResultRecord {
    // The control that shows the result: a field ("Edit1", "EditZleva", ...)
    // or a grid ("StringGrid1") with the cell's row and column (-1 for a field).
    std::string field;
    int row = -1;
    int col = -1;
    Stored value;
    Target target;
    std::string text;
    // The decimal separator of the text, and of its explanation.
    char separator = '.';
    // The program offers the exact value behind this text; a report on the
    // way of the stagnation run does not.
    bool explained = true;
};

// Receives each record the moment its result is formed.
using RecordSink = std::function<void(const ResultRecord&)>;

// The explanation of a record's value against its target in its separator;
// nothing where the record is not explained.
std::optional<ExplanationTexts> ExplainRecord(const ResultRecord& record);

// The bits of a stored value in upper-case hexadecimal: extended
// "SSSS:MMMMMMMMMMMMMMMM" (sign and exponent, then the significand), double
// 16 digits, single and integer 8, the 48-bit real 12 (its bytes from the
// sign's down to the exponent's).
std::string StoredBits(const Stored& value);

// The records of one command, and its error: "" when it completed, else the
// message as the error box shows it (with its full stop). The command's
// records up to the error are kept.
struct RecordRun {
    std::vector<ResultRecord> records;
    std::string error;
};
// Runs `command`, collecting its records and catching the program's error;
// after an error the floating-point environment is reset, as the error
// handler of the windows does.
RecordRun CollectRecords(const std::function<void(const RecordSink&)>& command);

}  // namespace exact
