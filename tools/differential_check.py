#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Differential check of the conformance driver against the exact reference model.

Draws random requests of the driver's line protocol with a fixed seed, aimed at the hard places
of the calculation: realistic stages with both decimal marks, doubles over the whole range for
the formatter (subnormals, neighbours of powers of ten, of 10^15 and 10^-4, and of the half-way
points of the 15-digit rounding), long digit strings, exponents near the ends of the 80-bit
range and of the exponent reader, malformed texts, stages that reach every failure position
and the precedence of a late overflow over a bad text, and stages searched out so that a
different order or rounding of a step would change the digits shown. Both programs answer the
same lines; every line where they differ is printed, then a summary line "N passed, N failed".

Usage:
  differential_check.py [--emulator=WORD...] [--driver PATH] [--cases N] [--seed S] [--jobs J]
                        [--write-cases FILE] [--coverage]

The driver defaults to build/bin/calcdriver; the model runs in J processes (default 2).
"""

import argparse
import os
import random
import subprocess
import sys
import threading
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import reference_model as model  # noqa: E402

MARKS = ",."


def exp_text(rng, x):
    """The exponent part for the decimal exponent x, in one of the accepted spellings."""
    letter = rng.choice("EEe")
    if x < 0:
        sign = "-"
    else:
        sign = rng.choice(["", "", "+"])
    zeros = "0" * rng.choice([0, 0, 0, 0, 1, 2, 5])
    return letter + sign + zeros + str(abs(x))


def decorate(rng, text, blanks=True):
    if blanks and rng.random() < 0.15:
        text = " " * rng.randint(1, 3) + text
    if blanks and rng.random() < 0.15:
        text = text + " " * rng.randint(1, 3)
    return text


def number_text(rng, negative, digits, exp10, mark, blanks=True):
    """A text for (-1)^negative * int(digits) * 10^exp10, in a random accepted spelling."""
    digits = digits.lstrip("0") or "0"
    n = len(digits)
    style = rng.random()
    point = n + exp10
    if style < 0.55 and -30 <= point <= n + 30:
        if point >= n:
            body = digits + "0" * (point - n)
            if rng.random() < 0.1:
                body += mark
        elif point <= 0:
            lead = "0" if rng.random() < 0.8 else ""
            body = lead + mark + "0" * (-point) + digits
        else:
            body = digits[:point] + mark + digits[point:]
    elif style < 0.8:
        body = digits[0]
        if n > 1:
            body += mark + digits[1:]
        body += exp_text(rng, exp10 + n - 1)
    else:
        body = digits + exp_text(rng, exp10)
    if negative:
        body = "-" + body
    elif rng.random() < 0.05:
        body = "+" + body
    return decorate(rng, body, blanks)


def decimal_text(rng, value, mark, blanks=True):
    """A text for a decimal given as a Python string in '.' notation, such as '-0.0015'."""
    value = value.strip()
    negative = value.startswith("-")
    value = value.lstrip("+-")
    mantissa, _, exponent = value.lower().partition("e")
    whole, _, frac = mantissa.partition(".")
    exp10 = (int(exponent) if exponent else 0) - len(frac)
    return number_text(rng, negative, whole + frac, exp10, mark, blanks)


def whole_text(rng, n, blanks=True):
    """An accepted spelling of the 32-bit integer n (decimal or, sometimes, hexadecimal)."""
    r = rng.random()
    if r < 0.12:
        prefix = rng.choice(["$", "0x", "0X", "x", "X"])
        digits = "%X" % (n & 0xFFFFFFFF)
        if rng.random() < 0.5:
            digits = digits.lower()
        if rng.random() < 0.2:
            digits = "0" * rng.randint(1, 4) + digits
        text = prefix + digits
    else:
        text = str(abs(n))
        if rng.random() < 0.08:
            text = "0" * rng.randint(1, 5) + text
        if n < 0:
            text = "-" + text
        elif rng.random() < 0.06:
            text = "+" + text
    if blanks and rng.random() < 0.1:
        text = " " * rng.randint(1, 3) + text
    return text


def random_digits(rng, n, lead_nonzero=True):
    first = str(rng.randint(1, 9)) if lead_nonzero else str(rng.randint(0, 9))
    return first + "".join(rng.choice("0123456789") for _ in range(n - 1))


# Realistic valves: (mu, Ri in ohms) of common triodes and triode-strapped pentodes.
VALVES = [(100, "62500"), (100, "62000"), (17, "7700"), (60, "10900"), (20, "7700"),
          (70, "44000"), (4, "700"), (4, "800"), (19, "2000"), (8, "670"), (10, "1960"),
          (33, "2600"), (36, "2.5e3"), (50, "1e5"), (27, "2.9e3"), (68, "35000"),
          (3, "610"), (14, "2500"), (45, "11000"), (92, "78000")]
E12 = ["1", "1.2", "1.5", "1.8", "2.2", "2.7", "3.3", "3.9", "4.7", "5.6", "6.8", "8.2"]


def dec_random(rng, lo_digits, hi_digits, exp_lo, exp_hi, negative=False):
    digits = random_digits(rng, rng.randint(lo_digits, hi_digits))
    return ("-" if negative else "") + digits + "e" + str(rng.randint(exp_lo, exp_hi))


def realistic_stage(rng):
    mark = rng.choice(MARKS)
    mu, ri = rng.choice(VALVES)
    ub = rng.choice([rng.randint(90, 500), rng.randint(90, 500), rng.randint(20, 1000)])
    ug = rng.choice(["1.5", "1.4", "2", "0.8", "8.5", "%d.%d" % (rng.randint(0, 60),
                                                                  rng.randint(0, 99)),
                     "%.3f" % rng.uniform(0.3, 40), str(rng.randint(1, 50))])
    ia = rng.choice(["0.002", "0.0015", "%.4f" % rng.uniform(0.0002, 0.05),
                     "%de-4" % rng.randint(2, 500), "%.1fe-3" % rng.uniform(0.2, 50),
                     "%.5f" % rng.uniform(0.0001, 0.02)])
    wa = rng.choice(["1", "0.25", "0.5", "2.5", "%.2f" % rng.uniform(0.1, 30),
                     str(rng.randint(1, 40))])
    rg = rng.choice(E12) + "e" + str(rng.randint(4, 6))
    fu = rng.choice([rng.randint(2, 50), 10, 20, 5, rng.randint(1, 20000)])
    if rng.random() < 0.2:
        mu = rng.randint(2, 120)
        ri = "%d" % rng.randint(500, 150000)
    texts = [whole_text(rng, ub), decimal_text(rng, ug, mark), decimal_text(rng, ia, mark),
             decimal_text(rng, wa, mark), decimal_text(rng, rg, mark), whole_text(rng, fu),
             whole_text(rng, mu), decimal_text(rng, ri, mark)]
    return "stage\t%s\t%s" % (mark, "\t".join(texts))


def double_near(value, offset=0):
    """The pattern of the double nearest to the positive rational value, moved by offset ulps."""
    bits = model.double_bits(model.from_fraction(value, model.DOUBLE)) + offset
    return min(max(bits, 0), 0x7FEFFFFFFFFFFFFF)


def spread(rng, wide=False):
    if wide:
        return rng.choice([-1, 1]) * rng.randint(0, 1 << rng.randint(0, 44))
    return rng.randint(-3, 3)


def fmt_bits(rng):
    r = rng.random()
    sign = (1 << 63) if rng.random() < 0.3 else 0
    if r < 0.12:
        return rng.getrandbits(64)
    if r < 0.2:
        return sign | rng.getrandbits(52)
    if r < 0.32:
        return sign | (rng.randint(1, 2046) << 52) | rng.getrandbits(52)
    if r < 0.45:
        k = rng.randint(-323, 308)
        return sign | double_near(Fraction(10) ** k, spread(rng, rng.random() < 0.3))
    if r < 0.55:
        k = rng.choice([15, -4, 15, -4, 14, -3, 16, -5])
        return sign | double_near(Fraction(10) ** k, spread(rng, rng.random() < 0.7))
    if r < 0.75:
        # Half-way points of the 15-digit rounding, and the 18-digit "...500" boundary below it.
        d = int(random_digits(rng, 15))
        k = rng.randint(-320, 292)
        if rng.random() < 0.5:
            target = Fraction(d * 10 + 5) * Fraction(10) ** k
        else:
            tail = rng.choice([Fraction(4995, 10), Fraction(4999, 10), Fraction(500),
                               Fraction(5005, 10), Fraction(49949, 100)])
            target = (d * 1000 + tail) * Fraction(10) ** (k - 2)
        if target > Fraction(17976931348623157) * 10**292 or target < Fraction(1, 10**323):
            target = Fraction(d * 10 + 5)
        return sign | double_near(target, spread(rng))
    if r < 0.83:
        n = rng.randint(-(1 << 31), (1 << 31) - 1)
        return double_near(abs(Fraction(n, 100)) or Fraction(1, 100)) | (
            (1 << 63) if n < 0 else 0)
    if r < 0.9:
        return sign | double_near(Fraction(int(random_digits(rng, rng.randint(1, 19)))))
    # Magnitudes below 10^-200, where the estimate of the decimal exponent can be one too high.
    return sign | k_retry_bits(rng)


def k_retry_bits(rng):
    """A double below 10^-200 whose first estimate of the decimal exponent is one too high, or
    one next to the power of ten where that begins."""
    for _ in range(50):
        top = rng.randint(-1074, -600)
        k = (top * 19728) // 65536 + 1
        power = Fraction(10) ** (k - 1)
        if power > Fraction(2) ** top:
            if rng.random() < 0.5:
                return double_near(power, rng.randint(-4, 3)) if power < Fraction(2) ** (
                    top + 1) else double_near(Fraction(2) ** top, rng.randint(0, 5))
            low = model.double_bits(model.from_fraction(Fraction(2) ** top, model.DOUBLE))
            high = model.double_bits(model.from_fraction(min(power, Fraction(2) ** (top + 1)),
                                                         model.DOUBLE))
            return rng.randint(low, max(low, high - 1))
    return (rng.randint(1, 360) << 52) | rng.getrandbits(52)


def min_multiple_in_range(a, m, lo, hi):
    """Smallest x >= 0 with lo <= (a * x) mod m <= hi (0 <= lo <= hi < m), or None."""
    a %= m
    if lo == 0:
        return 0
    if a == 0:
        return None
    x = (lo + a - 1) // a
    if a * x <= hi:
        return x
    y = min_multiple_in_range(m % a, a, (-hi) % a, (-lo) % a)
    if y is None:
        return None
    return (m * y + lo + a - 1) // a


def rounding_edge_bits(rng):
    """A double whose 18-digit scaled value lies within w of a half-way point, digits 16 to 18
    being 499.5 (the boundary of both roundings), 999.5 (a carry into the 15 digits) or an
    integer plus one half (the boundary of the first rounding alone)."""
    top = rng.randint(-1074, 1023)
    if top < -1022:
        unit, m_lo, m_hi = -1074, 1 << (top + 1074), (1 << (top + 1075)) - 1
    else:
        unit, m_lo, m_hi = top - 52, 1 << 52, (1 << 53) - 1
    k = (top * 19728) // 65536 + 1
    if Fraction(2) ** top * 3 / 2 >= Fraction(10) ** k:
        k += 1
    c = Fraction(2) ** unit * Fraction(10) ** (18 - k)
    num, den = c.numerator, c.denominator
    target = rng.choice([Fraction(9995, 10), Fraction(4995, 10),
                         Fraction(rng.randint(0, 999)) + Fraction(1, 2)])
    w = rng.choice([Fraction(1, 2), Fraction(1, 10), Fraction(1, 100), Fraction(1, 10000)])
    modulus = 1000 * den
    lo = ((target - w) * den).__ceil__()
    hi = ((target + w) * den).__floor__()
    start = rng.randint(m_lo, m_hi)
    shift = (start * num) % modulus
    lo_s, hi_s = (lo - shift) % modulus, (hi - shift) % modulus
    if lo_s <= hi_s:
        x = min_multiple_in_range(num, modulus, lo_s, hi_s)
    else:
        candidates = [min_multiple_in_range(num, modulus, 0, hi_s),
                      min_multiple_in_range(num, modulus, lo_s, modulus - 1)]
        x = min([c for c in candidates if c is not None], default=None)
    m = start if x is None or start + x > m_hi else start + x
    sign = (1 << 63) if rng.random() < 0.3 else 0
    return sign | model.double_bits(model.round_to(False, m, 1, unit, model.DOUBLE))


def fmt_request(rng):
    bits = rounding_edge_bits(rng) if rng.random() < 0.4 else fmt_bits(rng)
    return "fmt\t%s\t%016X" % (rng.choice(MARKS), bits)


MAX80 = (2 ** 64 - 1) * 2 ** (16383 - 63)
MAX_DOUBLE = (2 ** 53 - 1) * 2 ** (1023 - 52)
MIN_SUBNORMAL = Fraction(1, 2 ** 1074)
MIN_SUB80 = Fraction(1, 2 ** 16445)


_EXPANSIONS = {}


def expansion(value):
    """(the first 70 decimal digits of a positive rational, the exponent of the first)."""
    value = Fraction(value)
    if value not in _EXPANSIONS:
        e = int((value.numerator.bit_length() - value.denominator.bit_length()) * 0.30103)
        while value < Fraction(10) ** e:
            e -= 1
        while value >= Fraction(10) ** (e + 1):
            e += 1
        digits = value * Fraction(10) ** (69 - e)
        _EXPANSIONS[value] = (str(digits.numerator // digits.denominator), e)
    return _EXPANSIONS[value]


def boundary_digits(rng, value):
    """Leading digits of a boundary value's decimal expansion, nudged: (digits, exp10)."""
    all_digits, e = expansion(value)
    n = rng.randint(3, 60)
    digits = int(all_digits[:n]) + rng.choice([-1, 0, 0, 1, 2])
    return str(max(digits, 1)), e - (n - 1)


def real_value_text(rng, mark):
    r = rng.random()
    neg = rng.random() < 0.25
    if r < 0.3:
        n = rng.randint(30, 60)
        digits = random_digits(rng, n, rng.random() < 0.8)
        return number_text(rng, neg, digits, rng.randint(-n - 40, 40), mark)
    if r < 0.4:
        n = rng.randint(20, 50)
        pattern = rng.choice(["9" * n, "1" + "0" * (n - 2) + "1", "5" * n,
                              "4" + "9" * (n - 1), "1" + "0" * (n - 1)])
        return number_text(rng, neg, pattern, rng.randint(-n - 5, 5), mark)
    if r < 0.55:
        digits = random_digits(rng, rng.randint(1, 22))
        x = rng.choice([4930, 4931, 4932, 4933, 4950, 4951, 4952, 4955, 4960, 4990, 4999, 5000,
                        5001, 5119, 5120, 5121, rng.randint(4900, 5130)])
        x = rng.choice([x, -x])
        return number_text(rng, neg, digits, x - len(digits) + 1, mark)
    if r < 0.7:
        target = rng.choice([MAX80, MIN_SUB80, MIN_SUB80 / 2, MAX_DOUBLE,
                             MAX_DOUBLE + Fraction(2 ** 970, 2), MIN_SUBNORMAL,
                             MIN_SUBNORMAL / 2, Fraction(1, 2 ** 1022), Fraction(2 ** 64),
                             Fraction(2 ** 63)])
        digits, exp10 = boundary_digits(rng, target)
        return number_text(rng, neg, digits, exp10, mark)
    if r < 0.85:
        digits = random_digits(rng, rng.randint(15, 22))
        return number_text(rng, neg, digits, rng.randint(-30, 10), mark)
    digits = random_digits(rng, rng.randint(1, 25))
    return number_text(rng, neg, digits, rng.randint(-420, 420), mark)


JUNK = ["0", "1", "5", "9", "00", " ", " ", "+", "-", ",", ".", "e", "E", "$", "x", "X", "0x",
        "a", "F", "g", "ä", "µ", "\u2212", "\u0663", "\u00a0", "INF", "NAN", "'", "%s", "1E",
        "E5", "5000", "4999"]


def junk_text(rng):
    return "".join(rng.choice(JUNK) for _ in range(rng.randint(0, 8)))


def real_request(rng):
    mark = rng.choice(MARKS)
    if rng.random() < 0.3:
        text = junk_text(rng)
    else:
        text = real_value_text(rng, mark)
    return "real\t%s\t%s" % (mark, text)


def whole_request(rng):
    r = rng.random()
    if r < 0.3:
        return "whole\t" + junk_text(rng)
    if r < 0.55:
        n = rng.choice([2147483647, 2147483648, 2147483649, 2147483650, 2147483657, 2147483639,
                        -2147483648, -2147483649, -2147483650, -2147483658, 4294967296,
                        9999999999, 21474836470, 214748364, 2147483640])
        n += rng.choice([0, 0, -1, 1])
        text = str(n)
        if rng.random() < 0.2:
            text = ("-" if n < 0 else "") + "0" * rng.randint(1, 6) + str(abs(n))
        return "whole\t" + decorate(rng, text)
    if r < 0.75:
        digits = "".join(rng.choice("0123456789abcdefABCDEF") for _ in range(rng.randint(0, 10)))
        prefix = rng.choice(["$", "0x", "0X", "x", "X", "-$", "+$", "-0x", "+0x", "00x", "$$",
                             " $", "0"])
        return "whole\t" + prefix + digits + rng.choice(["", "", "", " ", "g"])
    return "whole\t" + whole_text(rng, rng.randint(-(1 << 31), (1 << 31) - 1))


EXAMPLE = ["250", "1.5", "0.002", "1", "1000000", "20", "100", "62500"]
NAMES = ["ub", "ug", "ia", "wa", "rg", "fu", "mu", "ri"]
WHOLE_FIELDS = {0, 5, 6}


def random_real_value(rng):
    return rng.choice([
        dec_random(rng, 1, 6, -8, 3, rng.random() < 0.3),
        rng.choice(["0", "-0", "1e-309", "1e-310", "4.9e-324", "2e-324", "3e-324", "1e-320",
                    "1e308", "1.7976931348623157e308", "1.7976931348623158e308", "1.8e308",
                    "1e309", "1e400", "1e4931", "1e-400", "2.2250738585072014e-308"]),
        dec_random(rng, 1, 4, -330, -290), dec_random(rng, 1, 4, 290, 310),
        "%d" % rng.randint(-100000, 100000)])


def edge_stage(rng):
    """Stages built around the first worked example that reach the failure positions."""
    mark = rng.choice(MARKS)
    v = dict(zip(NAMES, EXAMPLE))
    r = rng.random()
    if r < 0.08:
        v["ia"] = rng.choice(["0", "-0", "0.0", "0e5", ".", "0e-400", "1e-5000"])
        v["ug"] = rng.choice(["0", "-0", "1.5", "-2", v["ug"], "1e-400"])
    elif r < 0.16:
        # q or its hundredfold beyond the double range, or hundredths that wrap.
        v["ug"] = rng.choice(["1e300", "1e307", "1.7976931348623157e308", "1e306", "4.2949672960e7",
                              "4.294967296e7", "2.147483648e7", "9.2233720368547758e16",
                              "9.3e16", "1e-300", dec_random(rng, 1, 12, 0, 20)])
        v["ia"] = rng.choice(["1", "1e-10", "1e-300", "0.5", "-1", "1e-8", "2", "100"])
    elif r < 0.24:
        v["ug"] = rng.choice(["0.005", "0.0099", "0.01", "0.03", "0.0001", "0.29", "1e-20",
                              "-0.005", "0.009999999999999999", "0"])
        v["ia"] = rng.choice(["1", "3", "0.5", "2"])
        if rng.random() < 0.3:
            v["fu"] = "0"
    elif r < 0.32:
        v["rg"] = rng.choice(["0", "-0", "1e-309", "1e-310", "5e-324", "1e-320", "1e-308",
                              "8.98846567431158e-309", "8.8e-309", "9e-309", "3e-309",
                              "1.7e-308"])
        v["fu"] = rng.choice(["1", "1", "2", "-1", "20", "0", "$7FFFFFFF", "-2147483648"])
    elif r < 0.42:
        # r, its hundredfold or TWa beyond the double range.
        v["ub"] = rng.choice(["2000000000", "-2000000000", "2147483647", "-2147483648", "20000",
                              "250", "$FFFFFFFF", "3"])
        v["ug"] = rng.choice(["1e300", "1e-300", "1e-305", "1.5", "1e307", "1e308"])
        v["ia"] = rng.choice(["1e300", "1e-305", "1e-306", "1e308", "1e-303", "1e-300",
                              "1.7976931348623157e308", "1e-10"])
    elif r < 0.55:
        # Ri + Ra zero, with or without Mu * Ra zero.
        v["ub"] = rng.choice(["250", "-251", "1", "0", "-1", "300", "2"])
        v["ia"] = rng.choice(["0.002", "0.004", "1", "-0.002"])
        ra_guess = {"250": 62500, "-251": -62500, "1": 0, "0": 0, "-1": 0, "300": 75000,
                    "2": 500}[v["ub"]]
        ia_scale = {"0.002": 1, "0.004": 0.5, "1": 0.002, "-0.002": -1}[v["ia"]]
        ri = -ra_guess * ia_scale
        v["ri"] = rng.choice(["%g" % ri, "-0", "0", "%g" % -ri, "1e-320"])
        v["mu"] = rng.choice(["0", "100", "-5", "1"])
    elif r < 0.7:
        # A late overflow of a real input against bad texts that follow it.
        big = rng.choice(["1e400", "1e309", "1.8e308", "1.7976931348623159e308", "-1e400",
                          "1e4931", "1e4999"])
        field = rng.choice(["ug", "ia", "wa", "rg", "ri"])
        v[field] = big
        for later in NAMES[NAMES.index(field) + 1:]:
            if rng.random() < 0.35:
                v[later] = rng.choice(["kaputt", "", " ", "1.5.5", "x", "1e5000", "$", "1,5"])
    elif r < 0.8:
        # Random values in every field, valid or not.
        for name in NAMES:
            if rng.random() < 0.5:
                if NAMES.index(name) in WHOLE_FIELDS:
                    v[name] = rng.choice([str(rng.randint(-3, 3)), "2147483647", "-2147483648",
                                          str(rng.randint(-10**6, 10**6)), "$80000000"])
                else:
                    v[name] = random_real_value(rng)
    else:
        # Negatives, zeros and extremes mixed in.
        for name in NAMES:
            if rng.random() < 0.3:
                if NAMES.index(name) in WHOLE_FIELDS:
                    v[name] = rng.choice(["0", "-1", "1", "-250", "2147483647", "-2147483648"])
                else:
                    v[name] = rng.choice(["0", "-0", "-" + EXAMPLE[NAMES.index(name)],
                                          dec_random(rng, 1, 8, -320, 300, rng.random() < 0.5)])
    texts = []
    for i, name in enumerate(NAMES):
        value = v[name]
        if value in ("kaputt", "", " ", "1.5.5", "x", "$", "1,5", "1e5000"):
            texts.append(value.replace(".", mark) if value == "1.5.5" else value)
        elif i in WHOLE_FIELDS:
            texts.append(value if not value.lstrip("-").isdigit() else
                         whole_text(rng, int(value)))
        elif value in (".", "-0", "0.0", "0e5"):
            texts.append(value.replace(".", mark))
        else:
            texts.append(decimal_text(rng, value, mark))
    if rng.random() < 0.05:
        i = rng.randrange(8)
        texts[i] = junk_text(rng)
    return "stage\t%s\t%s" % (mark, "\t".join(texts))


def long_stage(rng):
    """Stages whose real texts carry many digits or extreme exponents."""
    mark = rng.choice(MARKS)
    texts = [whole_text(rng, rng.randint(-1000, 1000))]
    for i in range(1, 8):
        if i in WHOLE_FIELDS:
            texts.append(whole_text(rng, rng.choice([rng.randint(-100, 100), 1, 20])))
        elif rng.random() < 0.5:
            texts.append(real_value_text(rng, mark))
        else:
            texts.append(decimal_text(rng, random_real_value(rng), mark))
    return "stage\t%s\t%s" % (mark, "\t".join(texts))


def near_double_midpoint(v, width=2):
    """Whether the 80-bit value v lies within width 80-bit units of the middle between two
    neighbouring doubles, so that any other rounding of the steps before it can change the
    stored double (normal doubles only)."""
    negative, m, e = v
    if m is None or m == 0:
        return False
    top = m.bit_length() - 1 + e
    if not -1022 <= top <= 1023:
        return False
    shift = 63 - (m.bit_length() - 1)
    significand = m << shift if shift >= 0 else m >> -shift
    return abs((significand & 0x7FF) - 0x400) <= width


def sensitive_capacitor_stage(rng):
    """A stage whose Ck or Ce, before it is stored, lies next to the middle between two doubles:
    there the order of the multiplications and every rounding of steps 12 and 13 decide the
    stored value, and often the digits shown."""
    mark = rng.choice(MARKS)
    fu_range = rng.choice([100, 100000, 2147483647])
    if rng.random() < 0.5:
        n = rng.randint(1, 10 ** rng.randint(2, 7))
        ug = "%d.%02d" % (n // 100, n % 100)
        rk = model.truncate_hundredths(model.store(model.parse_real_number(ug, ".")))
        if model.is_zero(rk):
            return realistic_stage(rng)
        for _ in range(1000):
            fu = rng.randint(1, fu_range)
            product = model.mul(model.mul(model.TWO_CIRCLE, model.from_int(fu)), rk)
            if near_double_midpoint(model.div(model.ONE, product)):
                break
        texts = ["250", decimal_text(rng, ug, mark), decimal_text(rng, "1", mark),
                 decimal_text(rng, "1", mark), decimal_text(rng, "1e6", mark),
                 whole_text(rng, fu), "100", decimal_text(rng, "62500", mark)]
    else:
        rg = dec_random(rng, 1, rng.choice([3, 8, 17]), -2, 6)
        rg_value = model.store(model.parse_real_number(rg.replace("e", "E"), "."))
        two_circle_rg = model.mul(model.TWO_CIRCLE, rg_value)
        for _ in range(1000):
            fu = rng.randint(1, fu_range)
            if near_double_midpoint(model.div(model.ONE, model.mul(two_circle_rg,
                                                                   model.from_int(fu)))):
                break
        texts = ["250", decimal_text(rng, "1.5", mark), decimal_text(rng, "0.002", mark),
                 decimal_text(rng, "1", mark), decimal_text(rng, rg, mark),
                 whole_text(rng, fu), "100", decimal_text(rng, "62500", mark)]
    return "stage\t%s\t%s" % (mark, "\t".join(texts))


def sensitive_display_stage(rng):
    """A stage whose Ce, before it is stored, lies next to the middle between two doubles, and
    whose doubled value lies next to a half-way point of the 15 digits shown: the order and the
    roundings of step 13 then decide the digits of "Ce"."""
    mark = rng.choice(MARKS)
    digits = int(random_digits(rng, 15))
    boundary = (Fraction(digits) + Fraction(1, 2)) * Fraction(10) ** rng.randint(-30, -5)
    circle = model.to_fraction(model.TWO_CIRCLE)
    fu_range = rng.choice([100, 100000, 2147483647])
    for _ in range(1000):
        fu = rng.randint(1, fu_range)
        rg_value = model.from_fraction(2 / (circle * fu * boundary), model.DOUBLE)
        rg_value = model.double_from_bits(model.double_bits(rg_value) + rng.randint(-1, 1))[1]
        ce = model.div(model.ONE, model.mul(model.mul(model.TWO_CIRCLE, rg_value),
                                            model.from_int(fu)))
        if near_double_midpoint(ce):
            break
    rg = decimal_of(model.to_fraction(rg_value), 25)
    texts = ["250", decimal_text(rng, "1.5", mark), decimal_text(rng, "0.002", mark),
             decimal_text(rng, "1", mark), decimal_text(rng, rg, mark, False), whole_text(rng, fu),
             "100", decimal_text(rng, "62500", mark)]
    return "stage\t%s\t%s" % (mark, "\t".join(texts))


def decimal_of(value, significant):
    """The rational value rounded to the given number of significant digits, as '[-]De[-]X'."""
    negative = value < 0
    value = abs(value)
    e = int((value.numerator.bit_length() - value.denominator.bit_length()) * 0.30103)
    while value >= Fraction(10) ** (e + 1):
        e += 1
    while value < Fraction(10) ** e:
        e -= 1
    scaled = value * Fraction(10) ** (significant - 1 - e)
    digits = round(scaled)
    return "%s%de%d" % ("-" if negative else "", digits, e - significant + 1)


def sensitive_gain_stage(rng):
    """A stage whose gain lies within a rounding error of a whole number of hundredths, so that
    every rounding of step 24 decides whether the cut of step 25 keeps it or drops a hundredth."""
    mark = rng.choice(MARKS)
    ub = rng.randint(20, 1000) * rng.choice([1, 1, -1])
    ia = rng.choice(["0.002", "0.0015", "0.003", "0.00075", "%.5f" % rng.uniform(0.0001, 0.05)])
    mu = rng.choice([rng.randint(1, 120), rng.randint(-50, 2000)])
    ia_value = model.store(model.parse_real_number(ia, "."))
    ra = model.truncate_hundredths(model.store(model.div(model.from_int(ub // 2 if ub > 0 else
                                                                         -((-ub) // 2)),
                                                         ia_value)))
    ra_exact = model.to_fraction(ra)
    ri_typical = Fraction(rng.randint(500, 200000))
    if ra_exact == 0 or mu == 0 or ri_typical + ra_exact == 0:
        return realistic_stage(rng)
    gain = mu * ra_exact / (ri_typical + ra_exact)
    n = round(gain * 100) + rng.choice([0, 0, 1, -1])
    if n == 0:
        return realistic_stage(rng)
    ri = mu * ra_exact * 100 / n - ra_exact
    if ri == 0:
        return realistic_stage(rng)
    ri_text = decimal_of(ri, rng.choice([16, 17, 18, 19, 20, 25, 30]))
    texts = [whole_text(rng, ub), decimal_text(rng, "1.5", mark), decimal_text(rng, ia, mark),
             decimal_text(rng, "1", mark), decimal_text(rng, "1e6", mark), whole_text(rng, 20),
             whole_text(rng, mu), decimal_text(rng, ri_text, mark)]
    return "stage\t%s\t%s" % (mark, "\t".join(texts))


def bad_request(rng):
    return rng.choice(["bogus", "", "whole", "real\t,", "fmt\t,\t3FD", "fmt\t,\t3FD00000000000000",
                       "stage\t,\t1\t2", "real\t,,\t1", "fmt\t\t3FD0000000000000",
                       "WHOLE\t1",
                       "fmt\t,\t3FD000000000000G"])


GENERATORS = [(0.2, realistic_stage), (0.2, fmt_request), (0.15, real_request),
              (0.07, whole_request), (0.18, edge_stage), (0.09, long_stage),
              (0.03, sensitive_capacitor_stage), (0.02, sensitive_display_stage),
              (0.05, sensitive_gain_stage),
              (0.01, bad_request)]


def generate(n, seed):
    rng = random.Random(seed)
    weights = [w for w, _ in GENERATORS]
    makers = [g for _, g in GENERATORS]
    return [rng.choices(makers, weights)[0](rng) for _ in range(n)]


def outcome(request, answer):
    """A coarse class of a request and its answer, for the --coverage table."""
    kind = request.split("\t")[0]
    if kind == "stage" and answer.startswith(("Ua=", "FAIL=")):
        parts = answer.split(" | ")
        if parts[-1].startswith("FAIL="):
            message = parts[-1][5:]
            if message.startswith("'"):
                message = message.rsplit("' ", 1)[1]
            steps = []
            try:
                fields = request.split("\t")
                model.calculate_stage(fields[2:], fields[1], [], steps)
            except model.Failure:
                pass
            return "stage: fails at step %2d after %d hand-overs: %s" % (steps[-1], len(parts) - 1,
                                                                        message)
        return "stage: complete, Overload=%s" % parts[6][-1]
    if kind == "real" and not answer.startswith("ERR:"):
        exponent = int(answer[:4], 16) & 0x7FFF
        return "real: " + ("zero" if answer[4:] == "0" * 16 else
                           "subnormal" if exponent == 0 else
                           "beyond the double range" if abs(exponent - 16383) > 1023 else
                           "normal")
    if kind == "fmt" and "E" in answer and answer not in ("INF", "-INF"):
        return "fmt: scientific, exponent %s" % ("negative" if "E-" in answer else "positive")
    if answer.startswith("ERR:"):
        return "%s: error" % kind
    return "%s: %s" % (kind, "text" if kind == "fmt" and answer[-1:].isdigit() else "value")


def run(command, lines):
    data = ("\n".join(lines) + "\n").encode("utf-8") if lines else b""
    done = subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True)
    out = done.stdout.decode("utf-8").split("\n")
    if out and out[-1] == "":
        out.pop()
    if len(out) != len(lines):
        raise RuntimeError("%s answered %d lines for %d requests" % (command[0], len(out),
                                                                    len(lines)))
    return out


def run_model(lines, jobs):
    """The model's answers, from jobs model processes working on slices of the requests."""
    chunk = (len(lines) + jobs - 1) // jobs if lines else 0
    parts = [lines[i * chunk:(i + 1) * chunk] for i in range(jobs)]
    results = [None] * jobs
    command = [sys.executable, os.path.join(HERE, "reference_model.py")]

    def work(i):
        results[i] = run(command, parts[i])

    threads = [threading.Thread(target=work, args=(i,)) for i in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if any(r is None for r in results):
        raise RuntimeError("a model process failed")
    return [answer for part in results for answer in part]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", default=os.path.join(HERE, "..", "build", "bin", "calcdriver"))
    parser.add_argument("--emulator", action="append", default=[], metavar="WORD",
                        help="run the driver through this command, one word each "
                             "(--emulator=qemu-aarch64 --emulator=-L --emulator=/)")
    parser.add_argument("--cases", type=int, default=200000)
    parser.add_argument("--seed", type=int, default=19730521)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--write-cases", metavar="FILE",
                        help="also write the requests with the model's answers as a case file")
    parser.add_argument("--coverage", action="store_true",
                        help="also print how many requests fell into each class of outcome")
    args = parser.parse_args()

    lines = generate(args.cases, args.seed)
    driver = run(args.emulator + [args.driver], lines)
    reference = run_model(lines, max(1, args.jobs))
    failed = 0
    for request, got, expected in zip(lines, driver, reference):
        if got != expected:
            failed += 1
            print("request: %r\n  driver: %r\n  model:  %r" % (request, got, expected))
    if args.write_cases:
        with open(args.write_cases, "w", encoding="utf-8") as out:
            # The first line says how to write the file again, the same to the byte.
            target = os.path.relpath(os.path.abspath(args.write_cases), os.path.dirname(HERE))
            out.write("# Written by: python3 tools/differential_check.py --cases %d --seed %d "
                      "--write-cases %s\n" % (args.cases, args.seed, target))
            out.write("# Random requests in the driver's line protocol, aimed at the hard places, "
                      "each with the exact reference model's answer (last column).\n")
            for request, expected in zip(lines, reference):
                out.write("%s\t%s\n" % (request, expected))
    if args.coverage:
        counts = {}
        for request, expected in zip(lines, reference):
            key = outcome(request, expected)
            counts[key] = counts.get(key, 0) + 1
        for key in sorted(counts):
            print("%8d  %s" % (counts[key], key))
    print("%d passed, %d failed" % (len(lines) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
