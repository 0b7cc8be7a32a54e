"""Writes the variable-size models of the LMS filter block: an input and a desired signal whose
rows change together every step (0 and 1 included), for LMS, normalized LMS and sign-error LMS, in
double, single and complex. The oracle test reads them; `tessaryn codegen --check` runs each
one."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "shared"))
sys.path.insert(0, os.path.join(HERE, ".."))
import varsize_frames as vf  # noqa: E402
from lms_model import parameters  # noqa: E402

# name, kind, algorithm, filter length, step size
CASES = [
    ("lms_double", "double", 1, 4, 0.125),
    ("nlms_single", "single", 2, 3, 0.5),
    ("lms_complex", "complex", 1, 2, 0.0625),
    ("sign_error_double", "double", 3, 5, 0.03125),
]


def main():
    for name, kind, alg, L, mu in CASES:
        x = vf.stream(vf.ROWS, 1, kind, seed=len(name))
        d = vf.stream(vf.ROWS, 1, kind, seed=len(name) + 1)
        params = parameters(p0=alg, p1=L, p3=mu)
        m = vf.model("varsize_" + name, "blk_lmsfilter", params,
                     [vf.source("x", x, vf.ROWS, kind), vf.source("d", d, vf.ROWS, kind)], outputs=2)
        vf.write(HERE, m)


if __name__ == "__main__":
    main()
