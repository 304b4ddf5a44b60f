#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/ (run once;
the files are kept in the repository)."""
import os
import re
import struct
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))

# The exponent bias, from the format's one home in the C++ sources.
with open(os.path.join(HERE, '..', 'common', 'extended', 'Float80Format.h'), encoding='utf-8') as header:
    EXPONENT_BIAS = int(re.search(r'kExponentBias = (\d+);', header.read()).group(1))


def ext80(value):
    """The 80-bit extended pattern nearest to value (a Fraction, float or int)."""
    if value == 0:
        return bytes(10)
    v = Fraction(value)
    sign = 0x8000 if v < 0 else 0
    v = abs(v)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    while Fraction(2) ** e > v:
        e -= 1
    while Fraction(2) ** (e + 1) <= v:
        e += 1
    m = v / Fraction(2) ** (e - 63)
    mi = int(m)
    rem = m - mi
    if rem > Fraction(1, 2) or (rem == Fraction(1, 2) and mi & 1):
        mi += 1
    if mi == 1 << 64:
        mi >>= 1
        e += 1
    return struct.pack('<QH', mi, (e + EXPONENT_BIAS) | sign)


def raw_pattern(mantissa, exponent):
    return struct.pack('<QH', mantissa, exponent)


def write(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


texts = ['10', '  42', '+7', '-7', '$1F', '', 'abc', '-', '12abc', '42 ', '3.5', '-12x',
         '99999999999', '2147483647', '2147483648', '-2147483647', '-2147483648', '$FFFFFFFF',
         '$', '-$1', ' 1000000', '1e6', '\t5', '$123456789']
for i, t in enumerate(texts):
    write('FuzzParseInt', f'seed{i:02}', t.encode())

for i, v in enumerate([0, 1, -1, 2147483647, -2147483648, 1000000, -1000000]):
    write('FuzzFormatInteger', f'seed{i:02}', struct.pack('<i', v))

values = [0, 10, 10000, Fraction(-5, 2), 123.456, 2.718281828459045, 1 / 3, 0.0001, 0.00001,
          999999999999999, Fraction(1999999999999999, 2), 10**15, 10**16, Fraction(25 * 10**19),
          1234567890123456789, Fraction(1000000000000005, 10**15), Fraction(99999999999999995, 10**16),
          Fraction(1, 10**20), 10**50, Fraction(1, 10**4930), Fraction(15403682708740234375, 10**18)]
bit_patterns = [raw_pattern(0x8000000000000000, 0x7FFF), raw_pattern(0xC000000000000000, 0x7FFF),
            raw_pattern(0x0000000000000001, 0x0000), raw_pattern(0x4000000000000000, 0x3FFF),
            raw_pattern(0x8000000000000000, 0x0000), raw_pattern(0xFFFFFFFFFFFFFFFF, 0x7FFE),
            raw_pattern(0x8000000000000000, 0x8000)]
patterns = [ext80(v) for v in values] + bit_patterns
for i, p in enumerate(patterns):
    write('FuzzFormatGeneral', f'seed{i:02}', p + bytes([i & 1]))

fixed = [(Fraction(15403682708740234375, 10**18), 10, 8), (9.787612915039062, 10, 8), (1, 10, 8),
         (0.5, 12, 8), (9.999999996, 10, 8), (3.141592653589793, 18, 17), (0, 18, 17),
         (Fraction(-1, 10**10), 10, 8), (10**36, 255, 216), (Fraction(2**120), 30, 5),
         (-(10**40), 12, 3), (16, 0, 0), (Fraction(-1, 3), 300, 300)]
for i, (v, w, d) in enumerate(fixed):
    write('FuzzFormatFixed', f'seed{i:02}', ext80(v) + struct.pack('<ii', w | 0x80 if i % 2 else w, d))
for i, p in enumerate(bit_patterns):
    write('FuzzFormatFixed', f'pattern{i:02}', p + struct.pack('<ii', 12, 8))

# The 48-bit real: an extended value to narrow, then six bytes that are both
# the destination's old contents and a 48-bit real to widen.
real48_bytes = [bytes.fromhex(h) for h in (
    '810000000000', 'bc763a6b0b5e', '000000000000', '00ffffffffff', 'ffffffffffff',
    'ff0000000080', '010000000000', '01ffffffff7f', '82000000c000', '7f0000000080')]
real48_values = [
    1, -1, 10**18, Fraction(2**40 - 1, 2**40) * 3, 2.3703703703703702, 7.351703076601552,
    40849999997941317632, 1049999999999410176,
    Fraction(2**41 + 1, 2**41),                             # a tie between two 40-bit values
    Fraction(2**41 + 3, 2**41),                             # the next tie up
    Fraction(2**41 - 1, 2**40) * 2**126,                    # the overflow bound itself
    Fraction(2**40 - 1, 2**39) * 2**126,                    # the largest 48-bit real
    Fraction(2**41 - 1, 2**40) * Fraction(1, 2**129),       # rounds up to 2^-128
    Fraction(2**41 - 1, 2**40) * Fraction(1, 2**129) - Fraction(1, 2**230),  # just below: zero
    Fraction(1, 2**128), -Fraction(1, 2**130), 2**127, -(2**200), Fraction(1, 10**4000)]
real48_patterns = [raw_pattern(0x8000000000000000, 0x7FFF), raw_pattern(0xC000000000000000, 0xFFFF),
                   raw_pattern(0x0000000000000001, 0x0000), raw_pattern(0x8000000000000000, 0x0000),
                   raw_pattern(0xFFFFFFFFFF800000, 0x3FFF), raw_pattern(0xFFFFFFFFFF7FFFFF, 0xC07D),
                   raw_pattern(0, 0x8000)]
for i, p in enumerate([ext80(v) for v in real48_values] + real48_patterns):
    write('FuzzReal48', f'seed{i:02}', p + real48_bytes[i % len(real48_bytes)])
