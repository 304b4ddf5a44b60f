// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ResultRecord.h"

#include <cstdio>

#include "common/Exceptions.h"
#include "common/Extended.h"

namespace exact {

std::optional<ExplanationTexts> ExplainRecord(const ResultRecord& record) {
    if (!record.explained) return std::nullopt;
    return RenderExplanation(Explain(record.value, record.target), record.separator);
}

// The shifts put sign, exponent field and stored significand back at the places from which
// FromDouble, FromSingle and FromReal48 take them, so each field must stay within its format's
// width or it would overlap its neighbour. A double 1.0 has exponent 1023, which gives
// 3FF0000000000000.
std::string StoredBits(const Stored& v) {
    char text[32];
    const auto sign = static_cast<unsigned long long>(v.negative ? 1 : 0);
    const auto exponent = static_cast<unsigned long long>(v.exponent);
    const auto significand = static_cast<unsigned long long>(v.significand);
    switch (v.format) {
    case Format::Extended:
        std::snprintf(text, sizeof text, "%04llX:%016llX", sign << 15 | exponent, significand);
        break;
    case Format::Double:
        std::snprintf(text, sizeof text, "%016llX", sign << 63 | exponent << 52 | significand);
        break;
    case Format::Single:
        std::snprintf(text, sizeof text, "%08llX", sign << 31 | exponent << 23 | significand);
        break;
    case Format::Real48:
        // The exponent is the lowest byte here, so the fraction moves up by 8; 1.0, with exponent
        // 129 and fraction 0, gives 000000000081.
        std::snprintf(text, sizeof text, "%012llX", sign << 47 | significand << 8 | exponent);
        break;
    case Format::Int32: std::snprintf(text, sizeof text, "%08llX", significand & 0xFFFFFFFFull); break;
    }
    return text;
}

RecordRun CollectRecords(const std::function<void(const RecordSink&)>& command) {
    RecordRun run;
    try {
        // The sink refers to the local `run`, so a command must not keep it for use after
        // returning.
        command([&run](const ResultRecord& record) { run.records.push_back(record); });
    } catch (const Exception& e) {
        run.error = MessageWithFullStop(e.message());
        ext::resetEnvironment();
    }
    return run;
}

}  // namespace exact
