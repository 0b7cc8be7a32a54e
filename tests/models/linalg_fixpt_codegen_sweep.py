"""The fixed-point paths of the substitution and factorization generators (forward/backward
substitution, LU, LDL' and Levinson-Durbin) over their type modes, roundings and overflow modes,
on seeded random well-conditioned inputs of integer and fixed-point types.

Every case runs `tessaryn codegen --check` (generated program against the simulation), every
third also under the scaled-double override. Where
the block's fixed-point arithmetic is plain enough to state in a few lines (substitution and
LDL'), the simulation is also compared with an exact model: every operation forms its exact
rational result and rounds it into its type (the rounding, then wrap or saturation), the
fixed-point semantics the blocks' pages give.

    linalg_fixpt_codegen_sweep.py --tessaryn build/bin/tessaryn --jobs 6
"""
import argparse
import concurrent.futures
import itertools
import json
import math
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

import numpy as np

# Rounding popup 1 .. 7: ceiling, convergent, floor, nearest, round, simplest, zero.
ROUNDINGS = range(1, 8)
OVERFLOWS = (1, 2)  # wrap, saturate


def rounded(s, popup):
    """The integer that rounding popup `popup` makes of the exact rational s."""
    f = math.floor(s)
    frac = s - f
    half = Fraction(1, 2)
    if popup == 1:  # ceiling
        return f + (frac != 0)
    if popup in (3, 6):  # floor; simplest is floor for every operation of these blocks
        return f
    if popup == 7:  # toward zero
        return f + (frac != 0 and s < 0)
    if popup == 4:  # nearest, ties toward +inf
        return f + (frac >= half)
    if popup == 5:  # nearest, ties away from zero
        return f + (frac > half or (frac == half and s > 0))
    if popup == 2:  # nearest, ties to even
        return f + (frac > half or (frac == half and f % 2 == 1))
    raise ValueError(popup)


class Fx:
    """A signed fixed-point type (word length, fraction length) with the block's rounding and
    overflow popups."""

    def __init__(self, wl, fl, rnd, ovf):
        self.wl, self.fl, self.rnd, self.ovf = wl, fl, rnd, ovf

    def q(self, v):
        """The exact value v quantized into this type, as a Fraction."""
        s = rounded(Fraction(v) * Fraction(2) ** self.fl, self.rnd)
        lo, hi = -(1 << (self.wl - 1)), (1 << (self.wl - 1)) - 1
        if s < lo or s > hi:
            s = (s - lo) % (1 << self.wl) + lo if self.ovf == 1 else min(max(s, lo), hi)
        return Fraction(s) / Fraction(2) ** self.fl

    def div(self, n, d):
        if d == 0:  # never reached by these inputs; the host's rule would give max/min/0
            raise ZeroDivisionError
        return self.q(Fraction(n) / Fraction(d))

    def stored(self, v):
        return int(v * Fraction(2) ** self.fl)


def fbs_exact(a, b, unit, backward, prod, acc, out):
    m, n = len(a), len(b[0])
    x = [[None] * n for _ in range(m)]
    order = range(m - 1, -1, -1) if backward else range(m)
    for j in range(n):
        for step, k in enumerate(order):
            if step == 0:
                x[k][j] = out.q(b[k][j]) if unit else out.div(b[k][j], a[k][k])
                continue
            s = acc.q(b[k][j])
            for i in (range(m - 1, k, -1) if backward else range(k)):
                s = acc.q(s - prod.q(a[k][i] * x[i][j]))
            x[k][j] = out.q(s) if unit else out.div(s, a[k][k])
    return [[out.stored(v) for v in row] for row in x]


def ldl_exact(a, inter, prod, acc, out):
    """None when a pivot is not positive (the inputs are drawn so that none is)."""
    n = len(a)
    o = [[Fraction(0)] * n for _ in range(n)]
    v = [Fraction(0)] * n
    for i in range(n):
        for j in range(i):
            v[j] = inter.q(o[i][j] * o[j][j])
        s = acc.q(a[i][i])
        for k in range(i):
            s = acc.q(s - prod.q(o[i][k] * v[k]))
        pivot = out.q(s)
        if pivot <= 0:
            return None
        o[i][i] = out.q(s)
        for j in range(i + 1, n):
            s = acc.q(a[j][i])
            for k in range(i):
                s = acc.q(s - prod.q(o[j][k] * v[k]))
            o[j][i] = out.div(s, pivot)
    for i in range(n):
        for j in range(i + 1, n):
            o[i][j] = o[j][i]
    return [[out.stored(e) for e in row] for row in o]


# Input types: (name, word length, fraction length); integers are fixed point with fraction 0.
INTEGER = {"int8": 8, "int16": 16, "int32": 32}
INPUT_TYPES = ["int16", ("fix", 16, 10), "int8", ("fix", 16, 4), "int32", ("fix", 32, 20), ("fix", 16, 0)]


def lengths(t):
    return (INTEGER[t], 0) if isinstance(t, str) else (t[1], t[2])


def grid(rng, rows, cols, lo, hi, fl, integer):
    """Random values in [lo, hi] on the input's grid, as Fractions."""
    step = 1 if integer else Fraction(1, 2 ** min(fl, 6))
    count = int((Fraction(hi) - Fraction(lo)) / step)
    return [[Fraction(lo) + step * rng.randint(0, count) for _ in range(cols)] for _ in range(rows)]


def source(name, t, values):
    rows = [[float(v) for v in row] for row in values]
    if isinstance(t, str):
        return {"name": name, "source": "constant", "value": {"class": t, "value": [[int(v) for v in r] for r in rows]}}
    return {"name": name, "source": "constant", "value": rows,
            "fixed_point": {"signed": True, "word_length": t[1], "fraction_length": t[2]}}


def one_block_model(name, deliverable, params, sources, outputs):
    blocks = list(sources) + [{"name": "b", "deliverable": deliverable, "parameters": params}]
    lines = [{"from": s["name"], "to": "b:%d" % (i + 1)} for i, s in enumerate(sources)]
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    return {"name": name, "steps": 2, "blocks": blocks, "lines": lines}


def type_of(mode, word, frac, input_lengths, product=None):
    """The (word, fraction) length a mode names, or None for a rule the exact model leaves out."""
    if mode == 0:
        return word, frac
    if mode == 2:
        return input_lengths
    if mode == 3:
        return product
    return None


def fbs_cases(rng):
    # Type modes: (product mode, accumulator mode, output mode) with their lengths.
    modes = [(0, 0, 0), (0, 0, 0), (2, 3, 0), (5, 5, 0), (0, 3, 2), (0, 0, 0), (5, 0, 0)]
    outputs = [(16, 10), (16, 8), (8, 3), (16, 10), (32, 16), (12, 6), (16, 10)]
    for c, (rnd, ovf) in enumerate(itertools.product(ROUNDINGS, OVERFLOWS)):
        for backward in (0, 1):
            t = INPUT_TYPES[(c + backward) % len(INPUT_TYPES)]
            pm, am, om = modes[(c + 3 * backward) % len(modes)]
            ow, of = outputs[(c + backward) % len(outputs)]
            unit = 1 if (c + backward) % 5 == 4 else 0
            wl, fl = lengths(t)
            integer = isinstance(t, str) or fl == 0
            m, n = rng.choice([(3, 2), (4, 2), (5, 3)])
            a = grid(rng, m, m, -2, 2, fl, integer)
            for i in range(m):
                for j in range(m):
                    if (j > i) if not backward else (j < i):
                        a[i][j] = Fraction(0)
                a[i][i] = Fraction(rng.choice([-1, 1])) * (grid(rng, 1, 1, 1, 3, fl, integer)[0][0] + (1 if integer else Fraction(1, 2)))
            lo = -(2 ** (wl - 1)) if wl < 5 else -8
            b = grid(rng, m, n, max(lo, -8), 8 if wl > 4 else 2 ** (wl - 1) - 1, fl, integer)
            params = [unit, 0, backward, [], [], pm, 32, of + 8, am, 32 + 8 * (ovf == 2), of + 8, om, ow, of, rnd, ovf]
            name = "fbs_%s_r%d_o%d_%s_modes%d%d%d" % ("back" if backward else "fwd", rnd, ovf, t if isinstance(t, str) else "s%d_%d" % t[1:], pm, am, om)
            model = one_block_model(name, "blk_fwdbacksubst", params, [source("A", t, a), source("B", t, b)], 1)
            exact = None
            prod = type_of(pm, 32, of + 8, (wl, fl))
            accl = type_of(am, params[9], params[10], (wl, fl), prod)
            outl = type_of(om, ow, of, (wl, fl))
            if prod and accl and outl:
                # A product takes the modes of A: the dialog's for a fixed-point A, floor and wrap
                # for an integer one (the output is always of a fixed-point type).
                a_modes = (3, 1) if isinstance(t, str) else (rnd, ovf)
                exact = fbs_exact(a, b, unit, backward, Fx(*prod, *a_modes), Fx(*accl, rnd, ovf), Fx(*outl, rnd, ovf))
            yield name, model, exact


def spd(rng, n, fl, integer, scale):
    """A symmetric matrix with a strong diagonal on the input's grid."""
    a = grid(rng, n, n, -scale, scale, fl, integer)
    for i in range(n):
        for j in range(i):
            a[i][j] = a[j][i]
        a[i][i] = sum(abs(x) for x in a[i]) + grid(rng, 1, 1, 1, 2, fl, integer)[0][0]
    return a


def ldl_cases(rng):
    modes = [(0, 0, 0, 0), (2, 2, 3, 0), (0, 5, 5, 0), (2, 0, 0, 2), (0, 0, 3, 4), (2, 0, 0, 0), (0, 2, 0, 3)]
    for c, (rnd, ovf) in enumerate(itertools.product(ROUNDINGS, OVERFLOWS)):
        t = [("fix", 16, 10), "int16", ("fix", 16, 12), "int8", ("fix", 32, 16), ("fix", 16, 6), "int32"][c % 7]
        im, pm, am, om = modes[(c + c // 7) % len(modes)]
        wl, fl = lengths(t)
        integer = isinstance(t, str) or fl == 0
        n = rng.choice([2, 3, 4])
        scale = 1 if wl == 16 and fl >= 10 else 2 if wl <= 8 else 3
        a = spd(rng, n, fl, integer, scale)
        ow, of = (16, 8) if integer else (wl, fl - 2)
        params = [2, [], [], im, 32, of + 8, pm, 32, of + 8, am, 40, of + 8, om, ow, of, rnd, ovf]
        name = "ldl_r%d_o%d_%s_modes%d%d%d%d" % (rnd, ovf, t if isinstance(t, str) else "s%d_%d" % t[1:], im, pm, am, om)
        model = one_block_model(name, "blk_ldlfactor", params, [source("A", t, a)], 1)
        if not isinstance(t, str) and c % 3 == 1:
            # A complex Hermitian input (checked against the simulation only).
            im_part = grid(rng, n, n, -1, 1, fl, integer)
            for i in range(n):
                im_part[i][i] = Fraction(0)
                for j in range(i):
                    im_part[i][j] = -im_part[j][i]
            model["name"] = name = name.replace("ldl_", "ldl_complex_")
            model["blocks"][0]["value"] = {"real": [[float(v) for v in r] for r in a],
                                           "imag": [[float(v) for v in r] for r in im_part]}
            yield name, model, None
            continue
        inter = (wl, fl) if im != 0 else (params[4], params[5])
        prod = type_of(pm, params[7], params[8], (wl, fl))
        accl = type_of(am, params[10], params[11], (wl, fl), prod)
        outl = {0: (ow, of), 2: (wl, fl), 3: prod, 4: accl}[om]
        exact = None
        if prod and accl and outl:
            F = lambda w: Fx(w[0], w[1], rnd, ovf)
            exact = ldl_exact(a, F(inter), F(prod), F(accl), F(outl))
        yield name, model, exact


def lu_cases(rng):
    modes = [(0, 0, 0), (2, 3, 0), (5, 5, 0), (0, 0, 2), (0, 3, 0), (2, 2, 2), (0, 0, 0)]
    for c, (rnd, ovf) in enumerate(itertools.product(ROUNDINGS, OVERFLOWS)):
        t = [("fix", 16, 8), "int16", ("fix", 16, 12), "int8", ("fix", 32, 16), "int32", ("fix", 16, 0)][c % 7]
        pm, am, om = modes[(c + c // 7) % len(modes)]
        wl, fl = lengths(t)
        integer = isinstance(t, str) or fl == 0
        n = rng.choice([2, 3, 4])
        a = grid(rng, n, n, -3, 3, fl, integer)
        if c % 5 == 3:  # a singular matrix: a zero column
            for r in range(n):
                a[r][0] = Fraction(0)
        lower = c % 2
        ow, of = (16, 8) if integer else (wl, max(fl - 3, 0))
        params = [1, lower, [], [], pm, 32, of + 10, am, 40, of + 10, om, ow, of, rnd, ovf]
        name = "lu_r%d_o%d_%s_lower%d_modes%d%d%d" % (rnd, ovf, t if isinstance(t, str) else "s%d_%d" % t[1:], lower, pm, am, om)
        yield name, one_block_model(name, "blk_lufactor", params, [source("A", t, a)], 3), None


def levinson_cases(rng):
    for c, (rnd, ovf) in enumerate(itertools.product(ROUNDINGS, OVERFLOWS)):
        t = [("fix", 16, 14), "int16", ("fix", 16, 12), ("fix", 32, 24), "int32", ("fix", 16, 13), "int8"][c % 7]
        wl, fl = lengths(t)
        integer = isinstance(t, str)
        order = rng.choice([3, 4, 6])
        # The autocorrelation of a random sequence, scaled so that r0 fits the input type.
        x = [rng.uniform(-1, 1) for _ in range(order * 4)]
        r = [sum(x[i] * x[i + k] for i in range(len(x) - k)) for k in range(order + 1)]
        top = (2 ** (wl - 1) - 1) * 0.6 if integer else min(1.5, 2 ** (wl - 1 - fl) * 0.7)
        r = [v * top / r[0] for v in r]
        values = [round(v) if integer else round(v * 2 ** fl) / 2 ** fl for v in r]
        outputs = c % 3 + 1  # A and K, A, K
        power = 1 if c % 4 != 2 else 0
        ak_w, ak_f = (16, 13), (16, 15)
        params = [outputs, power, 1, 4, 0, 0, 0, 0, 0, 0, 0, ak_w[0], ak_w[1], 0, ak_f[0], ak_f[1], 0, 32, 20 + (c % 3) * 4,
                  0 if c % 2 else 3, 40, 24, 0 if c % 3 else 2, max(16, wl), 8 if integer else fl - 2, rnd, ovf]
        count = (2 if outputs == 1 else 1) + power
        if isinstance(t, str):
            src = {"name": "r", "source": "signal", "value": {"class": t, "value": [[v] for v in values]},
                   "samples_per_frame": order + 1}
        else:
            src = {"name": "r", "source": "signal", "value": [[v] for v in values], "samples_per_frame": order + 1,
                   "fixed_point": {"signed": True, "word_length": wl, "fraction_length": fl}}
        name = "levinson_r%d_o%d_%s_out%d_p%d" % (rnd, ovf, t if isinstance(t, str) else "s%d_%d" % t[1:], outputs, power)
        model = one_block_model(name, "blk_levinson", params, [src], count)
        model["steps"] = 1
        yield name, model, None


def run_case(tessaryn, case):
    name, model, exact = case
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name + ".json")
        with open(path, "w") as f:
            json.dump(model, f)
        r = subprocess.run([tessaryn, "codegen", path, "--check"], capture_output=True, text=True, timeout=300, cwd=folder)
        problems = []
        if r.returncode != 0 or "check passed" not in r.stdout:
            lines = [l.strip() for l in (r.stdout + r.stderr).splitlines() if "DIFFERS" in l or l.startswith("error")]
            problems.append("codegen --check: " + ("; ".join(lines) or (r.stdout + r.stderr).strip()[-300:]))
        if exact is not None:
            s = subprocess.run([tessaryn, "sim", path, "--out", os.path.join(folder, "sim")], capture_output=True, text=True,
                               timeout=300, cwd=folder)
            if s.returncode != 0:
                problems.append("sim: " + s.stderr.strip()[-300:])
            else:
                y = np.load(os.path.join(folder, "sim", "y0.npy"))
                want = np.array(exact)
                got = y[-1].reshape(want.shape) if y.size == 2 * want.size else y.reshape(want.shape)
                if not np.array_equal(got.astype(np.int64), want.astype(np.int64)):
                    bad = np.argwhere(got != want)[0]
                    problems.append("simulation against exact arithmetic at %s: simulated %d, exact %d" %
                                    (tuple(int(i) for i in bad), got[tuple(bad)], want[tuple(bad)]))
    return name, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tessaryn", required=True)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--seed", type=int, default=65)
    ap.add_argument("--only", default="", help="run the cases whose name holds this text")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = [c for gen in (fbs_cases, ldl_cases, lu_cases, levinson_cases) for c in gen(rng)]
    # Every third case again under the scaled-double override (against the simulation only).
    for name, model, _ in cases[::3]:
        m = json.loads(json.dumps(model))
        m["settings"] = {"data_type_override": "scaled_doubles"}
        m["name"] = name + "_scaled_doubles"
        cases.append((m["name"], m, None))
    cases = [c for c in cases if args.only in c[0]]
    exact = sum(1 for c in cases if c[2] is not None)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for name, problems in pool.map(lambda c: run_case(args.tessaryn, c), cases):
            if problems:
                failed.append(name)
                print("FAIL %s\n  %s" % (name, "\n  ".join(problems)))
    print("%d cases (%d also against exact arithmetic), %d failed" % (len(cases), exact, len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
