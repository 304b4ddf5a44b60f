// SPDX-License-Identifier: GPL-3.0-or-later
// The error of a stored value against what it approaches (pi and its
// relatives, e) or against another stored value, worked out with MPFR.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/ExactValue.h"
#include "common/exact/Decoding.h"
#include "common/exact/TargetConstant.h"

// After <cstdint>: mpfr.h declares its intmax_t functions only then.
#include <mpfr.h>

namespace exact {

bool SetTargetConstant(mpfr_ptr t, const Target& target) {
    switch (target.kind) {
    case Target::Kind::Pi: mpfr_const_pi(t, MPFR_RNDN); return true;
    case Target::Kind::PiOver4:
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_div_2ui(t, t, 2, MPFR_RNDN);
        return true;
    case Target::Kind::PiSquaredOver12:
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_sqr(t, t, MPFR_RNDN);
        mpfr_div_ui(t, t, 12, MPFR_RNDN);
        return true;
    case Target::Kind::PiCubedOver32:
        mpfr_const_pi(t, MPFR_RNDN);
        mpfr_pow_ui(t, t, 3, MPFR_RNDN);
        mpfr_div_2ui(t, t, 5, MPFR_RNDN);
        return true;
    case Target::Kind::E:
        mpfr_set_ui(t, 1, MPFR_RNDN);
        mpfr_exp(t, t, MPFR_RNDN);
        return true;
    case Target::Kind::None:
    case Target::Kind::Value: return false;
    }
    return false;
}

}  // namespace exact

namespace exact::detail {

namespace {

// An MPFR number holding a stored value exactly.
void SetExact(mpfr_ptr x, bool negative, Magnitude v) {
    mpfr_set_uj_2exp(x, static_cast<uintmax_t>(v.m), v.q, MPFR_RNDN);  // m < 2^64 here
    if (negative) mpfr_neg(x, x, MPFR_RNDN);
}

// An MPFR number rounded to 3 significant digits, laid out as the programs
// lay out numbers: positional from 0.0001 to below 10^7, else "d.ddEx".
std::string ThreeDigits(mpfr_srcptr x) {
    if (mpfr_zero_p(x)) return "0";
    mpfr_exp_t e = 0;
    char* text = mpfr_get_str(nullptr, &e, 10, 3, x, MPFR_RNDN);
    std::string s(text);
    mpfr_free_str(text);
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    return sign + Abbreviated(Decimal{false, s, static_cast<long>(e)}, 3);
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


}  // namespace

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
        if (other.kind == Kind::Infinity || other.kind == Kind::NaN) {
            mpfr_clear(x);
            return std::nullopt;
        }
        mpfr_init2(t, 128);
        SetExact(t, target.other.negative && other.magnitude.m != 0, other.magnitude);
        // The exact difference of two stored values needs at most the span
        // of their exponents.
        const int hi = std::max(value.q, other.magnitude.q) + 66;
        const int lo = std::min(value.q, other.magnitude.q);
        mpfr_init2(diff, std::max(hi - lo + 2, 128));
    } else {
        mpfr_init2(t, kPrecision);
        SetTargetConstant(t, target);
        mpfr_init2(diff, kPrecision);
    }
    mpfr_sub(diff, x, t, MPFR_RNDN);
    TargetError error;
    error.targetName = target.kind == Target::Kind::Value ? target.otherName : TargetName(target.kind);
    error.isDifference = target.kind == Target::Kind::Value;
    error.difference = ThreeDigits(diff);
    mpfr_div_2si(diff, diff, e.ulpPower, MPFR_RNDN);  // exact
    error.ulps = ThreeDigits(diff);
    mpfr_clear(x);
    mpfr_clear(t);
    mpfr_clear(diff);
    return error;
}

}  // namespace exact::detail
