// SPDX-License-Identifier: GPL-3.0-or-later
#include "quadsum/SeriesSums.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "quadsum/FastSeries.h"
#include "quadsum/ReferenceSums.h"

namespace quadsum {

const std::array<const char*, kFieldCount> kFieldNames = {
    "Edit1", "EditS1", "Edit2", "EditS2", "Edit3", "EditS3", "Edit4", "EditS4", "EditPi",
};

// Every result is shown with 17 decimals in a field of width 18; a value
// below 10 takes 19 characters, so no blank is ever added.
std::string ResultText(ext::Extended value) { return FormatFixed(value, 18, 17); }

// The cube root of series 3 as exp(ln(32s) * one third): ln through log2
// (ln 0 is a division by zero), the product with the extended constant just
// above 1/3 rounded, and exp through a power of two.
ext::Extended PiEstimate(int series, ext::Extended sum) {
    switch (series) {
    case 2: return ext::sqrt(ext::mul(12, sum));
    case 3: {
        const ext::Extended l = ext::ln(ext::mul(32, sum));
        const ext::Extended y = ext::mul(l, ext::kOneThird);
        return ext::exp(y);
    }
    default: return ext::mul(4, sum);
    }
}

int32_t ReadK(const std::string& text) {
    int32_t errorPos = 0;
    return ParseIntLenient(text, errorPos);
}

void ComputeSeriesResults(int32_t k, const FieldValueSink& sink) {
    // One running value s, as the estimates are formed from the sum in place.
    // Series 1 to 3 by the fast computations, equal to the plain loops of
    // ReferenceSums in every bit; series 4 ends by k = 1037 at the latest.
    ext::Extended s = FastSeries1Sum(k);
    sink(Field::Edit1, s, ResultText(s));
    s = PiEstimate(1, s);
    sink(Field::EditS1, s, ResultText(s));

    s = FastSeries2Sum(k);
    sink(Field::Edit2, s, ResultText(s));
    s = PiEstimate(2, s);
    sink(Field::EditS2, s, ResultText(s));

    s = FastSeries3Sum(k);
    sink(Field::Edit3, s, ResultText(s));
    s = PiEstimate(3, s);
    sink(Field::EditS3, s, ResultText(s));

    s = Series4Sum(k);
    sink(Field::Edit4, s, ResultText(s));
    s = PiEstimate(4, s);
    sink(Field::EditS4, s, ResultText(s));

    sink(Field::EditPi, ext::kPi, ResultText(ext::kPi));
}

void ComputeSeriesTexts(int32_t k, const FieldSink& sink) {
    ComputeSeriesResults(k, [&sink](Field field, ext::Extended, const std::string& text) { sink(field, text); });
}

void ComputeSeriesRecords(int32_t k, const exact::RecordSink& sink) {
    ComputeSeriesResults(k, [&sink](Field field, ext::Extended value, const std::string& text) {
        exact::ResultRecord record;
        record.field = kFieldNames[static_cast<size_t>(field)];
        record.value = exact::FromExtended(value);
        record.target = ResultTarget(field);
        record.text = text;
        record.separator = kResultSeparator;
        sink(record);
    });
}

SeriesTexts SeriesTextsFor(int32_t k) {
    SeriesTexts result;
    try {
        ComputeSeriesTexts(k, [&result](Field field, const std::string& text) {
            result.texts[static_cast<int>(field)] = text;
        });
    } catch (const Exception& e) {
        result.error = e.message();
    }
    return result;
}

exact::Target ResultTarget(Field field) {
    switch (field) {
    case Field::Edit1:
    case Field::Edit4: return exact::Target::PiOver4();
    case Field::Edit2: return exact::Target::PiSquaredOver12();
    case Field::Edit3: return exact::Target::PiCubedOver32();
    default: return exact::Target::Pi();
    }
}

exact::Explanation ExplainResult(Field field, ext::Extended value) {
    return exact::Explain(exact::FromExtended(value), ResultTarget(field));
}

}  // namespace quadsum
