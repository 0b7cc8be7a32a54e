"""Writes the variable-size code-generation check models of blk_firinterp (run from this folder
with the host module on the path)."""

import sys

import numpy as np

sys.path[:0] = ["..", "../.."]
from firinterp_model import parameters  # noqa: E402
from varsize_models import signal_value, write  # noqa: E402

rng = np.random.default_rng(57)
FIXED = dict(p13=0, p14=16, p15=15, p16=0, p17=32, p18=29, p19=0, p20=24, p21=20, p22=0, p23=16, p24=12,
             p25=4, p26=2)


def h(n, cplx=False):
    v = np.round(rng.uniform(-1, 1, n), 6)
    return v + 1j * np.round(rng.uniform(-1, 1, n), 6) if cplx else v


write("variable_size_double", "blk_firinterp", parameters(h=h(8), L=2), signal_value(rng, 3))
write("variable_size_complex_coefficients_single", "blk_firinterp", parameters(h=h(9, True), L=3),
      signal_value(rng, 2, cls="single"))
write("variable_size_fixed_point", "blk_firinterp", parameters(h=h(10), L=2, **FIXED), signal_value(rng, 2),
      fixed=(16, 14))
write("variable_size_int16", "blk_firinterp", parameters(h=h(6), L=3, **FIXED),
      signal_value(rng, 2, cls="int16", integers=3000))
