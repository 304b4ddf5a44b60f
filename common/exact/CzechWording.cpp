// SPDX-License-Identifier: GPL-3.0-or-later
// The Czech wording of an explanation: the text of the tooltip and the
// panel, the same with every digit, and the short line for screen readers.
#include <string>
#include <utility>

#include "common/ExactValue.h"
#include "common/ExplanationTexts.h"

namespace exact {

namespace {

// The name of a format as the text names it.
const char* FormatName(Format f) {
    switch (f) {
    case Format::Extended: return "80bitová rozšířená přesnost (extended)";
    case Format::Double: return "64bitová dvojitá přesnost (double)";
    case Format::Single: return "32bitová jednoduchá přesnost (single)";
    case Format::Real48: return "48bitový typ real (Real48)";
    // Leaves the switch for the shared return below, which names the integer type.
    case Format::Int32: break;
    }
    return "32bitové celé číslo se znaménkem";
}

// Replaces every point, so it suits only texts whose points are all decimal points: with a comma,
// "0.25" becomes "0,25".
std::string WithSeparator(std::string s, char separator) {
    for (char& c : s) {
        if (c == '.') c = separator;
    }
    return s;
}

// "1 číslice", "3 číslice", "5 číslic": the Czech plural after a number.
std::string DigitsCount(size_t n) {
    const char* word = n == 1 ? "číslice" : (n >= 2 && n <= 4) ? "číslice" : "číslic";
    return std::to_string(n) + " " + word;
}

// The count of omitted digits covers significant digits only, as `d.digits` holds no padding
// zeros. With 30 digits and a limit of 25, five are left out and the text ends in " (a dalších 5
// číslic)". The adjective changes with the number too: "další" up to 4, "dalších" from 5.
std::string ExactText(const Decimal& d, const RenderOptions& o, bool full) {
    if (full) return Positional(d, o.separator);
    std::string s = Abbreviated(d, o.maxDigits, o.separator);
    if (static_cast<int>(d.digits.size()) > o.maxDigits) {
        const size_t rest = d.digits.size() - static_cast<size_t>(o.maxDigits);
        s += rest == 1 ? " (a další 1 číslice)"
                       : rest <= 4 ? " (a další " + DigitsCount(rest) + ")"
                                   : " (a dalších " + DigitsCount(rest) + ")";
    }
    return s;
}

// Builds both long texts; `full` affects only the numbers that pass through ExactText: the value,
// its two neighbours and the ulp. The stored fields come first because every kind has them, while
// the numeric part needs a finite value.
std::string Render(const Explanation& e, const RenderOptions& o, bool full) {
    std::string t = "Uloženo jako " + std::string(FormatName(e.format)) + "\n";
    if (e.format == Format::Int32) {
        t += "Bity (dvojkový doplněk): " + e.significandHex + " hex\n";
        t += "  = " + e.significandBinary + " bin\n";
    } else {
        t += std::string("Znaménko: ") + (e.negative ? "1 (záporné)" : "0 (kladné)") + "\n";
        t += "Exponent (" + std::to_string(e.exponentBits) + " bitů): " + e.exponentHex +
             " hex = " + e.exponentBinary + " bin";
        switch (e.kind) {
        case Kind::Infinity:
        case Kind::NaN: t += ", samé jedničky\n"; break;
        case Kind::Zero: t += ", nula\n"; break;
        case Kind::Subnormal:
            // Exponent field 0 is read as 1, so the subtraction shown starts from 1 rather than
            // from the field: for a double, 1 - 1023 = -1022.
            t += "; podnormální číslo: 2^(1 - " + std::to_string(e.bias) + ") = 2^" +
                 std::to_string(e.power) + "\n";
            break;
        default:
            // Normal and unnormal values show the field itself: a double 8.0 gives "1026 - 1023 =
            // 3, tedy 2^3".
            t += "; " + std::to_string(e.exponent) + " - " + std::to_string(e.bias) + " = " +
                 std::to_string(e.power) + ", tedy 2^" + std::to_string(e.power) + "\n";
        }
        t += "Mantisa (" + std::to_string(e.significandBits) + " bitů" +
             (e.hiddenBit ? ", úvodní jednička se neukládá" : ", včetně úvodního bitu") +
             "): " + e.significandHex + " hex\n";
        t += "  = " + e.significandBinary + " bin\n";
        if (e.kind == Kind::Unnormal) t += "Nenormalizované kódování: procesor x87 je odmítá\n";
    }
    // Infinity and NaN must return before the lines below, because Explain leaves `value` and
    // `ulp` empty for them and both are dereferenced there without a test.
    if (e.kind == Kind::Infinity) {
        t += std::string("Hodnota: ") + (e.negative ? "-∞" : "+∞") + " (nekonečno)\n";
        return t;
    }
    if (e.kind == Kind::NaN) {
        t += "Hodnota: NaN (není číslo), žádná číselná hodnota\n";
        return t;
    }
    t += "Přesná hodnota: " + ExactText(*e.value, o, full) + "\n";
    t += "Sousední hodnoty:\n";
    // A neighbour is missing at the end of the range: the lower one for the smallest integer or
    // the most negative finite value, the upper one for the largest.
    t += "  nižší: " + (e.below ? ExactText(*e.below, o, full) : std::string("žádná")) + "\n";
    t += "  vyšší: " +
         (e.above ? ExactText(*e.above, o, full) : std::string("žádná (největší konečná hodnota)")) +
         "\n";
    t += "  mezera, 1 jednotka v posledním místě (ulp): ";
    // Integers are always 1 apart, so the power is left out; for a double 1.0 the line begins with
    // 2^-52.
    if (e.format != Format::Int32) t += "2^" + std::to_string(e.ulpPower) + " = ";
    t += ExactText(*e.ulp, o, full) + "\n";
    if (e.error) {
        const TargetError& r = *e.error;
        t += (r.isDifference ? "Rozdíl proti " : "Chyba proti ") + r.targetName + ": " +
             WithSeparator(r.difference, o.separator) + ", tj. " +
             WithSeparator(r.ulps, o.separator) + " jednotek v posledním místě (ulp)\n";
    }
    return t;
}

}  // namespace

std::string RenderText(const Explanation& e, const RenderOptions& options) {
    return Render(e, options, false);
}

std::string RenderFull(const Explanation& e, const RenderOptions& options) {
    return Render(e, options, true);
}

// Uses a fixed limit of 25 digits, whatever `options.maxDigits` says, and calls Abbreviated
// directly, so a shortened value ends in an ellipsis without the count of omitted digits.
std::string RenderShort(const Explanation& e, const RenderOptions& options) {
    if (e.kind == Kind::Infinity) return e.negative ? "hodnota -∞" : "hodnota +∞";
    if (e.kind == Kind::NaN) return "hodnota NaN (není číslo)";
    std::string s = "přesná hodnota " + Abbreviated(*e.value, 25, options.separator);
    if (e.error) {
        s += std::string(e.error->isDifference ? ", rozdíl proti " : ", chyba proti ") +
             e.error->targetName + " " + WithSeparator(e.error->ulps, options.separator) + " ulp";
    }
    return s;
}

// Only the first text loses its closing line break; the full one keeps it. The digit limit stays
// at the default of RenderOptions, as the caller chooses just the separator.
ExplanationTexts RenderExplanation(const Explanation& e, char separator) {
    RenderOptions options;
    options.separator = separator;
    std::string text = RenderText(e, options);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return {std::move(text), RenderFull(e, options), RenderShort(e, options)};
}

}  // namespace exact
