// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/History.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/exact/TargetConstant.h"

namespace history {
namespace {

constexpr mpfr_prec_t kPrecision = 256;

// RAII for one MPFR number.
class Real {
public:
    explicit Real(mpfr_prec_t precision = kPrecision) { mpfr_init2(x_, precision); }
    ~Real() { mpfr_clear(x_); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
    mpfr_ptr get() { return x_; }

private:
    mpfr_t x_;
};

// The significand bits (without a hidden one), the bias and whether the
// leading one is hidden, of the floating formats handled here.
struct Layout {
    int fractionBits;
    int bias;
    bool hidden;
};

bool LayoutOf(Format format, Layout& layout) {
    switch (format) {
    case Format::Extended: layout = {63, 16383, false}; return true;
    case Format::Double: layout = {52, 1023, true}; return true;
    case Format::Single: layout = {23, 127, true}; return true;
    default: return false;
    }
}

// The stored value, exactly (every significand has at most 64 bits). False
// for an infinity, a NaN and the formats not handled.
bool SetStored(mpfr_ptr x, const Stored& v) {
    if (v.format == Format::Int32) {
        mpfr_set_si(x, static_cast<int32_t>(static_cast<uint32_t>(v.significand)), MPFR_RNDN);
        return true;
    }
    Layout l{};
    if (!LayoutOf(v.format, l)) return false;
    const uint32_t maxField = v.format == Format::Extended ? 0x7FFF : v.format == Format::Double ? 0x7FF : 0xFF;
    if (v.exponent == maxField) return false;
    uint64_t m = v.significand;
    int exponent = static_cast<int>(v.exponent);
    if (exponent == 0) {
        exponent = 1;  // subnormal (or the 80-bit pseudo-denormal): no hidden one
    } else if (l.hidden) {
        m |= uint64_t{1} << l.fractionBits;
    }
    mpfr_set_uj_2exp(x, static_cast<uintmax_t>(m), exponent - l.bias - l.fractionBits, MPFR_RNDN);
    if (v.negative) mpfr_neg(x, x, MPFR_RNDN);
    return true;
}

bool SetTargetValue(mpfr_ptr t, const Target& target) {
    if (target.kind == Target::Kind::Value) return SetStored(t, target.other);
    return exact::SetTargetConstant(t, target);
}

// 2^p is the unit in the last place of the format at |t| (t normal in it).
int UlpPowerOf(mpfr_ptr t, Format format) {
    Layout l{};
    if (!LayoutOf(format, l) || mpfr_zero_p(t) || !mpfr_number_p(t)) return 0;
    // mpfr's exponent e: 2^(e-1) <= |t| < 2^e.
    return static_cast<int>(mpfr_get_exp(t)) - 1 - l.fractionBits;
}

void SetHarmonic(mpfr_ptr h, int64_t n) {
    mpfr_set_ui(h, 0, MPFR_RNDN);
    if (n <= 0) return;
    Real term;
    if (n < 100) {
        for (int64_t i = n; i >= 1; --i) {
            mpfr_set_ui(term.get(), 1, MPFR_RNDN);
            mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(i), MPFR_RNDN);
            mpfr_add(h, h, term.get(), MPFR_RNDN);
        }
        return;
    }
    // ln n + gamma + 1/(2n) - 1/(12n^2) + 1/(120n^4) - 1/(252n^6) + 1/(240n^8) - 1/(132n^10);
    // the first term left out, 691/(32760 n^12), is below 10^-25 for n >= 100.
    Real x;
    mpfr_set_sj(x.get(), n, MPFR_RNDN);
    mpfr_log(h, x.get(), MPFR_RNDN);
    mpfr_const_euler(term.get(), MPFR_RNDN);
    mpfr_add(h, h, term.get(), MPFR_RNDN);
    mpfr_ui_div(term.get(), 1, x.get(), MPFR_RNDN);
    mpfr_div_2ui(term.get(), term.get(), 1, MPFR_RNDN);
    mpfr_add(h, h, term.get(), MPFR_RNDN);
    Real inverseSquare, power;
    mpfr_ui_div(inverseSquare.get(), 1, x.get(), MPFR_RNDN);
    mpfr_sqr(inverseSquare.get(), inverseSquare.get(), MPFR_RNDN);
    mpfr_set(power.get(), inverseSquare.get(), MPFR_RNDN);
    const long denominators[] = {-12, 120, -252, 240, -132};
    for (const long d : denominators) {
        mpfr_div_si(term.get(), power.get(), d, MPFR_RNDN);
        mpfr_add(h, h, term.get(), MPFR_RNDN);
        mpfr_mul(power.get(), power.get(), inverseSquare.get(), MPFR_RNDN);
    }
}

// H_n for the last n asked for, kept per thread: a history asks for the
// same n several times in a row (its value, its unit, each sum's error).
mpfr_ptr Harmonic(int64_t n) {
    thread_local Real cached;
    thread_local int64_t cachedN = -1;
    if (n != cachedN) {
        SetHarmonic(cached.get(), n);
        cachedN = n;
    }
    return cached.get();
}

double Quotient(mpfr_ptr difference, int ulpPower) {
    mpfr_mul_2si(difference, difference, -ulpPower, MPFR_RNDN);  // exact
    return mpfr_get_d(difference, MPFR_RNDN);
}

}  // namespace

std::vector<int64_t> SamplePoints(int64_t last, int perDecade) {
    // 10^(i/20), i = 0 .. 19, each the double nearest to it.
    static constexpr double kRoots[20] = {
        1.0, 1.1220184543019633, 1.2589254117941673, 1.4125375446227544, 1.5848931924611134,
        1.7782794100389228, 1.9952623149688795, 2.2387211385683394, 2.51188643150958, 2.8183829312644537,
        3.1622776601683795, 3.5481338923357546, 3.9810717055349727, 4.466835921509631, 5.011872336272723,
        5.623413251903491, 6.3095734448019325, 7.0794578438413795, 7.943282347242815, 8.912509381337456,
    };
    std::vector<int64_t> points;
    if (last < 1) return points;
    const int step = perDecade > 0 && 20 % perDecade == 0 ? 20 / perDecade : 1;
    int64_t power = 1;  // 10^decade, exact
    for (bool more = true; more;) {
        for (int i = 0; i < 20; i += step) {
            // power * root: one rounding of an exact double product.
            const double x = static_cast<double>(power) * kRoots[i];
            const int64_t n = i == 0 ? power : static_cast<int64_t>(std::llround(x));
            if (n > last) {
                more = false;
                break;
            }
            if (points.empty() || n > points.back()) points.push_back(n);
        }
        if (power > last / 10) more = false;
        power *= 10;
    }
    if (points.empty() || points.back() != last) points.push_back(last);
    return points;
}

int UlpPowerAt(const Target& target, Format format) {
    Real t;
    if (!SetTargetValue(t.get(), target)) return 0;
    return UlpPowerOf(t.get(), format);
}

double ErrorInUlps(const Stored& value, const Target& target, int ulpPower) {
    Real x, t;
    if (!SetStored(x.get(), value) || !SetTargetValue(t.get(), target)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    mpfr_sub(x.get(), x.get(), t.get(), MPFR_RNDN);
    return Quotient(x.get(), ulpPower);
}

double HarmonicNumber(int64_t n) { return mpfr_get_d(Harmonic(n), MPFR_RNDN); }

double HarmonicErrorInUlps(const Stored& value, int64_t n, int ulpPower) {
    Real x;
    if (!SetStored(x.get(), value)) return std::numeric_limits<double>::quiet_NaN();
    mpfr_sub(x.get(), x.get(), Harmonic(n), MPFR_RNDN);
    return Quotient(x.get(), ulpPower);
}

int HarmonicUlpPower(int64_t n, Format format) { return UlpPowerOf(Harmonic(n), format); }

}  // namespace history
