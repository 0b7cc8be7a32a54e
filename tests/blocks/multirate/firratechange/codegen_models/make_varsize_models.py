"""Writes the variable-size code-generation check models of blk_firratechange (run from this
folder with the host module on the path)."""

import sys

import numpy as np

sys.path[:0] = ["..", "../.."]
from firsrc_model import parameters  # noqa: E402
from varsize_models import signal_value, write  # noqa: E402

rng = np.random.default_rng(57)
FIXED = dict(p11=0, p12=16, p13=15, p14=0, p15=32, p16=29, p17=0, p18=24, p19=20, p20=0, p21=16, p22=12,
             p23=4, p24=2)


def h(n, cplx=False):
    v = np.round(rng.uniform(-1, 1, n), 6)
    return v + 1j * np.round(rng.uniform(-1, 1, n), 6) if cplx else v


write("variable_size_3_2_double", "blk_firratechange", parameters(h(9), 3, 2), signal_value(rng, 3))
write("variable_size_2_3_complex_single", "blk_firratechange", parameters(h(8, True), 2, 3),
      signal_value(rng, 2, cplx=True, cls="single"))
write("variable_size_3_2_fixed_point", "blk_firratechange", parameters(h(12), 3, 2, **FIXED), signal_value(rng, 2),
      fixed=(16, 14))
write("variable_size_5_3_int16", "blk_firratechange", parameters(h(10), 5, 3, **FIXED),
      signal_value(rng, 2, cls="int16", integers=3000))
