#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Exact reference model of Valmora's stage calculation and number conversions.

An independent second implementation of the calculation, written with Python integers and
fractions only: every 80-bit step is one exact operation followed by one rounding to a 64-bit
significand (nearest, ties to even, with the 80-bit exponent range, subnormals and overflow),
and every store is one rounding of that 80-bit value to a double. It answers the line protocol
of the conformance driver (build/bin/calcdriver), so the two can be compared line by line:

  whole<TAB>TEXT                      -> the integer, or ERR:<message>
  real<TAB>MARK<TAB>TEXT              -> 20 hex digits of the 80-bit value, or ERR:<message>
  fmt<TAB>MARK<TAB>HEX16              -> the text of FormatRealNumber for the double's bits
  stage<TAB>MARK<TAB>T1<TAB>...<TAB>T8 -> the hand-overs of CalculateStage joined by " | ",
                                         and FAIL=<message> when the run failed
  anything else                       -> ERR:bad request

Usage:
  reference_model.py                  answer requests from stdin, one answer a line
  reference_model.py --check FILE...  compare with the expected answers in the last column
                                      of tab-separated case files ('#' lines are comments)
  reference_model.py --self-test [FILE]
                                      check the worked examples (tests/data/worked_examples.tsv,
                                      or FILE) and the exact values behind a few of their texts
"""

import os
import sys
from fractions import Fraction

# A value is a tuple (negative, m, e) standing for (-1)^negative * m * 2^e, with m >= 0.
# m is None for an infinity, which only an 80-bit overflow produces.
INF = None

# Formats as (significand bits, exponent of the smallest quantum, largest binary exponent).
EXT80 = (64, -16445, 16383)
DOUBLE = (53, -1074, 1023)

MSG_ZERO_DIVIDE = "Gleitkommadivision durch Null"
MSG_INVALID = "Ungültige Gleitkommaoperation"
MSG_OVERFLOW = "Gleitkommaüberlauf"
MSG_WHOLE = "'%s' ist kein gültiger Integerwert"
MSG_REAL = "'%s' ist kein gültiger Gleitkommawert"


class Failure(Exception):
    """A failure that carries nothing but its message text."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


def round_to(negative, num, den, exp, fmt):
    """Rounds (-1)^negative * num/den * 2^exp (num >= 0, den > 0) once into fmt.

    To nearest, ties to even; the quantum is 2^(E - bits + 1) for a value in [2^E, 2^(E+1)),
    but never below the subnormal quantum. A rounded magnitude of 2^(emax+1) or more is an
    infinity. The sign of a zero is kept.
    """
    bits, qmin, emax = fmt
    if num == 0:
        return (negative, 0, 0)
    b = num.bit_length() - den.bit_length()
    ge = num >= (den << b) if b >= 0 else (num << -b) >= den
    top = (b if ge else b - 1) + exp
    qe = max(top - bits + 1, qmin)
    shift = exp - qe
    if den == 1:
        if shift >= 0:
            n, r2, d = num << shift, 0, 1
        else:
            n = num >> -shift
            r2 = (num & ((1 << -shift) - 1)) << 1
            d = 1 << -shift
    else:
        if shift >= 0:
            n, r = divmod(num << shift, den)
            d = den
        else:
            d = den << -shift
            n, r = divmod(num, d)
        r2 = r << 1
    if r2 > d or (r2 == d and n & 1):
        n += 1
    if n.bit_length() + qe > emax + 1:
        return (negative, INF, 0)
    return (negative, n, qe)


def is_inf(v):
    return v[1] is INF


def is_zero(v):
    return v[1] == 0


def from_int(i):
    """A 32-bit (or any) integer, exact."""
    return (i < 0, abs(i), 0)


def from_fraction(q, fmt=EXT80):
    """The value of fmt nearest to the rational q (the sign of zero is +)."""
    q = Fraction(q)
    return round_to(q < 0, abs(q.numerator), q.denominator, 0, fmt)


def to_fraction(v):
    neg, m, e = v
    if m is INF:
        raise ValueError("infinity has no rational value")
    f = Fraction(m << e) if e >= 0 else Fraction(m, 1 << -e)
    return -f if neg else f


def mul(a, b):
    """One 80-bit multiplication."""
    neg = a[0] != b[0]
    if a[1] is INF or b[1] is INF:
        if is_zero(a) or is_zero(b):
            raise Failure(MSG_INVALID)
        return (neg, INF, 0)
    return round_to(neg, a[1] * b[1], 1, a[2] + b[2], EXT80)


def div(a, b):
    """One 80-bit division, with the zero-divide and the invalid-operation faults."""
    neg = a[0] != b[0]
    if is_zero(b):
        raise Failure(MSG_INVALID if is_zero(a) else MSG_ZERO_DIVIDE)
    if a[1] is INF:
        if b[1] is INF:
            raise Failure(MSG_INVALID)
        return (neg, INF, 0)
    if b[1] is INF:
        return (neg, 0, 0)
    return round_to(neg, a[1], b[1], a[2] - b[2], EXT80)


def add(a, b):
    """One 80-bit addition; an exact zero sum of nonzero terms is +0 (round to nearest)."""
    if a[1] is INF or b[1] is INF:
        if a[1] is INF and b[1] is INF and a[0] != b[0]:
            raise Failure(MSG_INVALID)
        return a if a[1] is INF else b
    if is_zero(a) and is_zero(b):
        return (a[0] and b[0], 0, 0)
    e = min(a[2], b[2])
    sa = (a[1] << (a[2] - e)) * (-1 if a[0] else 1)
    sb = (b[1] << (b[2] - e)) * (-1 if b[0] else 1)
    s = sa + sb
    return round_to(s < 0, abs(s), 1, e, EXT80)


def narrow(v):
    """Rounds an 80-bit value to a double: (value, overflowed)."""
    if v[1] is INF:
        return (v[0], INF, 0), True
    d = round_to(v[0], v[1], 1, v[2], DOUBLE)
    return d, d[1] is INF


def store(v):
    """Narrows to a double; an overflow is a failure at once."""
    d, overflow = narrow(v)
    if overflow:
        raise Failure(MSG_OVERFLOW)
    return d


def greater(a, b):
    return to_fraction(a) > to_fraction(b)


def trunc_to_int(v):
    """Truncation toward zero to an integer."""
    neg, m, e = v
    t = m << e if e >= 0 else m >> -e
    return -t if neg else t


def round_to_int(v):
    """Rounding to an integer, to nearest, ties to even."""
    neg, m, e = v
    if e >= 0:
        t = m << e
    else:
        t = m >> -e
        r2 = (m & ((1 << -e) - 1)) << 1
        if r2 > (1 << -e) or (r2 == (1 << -e) and t & 1):
            t += 1
    return -t if neg else t


def ext80_hex(v):
    """The 80-bit pattern: 16 bits of sign and exponent, then the 64-bit significand."""
    neg, m, e = v
    sign = 0x8000 if neg else 0
    if m is INF:
        return "%04X%016X" % (sign | 0x7FFF, 1 << 63)
    if m == 0:
        return "%04X%016X" % (sign, 0)
    top = m.bit_length() - 1 + e
    if top >= -16382:
        sig = m << (63 - top + e) if 63 - top + e >= 0 else m >> (top - e - 63)
        return "%04X%016X" % (sign | (top + 16383), sig)
    return "%04X%016X" % (sign, m << (e + 16445))


def double_from_bits(bits):
    """('nan', None) / ('inf', negative) / ('num', value) for a 64-bit IEEE pattern."""
    neg = bool(bits >> 63)
    biased = (bits >> 52) & 0x7FF
    frac = bits & ((1 << 52) - 1)
    if biased == 0x7FF:
        return ("nan", neg) if frac else ("inf", neg)
    if biased == 0:
        return ("num", (neg, frac, -1074))
    return ("num", (neg, frac | (1 << 52), biased - 1075))


def double_bits(v):
    """The IEEE pattern of a double value (one that round_to with DOUBLE produced)."""
    neg, m, e = v
    sign = (1 << 63) if neg else 0
    if m is INF:
        return sign | (0x7FF << 52)
    if m == 0:
        return sign
    top = m.bit_length() - 1 + e
    if top >= -1022:
        sig = m << (52 - top + e) if 52 - top + e >= 0 else m >> (top - e - 52)
        return sign | ((top + 1023) << 52) | (sig & ((1 << 52) - 1))
    return sign | (m << (e + 1074))


TABLE_A = [from_int(10**i) if i <= 27 else from_fraction(10**i) for i in range(32)]
TABLE_B = [None] + [from_fraction(10 ** (32 * i)) for i in range(1, 16)]
TABLE_C = [None] + [from_fraction(10 ** (512 * i)) for i in range(1, 10)]

TEN = from_int(10)
DIGITS = [from_int(d) for d in range(10)]
ONE = from_int(1)
TWO = from_int(2)
HUNDRED = from_int(100)
ONE_HUNDREDTH = from_fraction(Fraction(1, 100))
CIRCLE = from_fraction(Fraction(3141592, 1000000), DOUBLE)
TWO_CIRCLE = mul(TWO, CIRCLE)


def scale_by_power_of_ten(x, e):
    """x * 10^e in at most three rounded steps, the smallest factor first."""
    if e == 0:
        return x
    if e <= -5120:
        return (x[0], 0, 0)
    op = mul if e > 0 else div
    a = abs(e)
    x = op(x, TABLE_A[a % 32])
    m = a // 32
    if m % 16:
        x = op(x, TABLE_B[m % 16])
    if m // 16:
        x = op(x, TABLE_C[m // 16])
    return x


def is_digit(c):
    return "0" <= c <= "9"


def parse_whole_number(text):
    def invalid():
        return Failure(MSG_WHOLE.replace("%s", text, 1))

    n = len(text)
    if n == 0:
        raise invalid()
    i = 0
    while i < n and text[i] == " ":
        i += 1
    if i == n:
        raise invalid()
    c = text[i]
    negative = False
    hexadecimal = False
    if c == "-":
        negative = True
        i += 1
    elif c == "+":
        i += 1
    elif c in "$xX":
        hexadecimal = True
        i += 1
    elif c == "0" and i + 1 < n and text[i + 1] in "xX":
        hexadecimal = True
        i += 2
    elif c == "0" and i + 1 == n:
        return 0
    if i == n:
        raise invalid()
    a = 0
    if hexadecimal:
        for ch in text[i:]:
            if not (is_digit(ch) or "A" <= ch <= "F" or "a" <= ch <= "f"):
                raise invalid()
            if a > 0x0FFFFFFF:
                raise invalid()
            a = a * 16 + int(ch, 16)
        return a - (1 << 32) if a >= (1 << 31) else a
    for ch in text[i:]:
        if not is_digit(ch):
            raise invalid()
        if a > 214748364:
            raise invalid()
        a = a * 10 + ord(ch) - 48
    if negative:
        if a > 2147483648:
            raise invalid()
        return -a
    if a > 2147483647:
        raise invalid()
    return a


def parse_real_number(text, mark):
    """The 80-bit value of text; Failure with the real-number message when it is no number."""

    def invalid():
        return Failure(MSG_REAL.replace("%s", text, 1))

    n = len(text)
    i = 0
    while i < n and text[i] == " ":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    v = (False, 0, 0)
    overflow = False
    consumed = False
    while i < n and is_digit(text[i]):
        v = add(mul(v, TEN), DIGITS[ord(text[i]) - 48])
        overflow = overflow or is_inf(v)
        consumed = True
        i += 1
    e = 0
    if i < n and text[i] == mark:
        i += 1
        consumed = True
        while i < n and is_digit(text[i]):
            v = add(mul(v, TEN), DIGITS[ord(text[i]) - 48])
            overflow = overflow or is_inf(v)
            e -= 1
            i += 1
    if not consumed:
        raise invalid()
    if i < n and text[i] in "Ee":
        i += 1
        exp_negative = False
        if i < n and text[i] in "+-":
            exp_negative = text[i] == "-"
            i += 1
        x = 0
        while i < n and is_digit(text[i]):
            x = x * 10 + ord(text[i]) - 48
            i += 1
            if x >= 500:
                break
        e = e - x if exp_negative else e + x
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        raise invalid()
    try:
        v = scale_by_power_of_ten(v, e)
    except Failure:
        raise invalid()
    overflow = overflow or is_inf(v)
    if overflow:
        raise invalid()
    if negative:
        v = (not v[0], v[1], v[2])
    return v


def format_whole_number(i):
    return str(i)


def decimal_digits(x):
    """(D, k) for a positive finite 80-bit x: |x| ~ 0.D * 10^k, D of 1 to 15 digits."""
    top = x[1].bit_length() - 1 + x[2]
    k = (top * 19728) // 65536 + 1
    while True:
        s = from_int(round_to_int(scale_by_power_of_ten(x, 18 - k)))
        if to_fraction(s) >= 10**18:
            s = div(s, TEN)
            k += 1
        if to_fraction(s) < 10**17:
            k -= 1
            continue
        break
    n = round_to_int(s)
    d18 = str(n)
    if len(d18) != 18:
        raise AssertionError("N has %d digits for %r" % (len(d18), x))
    if d18[15] >= "5":
        first = int(d18[:15]) + 1
        if first == 10**15:
            digits = "1"
            k += 1
        else:
            digits = str(first)
    else:
        digits = d18[:15]
    return digits.rstrip("0"), k


def format_real_number(bits, mark):
    """FormatRealNumber of the double with the given IEEE bit pattern."""
    kind, v = double_from_bits(bits)
    if kind == "nan":
        return "NAN"
    if kind == "inf":
        return "-INF" if v else "INF"
    if is_zero(v):
        return "0"
    digits, k = decimal_digits((False, v[1], v[2]))
    sign = "-" if v[0] else ""
    if 1 <= k <= 15:
        body = digits[:k].ljust(k, "0")
        if len(digits) > k:
            body += mark + digits[k:]
    elif -3 <= k <= 0:
        body = "0" + mark + "0" * (-k) + digits
    else:
        body = digits[0]
        if len(digits) > 1:
            body += mark + digits[1:]
        body += "E" + ("-" if k - 1 < 0 else "") + str(abs(k - 1))
    return sign + body


def format_double(v, mark):
    return format_real_number(double_bits(v), mark)


def truncate_hundredths(q):
    """The stored double q cut to whole hundredths, through the low 32 bits of trunc(q*100)."""
    p = store(mul(q, HUNDRED))
    t = trunc_to_int(p)
    if abs(t) >= 1 << 63:
        n = 0
    else:
        n = ((t + (1 << 31)) & 0xFFFFFFFF) - (1 << 31)
    return store(mul(from_int(n), ONE_HUNDREDTH))


def half_toward_zero(ub):
    return -((-ub) // 2) if ub < 0 else ub // 2


def calculate_stage(texts, mark, calls, steps=None):
    """One run; appends each hand-over to calls as 'Name=text'. Raises Failure.

    When steps is a list, the number of every step of the run is appended to it as the step
    begins (a late overflow report counts as part of the step that reports it, and the report
    of an overflowing Ri, made before step 10, as part of step 9), so that the last entry after
    a failure names the step where it was raised.
    """
    if steps is None:
        steps = []
    at = steps.append

    at(1)
    ub = parse_whole_number(texts[0])
    at(2)
    ug, ov = narrow(parse_real_number(texts[1], mark))
    at(3)
    if ov:
        raise Failure(MSG_OVERFLOW)
    ia, ov = narrow(parse_real_number(texts[2], mark))
    at(4)
    if ov:
        raise Failure(MSG_OVERFLOW)
    wa, ov = narrow(parse_real_number(texts[3], mark))
    at(5)
    if ov:
        raise Failure(MSG_OVERFLOW)
    rg, rg_overflow = narrow(parse_real_number(texts[4], mark))
    at(6)
    fu = parse_whole_number(texts[5])
    at(7)
    mu = parse_whole_number(texts[6])
    at(8)
    if rg_overflow:
        raise Failure(MSG_OVERFLOW)
    ri, ov = narrow(parse_real_number(texts[7], mark))
    at(9)
    if ov:
        raise Failure(MSG_OVERFLOW)
    ua = half_toward_zero(ub)
    at(10)
    q = store(div(ug, ia))
    at(11)
    rk = truncate_hundredths(q)
    at(12)
    ck = store(div(ONE, mul(mul(TWO_CIRCLE, from_int(fu)), rk)))
    at(13)
    ce = store(div(ONE, mul(mul(TWO_CIRCLE, rg), from_int(fu))))
    at(14)
    r = store(div(from_int(ua), ia))
    at(15)
    ra = truncate_hundredths(r)
    at(16)
    twa, twa_overflow = narrow(mul(from_int(ua), ia))

    at(17)
    calls.append("Ua=" + format_whole_number(ua))
    at(18)
    if twa_overflow:
        raise Failure(MSG_OVERFLOW)
    calls.append("Rk=" + format_double(rk, mark))
    at(19)
    calls.append("Ck=" + format_double(store(mul(TWO, ck)), mark))
    at(20)
    calls.append("Ce=" + format_double(store(mul(TWO, ce)), mark))
    at(21)
    calls.append("Ra=" + format_double(ra, mark))
    at(22)
    calls.append("TWa=" + format_double(twa, mark))
    at(23)
    calls.append("Overload=" + ("1" if greater(twa, wa) else "0"))

    at(24)
    g = store(div(mul(from_int(mu), ra), add(ri, ra)))
    at(25)
    v = truncate_hundredths(g)
    at(26)
    calls.append("V=" + format_double(v, mark))


HEX = set("0123456789ABCDEFabcdef")


def answer(line):
    """The answer to one request line (without its line end)."""
    f = line.split("\t")
    cmd = f[0]
    if cmd == "whole" and len(f) == 2:
        try:
            return str(parse_whole_number(f[1]))
        except Failure as failure:
            return "ERR:" + failure.message
    if cmd == "real" and len(f) == 3 and len(f[1]) == 1:
        try:
            return ext80_hex(parse_real_number(f[2], f[1]))
        except Failure as failure:
            return "ERR:" + failure.message
    if cmd == "fmt" and len(f) == 3 and len(f[1]) == 1 and len(f[2]) == 16 and set(f[2]) <= HEX:
        return format_real_number(int(f[2], 16), f[1])
    if cmd == "stage" and len(f) == 10 and len(f[1]) == 1:
        calls = []
        try:
            calculate_stage(f[2:], f[1], calls)
        except Failure as failure:
            calls.append("FAIL=" + failure.message)
        return " | ".join(calls)
    return "ERR:bad request"


def split_case(line):
    """(request, expected) of a case line whose last tab-separated column is the answer."""
    request, _, expected = line.rpartition("\t")
    return request, expected


def check_lines(lines, source):
    failed = 0
    total = 0
    for number, line in enumerate(lines, 1):
        if not line or line.startswith("#"):
            continue
        total += 1
        if "\t" not in line:
            failed += 1
            print("%s:%d: no tab before the expected answer" % (source, number))
            continue
        request, expected = split_case(line)
        got = answer(request)
        if got != expected:
            failed += 1
            print("%s:%d: %r\n  expected %r\n  model    %r" % (source, number, request, expected,
                                                                 got))
    return total, failed


def read_lines(stream):
    for raw in stream:
        yield raw.decode("utf-8").rstrip("\n")


# The table of the worked examples, beside the other case files.
WORKED_EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data",
                               "worked_examples.tsv")


def check_files(paths):
    """(total, failed) over the case files, each case checked against the model's answer."""
    total = failed = 0
    for path in paths:
        with open(path, "rb") as stream:
            t, f = check_lines(list(read_lines(stream)), path)
        total += t
        failed += f
    return total, failed


def self_test(path=WORKED_EXAMPLES):
    """The worked examples' table, and the exact values behind a few of its texts."""
    total, failed = check_files([path])
    checks = [
        (to_fraction(narrow(parse_real_number("83E25", ","))[0]),
         Fraction(830000000000000068753031168)),
        (to_fraction(narrow(parse_real_number("99265,3793064079", ","))[0]),
         Fraction("99265.37930640790727920830249786376953125")),
        (to_fraction(truncate_hundredths(narrow(parse_real_number("0,29", ","))[0])),
         to_fraction(from_fraction(Fraction(28, 100), DOUBLE))),
    ]
    for number, (got, expected) in enumerate(checks, 1):
        total += 1
        if got != expected:
            failed += 1
            print("self-test value %d: expected %r, model %r" % (number, expected, got))
    print("%d passed, %d failed" % (total - failed, failed))
    return failed == 0


def main(argv):
    if len(argv) in (2, 3) and argv[1] == "--self-test":
        return 0 if self_test(*argv[2:]) else 1
    if len(argv) > 1 and argv[1] == "--check":
        total, failed = check_files(argv[2:])
        print("%d passed, %d failed" % (total - failed, failed))
        return 1 if failed else 0
    if len(argv) > 1:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.stdout.buffer
    for line in read_lines(sys.stdin.buffer):
        out.write((answer(line) + "\n").encode("utf-8"))
    out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
