// Placeholder until the number text forms land; every form gives "?".
#include "common/NumberText.h"

namespace {
char gSeparator = '.';
}

std::string FormatGeneral(long double) { return "?"; }
std::string FormatFixed(long double, int32_t, int32_t) { return "?"; }
std::string FormatInteger(int32_t value) { return std::to_string(value); }
int32_t ParseIntLenient(const std::string&, int32_t& errorPos) { errorPos = 1; return 0; }
int32_t ParseIntStrict(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}
void SetDecimalSeparator(char separator) { gSeparator = separator; }
char GetDecimalSeparator() { return gSeparator; }
