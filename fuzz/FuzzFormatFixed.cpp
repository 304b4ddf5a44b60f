// Fuzzes FormatFixed over every 80-bit pattern, width and number of
// decimals: the width is met, 255 characters are never exceeded, the
// decimals are exactly those asked for, and the text reads back as the value
// to within half a unit of its last decimal (and the precision of the
// 17-digit intermediate).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 18) return 0;
    long double value = 0;
    int32_t width = 0;
    int32_t decimals = 0;
    std::memcpy(&value, data, 10);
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
    if (first > 0 && text.size() != minLength) std::abort();  // padded only up to the width

    if (std::isnan(value)) {
        if (body != "Nan") std::abort();
        return 0;
    }
    if (std::isinf(value)) {
        if (body != (value > 0 ? "+Inf" : "-Inf")) std::abort();
        return 0;
    }

    const long double magnitude = std::fabs(value);
    char* end = nullptr;
    const long double back = std::strtold(body.c_str(), &end);  // the fuzzer runs in the C locale
    if (end != body.c_str() + body.size()) std::abort();
    if (magnitude >= 0x1p120L) {
        // Exponent form: at least two significant digits.
        if (body.find('E') == std::string::npos) std::abort();
        if (std::fabs(back - value) > 0.0500001L * magnitude) std::abort();
        return 0;
    }

    const int p = decimals <= 0 ? 0 : (decimals > 216 ? 216 : decimals);
    const size_t point = body.find('.');
    if (p == 0) {
        if (point != std::string::npos) std::abort();
    } else if (point == std::string::npos || body.size() - point - 1 != static_cast<size_t>(p)) {
        std::abort();
    }
    if ((body[0] == '-') != static_cast<bool>(std::signbit(value))) std::abort();
    const size_t digits = body[0] == '-' ? 1 : 0;
    if (body[digits] == '0' && digits + 1 < body.size() && body[digits + 1] != '.') std::abort();

    const long double tolerance =
        0.5L * std::pow(10.0L, -p) + (magnitude + 1) * 1.2e-17L + magnitude * 1e-18L;
    if (std::fabs(std::fabs(back) - magnitude) > tolerance) std::abort();
    return 0;
}
