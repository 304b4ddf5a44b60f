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

namespace {

// Every result is shown with 17 decimals in a field of width 18; a value
// below 10 takes 19 characters, so no blank is ever added.
std::string ResultText(ext::Extended value) { return FormatFixed(value, 18, 17); }

// The cube root of x as exp(ln(x) * one third): ln through log2 (ln 0 is a
// division by zero), the product with the extended constant just above 1/3
// rounded, and exp through a power of two.
ext::Extended CubeRoot(ext::Extended x) {
    const ext::Extended l = ext::ln(x);
    const ext::Extended y = ext::mul(l, ext::kOneThird);
    return ext::exp(y);
}

}  // namespace

int32_t ReadK(const std::string& text) {
    int32_t errorPos = 0;
    return ParseIntLenient(text, errorPos);
}

void ComputeSeriesValues(int32_t k, const FieldValueSink& sink) {
    // One running value s, as the estimates are formed from the sum in place.
    // Series 1 to 3 by the fast computations, equal to the plain loops of
    // ReferenceSums in every bit; series 4 ends by k = 1037 at the latest.
    const auto show = [&sink](Field field, ext::Extended value) {
        sink(field, ResultText(value), value);
    };
    ext::Extended s = FastSeries1Sum(k);
    show(Field::Edit1, s);
    s = ext::mul(4, s);
    show(Field::EditS1, s);

    s = FastSeries2Sum(k);
    show(Field::Edit2, s);
    s = ext::sqrt(ext::mul(12, s));
    show(Field::EditS2, s);

    s = FastSeries3Sum(k);
    show(Field::Edit3, s);
    s = CubeRoot(ext::mul(32, s));
    show(Field::EditS3, s);

    s = Series4Sum(k);
    show(Field::Edit4, s);
    s = ext::mul(4, s);
    show(Field::EditS4, s);

    show(Field::EditPi, ext::kPi);
}

void ComputeSeriesTexts(int32_t k, const FieldSink& sink) {
    ComputeSeriesValues(k, [&sink](Field field, const std::string& text, ext::Extended) {
        sink(field, text);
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

}  // namespace quadsum
