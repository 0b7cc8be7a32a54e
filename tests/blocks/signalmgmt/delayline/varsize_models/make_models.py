"""Writes the variable-size models of the delay line block: two channels whose rows change every
step (0 and 1 included), lines shorter and longer than the largest frame, with and without the
current input, in each kind of data the block takes. The oracle test reads them; `tessaryn
codegen --check` runs each one."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# name, kind, M, include the current input, initial conditions
CASES = [
    ("m3_current_double", "double", 3, 1, 0.5),
    ("m7_past_double", "double", 7, 0, [0.125 * k for k in range(7)]),
    ("m2_current_single", "single", 2, 1, -0.25),
    ("m4_past_complex", "complex", 4, 0, {"real": 0.25, "imag": -0.5}),
    ("m6_current_fixed", "fixed", 6, 1, [[0.125 * (k + 8 * c) for c in range(2)] for k in range(6)]),
]


def main():
    for name, kind, M, include, ic in CASES:
        x = vf.stream(vf.ROWS, 2, kind, seed=len(name))
        params = [M, ic, include, 0, 1, 1]
        vf.write(HERE, vf.model("varsize_" + name, "blk_delayline", params, [vf.source("x", x, vf.ROWS, kind)]))


if __name__ == "__main__":
    main()
