"""Writes the variable-size models of the delay block: two channels whose rows change every step
(0 and 1 included), delays beyond the largest frame, in each kind of data the block takes. The
oracle test reads them; `tessaryn codegen --check` runs each one."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# name, kind, delays, initial conditions
CASES = [
    ("delay6_double", "double", 6, 0.5),
    ("delay6_complex", "complex", 6, {"real": 0.25, "imag": -0.5}),
    ("delay6_fixed", "fixed", 6, 0.5),
    ("delays7_0_single", "single", [7, 0], 0.0),
    # Two of the largest frames: a ring like any other delay beyond the frame.
    ("delay10_int16", "int16", 10, -3.0),
]


def main():
    for name, kind, delays, ic in CASES:
        x = vf.stream(vf.ROWS, 2, kind, seed=len(name))
        # Samples as the unit, columns as channels, no reset.
        params = [1, delays, 0, 0, ic, 0, 1]
        vf.write(HERE, vf.model("varsize_" + name, "blk_delay", params, [vf.source("x", x, vf.ROWS, kind)]))


if __name__ == "__main__":
    main()
