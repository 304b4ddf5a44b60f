// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: the extended value of ten input bytes, and
// exact decimal arithmetic (MPFR) for reading the texts back.

#include <cstdint>  // before mpfr.h, for its uintmax_t functions
#include <mpfr.h>

#include <cstdlib>
#include <string>

#include "common/Extended.h"

namespace fuzzsupport {

// Bytes 0-7 the significand, bytes 8-9 the sign and exponent field, each
// least significant byte first: the layout of the seed corpus.
inline ext::Extended extendedFromBytes(const uint8_t* data) {
    uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | data[i];
    const uint16_t signAndExponent = static_cast<uint16_t>(data[8] | (data[9] << 8));
    return ext::fromBits(signAndExponent, significand);
}

// The patterns the number forms show as not a number: NaNs and
// pseudo-infinities, and unnormals (a non-zero exponent field without the
// leading significand bit), which the x87 refuses as operands.
inline bool isNotANumber(ext::Extended x) {
    return ext::isNaN(x) || ext::float80::isInvalidEncoding(x.signAndExponent(), x.significand());
}

// An MPFR number of 256 bits: far more than the digits the checks are about.
class Exact {
public:
    Exact() {
        mpfr_init2(v_, 256);
        mpfr_set_zero(v_, 1);
    }
    ~Exact() { mpfr_clear(v_); }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;

    // A finite extended value, exactly.
    explicit Exact(ext::Extended x) : Exact() {
        mpfr_set_uj_2exp(v_, x.significand(), ext::float80::significandScale(x.signAndExponent()), MPFR_RNDN);
        if (ext::signBit(x)) mpfr_neg(v_, v_, MPFR_RNDN);
    }

    // A decimal text with "." as its point; anything not read aborts.
    explicit Exact(const std::string& text) : Exact() {
        char* end = nullptr;
        mpfr_strtofr(v_, text.c_str(), &end, 10, MPFR_RNDN);
        if (end != text.c_str() + text.size()) std::abort();
    }

    void setPowerOfTen(long n) {
        mpfr_set_ui(v_, 10, MPFR_RNDN);
        mpfr_pow_si(v_, v_, n, MPFR_RNDN);
    }
    void assign(const Exact& b) { mpfr_set(v_, b.v_, MPFR_RNDN); }
    void addDouble(double d) { mpfr_add_d(v_, v_, d, MPFR_RNDN); }
    void makeAbsolute() { mpfr_abs(v_, v_, MPFR_RNDN); }
    void multiply(double f) { mpfr_mul_d(v_, v_, f, MPFR_RNDN); }
    void add(const Exact& b) { mpfr_add(v_, v_, b.v_, MPFR_RNDN); }
    void subtract(const Exact& b) { mpfr_sub(v_, v_, b.v_, MPFR_RNDN); }
    bool above(double d) const { return mpfr_cmp_d(v_, d) > 0; }
    bool negative() const { return mpfr_sgn(v_) < 0; }
    bool exceedsInMagnitude(const Exact& limit) const { return mpfr_cmpabs(v_, limit.v_) > 0; }

    // floor(log10 |v|) for a non-zero v.
    long decimalExponent() const {
        mpfr_t t;
        mpfr_init2(t, 256);
        mpfr_abs(t, v_, MPFR_RNDN);
        mpfr_log10(t, t, MPFR_RNDD);
        mpfr_floor(t, t);
        const long e = mpfr_get_si(t, MPFR_RNDN);
        mpfr_clear(t);
        return e;
    }

    // log10 |v| as a double, for a non-zero v.
    double log10() const {
        mpfr_t t;
        mpfr_init2(t, 256);
        mpfr_abs(t, v_, MPFR_RNDN);
        mpfr_log10(t, t, MPFR_RNDN);
        const double r = mpfr_get_d(t, MPFR_RNDN);
        mpfr_clear(t);
        return r;
    }

private:
    mpfr_t v_;
};

}  // namespace fuzzsupport
