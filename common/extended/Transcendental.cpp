// Placeholder until the MPFR steps land: the x87 instructions.
#include "common/Extended.h"

namespace ext {

Extended mulLog2(Extended y, Extended x) {
    long double a, b, r;
    uint16_t se; uint64_t sig;
    se = x.signAndExponent(); sig = x.significand();
    unsigned char bytes[16] = {};
    __builtin_memcpy(bytes, &sig, 8); __builtin_memcpy(bytes + 8, &se, 2); __builtin_memcpy(&a, bytes, 16);
    se = y.signAndExponent(); sig = y.significand();
    __builtin_memcpy(bytes, &sig, 8); __builtin_memcpy(bytes + 8, &se, 2); __builtin_memcpy(&b, bytes, 16);
    asm("fyl2x" : "=t"(r) : "0"(a), "u"(b) : "st(1)");
    __builtin_memcpy(bytes, &r, 10);
    __builtin_memcpy(&sig, bytes, 8); __builtin_memcpy(&se, bytes + 8, 2);
    return fromBits(se, sig);
}

Extended exp2m1(Extended f) {
    long double a, r;
    uint16_t se = f.signAndExponent(); uint64_t sig = f.significand();
    unsigned char bytes[16] = {};
    __builtin_memcpy(bytes, &sig, 8); __builtin_memcpy(bytes + 8, &se, 2); __builtin_memcpy(&a, bytes, 16);
    asm("f2xm1" : "=t"(r) : "0"(a));
    __builtin_memcpy(bytes, &r, 10);
    __builtin_memcpy(&sig, bytes, 8); __builtin_memcpy(&se, bytes + 8, 2);
    return fromBits(se, sig);
}

}  // namespace ext
