// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/NumberText.h"

#include <atomic>
#include <limits>
#include <vector>

#include "common/Exceptions.h"

// Every digit below comes from an unsigned integer: the scaled value is
// rounded to an integer in extended arithmetic and then split into decimal
// digits, so no C library formatting (and no locale) is involved.

namespace {

using ext::Extended;

std::atomic<char> gDecimalSeparator{'.'};

// ---------------------------------------------------------------------------
// Powers of ten
// ---------------------------------------------------------------------------

constexpr uint64_t kPow10U64[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// 10^n as extended values. 10^n = 5^n * 2^n and 5^27 < 2^64, so every entry
// up to 10^27 is exact: 5^n normalised to a 64-bit significand, with the
// binary exponent n plus the shift. 10^28 .. 10^35 are the nearest extended
// values (ties to even), their fields worked out with exact integer
// arithmetic; the FormatFixed tests near 10^28 and 10^31 depend on them.
constexpr int kMaxExactPow10 = 27;

constexpr Extended exactPow10(int n) {
    uint64_t five = 1;
    for (int i = 0; i < n; ++i) five *= 5;
    const int shift = __builtin_clzll(five);
    return ext::fromBits(static_cast<uint16_t>(ext::float80::fieldOfExponent(n + 63 - shift)), five << shift);
}

constexpr Extended kPow10Ext[36] = {
    exactPow10(0),  exactPow10(1),  exactPow10(2),  exactPow10(3),  exactPow10(4),
    exactPow10(5),  exactPow10(6),  exactPow10(7),  exactPow10(8),  exactPow10(9),
    exactPow10(10), exactPow10(11), exactPow10(12), exactPow10(13), exactPow10(14),
    exactPow10(15), exactPow10(16), exactPow10(17), exactPow10(18), exactPow10(19),
    exactPow10(20), exactPow10(21), exactPow10(22), exactPow10(23), exactPow10(24),
    exactPow10(25), exactPow10(26), exactPow10(27),
    ext::fromBits(0x405C, 0x813F3978F8940984ull),  // 10^28
    ext::fromBits(0x405F, 0xA18F07D736B90BE5ull),  // 10^29
    ext::fromBits(0x4062, 0xC9F2C9CD04674EDFull),  // 10^30
    ext::fromBits(0x4065, 0xFC6F7C4045812296ull),  // 10^31
    ext::fromBits(0x4069, 0x9DC5ADA82B70B59Eull),  // 10^32
    ext::fromBits(0x406C, 0xC5371912364CE305ull),  // 10^33
    ext::fromBits(0x406F, 0xF684DF56C3E01BC7ull),  // 10^34
    ext::fromBits(0x4073, 0x9A130B963A6C115Cull),  // 10^35
};

// The unsigned integer value of an integral extended value below 2^63 (the
// scaled values below stay under 2 * 10^18).
uint64_t toUnsigned(Extended integral) { return static_cast<uint64_t>(integral.truncatedToInt64()); }

// ---------------------------------------------------------------------------
// The parts of an 80-bit value, read from its encoding
// ---------------------------------------------------------------------------

enum class Kind { Zero, Tiny, Normal, Infinite, NotANumber };

struct Parts {
    Kind kind = Kind::Zero;
    bool negative = false;
    int exponent = 0;          // k with 2^k <= |v| < 2^(k+1) (Normal only)
    uint64_t significand = 0;  // |v| = significand * 2^(exponent - 63)
};

// Classifies every bit pattern, the ones the x87 refuses as operands
// included (Float80Format.h):
//   zero; a subnormal or pseudo-denormal ("Tiny");
//   infinity only with the pattern 1000...0; NaNs, pseudo-infinities and
//   pseudo-NaNs are not a number;
//   normal when the integer bit is set; an unnormal (integer bit clear) is an
//   invalid operand, treated as not a number.
Parts decompose(Extended v) {
    using ext::float80::Class;
    Parts p;
    p.negative = ext::signBit(v);
    switch (ext::classify(v)) {
        case Class::Zero: p.kind = Kind::Zero; break;
        case Class::Subnormal:
        case Class::PseudoDenormal: p.kind = Kind::Tiny; break;
        case Class::Infinity: p.kind = Kind::Infinite; break;
        case Class::QuietNaN:
        case Class::SignallingNaN:
        case Class::Unnormal:
        case Class::PseudoInfinity:
        case Class::PseudoNaN: p.kind = Kind::NotANumber; break;
        case Class::Normal:
            p.kind = Kind::Normal;
            p.exponent = ext::binaryExponent(v);
            p.significand = v.significand();
            break;
    }
    return p;
}

// |v| rebuilt from its parts (exact: a 64-bit integer scaled by a power of
// two that stays in the normal range).
Extended magnitude(const Parts& p) {
    return ext::scale(Extended(p.significand), p.exponent - 63);
}

// floor(19728 * k / 65536): 19728/65536 stands for log10 2. |k| < 2^14, so
// the product fits in 32 bits; the division rounds towards minus infinity.
int decimalExponentEstimate(int k) {
    const int32_t product = 19728 * k;
    int32_t q = product / 65536;
    if (product % 65536 != 0 && product < 0) --q;
    return q;
}

// ---------------------------------------------------------------------------
// Exact scaling by powers of ten beyond the exact extended powers
// ---------------------------------------------------------------------------

// An unsigned integer of any size, little-endian 32-bit limbs without leading
// zero limbs. Only what the scaling below needs.
class BigNat {
public:
    explicit BigNat(uint64_t v) {
        while (v != 0) {
            limbs_.push_back(static_cast<uint32_t>(v));
            v >>= 32;
        }
    }

    void multiplySmall(uint32_t factor) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs_) {
            const uint64_t t = static_cast<uint64_t>(limb) * factor + carry;
            limb = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
        trim();
    }

    void multiplyPow5(int n) {
        constexpr uint32_t kFiveTo13 = 1220703125u;  // the largest power of 5 below 2^32
        for (; n >= 13; n -= 13) multiplySmall(kFiveTo13);
        uint32_t rest = 1;
        for (; n > 0; --n) rest *= 5;
        multiplySmall(rest);
    }

    void shiftLeft(int bits) {
        if (limbs_.empty() || bits <= 0) return;
        const std::size_t whole = static_cast<std::size_t>(bits) / 32;
        const int part = bits % 32;
        std::vector<uint32_t> out(limbs_.size() + whole + 1, 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const uint64_t t = static_cast<uint64_t>(limbs_[i]) << part;
            out[i + whole] |= static_cast<uint32_t>(t);
            out[i + whole + 1] |= static_cast<uint32_t>(t >> 32);
        }
        limbs_ = std::move(out);
        trim();
    }

    // Used only on multiples of two, so no bit is lost.
    void shiftRightOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            uint32_t next = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
            limbs_[i] = (limbs_[i] >> 1) | (next << 31);
        }
        trim();
    }

    int bitLength() const {
        if (limbs_.empty()) return 0;
        return static_cast<int>(limbs_.size() - 1) * 32 + (32 - __builtin_clz(limbs_.back()));
    }

    bool isZero() const { return limbs_.empty(); }

    // The bits from position `low` upwards (at most 128 of them; a negative
    // `low` appends zeros), and whether any bit below `low` is set.
    unsigned __int128 bitsFrom(int low, bool& sticky) const {
        sticky = false;
        if (low < 0) {
            unsigned __int128 r = 0;
            for (std::size_t i = limbs_.size(); i-- > 0;) r = (r << 32) | limbs_[i];
            return r << -low;
        }
        const std::size_t whole = static_cast<std::size_t>(low) / 32;
        const int part = low % 32;
        for (std::size_t i = 0; i < whole && i < limbs_.size(); ++i) sticky = sticky || limbs_[i] != 0;
        if (whole < limbs_.size() && part != 0) {
            sticky = sticky || (limbs_[whole] & ((1u << part) - 1)) != 0;
        }
        unsigned __int128 r = 0;
        for (std::size_t i = limbs_.size(); i-- > whole;) r = (r << 32) | limbs_[i];
        return r >> part;
    }

    // -1, 0, 1 as a <, ==, > b.
    static int compare(const BigNat& a, const BigNat& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

    // *this -= b, with *this >= b.
    void subtract(const BigNat& b) {
        int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            int64_t t = static_cast<int64_t>(limbs_[i]) - borrow -
                        (i < b.limbs_.size() ? static_cast<int64_t>(b.limbs_[i]) : 0);
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += int64_t{1} << 32;
            limbs_[i] = static_cast<uint32_t>(t);
        }
        trim();
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<uint32_t> limbs_;
};

// significand * 2^binaryScale * 10^decimalScale, rounded once to a 64-bit
// significand (nearest, ties to even), as an extended value. This is what a
// single extended multiplication or division by an exact power of ten gives;
// the power is formed exactly here, whatever its size. The result must lie
// well inside the normal range (the callers ask for about 10^18).
Extended scaleExactly(uint64_t significand, int binaryScale, int decimalScale) {
    // 10^n = 5^n * 2^n: the power of two goes into the exponent, so only a
    // power of five is formed, and a positive decimal scale needs no division.
    const int twos = binaryScale + decimalScale;
    BigNat num(significand);

    // quotient = the leading 65 or 66 bits of the exact value, with
    // value = quotient * 2^(twos - shift) and `sticky` telling whether any
    // non-zero bit lies below them.
    unsigned __int128 quotient = 0;
    bool sticky = false;
    int shift = 0;
    if (decimalScale >= 0) {
        num.multiplyPow5(decimalScale);
        shift = 66 - num.bitLength();
        quotient = num.bitsFrom(-shift, sticky);
    } else {
        BigNat den(1);
        den.multiplyPow5(-decimalScale);
        // Align so that 2^64 <= num/den < 2^66.
        shift = 65 - (num.bitLength() - den.bitLength());
        if (shift > 0) num.shiftLeft(shift);
        else den.shiftLeft(-shift);

        // Restoring binary long division for the 66 quotient bits.
        BigNat step = den;
        step.shiftLeft(65);
        for (int bit = 65; bit >= 0; --bit) {
            if (BigNat::compare(num, step) >= 0) {
                num.subtract(step);
                quotient |= static_cast<unsigned __int128>(1) << bit;
            }
            step.shiftRightOne();
        }
        sticky = !num.isZero();
    }

    // Round the quotient to 64 bits, ties to even.
    const int dropped = (quotient >> 65) != 0 ? 2 : 1;
    unsigned __int128 kept = quotient >> dropped;
    const unsigned __int128 below = quotient & ((static_cast<unsigned __int128>(1) << dropped) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (dropped - 1);
    if (below > half || (below == half && (sticky || (kept & 1) != 0))) ++kept;
    int exponent = twos + dropped - shift;
    if ((kept >> 64) != 0) {  // carried out to 2^64
        kept >>= 1;
        ++exponent;
    }
    return ext::scale(Extended(static_cast<uint64_t>(kept)), exponent);
}

// X = |v| * 10^t, one extended operation rounded to a 64-bit significand,
// then rounded to an integer, ties to even. Within the exact powers this is
// the plain extended multiplication (t >= 0) or division (t < 0); beyond them
// the power is applied exactly, which is the same single rounding.
// The caller keeps the result near 10^18, far below 2^64.
uint64_t scaleToInteger(const Parts& p, int t) {
    Extended scaled;
    if (t >= 0 && t <= kMaxExactPow10) {
        scaled = magnitude(p) * kPow10Ext[t];
    } else if (t < 0 && -t <= kMaxExactPow10) {
        scaled = magnitude(p) / kPow10Ext[-t];
    } else {
        scaled = scaleExactly(p.significand, p.exponent - 63, t);
    }
    return toUnsigned(ext::roundToIntegral(scaled));
}

// The 18-digit decimal intermediate of a normal value:
// 10^17 <= digits < 10^18 and |v| ~ 0.digits * 10^exponent.
struct Decimal18 {
    uint64_t digits;
    int exponent;
};

Decimal18 toDecimal18(const Parts& p) {
    int e = decimalExponentEstimate(p.exponent) + 1;
    uint64_t x = scaleToInteger(p, 18 - e);
    // 19728/65536 lies a little below log10 2, so for very small values the
    // estimate can be one too high and X has only 17 digits: scale once more.
    if (x < kPow10U64[17]) {
        --e;
        x = scaleToInteger(p, 18 - e);
    }
    // The estimate is often one too low: X has 19 digits. Divide by ten, again
    // one extended division and a rounding to an integer, ties to even.
    if (x >= kPow10U64[18]) {
        x = toUnsigned(ext::roundToIntegral(Extended(x) / Extended(10)));
        ++e;
    }
    return {x, e};
}

void appendDigits(std::string& out, uint64_t value) {
    char buf[20];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) out.push_back(buf[--n]);
}

// Exactly `count` digits (count <= 19), with leading zeros.
void appendDigitsPadded(std::string& out, uint64_t value, int count) {
    char buf[20];
    for (int i = count - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<std::size_t>(count));
}

std::string padLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// ---------------------------------------------------------------------------
// FormatFixed helpers
// ---------------------------------------------------------------------------

constexpr int kMaxWidth = 255;
constexpr int kMaxDecimals = 216;

// Values from 2^120 on: " d.dddE+nnnn" with width - 8 significant digits
// (at least 2, at most 18), the last one rounded half up from the 18-digit
// intermediate.
std::string formatFixedExponent(const Parts& p, int width) {
    int digitCount = width - 8;
    if (digitCount < 2) digitCount = 2;
    if (digitCount > 18) digitCount = 18;

    const Decimal18 d = toDecimal18(p);
    uint64_t mantissa = d.digits;
    int exponent = d.exponent - 1;  // |v| ~ m.mmm * 10^exponent
    if (digitCount < 18) {
        const int drop = 18 - digitCount;
        const unsigned next = static_cast<unsigned>((mantissa / kPow10U64[drop - 1]) % 10);
        mantissa /= kPow10U64[drop];
        if (next >= 5) {
            ++mantissa;
            if (mantissa == kPow10U64[digitCount]) {
                mantissa = kPow10U64[digitCount - 1];
                ++exponent;
            }
        }
    }

    std::string text;
    text.push_back(p.negative ? '-' : ' ');
    std::string digits;
    appendDigitsPadded(digits, mantissa, digitCount);
    text.push_back(digits[0]);
    text.push_back('.');
    text.append(digits, 1, std::string::npos);
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    appendDigitsPadded(text, static_cast<uint64_t>(exponent < 0 ? -exponent : exponent), 4);
    return padLeft(std::move(text), width);
}

}  // namespace

// ---------------------------------------------------------------------------
// FormatGeneral
// ---------------------------------------------------------------------------

std::string FormatGeneral(Extended value) {
    return FormatGeneral(value, gDecimalSeparator.load(std::memory_order_relaxed));
}

std::string FormatGeneral(Extended value, char separator) {
    const Parts p = decompose(value);
    switch (p.kind) {
        case Kind::Zero:
        case Kind::Tiny:
            return "0";
        case Kind::Infinite:
            return "INF";
        case Kind::NotANumber:
            return "NAN";
        case Kind::Normal:
            break;
    }

    const Decimal18 d = toDecimal18(p);
    int e = d.exponent;

    // Round to 15 digits, half up, judged by the 16th digit alone.
    uint64_t head = d.digits / 1000;
    const unsigned sixteenth = static_cast<unsigned>((d.digits / 100) % 10);
    if (sixteenth >= 5) {
        ++head;
        if (head == kPow10U64[15]) {  // carried out of the first digit
            head = kPow10U64[14];
            ++e;
        }
    }
    std::string digits;
    appendDigitsPadded(digits, head, 15);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());

    std::string text;
    if (p.negative) text.push_back('-');
    if (e >= 1 && e <= 15) {
        if (count <= e) {
            text += digits;
            text.append(static_cast<std::size_t>(e - count), '0');
        } else {
            text.append(digits, 0, static_cast<std::size_t>(e));
            text.push_back(separator);
            text.append(digits, static_cast<std::size_t>(e), std::string::npos);
        }
    } else if (e >= -3 && e <= 0) {
        text.push_back('0');
        text.push_back(separator);
        text.append(static_cast<std::size_t>(-e), '0');
        text += digits;
    } else {
        text.push_back(digits[0]);
        if (count > 1) {
            text.push_back(separator);
            text.append(digits, 1, std::string::npos);
        }
        text.push_back('E');
        const int shown = e - 1;
        if (shown < 0) text.push_back('-');
        appendDigits(text, static_cast<uint64_t>(shown < 0 ? -shown : shown));
    }
    return text;
}

// ---------------------------------------------------------------------------
// FormatFixed
// ---------------------------------------------------------------------------

std::string FormatFixed(Extended value, int32_t width, int32_t decimals) {
    width = width < 0 ? 0 : (width > kMaxWidth ? kMaxWidth : width);
    const int p = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);

    const Parts parts = decompose(value);
    switch (parts.kind) {
        case Kind::Infinite:
            return padLeft(parts.negative ? "-Inf" : "+Inf", width);
        case Kind::NotANumber:
            return padLeft("Nan", width);
        case Kind::Normal:
            if (parts.exponent >= 120) return formatFixedExponent(parts, width);
            break;
        case Kind::Zero:
        case Kind::Tiny:
            break;
    }

    // I = |v| to `held` decimals: |v| ~ I / 10^held. held drops below 0 for
    // values above about 10^17, whose I then stands for I * 10^-held.
    uint64_t intermediate = 0;
    int held = 17;
    if (parts.kind == Kind::Normal) {
        Extended reduced = magnitude(parts);
        if (parts.exponent >= 4) {
            // |v| >= 16: bring it below 16 first, dividing by 10^F (the
            // nearest extended value for F above 27) and, when the quotient
            // is still 16 or more, dividing that quotient by ten once more
            // (a second rounding).
            int f = decimalExponentEstimate(parts.exponent);
            reduced = reduced / kPow10Ext[f];
            if (reduced >= 16) {
                reduced = reduced / Extended(10);
                ++f;
            }
            held = 17 - f;
        }
        // One extended multiplication, then to an integer, ties to even.
        // reduced < 16, so I < 1.6 * 10^18.
        intermediate = toUnsigned(ext::roundToIntegral(reduced * kPow10Ext[17]));
    }

    std::string text;
    text.reserve(static_cast<std::size_t>(width > 64 + p ? width : 64 + p));
    if (parts.negative) text.push_back('-');

    if (p < held) {
        // Round half up at decimal p, judged by decimal p+1 alone.
        const int drop = held - p;  // 1 .. 17
        const unsigned next = static_cast<unsigned>((intermediate / kPow10U64[drop - 1]) % 10);
        uint64_t kept = intermediate / kPow10U64[drop];
        if (next >= 5) ++kept;  // may carry into a new integer digit
        appendDigits(text, kept / kPow10U64[p]);
        if (p > 0) {
            text.push_back('.');
            appendDigitsPadded(text, kept % kPow10U64[p], p);
        }
    } else if (held >= 0) {
        // All held decimals shown, the missing ones are zeros.
        appendDigits(text, intermediate / kPow10U64[held]);
        if (p > 0) {
            text.push_back('.');
            appendDigitsPadded(text, intermediate % kPow10U64[held], held);
            text.append(static_cast<std::size_t>(p - held), '0');
        }
    } else {
        // I counts units of 10^-held: the integer part ends in -held zeros.
        appendDigits(text, intermediate);
        text.append(static_cast<std::size_t>(-held), '0');
        if (p > 0) {
            text.push_back('.');
            text.append(static_cast<std::size_t>(p), '0');
        }
    }
    return padLeft(std::move(text), width);
}

// ---------------------------------------------------------------------------
// FormatInteger
// ---------------------------------------------------------------------------

std::string FormatInteger(int32_t value) {
    std::string text;
    // The magnitude in unsigned arithmetic, so that -2^31 has one too.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        text.push_back('-');
        magnitude = 0u - magnitude;
    }
    appendDigits(text, magnitude);
    return text;
}

// ---------------------------------------------------------------------------
// ParseIntLenient / ParseIntStrict
// ---------------------------------------------------------------------------

namespace {

// A 1-based position as the 32-bit error position; a text longer than the
// 32-bit range (never typed, but possible) saturates instead of wrapping.
int32_t toPosition(std::size_t oneBased) {
    constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(oneBased > kMax ? kMax : oneBased);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

int32_t ParseIntLenient(const std::string& text, int32_t& errorPos) {
    const std::size_t length = text.size();
    if (length == 0) {
        errorPos = 1;
        return 0;
    }

    std::size_t i = 0;
    while (i < length && text[i] == ' ') ++i;

    bool negative = false;
    bool hex = false;
    if (i < length) {
        if (text[i] == '-') {
            negative = true;
            ++i;
        } else if (text[i] == '+') {
            ++i;
        } else if (text[i] == '$') {
            hex = true;
            ++i;
        }
    }
    if (i == length) {
        // Nothing after the blanks, the sign or the "$".
        errorPos = toPosition(hex ? length + 2 : length + 1);
        return 0;
    }

    // The value as an unsigned 32-bit number; the checks before each digit
    // keep value * base + digit below 2^32.
    uint32_t value = 0;
    for (; i < length; ++i) {
        const char c = text[i];
        if (hex) {
            const int digit = hexDigitValue(c);
            if (digit < 0 || value > 268435455u) break;
            value = value * 16u + static_cast<uint32_t>(digit);
        } else {
            if (c < '0' || c > '9' || value > 214748364u) break;
            value = value * 10u + static_cast<uint32_t>(c - '0');
        }
    }
    if (i < length) {
        // Stopped at character i: the digits before it, without the sign.
        errorPos = toPosition(i + 1);
        return static_cast<int32_t>(value);
    }

    if (hex) {
        errorPos = 0;
        return static_cast<int32_t>(value);  // all 32 bits as they stand
    }
    const uint32_t result = negative ? 0u - value : value;
    errorPos = value > 2147483647u ? toPosition(length + 1) : 0;
    return static_cast<int32_t>(result);
}

int32_t ParseIntStrict(const std::string& text) {
    int32_t errorPos = 0;
    const int32_t value = ParseIntLenient(text, errorPos);
    if (errorPos != 0) throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

// ---------------------------------------------------------------------------
// Decimal separator
// ---------------------------------------------------------------------------

void SetDecimalSeparator(char separator) {
    gDecimalSeparator.store(separator, std::memory_order_relaxed);
}

char GetDecimalSeparator() { return gDecimalSeparator.load(std::memory_order_relaxed); }
