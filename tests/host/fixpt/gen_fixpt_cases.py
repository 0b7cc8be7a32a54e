#!/usr/bin/python3
"""Exact model of the fixed-point core (Python integers and fractions), and the generator of the
case table that the C++ tests check bit for bit.

Usage: gen_fixpt_cases.py OUTPUT      writes the table
       gen_fixpt_cases.py --check FILE  exits 1 when FILE differs from what would be written

Line formats (types are "wl fl signed"; values are stored integers in decimal, unsigned values
as their unsigned number; floating values in C99 hex notation or nan/inf/-inf):
  cvt  ta tr rnd ovf a            -> r ovfl
  mul  ta tb tr rnd ovf a b       -> r ovfl
  add  ta tb tr rnd ovf a b       -> r ovfl
  sub  ta tb tr rnd ovf a b       -> r ovfl
  div  ta tb tr rnd ovf a b       -> r ovfl
  neg  t ovf a                    -> r ovfl
  cmul ta tb tp tacc rnd ovf ar ai br bi -> re im product_ovfl sum_ovfl
  fromd t rnd ovf x               -> r ovfl
  tod  t a                        -> x
  tos  t a                        -> x   (single precision, written as the exact double)
  cmp  ta tb a b                  -> c
"""
import math
import random
import sys
from fractions import Fraction

ZERO, NEAREST, CEILING, FLOOR, SIMPLEST, ROUND, CONVERGENT = range(7)
WRAP, SATURATE = 0, 1


class T:
    def __init__(self, wl, fl, signed):
        self.wl, self.fl, self.signed = wl, fl, signed

    @property
    def lo(self):
        return -(1 << (self.wl - 1)) if self.signed else 0

    @property
    def hi(self):
        return (1 << (self.wl - 1)) - 1 if self.signed else (1 << self.wl) - 1

    def value(self, stored):
        return Fraction(stored) / Fraction(2) ** self.fl

    def __str__(self):
        return f"{self.wl} {self.fl} {int(self.signed)}"


def round_int(v, rnd):
    """Integer nearest to the fraction v by rounding code rnd."""
    fl = math.floor(v)
    frac = v - fl
    if frac == 0:
        return fl
    half = Fraction(1, 2)
    if rnd == ZERO:
        return fl if v > 0 else fl + 1
    if rnd == NEAREST:
        return fl + 1 if frac >= half else fl
    if rnd == CEILING:
        return fl + 1
    if rnd == ROUND:
        if frac > half or (frac == half and v > 0):
            return fl + 1
        return fl
    if rnd == CONVERGENT:
        if frac > half or (frac == half and fl % 2 == 1):
            return fl + 1
        return fl
    return fl  # FLOOR, SIMPLEST


def quantize(v, t, rnd, ovf):
    """(stored integer, overflowed) of the exact value v in type t."""
    q = round_int(v * Fraction(2) ** t.fl, rnd)
    if t.lo <= q <= t.hi:
        return q, 0
    if ovf == WRAP:
        m = q % (1 << t.wl)
        if t.signed and m > t.hi:
            m -= 1 << t.wl
        return m, 1
    return (t.lo if q < t.lo else t.hi), 1


def from_double(x, t, rnd, ovf):
    if math.isnan(x):
        return 0, 0
    if math.isinf(x):
        return (t.hi if x > 0 else t.lo), 1
    return quantize(Fraction(x), t, rnd, ovf)


def to_binary(v, p, emin_ulp, max_exp):
    """v rounded to nearest-even with p bits and least ulp 2^emin_ulp; None for overflow."""
    if v == 0:
        return Fraction(0)
    sign = -1 if v < 0 else 1
    a = abs(v)
    e = math.floor(math.log2(a.numerator)) - math.floor(math.log2(a.denominator))
    while Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    ulp = max(e - (p - 1), emin_ulp)
    m = round_int(a / Fraction(2) ** ulp, CONVERGENT)
    r = m * Fraction(2) ** ulp
    if r >= Fraction(2) ** max_exp:
        return None
    return sign * r


def hexd(x):
    if isinstance(x, float):
        if math.isnan(x):
            return "nan"
        if math.isinf(x):
            return "inf" if x > 0 else "-inf"
        return x.hex()
    return x


def float_text(r, sign_hint):
    if r is None:
        return "inf" if sign_hint > 0 else "-inf"
    if r == 0:
        return "-0x0.0p+0" if sign_hint < 0 else "0x0.0p+0"
    return float(r).hex()


def div_exact(n, tn, d, td, tq, rnd, ovf):
    if d == 0:
        if n == 0:
            return 0, 0
        return (tq.hi if n > 0 else tq.lo), 1
    return quantize(tn.value(n) / td.value(d), tq, rnd, ovf)


WLS = [1, 7, 8, 16, 32, 33, 53, 64, 65, 100, 128]


def interesting_stored(t, rng, count):
    vals = {t.lo, t.hi, 0, 1 if t.hi >= 1 else 0, t.lo + 1 if t.lo + 1 <= t.hi else t.lo}
    if t.signed and t.wl > 1:
        vals.add(-1)
    if t.hi >= 2:
        vals.add(t.hi - 1)
    count = min(count, t.hi - t.lo + 1)
    while len(vals) < count:
        vals.add(rng.randint(t.lo, t.hi))
    return sorted(vals)


def rand_val_fast(rng, t):
    c = rng.random()
    if c < 0.2:
        return t.lo
    if c < 0.4:
        return t.hi
    return rng.randint(t.lo, t.hi)


def gen(out):
    rng = random.Random(20261217)
    lines = []

    def add(line):
        lines.append(line)

    # Conversions: ties and near ties in every rounding mode, both signs, every word length, wrap
    # and saturate at both ends, negative and large fraction lengths.
    for wl in WLS:
        for signed in (True, False):
            if wl == 1 and signed:
                fls = [0, 3, -2]
            else:
                fls = [0, -5, wl + 20] + ([wl - 1] if wl in (8, 16, 32, 64, 128) else [])
            for fl in fls:
                tr = T(wl, fl, signed)
                # Source with 3 more fraction bits and 4 more integer bits: ties at ...100b.
                ts = T(min(wl + 7, 128), fl + 3, True)
                for q in interesting_stored(tr, rng, 6):
                    at_end = q in (tr.lo, tr.hi)
                    for delta in (-4, -3, 0, 4, 5):
                        a = q * 8 + delta
                        if not (ts.lo <= a <= ts.hi):
                            continue
                        for rnd in range(7):
                            for ovf in ((WRAP, SATURATE) if at_end else (rng.randrange(2),)):
                                r, o = quantize(ts.value(a), tr, rnd, ovf)
                                add(f"cvt {ts} {tr} {rnd} {ovf} {a} -> {r} {o}")
                # Out-of-range sources beyond both ends.
                big = T(128, fl, True)
                for a in (tr.hi + 1, tr.hi + 2, tr.lo - 1, tr.lo - 7, big.hi, big.lo,
                          (tr.hi + 1) * 3 + 1, tr.lo * 5 - 3):
                    a = max(big.lo, min(big.hi, a))
                    for ovf in (WRAP, SATURATE):
                        r, o = quantize(big.value(a), tr, FLOOR, ovf)
                        add(f"cvt {big} {tr} {FLOOR} {ovf} {a} -> {r} {o}")

    # Conversions between distant binary points and from unsigned 128-bit values.
    u128 = T(128, 0, False)
    for a in (u128.hi, 1 << 127, (1 << 127) + 12345, 3):
        for tr in (T(16, -120, True), T(128, 1, False), T(64, 0, True), T(65, -63, False),
                   T(100, -1000, True), T(33, 900, True)):
            for rnd in range(7):
                for ovf in (WRAP, SATURATE):
                    r, o = quantize(u128.value(a), tr, rnd, ovf)
                    add(f"cvt {u128} {tr} {rnd} {ovf} {a} -> {r} {o}")
    for _ in range(400):
        ta = T(rng.choice(WLS), rng.randint(-300, 300), rng.random() < 0.6)
        tr = T(rng.choice(WLS), ta.fl + rng.randint(-140, 140), rng.random() < 0.6)
        a = rng.randint(ta.lo, ta.hi)
        rnd, ovf = rng.randrange(7), rng.randrange(2)
        r, o = quantize(ta.value(a), tr, rnd, ovf)
        add(f"cvt {ta} {tr} {rnd} {ovf} {a} -> {r} {o}")

    # Boundaries of the 64-bit fast path: 63-bit sources, shifts up to 62 bits, 64-bit targets.
    for _ in range(300):
        ta = T(rng.choice([62, 63]), rng.randint(0, 70), True)
        tr = T(rng.choice([1, 62, 63, 64]), ta.fl - rng.choice([0, 1, 61, 62, 63]), rng.random() < 0.5)
        a = rand_val_fast(rng, ta)
        rnd, ovf = rng.randrange(7), rng.randrange(2)
        r, o = quantize(ta.value(a), tr, rnd, ovf)
        add(f"cvt {ta} {tr} {rnd} {ovf} {a} -> {r} {o}")
        tb = T(rng.choice([31, 32, 60, 61, 62]), ta.fl - rng.randint(0, 2), rng.random() < 0.5)
        b = rand_val_fast(rng, tb)
        op = rng.choice(["add", "sub"])
        v = ta.value(a) + tb.value(b) if op == "add" else ta.value(a) - tb.value(b)
        r, o = quantize(v, tr, rnd, ovf)
        add(f"{op} {ta} {tb} {tr} {rnd} {ovf} {a} {b} -> {r} {o}")

    # Products, sums and differences of mixed types.
    def rand_type():
        wl = rng.choice(WLS)
        return T(wl, rng.choice([0, wl - 1, -3, wl + 9, rng.randint(-40, 160)]), rng.random() < 0.6)

    def rand_val(t):
        c = rng.random()
        if c < 0.15:
            return t.lo
        if c < 0.3:
            return t.hi
        return rng.randint(t.lo, t.hi)

    for op in ("mul", "add", "sub", "div"):
        for i in range(700):
            ta, tb = rand_type(), rand_type()
            if op == "mul":
                tr = T(min(128, rng.choice([ta.wl + tb.wl, rng.choice(WLS)])),
                       ta.fl + tb.fl - rng.randint(-4, 70), ta.signed or tb.signed)
            elif op == "div":
                tr = T(rng.choice(WLS), rng.randint(-20, 130), rng.random() < 0.7)
            else:
                f = max(ta.fl, tb.fl)
                tr = T(rng.choice(WLS), f - rng.randint(-3, 60), rng.random() < 0.7)
            a, b = rand_val(ta), rand_val(tb)
            if op == "div" and i % 25 == 0:
                b = 0
            rnd, ovf = rng.randrange(7), rng.randrange(2)
            va, vb = ta.value(a), tb.value(b)
            if op == "mul":
                r, o = quantize(va * vb, tr, rnd, ovf)
            elif op == "add":
                r, o = quantize(va + vb, tr, rnd, ovf)
            elif op == "sub":
                r, o = quantize(va - vb, tr, rnd, ovf)
            else:
                r, o = div_exact(a, ta, b, tb, tr, rnd, ovf)
            add(f"{op} {ta} {tb} {tr} {rnd} {ovf} {a} {b} -> {r} {o}")

    # Sums whose binary points are far apart (reduced with a sticky bit), at ties.
    for (fa, fb, fr) in ((0, 400, 0), (400, 0, 1), (-300, 300, 0), (300, -300, -290),
                         (0, 260, -1), (-200, 200, 2)):
        ta, tb = T(128, fa, True), T(128, fb, True)
        tr = T(64, fr, True)
        for a in (1, -1, 3, -3, (1 << 126) + 1, -(1 << 127), 0):
            for b in (1, -1, (1 << 127) - 1, -(1 << 127), 0):
                for rnd in range(7):
                    for ovf in (WRAP, SATURATE):
                        for op in ("add", "sub"):
                            v = ta.value(a) + tb.value(b) if op == "add" else ta.value(a) - tb.value(b)
                            r, o = quantize(v, tr, rnd, ovf)
                            add(f"{op} {ta} {tb} {tr} {rnd} {ovf} {a} {b} -> {r} {o}")

    # Ties of products and quotients in every rounding mode.
    t8 = T(8, 4, True)
    tp = T(8, 5, True)
    for a in (-128, -77, -6, -3, -2, -1, 1, 2, 3, 6, 77, 127):
        for b in (-128, -3, 1, 3, 5, 127):
            for rnd in range(7):
                for ovf in (WRAP, SATURATE):
                    r, o = quantize(t8.value(a) * t8.value(b), tp, rnd, ovf)
                    add(f"mul {t8} {t8} {tp} {rnd} {ovf} {a} {b} -> {r} {o}")
                    r, o = div_exact(a, t8, b, t8, tp, rnd, ovf)
                    add(f"div {t8} {t8} {tp} {rnd} {ovf} {a} {b} -> {r} {o}")

    # Quotients far beyond every range (binary points thousands of bits apart): the low bits for
    # wrap, the ends for saturate, the fraction for rounding.
    for fq in (300, 513, 600, 5000, 100000):
        for _ in range(6):
            tn, td = T(64, rng.randint(-5, 5), True), T(rng.choice([7, 16, 100]), 3, rng.random() < 0.5)
            tq = T(rng.choice([8, 64, 127, 128]), fq, rng.random() < 0.5)
            n, d = rand_val(tn), rand_val(td)
            for rnd in range(7):
                for ovf in (WRAP, SATURATE):
                    r, o = div_exact(n, tn, d, td, tq, rnd, ovf)
                    add(f"div {tn} {td} {tq} {rnd} {ovf} {n} {d} -> {r} {o}")

    # Negation at both ends.
    for wl in WLS:
        for signed in (True, False):
            t = T(wl, 3, signed)
            for a in sorted({t.lo, t.lo + 1 if t.lo < t.hi else t.lo, 0, t.hi}):
                for ovf in (WRAP, SATURATE):
                    r, o = quantize(-t.value(a), t, FLOOR, ovf)
                    add(f"neg {t} {ovf} {a} -> {r} {o}")

    # Complex products.
    for _ in range(300):
        ta, tb = rand_type(), rand_type()
        tp = T(min(128, ta.wl + tb.wl), ta.fl + tb.fl - rng.randint(0, 20), ta.signed or tb.signed)
        tacc = T(max(2, min(128, tp.wl + rng.randint(-5, 2))), tp.fl - rng.randint(0, 6), True)
        ar, ai, br, bi = rand_val(ta), rand_val(ta), rand_val(tb), rand_val(tb)
        rnd, ovf = rng.randrange(7), rng.randrange(2)
        p = [quantize(ta.value(x) * tb.value(y), tp, rnd, ovf) for x, y in
             ((ar, br), (ai, bi), (ar, bi), (ai, br))]
        po = max(x[1] for x in p)
        re, o1 = quantize(tp.value(p[0][0]) - tp.value(p[1][0]), tacc, rnd, ovf)
        im, o2 = quantize(tp.value(p[2][0]) + tp.value(p[3][0]), tacc, rnd, ovf)
        add(f"cmul {ta} {tb} {tp} {tacc} {rnd} {ovf} {ar} {ai} {br} {bi} -> {re} {im} {po} {max(o1, o2)}")

    # From double: NaN, infinities, ties, subnormals, huge values.
    doubles = [float("nan"), float("inf"), float("-inf"), 0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5,
               -2.5, 0.25, 0.75, -0.75, 1e300, -1e300, 5e-324, -5e-324, 2.0 ** -1074 * 3,
               1.0 / 3, -1.0 / 3, 127.5, 128.0, -128.5, 255.5, 65535.5, 2.0 ** 63, -2.0 ** 63,
               2.0 ** 64 - 2048, 2.0 ** 127, -(2.0 ** 127), 2.0 ** 128, 123456789.123456789]
    for t in (T(8, 0, True), T(8, 0, False), T(16, 15, True), T(1, 0, False), T(53, 0, True),
              T(64, 0, True), T(64, 0, False), T(128, 0, True), T(128, 0, False), T(33, -10, True),
              T(65, 1080, True), T(100, 50, False)):
        for x in doubles:
            for rnd in range(7):
                for ovf in (WRAP, SATURATE):
                    r, o = from_double(x, t, rnd, ovf)
                    add(f"fromd {t} {rnd} {ovf} {hexd(x)} -> {r} {o}")

    # To double and single: exact rounding to nearest even, overflow, underflow.
    for t in (T(64, 0, True), T(64, 10, False), T(128, 0, True), T(128, 0, False),
              T(100, 1100, True), T(128, 1200, True), T(80, -1000, True), T(60, 170, True),
              T(30, -110, True), T(53, 0, True), T(65, 2, True)):
        vals = interesting_stored(t, rng, 12)
        vals += [(1 << 53) + 1, (1 << 54) + 2, (1 << 54) + 6, (1 << 24) + 1, (1 << 25) + 2,
                 (1 << 25) + 6, 3, -3]
        for a in vals:
            if not (t.lo <= a <= t.hi):
                continue
            v = t.value(a)
            sgn = -1 if a < 0 else 1
            add(f"tod {t} {a} -> {float_text(to_binary(v, 53, -1074, 1024), sgn)}")
            add(f"tos {t} {a} -> {float_text(to_binary(v, 24, -149, 128), sgn)}")

    # Comparisons across types.
    for _ in range(300):
        ta, tb = rand_type(), rand_type()
        a = rand_val(ta)
        if rng.random() < 0.3:
            # an equal value in the other type when representable
            v = ta.value(a) * Fraction(2) ** tb.fl
            b = int(v) if v.denominator == 1 and tb.lo <= v <= tb.hi else rand_val(tb)
        else:
            b = rand_val(tb)
        va, vb = ta.value(a), tb.value(b)
        add(f"cmp {ta} {tb} {a} {b} -> {(va > vb) - (va < vb)}")

    out.write("# Generated by gen_fixpt_cases.py; do not edit.\n")
    for line in lines:
        out.write(line + "\n")


def main():
    import io
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        buf = io.StringIO()
        gen(buf)
        with open(sys.argv[2]) as f:
            same = f.read() == buf.getvalue()
        if not same:
            print("committed table differs from the generator's output")
        return 0 if same else 1
    with open(sys.argv[1], "w") as f:
        gen(f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
