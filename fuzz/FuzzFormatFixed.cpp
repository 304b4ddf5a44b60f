// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes FormatFixed over every 80-bit pattern, width and number of
// decimals: the width is met, 255 characters are never exceeded, the
// decimals are exactly those asked for, and the text reads back as the value
// to within half a unit of its last decimal (and the precision of the
// 17-digit intermediate).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/NumberText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 18) return 0;
    const ext::Extended value = fuzzsupport::extendedFromBytes(data);
    int32_t width = 0;
    int32_t decimals = 0;
    std::memcpy(&width, data + 10, 4);
    std::memcpy(&decimals, data + 14, 4);
    // Most of the interesting widths and decimals are small; keep half of
    // the inputs there and let the rest reach the whole 32-bit range.
    if (data[10] & 0x80) {
        width &= 0x1ff;
        decimals &= 0xff;
    }

    const std::string text = FormatFixed(value, width, decimals);
    const size_t minLength = width <= 0 ? 0 : static_cast<size_t>(width > 255 ? 255 : width);
    if (text.size() < minLength || text.size() > 255) std::abort();

    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) std::abort();
    const std::string body = text.substr(first);
    // Padded only up to the width (the exponent form has a blank of its own
    // where a minus sign would stand).
    const bool exponentForm = text.find('E') != std::string::npos;
    if (first > (exponentForm ? 1u : 0u) && text.size() != minLength) std::abort();

    if (fuzzsupport::isNotANumber(value)) {
        if (body != "Nan") std::abort();
        return 0;
    }
    if (ext::isInf(value)) {
        if (body != (value > 0 ? "+Inf" : "-Inf")) std::abort();
        return 0;
    }

    const fuzzsupport::Exact magnitude(ext::abs(value));
    fuzzsupport::Exact back(body);  // anything not read aborts
    if (ext::abs(value) >= ext::scale(1, 120)) {
        // Exponent form: at least two significant digits, compared in
        // logarithms (the text may lie above the largest extended value).
        const size_t e = body.find('E');
        if (e == std::string::npos || body.size() != e + 6) std::abort();
        if (back.negative() != ext::signBit(value)) std::abort();
        const double logError = back.log10() - magnitude.log10();
        if (logError > 0.0212 || logError < -0.0212) std::abort();  // log10(1.05)
        return 0;
    }

    const int p = decimals <= 0 ? 0 : (decimals > 216 ? 216 : decimals);
    const size_t point = body.find('.');
    if (p == 0) {
        if (point != std::string::npos) std::abort();
    } else if (point == std::string::npos || body.size() - point - 1 != static_cast<size_t>(p)) {
        std::abort();
    }
    if ((body[0] == '-') != ext::signBit(value)) std::abort();
    const size_t digits = body[0] == '-' ? 1 : 0;
    if (body[digits] == '0' && digits + 1 < body.size() && body[digits + 1] != '.') std::abort();

    // 0.5 * 10^-p + (|v| + 1) * 1.2e-17 + |v| * 1e-18
    fuzzsupport::Exact tolerance, term;
    tolerance.setPowerOfTen(-p);
    tolerance.multiply(0.5);
    term.assign(magnitude);
    term.addDouble(1);
    term.multiply(1.2e-17);
    tolerance.add(term);
    term.assign(magnitude);
    term.multiply(1e-18);
    tolerance.add(term);
    back.makeAbsolute();
    back.subtract(magnitude);
    if (back.exceedsInMagnitude(tolerance)) std::abort();
    return 0;
}
