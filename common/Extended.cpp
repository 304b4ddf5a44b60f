#include "common/Extended.h"

#include <cfenv>

namespace ext {

void raiseInvalidOp() { throw EInvalidOp(); }
void raiseZeroDivide() { throw EZeroDivide(); }
void raiseOverflow() { throw EOverflow(); }

void checkNonFinite(Extended r, Extended a, Extended b) {
    if (std::isnan(r)) {
        if (!std::isnan(a) && !std::isnan(b)) raiseInvalidOp();
    } else if (std::isfinite(a) && std::isfinite(b)) {
        raiseOverflow();
    }
}

Extended exp(Extended p) {
    if (!std::isfinite(p)) return std::isnan(p) ? p : (p > 0 ? p : 0.0L);
    const Extended t = mul(p, kLog2E);
    const Extended r = roundToIntegral(t);
    const Extended f = t - r;  // exact: t and r share their binade's spacing
    const Extended g = f2xm1(f);
    const Extended h = g + 1;
    // h lies in [2^-0.5, 2^0.5]; beyond these bounds the scaling certainly
    // overflows or leaves nothing but zero.
    if (r > 20000) raiseOverflow();
    if (r < -20000) return 0.0L;
    const Extended y = std::scalbln(h, static_cast<long>(r));
    if (std::isinf(y)) raiseOverflow();
    return y;
}

void resetEnvironment() { std::fesetenv(FE_DFL_ENV); }

}  // namespace ext
