// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding of a stored value: its fields, its kind, its exact decimal
// value and its neighbours in its format.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "common/ExactValue.h"
#include "common/exact/Decoding.h"

// After <cstdint>: mpfr.h declares its intmax_t functions only then.
#include <mpfr.h>

namespace exact {

namespace detail {

Layout LayoutOf(Format f) {
    switch (f) {
    case Format::Extended: return {15, 64, 64, ext::float80::kExponentBias, false, true, true};
    case Format::Double: return {11, 52, 53, 1023, true, true, true};
    case Format::Single: return {8, 23, 24, 127, true, true, true};
    case Format::Real48: return {8, 39, 40, 129, true, false, false};
    case Format::Int32: break;
    }
    return {0, 32, 32, 0, false, false, false};
}

namespace {

// The smallest exponent q of a value M * 2^q of the format (that of the
// subnormals, or of the smallest normal where there are none) and the largest.
int MinQ(const Layout& s) { return 1 - s.bias - (s.precision - 1); }
int MaxQ(const Layout& s) {
    const int maxField = (1 << s.exponentBits) - (s.specials ? 2 : 1);
    return maxField - s.bias - (s.precision - 1);
}

}  // namespace

Decoded Decode(const Stored& v) {
    const Layout s = LayoutOf(v.format);
    if (v.format == Format::Int32) {
        const int32_t i = static_cast<int32_t>(static_cast<uint32_t>(v.significand));
        const int64_t a = i < 0 ? -static_cast<int64_t>(i) : i;
        return {i == 0 ? Kind::Zero : Kind::Integer, {static_cast<u128>(a), 0}};
    }
    const uint32_t allOnes = (1u << s.exponentBits) - 1;
    const uint64_t fieldMask = s.fieldBits == 64 ? ~0ull : (1ull << s.fieldBits) - 1;
    const uint64_t field = v.significand & fieldMask;
    if (s.specials && v.exponent == allOnes) {
        // An infinity has nothing but the (stored) leading bit; anything
        // else is a NaN (the 80-bit encodings the x87 rejects included).
        const uint64_t bare = s.hidden ? 0 : 1ull << 63;
        return {field == bare ? Kind::Infinity : Kind::NaN, {}};
    }
    if (v.exponent == 0) {
        if (!s.subnormals || field == 0) return {Kind::Zero, {}};
        // An 80-bit value with exponent 0 and the leading bit set is the
        // smallest normal binade written the other way.
        const bool normal = !s.hidden && (field >> 63) != 0;
        return {normal ? Kind::Normal : Kind::Subnormal, {field, MinQ(s)}};
    }
    const int q = static_cast<int>(v.exponent) - s.bias - (s.precision - 1);
    if (!s.hidden) {
        return {(field >> 63) != 0 ? Kind::Normal : Kind::Unnormal, {field, q}};
    }
    return {Kind::Normal, {u128(field) | (u128(1) << s.fieldBits), q}};
}

}  // namespace detail

namespace {

using detail::Layout;
using detail::Magnitude;
using detail::MaxQ;
using detail::MinQ;
using detail::u128;

// Brings a non-zero magnitude to its canonical form: the leading one at bit
// precision-1, or the smallest exponent (unnormal encodings of the 80-bit
// format have the same value with a larger m).
Magnitude Canonical(const Layout& s, Magnitude v) {
    if (v.m == 0) return v;
    const u128 top = u128(1) << (s.precision - 1);
    while (v.m < top && v.q > MinQ(s)) {
        v.m <<= 1;
        --v.q;
    }
    return v;
}

std::optional<Magnitude> NextUp(const Layout& s, Magnitude v) {
    const u128 top = u128(1) << (s.precision - 1);
    if (v.m == 0) return s.subnormals ? Magnitude{1, MinQ(s)} : Magnitude{top, MinQ(s)};
    v.m += 1;
    if (v.m == (top << 1)) {
        v.m = top;
        v.q += 1;
    }
    if (v.q > MaxQ(s)) return std::nullopt;
    return v;
}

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

std::string Hex(uint64_t value, int bits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (int i = (bits + 3) / 4 - 1; i >= 0; --i) s += kHex[(value >> (4 * i)) & 0xF];
    return Grouped(s);
}

}  // namespace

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
    const uint64_t fraction = uint64_t(b[1]) | uint64_t(b[2]) << 8 | uint64_t(b[3]) << 16 |
                              uint64_t(b[4]) << 24 | uint64_t(b[5] & 0x7F) << 32;
    return {Format::Real48, (b[5] & 0x80) != 0, b[0], fraction};
}

Stored FromInt32(int32_t value) {
    return {Format::Int32, value < 0, 0, static_cast<uint32_t>(value)};
}

std::string Positional(const Decimal& d, char separator) {
    if (d.digits.empty()) return "0";
    std::string s = d.negative ? "-" : "";
    const long n = static_cast<long>(d.digits.size());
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
    const bool cut = static_cast<long>(d.digits.size()) > maxDigits;
    const std::string shown = cut ? d.digits.substr(0, static_cast<size_t>(maxDigits)) : d.digits;
    const std::string ellipsis = cut ? "…" : "";
    // Positional while the point stays near the digits: from 0.0001 up to as
    // many integer digits as may be shown (at least 7); when digits are left
    // out, only as far as the shown digits reach.
    const long reach = cut ? static_cast<long>(shown.size()) : std::max<long>(7, maxDigits);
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
    s += std::to_string(d.exponent - 1);
    return s;
}

Explanation Explain(const Stored& v, const Target& target) {
    const Layout s = detail::LayoutOf(v.format);
    const detail::Decoded decoded = detail::Decode(v);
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
        e.power = (v.exponent == 0 ? 1 : static_cast<int>(v.exponent)) - s.bias;
        e.exponentHex = Hex(v.exponent, s.exponentBits);
        e.exponentBinary = Binary(v.exponent, s.exponentBits);
    }
    if (decoded.kind == Kind::Infinity || decoded.kind == Kind::NaN) return e;

    const bool negative = v.negative && decoded.magnitude.m != 0;
    e.value = ToDecimal(negative, decoded.magnitude);
    if (v.format == Format::Int32) {
        const int64_t i = static_cast<int32_t>(static_cast<uint32_t>(v.significand));
        const auto at = [](int64_t n) {
            return ToDecimal(n < 0, {static_cast<u128>(n < 0 ? -n : n), 0});
        };
        if (i > INT32_MIN) e.below = at(i - 1);
        if (i < INT32_MAX) e.above = at(i + 1);
        e.ulp = at(1);
        e.ulpPower = 0;
    } else {
        const Magnitude m = Canonical(s, decoded.magnitude);
        const std::optional<Magnitude> up = NextUp(s, m);
        if (m.m == 0) {
            e.below = Signed(true, up);
            e.above = Signed(false, up);
            e.ulp = Signed(false, up);
            e.ulpPower = up->q + (s.subnormals ? 0 : s.precision - 1);
        } else {
            const Magnitude down = NextDown(s, m);
            e.below = negative ? Signed(true, up) : Signed(false, down);
            e.above = negative ? Signed(true, down) : Signed(false, up);
            e.ulp = ToDecimal(false, {1, m.q});
            e.ulpPower = m.q;
        }
    }
    e.error = detail::ErrorAgainst(e, negative, decoded.magnitude, target);
    return e;
}

}  // namespace exact
