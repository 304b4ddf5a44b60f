// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the integer writer: every 32-bit value reads back through the
// strict reader, except the smallest, whose text the reader refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t value;
    std::memcpy(&value, data, 4);
    const std::string text = FormatInteger(value);
    if (text.empty() || text.size() > 11) std::abort();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c == '-' && i == 0))) std::abort();
    }
    if (text.size() > 1 && text[text[0] == '-' ? 1 : 0] == '0') std::abort();  // no leading zeros
    if (value == INT32_MIN) {
        if (text != "-2147483648") std::abort();
        try {
            ParseIntStrict(text);
            std::abort();
        } catch (const EConvertError&) {
        }
    } else if (ParseIntStrict(text) != value) {
        std::abort();
    }
    return 0;
}
