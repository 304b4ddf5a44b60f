// Fuzzes FormatGeneral over every 80-bit pattern: the text holds only the
// characters of the form, and read back it lies within half a unit of the
// 15th significant digit of the value.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/NumberText.h"

namespace {

long double readBack(std::string text, char separator) {
    for (char& c : text) {
        if (c == separator) c = '.';
    }
    char* end = nullptr;
    const long double value = std::strtold(text.c_str(), &end);  // the fuzzer runs in the C locale
    if (end != text.c_str() + text.size()) std::abort();
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 11) return 0;
    long double value = 0;
    std::memcpy(&value, data, 10);
    const char separator = (data[10] & 1) ? ',' : '.';
    SetDecimalSeparator(separator);

    const std::string text = FormatGeneral(value);
    if (std::isnan(value)) {
        if (text != "NAN") std::abort();
        return 0;
    }
    if (std::isinf(value)) {
        if (text != "INF") std::abort();
        return 0;
    }
    if (text.empty() || text.size() > 24) std::abort();
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == '-' || c == 'E' || c == separator)) std::abort();
    }
    if (text.back() == separator) std::abort();

    const long double magnitude = std::fabs(value);
    if (magnitude < LDBL_MIN) {  // zero and values below the normal range
        if (text != "0") std::abort();
        return 0;
    }
    const long double back = readBack(text, separator);
    if (std::signbit(back) != std::signbit(value)) std::abort();
    // Half a unit of the 15th digit, with a little room for the rounded
    // 18-digit intermediate; values far beyond the programs' range are scaled
    // in several rounded steps and may be off by one unit of the 15th digit.
    const long double digitPower = std::floor(std::log10(magnitude)) + 1;
    const bool inRange = magnitude > 1e-10L && magnitude < 1e45L;
    const long double unit = std::pow(10.0L, digitPower - 15);
    const long double tolerance = (inRange ? 0.5006L : 1.01L) * unit;
    if (std::fabs(back - value) > tolerance) std::abort();
    return 0;
}
