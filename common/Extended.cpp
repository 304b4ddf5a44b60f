// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Extended.h"

#include <cfenv>

namespace ext {

void raiseInvalidOp() { throw EInvalidOp(); }
void raiseZeroDivide() { throw EZeroDivide(); }
void raiseOverflow() { throw EOverflow(); }

void checkNonFinite(Extended r, Extended a, Extended b) {
    if (isNaN(r)) {
        if (!isNaN(a) && !isNaN(b)) raiseInvalidOp();
    } else if (isFinite(a) && isFinite(b)) {
        raiseOverflow();
    }
}

Extended exp(Extended p) {
    if (!isFinite(p)) return isNaN(p) || p > 0 ? p : Extended(0);
    const Extended t = mul(p, kLog2E);
    const Extended r = roundToIntegral(t);
    const Extended f = t - r;  // exact: t and r share their binade's spacing
    const Extended g = exp2m1(f);
    const Extended h = g + 1;
    // h lies in [2^-0.5, 2^0.5]; beyond these bounds the scaling certainly
    // overflows or leaves nothing but zero.
    if (r > 20000) raiseOverflow();
    if (r < -20000) return 0;
    const Extended y = scale(h, static_cast<int>(r.truncatedToInt64()));
    if (isInf(y)) raiseOverflow();
    return y;
}

bool hasDefaultRounding() {
#if defined(__x86_64__) || defined(__i386__)
    // SSE to nearest with neither flush-to-zero nor denormals-are-zero; the
    // x87 to nearest with the 64-bit significand.
    uint32_t csr;
    uint16_t control;
    asm volatile("stmxcsr %0" : "=m"(csr));
    asm volatile("fnstcw %0" : "=m"(control));
    return (csr & 0xE040u) == 0 && (control & 0x0F00u) == 0x0300u;
#elif defined(__aarch64__)
    // FPCR: rounding mode (bits 22-23) to nearest, flush-to-zero (bit 24) off.
    uint64_t fpcr;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    return (fpcr & (uint64_t{7} << 22)) == 0;
#else
    return std::fegetround() == FE_TONEAREST;
#endif
}

void resetEnvironment() { std::fesetenv(FE_DFL_ENV); }

}  // namespace ext
