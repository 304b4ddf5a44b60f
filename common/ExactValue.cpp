// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ExactValue.h"

#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

namespace exact {

namespace {

using u128 = unsigned __int128;

// The layout of a floating format.
struct Layout {
    // A finite non-zero value with exponent field E is M * 2^(E - bias - (precision - 1)), M being
    // the whole significand as an integer. Where the leading one is hidden, precision is fieldBits
    // + 1, otherwise the two are equal.
    int exponentBits;
    int fieldBits;  // width of the stored significand or fraction field
    int precision;  // significand bits, the leading one included
    int bias;
    bool hidden;      // the leading one is not stored
    bool specials;    // the all-ones exponent holds infinities and NaNs
    bool subnormals;  // exponent 0 holds the subnormals (else it means zero)
    const char* name;
};

// Int32 leaves the switch and gets the last layout, which has no exponent. Decode and Explain
// treat it apart, so the exponent limits MinQ and MaxQ are not asked of it.
Layout LayoutOf(Format f) {
    switch (f) {
    case Format::Extended:
        return {15, 64, 64, ext::float80::kExponentBias, false, true, true,
                "80bitová rozšířená přesnost (extended)"};
    case Format::Double: return {11, 52, 53, 1023, true, true, true, "64bitová dvojitá přesnost (double)"};
    case Format::Single: return {8, 23, 24, 127, true, true, true, "32bitová jednoduchá přesnost (single)"};
    case Format::Real48: return {8, 39, 40, 129, true, false, false, "48bitový typ real (Real48)"};
    case Format::Int32: break;
    }
    return {0, 32, 32, 0, false, false, false, "32bitové celé číslo se znaménkem"};
}

// The smallest exponent q of a value M * 2^q of the format (that of the
// subnormals, or of the smallest normal where there are none) and the largest.
int MinQ(const Layout& s) { return 1 - s.bias - (s.precision - 1); }
int MaxQ(const Layout& s) {
    // The all-ones field is not a finite exponent where it holds the specials. Double: 2048 - 2 =
    // 2046, so q goes up to 2046 - 1023 - 52 = 971. Real48 uses its field up to 255, hence 255 -
    // 129 - 39 = 87.
    const int maxField = (1 << s.exponentBits) - (s.specials ? 2 : 1);
    return maxField - s.bias - (s.precision - 1);
}

// |value| = m * 2^q, m below 2^precision.
struct Magnitude {
    // Zero is m = 0 with whatever q, so tests for zero look at m alone. 128 bits leave room for
    // the carry to 2^64 when NextUp steps past the largest 64-bit significand.
    u128 m = 0;
    int q = 0;
};

// Brings a non-zero magnitude to its canonical form: the leading one at bit
// precision-1, or the smallest exponent (unnormal encodings of the 80-bit
// format have the same value with a larger m).
Magnitude Canonical(const Layout& s, Magnitude v) {
    if (v.m == 0) return v;
    const u128 top = u128(1) << (s.precision - 1);
    // Doubling m while lowering q keeps the value: in the 80-bit format 2^62 * 2^0 becomes 2^63 *
    // 2^-1. Stopping at MinQ leaves subnormals with a smaller m. NextUp and NextDown rely on this
    // form, since only here is a change of m by one the distance to the neighbour.
    while (v.m < top && v.q > MinQ(s)) {
        v.m <<= 1;
        --v.q;
    }
    return v;
}

// The next larger magnitude of a canonical one, or nothing past the largest finite value. The sign
// is left to the caller, which for a negative value uses this as the lower neighbour.
std::optional<Magnitude> NextUp(const Layout& s, Magnitude v) {
    const u128 top = u128(1) << (s.precision - 1);
    // Above zero comes the smallest subnormal, 1 * 2^MinQ, or without subnormals the smallest
    // normal, whose leading one is already set.
    if (v.m == 0) return s.subnormals ? Magnitude{1, MinQ(s)} : Magnitude{top, MinQ(s)};
    v.m += 1;
    // A significand of all ones carries into the next binade: for double 2^53 - 1 becomes 2^53,
    // rewritten as 2^52 with q one higher. From the largest double, q = 971, that gives 972 and so
    // no neighbour.
    if (v.m == (top << 1)) {
        v.m = top;
        v.q += 1;
    }
    if (v.q > MaxQ(s)) return std::nullopt;
    return v;
}

// Within a binade, and throughout the lowest one, the neighbour is m - 1. Below a power of two the
// spacing halves, so the neighbour is all ones with q one lower: under the double 1 = 2^52 * 2^-52
// lies (2^53 - 1) * 2^-53.
Magnitude NextDown(const Layout& s, Magnitude v) {  // v non-zero, canonical
    const u128 top = u128(1) << (s.precision - 1);
    if (v.m > top || v.q == MinQ(s)) {
        if (!s.subnormals && v.m == top) return {0, 0};  // 48-bit real: below the smallest is 0
        return {v.m - 1, v.q};
    }
    return {(top << 1) - 1, v.q - 1};
}

// The exact decimal of (-1)^negative * m * 2^q.
Decimal ToDecimal(bool negative, Magnitude v) {
    // The value reads 0.DIGITS * 10^exponent, as mpfr_get_str delivers it: 12.5 is "125" with
    // exponent 2, 0.5 is "5" with exponent 0. Zero has no digits at all, and the functions that
    // print a Decimal test for that.
    Decimal d;
    d.negative = negative;
    if (v.m == 0) return d;
    mpfr_t x;
    mpfr_init2(x, 64);
    mpfr_set_uj_2exp(x, static_cast<uintmax_t>(v.m), v.q, MPFR_RNDN);  // exact: m < 2^64
    // m * 2^q has at most this many significant digits: m < 2^64, and a
    // negative q adds the digits of 5^-q.
    const long digits = v.q >= 0 ? static_cast<long>((64 + v.q) * 0.30103) + 3
                                 : static_cast<long>(64 * 0.30103 + (-v.q) * 0.69898) + 3;
    // With enough digits asked for, the conversion rounds nothing and merely pads with zeros,
    // which are then removed. For q = -1074 the bound is 769 + 3 = 772 digits. Too small a bound
    // would silently round the supposedly exact value.
    mpfr_exp_t exponent = 0;
    char* text = mpfr_get_str(nullptr, &exponent, 10, static_cast<size_t>(digits), x, MPFR_RNDN);
    std::string s(text);
    mpfr_free_str(text);
    mpfr_clear(x);
    while (!s.empty() && s.back() == '0') s.pop_back();
    d.digits = std::move(s);
    d.exponent = exponent;
    return d;
}

// Passes a missing neighbour through as missing, and drops the sign of a zero, which is what the
// smallest negative value has above it.
std::optional<Decimal> Signed(bool negative, const std::optional<Magnitude>& v) {
    if (!v) return std::nullopt;
    return ToDecimal(negative && v->m != 0, *v);
}

// The bits of a field, the most significant first, in groups of four from
// the right.
std::string Grouped(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // The group at the left takes what is left over: the 11 exponent bits of a double come out
        // as 3, 4 and 4.
        if (i != 0 && (n - i) % 4 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

std::string Binary(uint64_t value, int bits) {
    std::string s;
    for (int i = bits - 1; i >= 0; --i) s += ((value >> i) & 1) ? '1' : '0';
    return Grouped(s);
}

// The digit count is rounded up, so the 15 exponent bits of the extended format take 4 digits and
// the 39 fraction bits of Real48 take 10. Leading zeros stay, as the text shows a field and not a
// number.
std::string Hex(uint64_t value, int bits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (int i = (bits + 3) / 4 - 1; i >= 0; --i) s += kHex[(value >> (4 * i)) & 0xF];
    return Grouped(s);
}

// The stored value's sign and magnitude, and what kind of value it is.
struct Decoded {
    // The magnitude carries no sign, which stays in Stored::negative. For infinities and NaNs it
    // is an empty zero, so the kind has to be checked before it is used.
    Kind kind = Kind::Zero;
    Magnitude magnitude;
};

Decoded Decode(const Stored& v) {
    const Layout s = LayoutOf(v.format);
    if (v.format == Format::Int32) {
        // The low 32 bits are read back as two's complement. Negating in 64 bits lets INT32_MIN
        // yield 2147483648, which 32 signed bits can't hold.
        const int32_t i = static_cast<int32_t>(static_cast<uint32_t>(v.significand));
        const int64_t a = i < 0 ? -static_cast<int64_t>(i) : i;
        return {i == 0 ? Kind::Zero : Kind::Integer, {static_cast<u128>(a), 0}};
    }
    const uint32_t allOnes = (1u << s.exponentBits) - 1;
    // Shifting a 64-bit one by 64 is undefined, so the full-width field of the extended format
    // gets its mask separately.
    const uint64_t fieldMask = s.fieldBits == 64 ? ~0ull : (1ull << s.fieldBits) - 1;
    const uint64_t field = v.significand & fieldMask;
    if (s.specials && v.exponent == allOnes) {
        // An infinity has nothing but the (stored) leading bit; anything
        // else is a NaN (the 80-bit encodings the x87 rejects included).
        const uint64_t bare = s.hidden ? 0 : 1ull << 63;
        return {field == bare ? Kind::Infinity : Kind::NaN, {}};
    }
    if (v.exponent == 0) {
        // Without subnormals, exponent 0 is zero whatever the fraction holds. With them, the field
        // counts in units of 2^MinQ, the same q as for exponent 1, and no hidden one is added.
        if (!s.subnormals || field == 0) return {Kind::Zero, {}};
        // An 80-bit value with exponent 0 and the leading bit set is the
        // smallest normal binade written the other way.
        const bool normal = !s.hidden && (field >> 63) != 0;
        return {normal ? Kind::Normal : Kind::Subnormal, {field, MinQ(s)}};
    }
    // The double 1 has the exponent field 1023, so q = 1023 - 1023 - 52 = -52, and with its hidden
    // one m = 2^52.
    const int q = static_cast<int>(v.exponent) - s.bias - (s.precision - 1);
    if (!s.hidden) {
        // A stored leading bit of 0 with a non-zero exponent is an unnormal. Its field may even be
        // 0, so a value of this kind can still be zero; that is why later tests ask for m and not
        // for the kind.
        return {(field >> 63) != 0 ? Kind::Normal : Kind::Unnormal, {field, q}};
    }
    return {Kind::Normal, {u128(field) | (u128(1) << s.fieldBits), q}};
}

// An MPFR number holding a stored value exactly.
void SetExact(mpfr_ptr x, bool negative, Magnitude v) {
    // x needs at least 64 bits of precision for the conversion to be exact; the sign is applied
    // afterwards and rounds nothing.
    mpfr_set_uj_2exp(x, static_cast<uintmax_t>(v.m), v.q, MPFR_RNDN);  // m < 2^64 here
    if (negative) mpfr_neg(x, x, MPFR_RNDN);
}

// An MPFR number rounded to 3 significant digits, laid out as the programs
// lay out numbers: positional from 0.0001 to below 10^7, else "d.ddEx".
std::string ThreeDigits(mpfr_srcptr x) {
    if (mpfr_zero_p(x)) return "0";
    // The exponent accounts for a carry in the rounding: 9.996 gives "100" with e = 2, trimmed to
    // "1" and laid out as 10.
    mpfr_exp_t e = 0;
    char* text = mpfr_get_str(nullptr, &e, 10, 3, x, MPFR_RNDN);
    std::string s(text);
    mpfr_free_str(text);
    std::string sign;
    // mpfr_get_str puts the minus sign among the digits. It is taken off here, because Abbreviated
    // counts and splits pure digits, and put back in front at the end.
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    return sign + Abbreviated(Decimal{false, s, static_cast<long>(e)}, 3);
}

// Computes the constant at the precision t was initialised with. For None and Value t is left
// unset, so the caller must deal with those kinds itself.
void SetTarget(mpfr_ptr t, const Target& target) {
    switch (target.kind) {
    case Target::Kind::Pi: mpfr_const_pi(t, MPFR_RNDN); break;
    case Target::Kind::PiOver4:
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_div_2ui(t, t, 2, MPFR_RNDN);
        break;
    case Target::Kind::PiSquaredOver12:
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_sqr(t, t, MPFR_RNDN);
        mpfr_div_ui(t, t, 12, MPFR_RNDN);
        break;
    case Target::Kind::PiCubedOver32:
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_pow_ui(t, t, 3, MPFR_RNDN);
        mpfr_div_2ui(t, t, 5, MPFR_RNDN);
        break;
    case Target::Kind::E:
        mpfr_set_ui(t, 1, MPFR_RNDN);
        mpfr_exp(t, t, MPFR_RNDN);
        break;
    case Target::Kind::None:
    case Target::Kind::Value: break;
    }
}

const char* TargetName(Target::Kind kind) {
    switch (kind) {
    case Target::Kind::Pi: return "π";
    case Target::Kind::PiOver4: return "π/4";
    case Target::Kind::PiSquaredOver12: return "π²/12";
    case Target::Kind::PiCubedOver32: return "π³/32";
    case Target::Kind::E: return "e";
    default: return "";
    }
}

// Needs e.value and e.ulpPower, so Explain calls it last. The result is value minus target:
// positive when the stored value lies above it.
std::optional<TargetError> ErrorAgainst(const Explanation& e, bool negative, Magnitude value,
                                        const Target& target) {
    if (target.kind == Target::Kind::None || !e.value) return std::nullopt;
    // The constants at 600 bits: far beyond the 2^-64 relative distance at
    // which a stored value can come to them, so the 3 digits are right.
    constexpr mpfr_prec_t kPrecision = 600;
    mpfr_t x, t, diff;
    mpfr_init2(x, 128);
    SetExact(x, negative, value);
    if (target.kind == Target::Kind::Value) {
        const Decoded other = Decode(target.other);
        // Against an infinity or a NaN there is no difference to give. Only x has been initialised
        // by now, so only x is cleared.
        if (other.kind == Kind::Infinity || other.kind == Kind::NaN) {
            mpfr_clear(x);
            return std::nullopt;
        }
        mpfr_init2(t, 128);
        SetExact(t, target.other.negative && other.magnitude.m != 0, other.magnitude);
        // The exact difference of two stored values needs at most the span
        // of their exponents.
        const int hi = std::max(value.q, other.magnitude.q) + 66;
        // Each value is a multiple of 2^lo and below 2^(max q + 64), and the difference of values
        // of opposite sign needs one bit more. A precision covering hi down to lo therefore makes
        // the subtraction exact, even when the exponents are far apart.
        const int lo = std::min(value.q, other.magnitude.q);
        mpfr_init2(diff, std::max(hi - lo + 2, 128));
    } else {
        mpfr_init2(t, kPrecision);
        SetTarget(t, target);
        mpfr_init2(diff, kPrecision);
    }
    mpfr_sub(diff, x, t, MPFR_RNDN);
    TargetError error;
    error.targetName = target.kind == Target::Kind::Value ? target.otherName : TargetName(target.kind);
    error.isDifference = target.kind == Target::Kind::Value;
    error.difference = ThreeDigits(diff);
    // Dividing by a power of two changes only the exponent. For the double nearest π the
    // difference is about -1.22 * 10^-16 and ulpPower is -51, which makes about -0.276 ulp. The
    // unit is that of the explained value, even where the other value has a different format.
    mpfr_div_2si(diff, diff, e.ulpPower, MPFR_RNDN);  // exact
    error.ulps = ThreeDigits(diff);
    mpfr_clear(x);
    mpfr_clear(t);
    mpfr_clear(diff);
    return error;
}

std::string WithSeparator(std::string s, char separator) {
    for (char& c : s) {
        if (c == '.') c = separator;
    }
    return s;
}

}  // namespace

// The 64-bit significand is taken whole, its leading bit included, since this format stores that
// bit and Decode judges unnormals by it.
Stored FromExtended(ext::Extended value) {
    const uint16_t se = value.signAndExponent();
    return {Format::Extended, ext::float80::isNegative(se),
            static_cast<uint32_t>(ext::float80::exponentField(se)), value.significand()};
}

Stored FromDouble(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    return {Format::Double, (bits >> 63) != 0, static_cast<uint32_t>((bits >> 52) & 0x7FF),
            bits & ((1ull << 52) - 1)};
}

Stored FromSingle(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    return {Format::Single, (bits >> 31) != 0, (bits >> 23) & 0xFF, bits & ((1u << 23) - 1)};
}

Stored FromReal48(const std::array<uint8_t, 6>& b) {
    // Byte 0 is the exponent; bytes 1 to 5 hold the fraction from its lowest byte up, with the
    // sign in the top bit of byte 5. The value 1 is thus an exponent byte of 129 and zeros
    // elsewhere. The bytes are widened before shifting, as a shift by 32 would not fit an int.
    const uint64_t fraction = uint64_t(b[1]) | uint64_t(b[2]) << 8 | uint64_t(b[3]) << 16 |
                              uint64_t(b[4]) << 24 | uint64_t(b[5] & 0x7F) << 32;
    return {Format::Real48, (b[5] & 0x80) != 0, b[0], fraction};
}

Stored FromInt32(int32_t value) {
    // The two's complement bits go into the significand unchanged, for the text to show them, and
    // the sign is recorded besides; the exponent is unused.
    return {Format::Int32, value < 0, 0, static_cast<uint32_t>(value)};
}

std::string Positional(const Decimal& d, char separator) {
    if (d.digits.empty()) return "0";
    std::string s = d.negative ? "-" : "";
    const long n = static_cast<long>(d.digits.size());
    // The exponent places the point relative to the digits. "125" becomes 0.0125 with exponent -1,
    // 12.5 with 2 and 12500 with 5; the zeros filled in are exact places of the number.
    if (d.exponent <= 0) {
        s += '0';
        s += separator;
        s.append(static_cast<size_t>(-d.exponent), '0');
        s += d.digits;
    } else if (d.exponent >= n) {
        s += d.digits;
        s.append(static_cast<size_t>(d.exponent - n), '0');
    } else {
        s += d.digits.substr(0, static_cast<size_t>(d.exponent));
        s += separator;
        s += d.digits.substr(static_cast<size_t>(d.exponent));
    }
    return s;
}

std::string Abbreviated(const Decimal& d, int maxDigits, char separator) {
    if (d.digits.empty()) return "0";
    // Digits beyond maxDigits are cut off, not rounded, so the digits shown are the true leading
    // ones and the ellipsis marks that more follow.
    const bool cut = static_cast<long>(d.digits.size()) > maxDigits;
    const std::string shown = cut ? d.digits.substr(0, static_cast<size_t>(maxDigits)) : d.digits;
    const std::string ellipsis = cut ? "…" : "";
    // Positional while the point stays near the digits: from 0.0001 up to as
    // many integer digits as may be shown (at least 7); when digits are left
    // out, only as far as the shown digits reach.
    const long reach = cut ? static_cast<long>(shown.size()) : std::max<long>(7, maxDigits);
    // With a limit of at most 7 and nothing cut, "5" with exponent 7 prints as 5000000 and with 8
    // as 5E7; at the small end exponent -3 gives 0.0005 and -4 gives 5E-5. A cut number longer
    // than its shown digits must not be padded, since the zeros would pass for digits of it.
    if (d.exponent >= -3 && d.exponent <= reach) {
        return Positional(Decimal{d.negative, shown, d.exponent}, separator) + ellipsis;
    }
    std::string s = d.negative ? "-" : "";
    s += shown[0];
    if (shown.size() > 1) {
        s += separator;
        s += shown.substr(1);
    }
    s += ellipsis;
    s += 'E';
    // One less, because the point moves from before the first digit to behind it.
    s += std::to_string(d.exponent - 1);
    return s;
}

Explanation Explain(const Stored& v, const Target& target) {
    const Layout s = LayoutOf(v.format);
    const Decoded decoded = Decode(v);
    Explanation e;
    e.format = v.format;
    e.kind = decoded.kind;
    e.negative = v.negative;
    e.significandBits = s.fieldBits;
    e.hiddenBit = s.hidden;
    e.significandHex = Hex(v.significand, s.fieldBits);
    e.significandBinary = Binary(v.significand, s.fieldBits);
    if (v.format != Format::Int32) {
        e.exponentBits = s.exponentBits;
        e.exponent = v.exponent;
        e.bias = s.bias;
        // Exponent field 0 has the scale of field 1: for double both give 1 - 1023 = -1022.
        e.power = (v.exponent == 0 ? 1 : static_cast<int>(v.exponent)) - s.bias;
        e.exponentHex = Hex(v.exponent, s.exponentBits);
        e.exponentBinary = Binary(v.exponent, s.exponentBits);
    }
    // Infinities and NaNs keep only the description of their bits; value, neighbours, ulp and
    // error stay empty, and the renderers return before reading them.
    if (decoded.kind == Kind::Infinity || decoded.kind == Kind::NaN) return e;

    // A negative zero is valued as plain zero, while e.negative still reports its stored sign bit.
    const bool negative = v.negative && decoded.magnitude.m != 0;
    e.value = ToDecimal(negative, decoded.magnitude);
    if (v.format == Format::Int32) {
        // Widened to 64 bits so that the neighbours are computed without overflow; the ends of the
        // 32-bit range have only one neighbour each.
        const int64_t i = static_cast<int32_t>(static_cast<uint32_t>(v.significand));
        const auto at = [](int64_t n) {
            return ToDecimal(n < 0, {static_cast<u128>(n < 0 ? -n : n), 0});
        };
        if (i > INT32_MIN) e.below = at(i - 1);
        if (i < INT32_MAX) e.above = at(i + 1);
        e.ulp = at(1);
        e.ulpPower = 0;
    } else {
        // Neighbours and ulp are those of the value, not of its encoding: an unnormal is brought
        // to the form with the finest spacing first.
        const Magnitude m = Canonical(s, decoded.magnitude);
        const std::optional<Magnitude> up = NextUp(s, m);
        if (m.m == 0) {
            e.below = Signed(true, up);
            e.above = Signed(false, up);
            e.ulp = Signed(false, up);
            // The ulp of zero is the distance to its neighbours. Double has m = 1 there, so the
            // power is -1074. The smallest Real48 is 2^39 * 2^-167, so 39 is added and the power
            // is -128.
            e.ulpPower = up->q + (s.subnormals ? 0 : s.precision - 1);
        } else {
            const Magnitude down = NextDown(s, m);
            // For a negative value the larger magnitude lies lower, so the two neighbours change
            // places.
            e.below = negative ? Signed(true, up) : Signed(false, down);
            e.above = negative ? Signed(true, down) : Signed(false, up);
            // This is the gap away from zero. At a power of two the gap toward zero is half of it:
            // 1 as a double has the ulp 2^-52 but a lower neighbour only 2^-53 away.
            e.ulp = ToDecimal(false, {1, m.q});
            e.ulpPower = m.q;
        }
    }
    e.error = ErrorAgainst(e, negative, decoded.magnitude, target);
    return e;
}

namespace {

// "1 číslice", "3 číslice", "5 číslic": the Czech plural after a number.
std::string DigitsCount(size_t n) {
    const char* word = n == 1 ? "číslice" : (n >= 2 && n <= 4) ? "číslice" : "číslic";
    return std::to_string(n) + " " + word;
}

// The full form ignores maxDigits. Otherwise the digits left out are counted: the double nearest
// 0.1 has 55, so a limit of 25 announces 30 more.
std::string ExactText(const Decimal& d, const RenderOptions& o, bool full) {
    if (full) return Positional(d, o.separator);
    std::string s = Abbreviated(d, o.maxDigits, o.separator);
    if (static_cast<int>(d.digits.size()) > o.maxDigits) {
        const size_t rest = d.digits.size() - static_cast<size_t>(o.maxDigits);
        // Czech needs "další" up to 4 and "dalších" from 5 on, besides the plural of the noun.
        s += rest == 1 ? " (a další 1 číslice)"
                       : rest <= 4 ? " (a další " + DigitsCount(rest) + ")"
                                   : " (a dalších " + DigitsCount(rest) + ")";
    }
    return s;
}

// The order matters: the bits are described for every kind, then infinities and NaNs return, and
// only then are value and ulp dereferenced, which Explain fills in for finite values.
std::string Render(const Explanation& e, const RenderOptions& o, bool full) {
    const Layout s = LayoutOf(e.format);
    std::string t = "Uloženo jako " + std::string(s.name) + "\n";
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
            t += "; podnormální číslo: 2^(1 - " + std::to_string(e.bias) + ") = 2^" +
                 std::to_string(e.power) + "\n";
            break;
        default:
            // Normal and unnormal values share this branch, their exponent being the field less
            // the bias: a double from 2 to below 4 shows 1024 - 1023 = 1.
            t += "; " + std::to_string(e.exponent) + " - " + std::to_string(e.bias) + " = " +
                 std::to_string(e.power) + ", tedy 2^" + std::to_string(e.power) + "\n";
        }
        t += "Mantisa (" + std::to_string(e.significandBits) + " bitů" +
             (e.hiddenBit ? ", úvodní jednička se neukládá" : ", včetně úvodního bitu") +
             "): " + e.significandHex + " hex\n";
        t += "  = " + e.significandBinary + " bin\n";
        if (e.kind == Kind::Unnormal) t += "Nenormalizované kódování: procesor x87 je odmítá\n";
    }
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
    // A missing lower neighbour means the value is the lowest of its format, the negative end of
    // the finite range.
    t += "  nižší: " + (e.below ? ExactText(*e.below, o, full) : std::string("žádná")) + "\n";
    t += "  vyšší: " +
         (e.above ? ExactText(*e.above, o, full) : std::string("žádná (největší konečná hodnota)")) +
         "\n";
    t += "  mezera, 1 jednotka v posledním místě (ulp): ";
    // An integer's unit is 1, so its power of two is not shown.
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

// One line without the bits or neighbours. The value is cut at 25 digits whatever
// options.maxDigits says, and the error is given in ulps alone.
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

}  // namespace exact
