// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>  // before mpfr.h, for its uintmax_t functions
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/Exceptions.h"

namespace {

using ext::Extended;

const Extended kInf = ext::kInfinity;
const Extended kNaN = ext::kNaN;

// The smallest and largest normal values, the smallest subnormal.
const Extended kSmallestNormal = ext::fromBits(0x0001, 0x8000000000000000ULL);
const Extended kLargest = ext::kLargest;
const Extended kSmallestSubnormal = ext::fromBits(0x0000, 1);

// significand * 2^exponent, exact for a result in the normal range: the
// tables write their 64-bit values this way.
Extended binary(uint64_t significand, int exponent) { return ext::scale(Extended(significand), exponent); }

// Puts the process-wide separator back, whatever a test set.
class SeparatorGuard {
public:
    SeparatorGuard() : saved_(GetDecimalSeparator()) {}
    ~SeparatorGuard() { SetDecimalSeparator(saved_); }

private:
    char saved_;
};

std::string withSeparator(std::string text, char separator) {
    for (char& c : text) {
        if (c == '.') c = separator;
    }
    return text;
}

// Texts read back and their tolerances, in MPFR numbers of 256 bits: far
// more than the digits the tolerances are about, and independent of the
// extended arithmetic under test.
class Exact {
public:
    Exact() { mpfr_init2(v_, 256); mpfr_set_zero(v_, 1); }
    ~Exact() { mpfr_clear(v_); }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;

    // The value of a finite extended value, exactly.
    explicit Exact(Extended x) : Exact() {
        mpfr_set_uj_2exp(v_, x.significand(), ext::float80::significandScale(x.signAndExponent()), MPFR_RNDN);
        if (ext::signBit(x)) mpfr_neg(v_, v_, MPFR_RNDN);
    }

    // A decimal text (with "." as its point), read to the end.
    explicit Exact(const std::string& text) : Exact() {
        char* end = nullptr;
        mpfr_strtofr(v_, text.c_str(), &end, 10, MPFR_RNDN);
        EXPECT_EQ(*end, '\0') << "not read to the end: \"" << text << '"';
    }

    static void powerOfTen(Exact& r, int n) {
        mpfr_set_ui(r.v_, 10, MPFR_RNDN);
        mpfr_pow_si(r.v_, r.v_, n, MPFR_RNDN);
    }

    // The extended value nearest to this one (normal range only).
    Extended nearestExtended() const {
        mpfr_t t;
        mpfr_init2(t, 64);
        mpfr_set(t, v_, MPFR_RNDN);
        const long e = mpfr_get_exp(t);  // |t| = m * 2^e, 1/2 <= m < 1
        mpfr_abs(t, t, MPFR_RNDN);
        mpfr_mul_2si(t, t, 64 - e, MPFR_RNDN);
        const uint64_t significand = mpfr_get_uj(t, MPFR_RNDN);
        mpfr_clear(t);
        return ext::fromBits(ext::float80::signAndExponentOf(mpfr_signbit(v_), ext::float80::fieldOfExponent(e - 1)),
                             significand);
    }

    mpfr_t v_;
};

// |text - value| <= tolerance, the tolerance given as
// a * 10^m + b * 10^n (b may be zero).
::testing::AssertionResult readsBackWithin(const std::string& text, Extended value, double a, int m,
                                           double b = 0, int n = 0) {
    Exact back(text);
    const Exact exact(value);
    mpfr_sub(back.v_, back.v_, exact.v_, MPFR_RNDN);
    mpfr_abs(back.v_, back.v_, MPFR_RNDN);
    Exact tolerance, second;
    Exact::powerOfTen(tolerance, m);
    mpfr_mul_d(tolerance.v_, tolerance.v_, a, MPFR_RNDN);
    Exact::powerOfTen(second, n);
    mpfr_mul_d(second.v_, second.v_, b, MPFR_RNDN);
    mpfr_add(tolerance.v_, tolerance.v_, second.v_, MPFR_RNDN);
    if (mpfr_cmp(back.v_, tolerance.v_) <= 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "value " << value.roundedToDouble() << " text " << text << " off by "
                                         << mpfr_get_d(back.v_, MPFR_RNDN);
}

// ---------------------------------------------------------------------------
// FormatGeneral
// ---------------------------------------------------------------------------

struct GeneralCase {
    Extended value;
    const char* text;  // with "." as the separator
};

const GeneralCase kGeneralCases[] = {
    {0.0, "0"},
    {10.0, "10"},
    {10000.0, "10000"},
    {-2.5, "-2.5"},
    {123.456, "123.456"},
    {2.718281828459045, "2.71828182845905"},
    {1.0 / 3.0, "0.333333333333333"},
    {0.0001, "0.0001"},
    {0.00001, "1E-5"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.5, "1E15"},
    {1e15, "1E15"},
    {1e16, "1E16"},
    {2.5e20, "2.5E20"},
    {1234567890123456789.0, "1.23456789012346E18"},
    // Half up at the 16th digit, not half to even.
    {ext::fromBits(0x3FFF, 0x800000000000B425ull) /* 1.000000000000005 */, "1.00000000000001"},
    // A carry through all 15 digits.
    {ext::fromBits(0x4002, 0x9FFFFFFFFFFFFDC0ull) /* 9.9999999999999995 */, "10"},
    // The 16th digit is judged after the rounding to 18 digits: ...4997 rounds
    // to ...500 first, so the 15th digit goes up; ...4994 stays below.
    {ext::fromBits(0x3FFF, 0x800000000000B409ull) /* 1.000000000000004997 */, "1.00000000000001"},
    {ext::fromBits(0x3FFF, 0x800000000000B3EEull) /* 1.000000000000004994 */, "1"},
    // The 17th and 18th digits take no part.
    {ext::fromBits(0x4000, 0x80000000000059E4ull) /* 2.00000000000000499 */, "2"},
    // Zero of either sign and values below the normal range.
    {-0.0, "0"},
    {kSmallestSubnormal, "0"},
    {-kSmallestSubnormal, "0"},
    {ext::fromBits(0x0000, 0x4000000000000000ULL), "0"},  // half the smallest normal
    // Around the switch to the exponent form below 0.0001.
    {ext::fromBits(0x3FF1, 0xD1B71758E21802FEull) /* 0.0000999999999999994 */, "9.99999999999994E-5"},
    {ext::fromBits(0x3FF1, 0xD1B71758E219483Full) /* 0.000099999999999999951 */, "0.0001"},
    {0.001, "0.001"},
    {0.0012345, "0.0012345"},
    {0.5, "0.5"},
    {-1.5e-7, "-1.5E-7"},
    // Integer digits filled up with zeros; fraction only when digits remain.
    {100.0, "100"},
    {1e14, "100000000000000"},
    {123456789.125, "123456789.125"},
    {ext::fromBits(0xC02D, 0xB5E620F47FFFCCCDull) /* -99999999999999.9 */, "-99999999999999.9"},
    {Extended(123456789012345678LL), "1.23456789012346E17"},
    {ext::fromBits(0x4041, 0xD629D3F025E58208ull) /* 1.23456789012345e20 */, "1.23456789012345E20"},
    // A single-precision value widened exactly.
    {0.1f, "0.100000001490116"},
    // Far outside the programs' range: powers of ten beyond 10^27.
    {ext::fromBits(0x4094, 0xB35DBF821AE4F38Cull) /* 1e45 */, "1E45"},
    {ext::fromBits(0x414B, 0x924D692CA61BE758ull) /* 1e100 */, "1E100"},
    {ext::fromBits(0xBEB2, 0xDFF9772470297EBDull) /* -1e-100 */, "-1E-100"},
    {ext::fromBits(0x3FDD, 0xDBE6FECEBDEDD5BFull) /* 1e-10 */, "1E-10"},
    {kLargest, "1.18973149535723E4932"},
    {kSmallestNormal, "3.36210314311209E-4932"},
    {DBL_MAX, "1.79769313486232E308"},
    {DBL_MIN, "2.2250738585072E-308"},
    // Not finite.
    {kInf, "INF"},
    {-kInf, "INF"},
    {kNaN, "NAN"},
};

// Near ties of the 18-digit intermediate: digits 16 to 18 are 499 and the
// scaled value lies within 1/16 of the next half, so the 15th digit depends
// on the single rounding of the scaling and the rounding to an integer, ties
// to even (a division done as a multiplication by a reciprocal, or a
// truncation, shows here). Expected texts from exact rational arithmetic.
const GeneralCase kGeneralNearTies[] = {
    {binary(0xa5e6c9cc40cae38d, 86), "9.24931862944136E44"},
    {binary(0xf20e2042ff12c9ad, 68), "5.14794434369723E39"},
    {binary(0xb629716de94c6f5a, 52), "5.9114912115335E34"},
    {binary(0xa2f061b413f84c7b, 25), "3.93962306087243E26"},
    {binary(0xd8a8dd45336dce80, 5), "4.99583084722084E20"},
    {binary(0xff6470133fa6e0df, -6), "2.87546206333082E17"},
    {binary(0x888706d395a4664b, -19), "18764189561524.5"},
    {binary(0xf13dbe10d55b4636, -37), "126479856.526045"},
    {binary(0xb74172181e690101, -47), "93826.8913610471"},
    {binary(0x9adc621bb5dd5a65, -60), "9.67880450081232"},
    {binary(0xaf0c4082b3d202bf, -77), "8.34693238034113E-5"},
    {binary(0xee6024731956880c, -94), "8.67205221500044E-10"},
    {binary(0x8e3b19d966c18716, -120), "7.71035054259618E-18"},
    {binary(0xbf962925ca272e9b, 127), "2.34884445686631E57"},
    {binary(0xcfd726d57e4c61ec, -403), "7.24972528381346E-103"},
    {binary(0xc30cc211d182714d, 992), "5.88275885100523E317"},
    {binary(0xb979993eee694428, -16283), "2.84803765958342E-4883"},
    {binary(0x8070c80038da37b9, 16240), "4.93754995795404E4907"},
    // Beyond 10^27 the power is applied exactly: a rounded power (two
    // roundings) would change the 15th digit of these.
    {binary(0xda304c7a69264601, -97), "9.92207182954269E-11"},
    {binary(0xf20e46f136554f0b, -108), "5.37471778178321E-14"},
    {binary(0xaeb5fd8dfacbb256, -122), "2.3677742192358E-18"},
    {binary(0x8ff31bf89a2e3404, 89), "6.42036873388859E45"},
    {binary(0xacbb7f6ddc59defb, 98), "3.94451101031125E48"},
    {binary(0x96aaff2a4bc94985, 111), "2.81857874438663E52"},
    // Tiny values whose first estimate gives 19 digits: the scaled value lies
    // just above ...4994.5 by less than half a unit of its 64-bit significand,
    // so it rounds up to ...4995 only when the bits beyond the significand
    // are taken into account; the division by ten then takes digit 16 to 5.
    {binary(0xdf804e728c17c728, -12813), "1.28713816572506E-3838"},
    {binary(0xd2ee1a6d7a54ee74, -3651), "1.32222123441656E-1080"},
};

TEST(FormatGeneral, TableWithPointAndComma) {
    SeparatorGuard guard;
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        for (const GeneralCase& c : kGeneralCases) {
            EXPECT_EQ(FormatGeneral(c.value), withSeparator(c.text, separator))
                << "value " << c.value.roundedToDouble() << ", separator '" << separator
                << "'";
        }
    }
}

TEST(FormatGeneral, NearTiesOfTheIntermediate) {
    for (const GeneralCase& c : kGeneralNearTies) {
        EXPECT_EQ(FormatGeneral(c.value), c.text) << "value " << c.value.roundedToDouble();
        EXPECT_EQ(FormatGeneral(-c.value), std::string("-") + c.text);
    }
}

TEST(FormatGeneral, SeparatorChangeAffectsLaterCallsOnly) {
    SeparatorGuard guard;
    EXPECT_EQ(GetDecimalSeparator(), '.');
    const std::string before = FormatGeneral(2.718281828459045);
    SetDecimalSeparator(',');
    EXPECT_EQ(GetDecimalSeparator(), ',');
    EXPECT_EQ(before, "2.71828182845905");
    EXPECT_EQ(FormatGeneral(2.718281828459045), "2,71828182845905");
    // FormatFixed keeps "." whatever the separator.
    EXPECT_EQ(FormatFixed(0.5, 12, 8), "  0.50000000");
}

// A separator given to the call is taken whatever the process-wide one is.
TEST(FormatGeneral, GivenSeparatorOverridesTheProcessWideOne) {
    SeparatorGuard guard;
    for (const char global : {'.', ','}) {
        SetDecimalSeparator(global);
        EXPECT_EQ(FormatGeneral(2.718281828459045, ','), "2,71828182845905");
        EXPECT_EQ(FormatGeneral(2.718281828459045, '.'), "2.71828182845905");
        EXPECT_EQ(FormatGeneral(-0.00012345, ','), "-0,00012345");
        EXPECT_EQ(FormatGeneral(1e300, ','), "1E300");
        EXPECT_EQ(GetDecimalSeparator(), global);
    }
}

// Invalid 80-bit encodings (which the x87 refuses as operands) and
// pseudo-denormals still give a definite text.
TEST(FormatGeneral, UnusualEncodings) {
    const Extended unnormal = ext::fromBits(0x3FFF, 0x4000000000000000ULL);
    const Extended pseudoInfinity = ext::fromBits(0x7FFF, 0);
    const Extended pseudoDenormal = ext::fromBits(0x0000, 0x8000000000000001ULL);
    EXPECT_EQ(FormatGeneral(unnormal), "NAN");
    EXPECT_EQ(FormatGeneral(pseudoInfinity), "NAN");
    EXPECT_EQ(FormatGeneral(pseudoDenormal), "0");
    EXPECT_EQ(FormatFixed(unnormal, 5, 2), "  Nan");
    EXPECT_EQ(FormatFixed(pseudoDenormal, 0, 3), "0.000");
}

// Splits a FormatGeneral text (separator ".") into its digits and the decimal
// exponent E with value = 0.digits * 10^E, checking its form on the way.
struct GeneralParts {
    std::string digits;
    int exponent = 0;
    bool exponentForm = false;
};

GeneralParts checkGeneralForm(const std::string& text) {
    GeneralParts parts;
    std::size_t i = text[0] == '-' ? 1 : 0;
    const std::size_t e = text.find('E');
    const std::string mantissa = text.substr(i, e == std::string::npos ? std::string::npos : e - i);
    const std::size_t dot = mantissa.find('.');
    const std::string intPart = mantissa.substr(0, dot);
    const std::string fracPart = dot == std::string::npos ? "" : mantissa.substr(dot + 1);
    EXPECT_FALSE(intPart.empty()) << text;
    if (dot != std::string::npos) {
        EXPECT_FALSE(fracPart.empty()) << text;
        EXPECT_NE(fracPart.back(), '0') << "trailing zero: " << text;
    }
    for (char c : intPart + fracPart) EXPECT_TRUE(c >= '0' && c <= '9') << text;

    if (e != std::string::npos) {
        parts.exponentForm = true;
        EXPECT_EQ(intPart.size(), 1u) << text;
        EXPECT_NE(intPart, "0") << text;
        std::string exp = text.substr(e + 1);
        const bool negative = !exp.empty() && exp[0] == '-';
        if (negative) exp.erase(0, 1);
        EXPECT_FALSE(exp.empty()) << text;
        EXPECT_TRUE(exp.size() == 1 || exp[0] != '0') << "leading zero in exponent: " << text;
        const int shown = std::atoi(exp.c_str());
        parts.digits = intPart + fracPart;
        parts.exponent = (negative ? -shown : shown) + 1;
        EXPECT_TRUE(parts.exponent > 15 || parts.exponent < -3) << text;
    } else if (intPart == "0") {
        std::size_t zeros = 0;
        while (zeros < fracPart.size() && fracPart[zeros] == '0') ++zeros;
        EXPECT_LE(zeros, 3u) << text;
        parts.digits = fracPart.substr(zeros);
        parts.exponent = -static_cast<int>(zeros);
    } else {
        EXPECT_NE(intPart[0], '0') << text;
        EXPECT_LE(intPart.size(), 15u) << text;
        parts.digits = intPart + fracPart;
        parts.exponent = static_cast<int>(intPart.size());
    }
    while (parts.digits.size() > 1 && parts.digits.back() == '0') parts.digits.pop_back();
    EXPECT_LE(parts.digits.size(), 15u) << "more than 15 significant digits: " << text;
    return parts;
}

// The text read back lies within half a unit of the 15th digit of the value,
// plus the few units of the 18th digit that the intermediate may carry.
void expectGeneralReadsBack(Extended v) {
    const std::string text = FormatGeneral(v);
    const GeneralParts parts = checkGeneralForm(text);
    EXPECT_EQ(text[0] == '-', ext::signBit(v)) << text;
    EXPECT_TRUE(readsBackWithin(text, v, 0.5, parts.exponent - 15, 2, parts.exponent - 18));
}

TEST(FormatGeneral, RandomDoublesReadBackWithinHalfUnitOf15thDigit) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-11, 46);
    for (int i = 0; i < 200000; ++i) {
        double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (rng() & 1) v = -v;
        expectGeneralReadsBack(v);
    }
}

TEST(FormatGeneral, RandomBitPatternsOverTheWholeExtendedRange) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const uint16_t field = static_cast<uint16_t>(1 + rng() % 0x7FFE);
        const uint64_t significand = rng() | (1ULL << 63);
        const uint16_t sign = (rng() & 1) ? 0x8000 : 0;
        expectGeneralReadsBack(ext::fromBits(static_cast<uint16_t>(sign | field), significand));
    }
}

// Values at the ends of the binades and at powers of ten, where the first
// estimate of the decimal exponent is most often off by one.
TEST(FormatGeneral, BinadeEndsAndPowersOfTen) {
    for (int k = ext::float80::kMinExponent; k <= ext::float80::kMaxExponent; k += 7) {
        expectGeneralReadsBack(ext::scale(1, k));
        // The largest value below 2^(k+1).
        expectGeneralReadsBack(ext::fromBits(static_cast<uint16_t>(ext::float80::fieldOfExponent(k)), ~0ULL));
    }
    for (int n = -4900; n <= 4900; n += 13) {
        Exact p;
        Exact::powerOfTen(p, n);
        expectGeneralReadsBack(p.nearestExtended());
    }
}

// The exact decimal digits of a power, built by repeated multiplication in
// base 10^9: an oracle that owes nothing to extended arithmetic.
class ExactPower {
public:
    explicit ExactPower(uint32_t base) : base_(base) {}

    void next() {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs_) {
            const uint64_t t = static_cast<uint64_t>(limb) * base_ + carry;
            limb = static_cast<uint32_t>(t % 1000000000u);
            carry = t / 1000000000u;
        }
        if (carry != 0) limbs_.push_back(static_cast<uint32_t>(carry));
    }

    // The first `count` digits, padded with zeros when there are fewer.
    std::string leadingDigits(std::size_t count) const {
        std::string digits = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0 && digits.size() < count;) {
            const std::string part = std::to_string(limbs_[i]);
            digits += std::string(9 - part.size(), '0') + part;
        }
        digits.resize(count, '0');
        return digits;
    }

    int digitCount() const {
        return static_cast<int>((limbs_.size() - 1) * 9 + std::to_string(limbs_.back()).size());
    }

private:
    uint32_t base_;
    std::vector<uint32_t> limbs_{1};
};

// The 18-digit intermediate of a value whose leading digits are `digits`
// (at least 22 of them), for a value of 2^k with decimalExponent digits
// before the point. The first scaling aims at 18 digits with the estimate
// floor(19728 k / 65536) + 1 of the decimal exponent; when that is one too
// low it gives 19 digits, rounded there, and then a second rounding (ties to
// even) on the division by ten. Returns false when a rounding lies so close
// to a half that the 64-bit significand of the scaled value could decide it.
bool intermediateFromDigits(const std::string& digits, int k, int decimalExponent,
                            uint64_t& x, bool& carried) {
    const int product = 19728 * k;
    const int estimate = product / 65536 - (product % 65536 < 0 ? 1 : 0) + 1;
    const bool nineteen = estimate == decimalExponent - 1;
    const std::size_t kept = nineteen ? 19 : 18;
    x = std::stoull(digits.substr(0, kept));
    const int below = std::stoi(digits.substr(kept, 3));  // thousandths of a unit
    if (below >= 465 && below <= 535) return false;
    if (below > 500) ++x;
    if (nineteen) {
        const uint64_t last = x % 10;
        x /= 10;
        if (last > 5 || (last == 5 && x % 2 == 1)) ++x;
    }
    carried = false;
    if (x == 1000000000000000000ULL) {
        x = 100000000000000000ULL;
        carried = true;
    }
    return true;
}

// The 15 digits (trailing zeros dropped) and the exponent E of 0.d * 10^E
// that the intermediate x of 0.x * 10^e gives, rounding half up at digit 16.
void fifteenDigits(uint64_t x, int e, std::string& digits, int& exponent) {
    uint64_t head = x / 1000;
    exponent = e;
    if ((x / 100) % 10 >= 5 && ++head == 1000000000000000ULL) {
        head = 100000000000000ULL;
        ++exponent;
    }
    digits = std::to_string(head);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// 2^k and 2^-k = 5^k * 10^-k over the whole normal range, against their exact
// digits: covers the exact powers of ten and the scaling beyond them.
TEST(FormatGeneral, PowersOfTwoAgainstExactDigits) {
    int checked = 0;
    ExactPower two(2);
    for (int k = 1; k <= ext::float80::kMaxExponent; ++k) {
        two.next();
        uint64_t x;
        bool carried;
        if (!intermediateFromDigits(two.leadingDigits(22), k, two.digitCount(), x, carried)) {
            continue;
        }
        std::string digits;
        int exponent;
        fifteenDigits(x, two.digitCount() + (carried ? 1 : 0), digits, exponent);
        const GeneralParts parts = checkGeneralForm(FormatGeneral(ext::scale(1, k)));
        ASSERT_EQ(parts.digits, digits) << "2^" << k;
        ASSERT_EQ(parts.exponent, exponent) << "2^" << k;
        ++checked;
    }
    ExactPower five(5);
    for (int k = 1; k <= -ext::float80::kMinExponent; ++k) {
        five.next();
        uint64_t x;
        bool carried;
        const int decimalExponent = five.digitCount() - k;
        if (!intermediateFromDigits(five.leadingDigits(22), -k, decimalExponent, x, carried)) {
            continue;
        }
        std::string digits;
        int exponent;
        fifteenDigits(x, decimalExponent + (carried ? 1 : 0), digits, exponent);
        const GeneralParts parts = checkGeneralForm(FormatGeneral(ext::scale(1, -k)));
        ASSERT_EQ(parts.digits, digits) << "2^-" << k;
        ASSERT_EQ(parts.exponent, exponent) << "2^-" << k;
        ++checked;
    }
    EXPECT_GT(checked, 30000);
}

// ---------------------------------------------------------------------------
// FormatFixed
// ---------------------------------------------------------------------------

struct FixedCase {
    Extended value;
    int32_t width;
    int32_t decimals;
    const char* text;
};

const FixedCase kFixedCases[] = {
    {15.403682708740234375f, 10, 8, "15.40368271"},
    {9.787612915039062f, 10, 8, "9.78761292"},
    {1.0, 10, 8, "1.00000000"},
    {0.5, 12, 8, "  0.50000000"},
    {ext::fromBits(0x4002, 0x9FFFFFFEED1F417Eull) /* 9.999999996 */, 10, 8, "10.00000000"},
    {ext::kPi, 18, 17, "3.14159265358979324"},
    {3.141592653589793, 18, 17, "3.14159265358979312"},
    {0.0, 18, 17, "0.00000000000000000"},
    // The sign bit stays when the value rounds to zero.
    {-0.0, 10, 8, "-0.00000000"},
    {ext::fromBits(0xBFDD, 0xDBE6FECEBDEDD5BFull) /* -0.0000000001 */, 10, 8, "-0.00000000"},
    {-kSmallestSubnormal, 0, 2, "-0.00"},
    // Half up at the last decimal kept, carrying into the integer part.
    {2.5, 0, 0, "3"},
    {-2.5, 0, 0, "-3"},
    {ext::fromBits(0x3FFD, 0xFFFFFFFFFFFFFE8Full) /* 0.49999999999999999 */, 0, 0, "0"},
    {9.5, 1, 0, "10"},
    {0.125, 0, 2, "0.13"},
    {-0.125, 6, 2, " -0.13"},
    // More decimals than the intermediate holds: zeros.
    {1.5, 0, 20, "1.50000000000000000000"},
    // Values of 16 and more are first brought below 16.
    {16.0, 0, 1, "16.0"},
    {16000.0, 0, 2, "16000.00"},
    {123.456, 0, 2, "123.46"},
    {ext::fromBits(0xC013, 0x96B43F20C49BA5E3ull) /* -1234567.891 */, 12, 1, "  -1234567.9"},
    {1e20, 0, 2, "100000000000000000000.00"},
    {0x1p100, 0, 0, "1267650600228229400000000000000"},
    // Not finite: padded on the left to the width.
    {kInf, 10, 8, "      +Inf"},
    {-kInf, 10, 8, "      -Inf"},
    {kNaN, 10, 8, "       Nan"},
    {kInf, 0, 0, "+Inf"},
    // Negative width and decimals count as zero.
    {2.5, -5, -3, "3"},
    // From 2^120 on: the exponent form with width - 8 significant digits
    // (at least 2, at most 18).
    {0x1p120, 10, 3, " 1.3E+0036"},
    {0x1p120, 0, 3, " 1.3E+0036"},
    {0x1p120, 30, 3, "     1.32922799578491587E+0036"},
    {ext::fromBits(0xC083, 0xEB194F8E1AE525FDull) /* -1e40 */, 12, 0, "-1.000E+0040"},
    {ext::fromBits(0x429A, 0xD0D1759F747CF066ull) /* 9.99e200 */, 10, 0, " 1.0E+0201"},
    {kLargest, 20, 0, " 1.18973149536E+4932"},
    {-kInf, 3, 0, "-Inf"},
};

// Near ties of the intermediate I = |v| * 10^17, rounded to an integer, ties
// to even; with 8 decimals the 9th decimal is a 4 followed by nines that the
// rounding of I turns into a 5, so half up takes the 8th decimal up. From 16
// on the quotient by 10^F that is still 16 or more is divided by ten once
// more (a second rounding). Expected texts from exact rational arithmetic.
const FixedCase kFixedNearTies[] = {
    {binary(0xa1aa06509d226cc7, -60), 18, 17, "10.10400992860572984"},
    {binary(0xaae5a78e3863d1b5, -62), 18, 17, "2.67026699913691089"},
    {binary(0xcae9533dd2f9a3f5, -62), 18, 17, "3.17049103772651564"},
    {binary(0x95975f9f94dd42aa, -62), 18, 17, "2.33736410698061918"},
    {binary(0xbe6b57177b93de69, -61), 18, 17, "5.95060305201024757"},
    {binary(0xaffcad55a3756c0d, -60), 18, 17, "10.99918874218505050"},
    {binary(0xd193f48f8fd3dacf, -61), 18, 17, "6.54931095160884111"},
    {binary(0xac9eb4300cafef61, -60), 18, 17, "10.78874605912551118"},
    {binary(0xd249d54a49d02da4, -60), 10, 8, "13.14302568"},
    {binary(0xb9689d3a8df06e06, -61), 10, 8, "5.79402029"},
    {binary(0xe7959c253a213905, -60), 10, 8, "14.47402587"},
    {binary(0x9505c5ed09ae2988, -62), 10, 8, "2.32847737"},
    {binary(0xd930c4b5263d008c, -60), 10, 8, "13.57440635"},
    {binary(0x8427b038169ccf6c, -62), 10, 8, "2.06492238"},
    {binary(0xff2c72c0e7bc3c95, -50), 0, 13, "16331.1120640000001"},
    {binary(0xfc3301f1f3626303, -30), 0, 7, "16924805063.8028800"},
    {binary(0xf5cb933b8b7dffde, 0), 0, 0, "17711411843517251500"},
    {binary(0xdd0257ebd1d5e1f7, 30), 0, 0, "17099755054536399100000000000"},
    {binary(0xfa3a76d870af8fd7, 53), 0, 0, "162407501287360783000000000000000000"},
    // The exponent form with 18 digits shows the whole intermediate X. Here
    // the scaled value, rounded to a 64-bit significand, is exactly an even
    // integer plus one half, which rounds to the even integer.
    {binary(0xe1b48c4a5c3b7916, 62), 26, 0, " 7.50034394787288492E+0037"},
    {binary(0xaeb11751f993ff38, 72), 26, 0, " 5.94445262849737622E+0040"},
    {binary(0x9548cbc8c8e765d6, 86), 26, 0, " 8.32288115844346592E+0044"},
    {binary(0x96c0721f5755c62c, 136), 26, 0, " 9.46284017366388114E+0059"},
    {binary(0xed36622f195b07aa, 932), 26, 0, " 6.20544840211370082E+0299"},
    {binary(0xaa61a3011e05d7fd, 13224), 26, 0, " 8.12390027461546220E+3999"},
    // Just below 2^57 * 10^28 and 2^59 * 10^31: the quotient rounds up to a
    // power of two, the 64-bit significand carrying into the exponent.
    {binary(0x813f3978f8940984, 87), 26, 0, " 1.44115188075855872E+0045"},
    {binary(0xfc6f7c4045812296, 98), 26, 0, " 5.76460752303423488E+0048"},
};

// Values from 2^97 to 2^119 are divided by the extended value nearest
// 10^28 .. 10^35. For each of these powers, two values whose text changes
// when the power is one unit of its last place too large (first) or too
// small (second). Expected texts from exact rational arithmetic.
const FixedCase kFixedRoundedPowers[] = {
    {binary(0xcbe03db0dc2574bd, 33), 0, 0, "126193095408344703100000000000"},
    {binary(0xd87fd2803bab6c39, 33), 0, 0, "134006579525891772100000000000"},
    {binary(0xf79b17aeefba91fc, 36), 0, 0, "1226084684309589667000000000000"},
    {binary(0x87dbf924a6048457, 36), 0, 0, "672742522010832660000000000000"},
    {binary(0xa86bef29899918a7, 38), 0, 0, "3335933831968360510000000000000"},
    {binary(0x82458cc89f7a7daf, 39), 0, 0, "5160592894780969010000000000000"},
    {binary(0x9cc930d32c139c19, 43), 0, 0, "99374870918968529500000000000000"},
    {binary(0xee1fb6adcee9a4fd, 43), 0, 0, "150928940471878484600000000000000"},
    {binary(0xfa946602afdbe9d2, 45), 0, 0, "635294967460544121000000000000000"},
    {binary(0xfc6a47a73bc8996b, 44), 0, 0, "319974223809710136000000000000000"},
    {binary(0xa0572aeb70293815, 48), 0, 0, "3252091669720653780000000000000000"},
    {binary(0xf112cfd037b5dbac, 48), 0, 0, "4889551136521997670000000000000000"},
    {binary(0x80c6bcbd6fea51ca, 52), 0, 0, "41790304282281113400000000000000000"},
    {binary(0xdc7a4beeca84ebca, 53), 0, 0, "143098222357969900800000000000000000"},
    {binary(0x92484194aef4259c, 56), 0, 0, "759540870683398679000000000000000000"},
    {binary(0xd6e0a246663f423b, 56), 0, 0, "1115707644227558249000000000000000000"},
};

TEST(FormatFixed, Table) {
    for (const FixedCase& c : kFixedCases) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
            << "value " << c.value.roundedToDouble() << ", width " << c.width << ", decimals "
            << c.decimals;
    }
}

TEST(FormatFixed, NearTiesOfTheIntermediate) {
    for (const FixedCase& c : kFixedNearTies) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
            << "value " << c.value.roundedToDouble();
    }
}

TEST(FormatFixed, NearestPowersOfTenBeyond10e27) {
    for (const FixedCase& c : kFixedRoundedPowers) {
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text) << "value " << c.value.roundedToDouble();
        EXPECT_EQ(FormatFixed(-c.value, c.width, c.decimals), std::string("-") + c.text);
    }
}

TEST(FormatFixed, WidthAndDecimalsAreCapped) {
    const std::string wide = FormatFixed(1, 1000, 0);
    EXPECT_EQ(wide.size(), 255u);
    EXPECT_EQ(wide, std::string(254, ' ') + "1");

    const std::string manyDecimals = FormatFixed(1, 0, 1000);
    EXPECT_EQ(manyDecimals, "1." + std::string(216, '0'));

    // The longest text: sign, 37 integer digits, 216 decimals.
    const std::string longest = FormatFixed(-binary(~0ULL, 56), 255, 216);  // -(2^120 - 2^56)
    EXPECT_EQ(longest.size(), 255u);
    EXPECT_EQ(longest.substr(0, 1), "-");
    EXPECT_EQ(longest.find('.'), 38u);

    // The exponent form is at most 26 characters before padding.
    EXPECT_EQ(FormatFixed(kLargest, 1000, 1000).size(), 255u);
    EXPECT_EQ(FormatFixed(-kLargest, 1000, 0).find_first_not_of(' '), 255u - 26u);
}

// From 2^120 on, 18 significant digits show the whole intermediate: checked
// for every power of two against its exact digits.
TEST(FormatFixed, ExponentFormOfPowersOfTwoAgainstExactDigits) {
    int checked = 0;
    ExactPower two(2);
    for (int k = 1; k <= ext::float80::kMaxExponent; ++k) {
        two.next();
        if (k < 120) continue;
        uint64_t x;
        bool carried;
        if (!intermediateFromDigits(two.leadingDigits(22), k, two.digitCount(), x, carried)) {
            continue;
        }
        const int exponent = two.digitCount() - 1 + (carried ? 1 : 0);
        const std::string digits = std::to_string(x);
        std::string expected = " " + digits.substr(0, 1) + "." + digits.substr(1) + "E+";
        expected += std::string(4 - std::to_string(exponent).size(), '0') + std::to_string(exponent);
        ASSERT_EQ(FormatFixed(ext::scale(1, k), 26, 5), expected) << "2^" << k;
        ASSERT_EQ(FormatFixed(-ext::scale(1, k), 30, 0), "    -" + expected.substr(1));
        ++checked;
    }
    EXPECT_GT(checked, 14000);
}

// The form of a FormatFixed text, and its value read back, for values across
// the ordinary range and widths and decimals around the text's length.
TEST(FormatFixed, RandomValuesKeepFormAndValue) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-20, 35);
    std::uniform_int_distribution<int> widthDist(0, 45);
    std::uniform_int_distribution<int> decimalsDist(0, 25);
    for (int i = 0; i < 200000; ++i) {
        Extended v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (rng() % 3 == 0) v = v.roundedToSingle();
        if (rng() & 1) v = -v;
        const int width = widthDist(rng);
        const int p = decimalsDist(rng);
        const std::string text = FormatFixed(v, width, p);
        SCOPED_TRACE("value " + std::to_string(v.roundedToDouble()) + " width " +
                     std::to_string(width) + " decimals " + std::to_string(p) + " text \"" +
                     text + "\"");

        const std::size_t start = text.find_first_not_of(' ');
        ASSERT_NE(start, std::string::npos);
        if (start > 0) {
            ASSERT_EQ(text.size(), static_cast<std::size_t>(width));
        }
        ASSERT_GE(text.size(), static_cast<std::size_t>(width));
        const std::string body = text.substr(start);
        ASSERT_EQ(body[0] == '-', ext::signBit(v));

        const std::string number = body.substr(body[0] == '-' ? 1 : 0);
        const std::size_t dot = number.find('.');
        if (p == 0) {
            ASSERT_EQ(dot, std::string::npos);
        } else {
            ASSERT_NE(dot, std::string::npos);
            ASSERT_EQ(number.size() - dot - 1, static_cast<std::size_t>(p));
        }
        const std::string intPart = number.substr(0, dot);
        ASSERT_FALSE(intPart.empty());
        ASSERT_TRUE(intPart == "0" || intPart[0] != '0');
        for (std::size_t j = 0; j < number.size(); ++j) {
            if (j != dot) {
                ASSERT_TRUE(number[j] >= '0' && number[j] <= '9');
            }
        }

        // Rounded half up at decimal p from an intermediate that holds about
        // 18 significant digits.
        const Extended magnitude = ext::abs(v);
        const double largerOfOne = magnitude > 1 ? magnitude.roundedToDouble() : 1.0;
        ASSERT_TRUE(readsBackWithin(body, v, 0.5, -p, 3 * largerOfOne, -17));
    }
}

// ---------------------------------------------------------------------------
// FormatInteger and the integer readers
// ---------------------------------------------------------------------------

TEST(FormatInteger, Table) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-1, "-1"},
        {42, "42"},
        {-1000, "-1000"},
        {1000000, "1000000"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatInteger(c.value), c.text);
}

struct LenientCase {
    const char* text;
    int32_t value;
    int32_t errorPos;
};

const LenientCase kLenientCases[] = {
    {"10", 10, 0},
    {"  42", 42, 0},
    {"+7", 7, 0},
    {"-7", -7, 0},
    {"$1F", 31, 0},
    {"", 0, 1},
    {"abc", 0, 1},
    {"-", 0, 2},
    {"12abc", 12, 3},
    {"42 ", 42, 3},
    {"3.5", 3, 2},
    {"-12x", 12, 4},
    {"99999999999", 999999999, 10},
    {"2147483647", 2147483647, 0},
    {"2147483648", -2147483647 - 1, 11},
    {"-2147483647", -2147483647, 0},
    {"-2147483648", -2147483647 - 1, 12},
    // Blanks and signs alone.
    {" ", 0, 2},
    {"   ", 0, 4},
    {"+", 0, 2},
    {"  -", 0, 4},
    {"- 5", 0, 2},
    {"\t5", 0, 1},
    {" +7 ", 7, 4},
    {"  -7", -7, 0},
    {"0", 0, 0},
    {"-0", 0, 0},
    {"007", 7, 0},
    {"1e6", 1, 2},
    {"1-", 1, 2},
    {"12 34", 12, 3},
    // Decimal overflow: stops before the digit that could overflow, or
    // checks the range at the end.
    {"21474836470", 2147483647, 11},
    {"2147483649", -2147483647, 11},
    {"-2147483649", 2147483647, 12},
    {"-99999999999", 999999999, 11},
    // Hexadecimal.
    {"$", 0, 3},
    {"  $", 0, 5},
    {"  $a", 10, 0},
    {"$ffffffff", -1, 0},
    {"$FFFFFFFF", -1, 0},
    {"$7FFFFFFF", 2147483647, 0},
    {"$80000000", -2147483647 - 1, 0},
    {"$00000000000001", 1, 0},
    {"$100000000", 268435456, 10},
    {"$FFFFFFFFF", -1, 10},
    {"$1G", 1, 3},
    {"$-1", 0, 2},
    {"-$1", 0, 2},
    {"+$1", 0, 2},
    {"$ 1", 0, 2},
};

TEST(ParseIntLenient, Table) {
    for (const LenientCase& c : kLenientCases) {
        int32_t errorPos = -99;
        const int32_t value = ParseIntLenient(c.text, errorPos);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(errorPos, c.errorPos) << '"' << c.text << '"';
    }
}

// A zero byte is an ordinary character that stops reading.
TEST(ParseIntLenient, EmbeddedZeroByte) {
    int32_t errorPos = 0;
    EXPECT_EQ(ParseIntLenient(std::string("12\0" "3", 4), errorPos), 12);
    EXPECT_EQ(errorPos, 3);
}

TEST(ParseIntStrict, AcceptsWhatLenientReadsToTheEnd) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"10", 10},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"$1F", 31},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"-2147483647", -2147483647},
        {"0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIntStrict(c.text), c.value) << c.text;
}

TEST(ParseIntStrict, RefusesWithTheTextUnchangedInTheMessage) {
    const char* refused[] = {
        "",  "  x", "1e6", "42 ", " 42 ", "3.5", "-2147483648", "2147483648", "$",
        "-", "+",   "\t5", "abc", "$FFFFFFFFF", "-$1", "1,000", "99999999999",
    };
    for (const char* text : refused) {
        try {
            ParseIntStrict(text);
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid integer value");
            EXPECT_STREQ(e.what(), e.message().c_str());
        }
    }
}

TEST(ParseIntStrict, ErrorIsAnException) {
    EXPECT_THROW(ParseIntStrict("  x"), Exception);
    try {
        ParseIntStrict("  x");
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "'  x' is not a valid integer value");
    }
}

// Every 32-bit value but the smallest survives FormatInteger and
// ParseIntStrict; the smallest is refused by the decimal reader.
TEST(IntegerText, RoundTripOverTheWholeRange) {
    std::vector<int32_t> values;
    for (int32_t v = -1000; v <= 1000; ++v) values.push_back(v);
    for (int bit = 0; bit < 31; ++bit) {
        const int32_t p = static_cast<int32_t>(1u << bit);
        for (int32_t d : {-1, 0, 1}) {
            values.push_back(p + d);
            values.push_back(-p - d);
        }
    }
    for (int64_t p = 10; p <= 1000000000; p *= 10) {
        for (int64_t d : {-1, 0, 1}) {
            values.push_back(static_cast<int32_t>(p + d));
            values.push_back(static_cast<int32_t>(-p - d));
        }
    }
    values.push_back(2147483647);
    values.push_back(-2147483647);
    values.push_back(214748364);
    values.push_back(214748365);
    std::mt19937 rng(5);
    for (int i = 0; i < 100000; ++i) values.push_back(static_cast<int32_t>(rng()));

    for (int32_t v : values) {
        if (v == std::numeric_limits<int32_t>::min()) continue;
        const std::string text = FormatInteger(v);
        ASSERT_EQ(ParseIntStrict(text), v) << text;
        ASSERT_EQ(ParseIntStrict("  " + text), v) << text;
    }

    const std::string minText = FormatInteger(std::numeric_limits<int32_t>::min());
    EXPECT_THROW(ParseIntStrict(minText), EConvertError);
    int32_t errorPos = 0;
    EXPECT_EQ(ParseIntLenient(minText, errorPos), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(errorPos, 12);
}

// "$" with eight hexadecimal digits reaches every 32-bit pattern.
TEST(IntegerText, HexadecimalCoversAll32Bits) {
    const char* digitsUpper = "0123456789ABCDEF";
    const char* digitsLower = "0123456789abcdef";
    std::mt19937 rng(9);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t bits = i < 2 ? (i == 0 ? 0u : 0xFFFFFFFFu) : rng();
        const char* digits = (i & 1) ? digitsUpper : digitsLower;
        std::string text = "$";
        for (int shift = 28; shift >= 0; shift -= 4) text.push_back(digits[(bits >> shift) & 15]);
        ASSERT_EQ(ParseIntStrict(text), static_cast<int32_t>(bits)) << text;
    }
}

}  // namespace
