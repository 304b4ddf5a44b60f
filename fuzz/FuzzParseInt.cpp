// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the two integer readers against each other and against the
// integer writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    int32_t errorPos = -1;
    const int32_t lenient = ParseIntLenient(text, errorPos);
    // The position is 0 or points into the text, or one or two past its end.
    if (errorPos < 0 || errorPos > static_cast<int64_t>(text.size()) + 2) std::abort();
    if (text.empty() && (errorPos != 1 || lenient != 0)) std::abort();

    // The strict reader accepts exactly the texts read to the end, with the
    // same value, and otherwise quotes the text unchanged.
    try {
        const int32_t strict = ParseIntStrict(text);
        if (errorPos != 0 || strict != lenient) std::abort();
    } catch (const EConvertError& e) {
        if (errorPos == 0) std::abort();
        if (e.message() != "'" + text + "' is not a valid integer value") std::abort();
    }

    // A value read in full is written back as a text that reads as the same
    // value (the smallest integer excepted: its decimal text is refused).
    if (errorPos == 0 && lenient != INT32_MIN) {
        const std::string written = FormatInteger(lenient);
        int32_t pos = -1;
        if (ParseIntLenient(written, pos) != lenient || pos != 0) std::abort();
    }
    return 0;
}
