#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the seed corpora of the fuzz targets, tests/fuzz/corpus/<target>/, from the case
files in tests/data/ (the worked examples in full, every fourth line of the others) and the
texts of the parsers' edge cases; for the targets of the 80-bit type, operand pairs at the hard
places of the 80-bit arithmetic. Each seed is named by the SHA-1 of its bytes, as libFuzzer
names its own. Run from anywhere; it replaces the corpus directories."""

import hashlib
import pathlib
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "tests" / "data"
CORPUS = ROOT / "tests" / "fuzz" / "corpus"

WHOLE_EDGES = ["250", "  250", "007", "+250", "250 ", "", "   ", "+", "-", "- 5", "+-5", "12a",
               "-0", "+0", "0", "2147483647", "2147483648", "-2147483648", "-2147483649",
               "99999999999", "$FF", "0xff", "x1F", "X1f", "$FFFFFFFF", "$80000000",
               "$000000001", "$100000000", "$", "0x", "x", "-$10", "-0x10", "+$10", "20,5",
               "1E3", "00x5", "0X0fFfFfFfF"]
REAL_EDGES = ["1,5", "  12,5  ", "-3", "1.5", "", "   ", "+", "-", "- 1", ",5", "5,", "+,5", ",",
              "-,", "-0", "2,5E-3", "2,5e-3", "1E0000000000005", "1E", "1E+", "1E-", "E5", ",E5",
              "1,5 E3", "1,5E 3", "1,5,5", "1E5E5", "1 000", "INF", "NAN", "0x10", "$10",
              "1E500", "1E4931", "1E4999", "1E5000", "1E-5000", "1E-4999", "0,002", "83E25",
              "99265,3793064079", "1,18973149535723176502E4932", "3,6E-4951"]
FORMAT_EDGES = [0.25, 750.0, -2.5, 1234.5678, 0.0001, 0.00012, 0.00001, 1.5e-8, 1 / 47000,
                1 / 3, 0.1 + 0.2, 1e14, 999999999999999.9, 1e15, 123456789012345678.0,
                298450387005432.5, -0.3941870790915325, 1e100, 1e-100,
                1.7976931348623157e308, 5e-324, 2.0**-681, 2.2250738585072014e-308,
                float("inf"), float("-inf"), float("nan"), -0.0]


def extended(sign_exponent, significand):
    return struct.pack("<QH", significand, sign_exponent)


ONE = (0x3FFF, 1 << 63)
TOP = (0x7FFE, 2**64 - 1)  # the largest finite 80-bit value
# Operand pairs at the hard places of the 80-bit arithmetic: zeros of both signs, subnormals
# and the smallest normal, the top of the range, ties of the last place, cancellation, a huge
# exponent difference, infinities and the default NaN.
SOFT_PAIRS = [
    (ONE, (0x4000, 0xC000000000000000)),          # 1 and 3: 1/3
    ((0x0000, 0), (0x8000, 0)),                   # +0 and -0
    ((0x0000, 1), ONE),                           # the smallest subnormal
    ((0x0001, 1 << 63), (0x3FFE, 1 << 63)),       # the smallest normal, halved
    (TOP, TOP),                                   # overflow
    (TOP, (0xBFFE, (1 << 63) | 1)),               # cancellation near the top
    (ONE, (0x3FBF, 1 << 63)),                     # 1 + 2^-64: a tie, stays 1
    ((0x3FFF, (1 << 63) | 1), (0x3FBF, 1 << 63)), # a tie that rounds up to even
    (ONE, (0xBFFF, (1 << 63) | 1)),               # 1 - (1 + 2^-63): exact cancellation
    ((0x7FFF, 1 << 63), (0xFFFF, 1 << 63)),       # +inf and -inf
    ((0xFFFF, 0xC000000000000000), ONE),          # the default NaN
    ((0x3FFF, 0xFFFFFFFFFFFFFFFF), (0x0000, 0x7FFFFFFFFFFFFFFF)),  # the largest subnormal
    ((0x43FE, 1 << 63), ONE),                     # 2^1023: a huge exponent difference
    ((0x3FFF, (1 << 63) | 0x400), ONE),           # 1 + 2^-53 narrows at a tie to 1
    ((0x3C00, 0xFFFFFFFFFFFFF800), ONE),          # narrows at a tie into the double subnormals
]


def soft_seed(a, b, double, integer, shape=0, distance=0):
    return (extended(*a) + extended(*b) + struct.pack("<d", double) +
            struct.pack("<i", integer) + bytes([shape, distance & 0xFF]))


def lines(name):
    with open(DATA / name, encoding="utf-8") as file:
        for number, line in enumerate(file):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield number, line.split("\t")


def chosen_requests():
    for name in sorted(p.name for p in DATA.glob("*.tsv")):
        every = 1 if name == "worked_examples.tsv" else 4
        for number, fields in lines(name):
            if number % every == 0:
                # The request without its expected answer; the texts of every fourth chosen
                # stage also seed the parsers.
                yield fields[:-1], number % (4 * every) == 0


def main():
    seeds = {t: set() for t in
             ("fuzz_parse_whole", "fuzz_parse_real", "fuzz_format_real", "fuzz_stage",
              "fuzz_soft_vs_x87", "fuzz_soft_vs_x87_portable")}
    whole, real, fmt, stage, soft, soft_portable = seeds.values()

    for index, (a, b) in enumerate(SOFT_PAIRS):
        value = FORMAT_EDGES[index % len(FORMAT_EDGES)]
        soft.add(soft_seed(a, b, value, [0, 1, -1, 2**31 - 1, -2**31][index % 5]))
        soft.add(soft_seed(a, b, -value, 250, shape=2, distance=-index))
    # Unsupported encodings kept as they are (shape bit 0): an unnormal and a pseudo-denormal.
    soft.add(soft_seed((0x7F00, 0x100), (0x00FF, 1 << 63), 0.0, 0, shape=1))
    soft.add(soft_seed((0x0000, (1 << 63) | 5), ONE, 1.0, 7, shape=1))
    soft_portable.update(soft)

    for text in WHOLE_EDGES:
        whole.add(text.encode())
    for text in REAL_EDGES:
        real.add(b"," + text.encode())
    for value in FORMAT_EDGES:
        fmt.add(struct.pack("<d", value) + b"\x00")
        fmt.add(struct.pack("<d", value) + b"\x01")

    for request, seeds_parsers in chosen_requests():
        kind = request[0]
        if kind == "whole" and len(request) == 2:
            whole.add(request[1].encode())
        elif kind == "real" and len(request) == 3:
            real.add((request[1] + request[2]).encode())
        elif kind == "fmt" and len(request) == 3 and len(request[2]) == 16:
            mark = b"\x01" if request[1] == "." else b"\x00"
            fmt.add(struct.pack("<Q", int(request[2], 16)) + mark)
        elif kind == "stage" and len(request) == 10:
            stage.add("\t".join(request[1:]).encode())
            if not seeds_parsers:
                continue
            for i in (2, 7, 8):  # Ub, Fu, Mu
                whole.add(request[i].encode())
            for i in (3, 4, 5, 6, 9):  # Ug, Ia, Wa, Rg, Ri
                real.add((request[1] + request[i]).encode())

    for target, contents in seeds.items():
        directory = CORPUS / target
        shutil.rmtree(directory, ignore_errors=True)
        directory.mkdir(parents=True)
        for content in contents:
            (directory / hashlib.sha1(content).hexdigest()).write_bytes(content)
        print(f"{target}: {len(contents)} seeds")


if __name__ == "__main__":
    main()
