// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes FormatGeneral over every 80-bit pattern: the text holds only the
// characters of the form, and read back it lies within half a unit of the
// 15th significant digit of the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/NumberText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 11) return 0;
    const ext::Extended value = fuzzsupport::extendedFromBytes(data);
    const char separator = (data[10] & 1) ? ',' : '.';
    SetDecimalSeparator(separator);

    const std::string text = FormatGeneral(value);
    if (fuzzsupport::isNotANumber(value)) {
        if (text != "NAN") std::abort();
        return 0;
    }
    if (ext::isInf(value)) {
        if (text != "INF") std::abort();
        return 0;
    }
    if (text.empty() || text.size() > 24) std::abort();
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '-' || c == 'E' || c == separator)) std::abort();
    }
    if (text.back() == separator) std::abort();

    if (ext::float80::exponentField(value.signAndExponent()) == 0) {
        // Zero, and every pattern with a zero exponent field (denormals and
        // pseudo-denormals) lies below the normal range.
        if (text != "0") std::abort();
        return 0;
    }
    std::string decimal = text;
    for (char& c : decimal) {
        if (c == separator) c = '.';
    }
    fuzzsupport::Exact back(decimal);
    if ((text[0] == '-') != ext::signBit(value)) std::abort();
    // Half a unit of the 15th digit, with a little room for the rounded
    // 18-digit intermediate; values far beyond the programs' range are scaled
    // in several rounded steps and may be off by one unit of the 15th digit.
    const fuzzsupport::Exact exact(value);
    const fuzzsupport::Exact magnitude(ext::abs(value));
    const long digits = magnitude.decimalExponent() + 1;  // 10^(digits-1) <= |v| < 10^digits
    const bool inRange = magnitude.above(1e-10) && !magnitude.above(1e45);
    fuzzsupport::Exact tolerance;
    tolerance.setPowerOfTen(digits - 15);
    tolerance.multiply(inRange ? 0.5006 : 1.01);
    back.subtract(exact);
    if (back.exceedsInMagnitude(tolerance)) std::abort();
    return 0;
}
