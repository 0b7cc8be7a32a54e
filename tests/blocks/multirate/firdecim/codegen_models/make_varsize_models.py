"""Writes the variable-size code-generation check models of blk_firdecim (run from this folder
with the host module on the path)."""

import sys

import numpy as np

sys.path[:0] = ["..", "../.."]
from firdecim_model import DF, TDF, parameters  # noqa: E402
from varsize_models import signal_value, write  # noqa: E402

rng = np.random.default_rng(57)
FIXED = dict(p15=0, p16=16, p17=15, p18=0, p19=32, p20=29, p21=0, p22=24, p23=20, p24=0, p25=16, p26=12,
             p27=4, p28=2)


def h(n, cplx=False):
    v = np.round(rng.uniform(-1, 1, n), 6)
    return v + 1j * np.round(rng.uniform(-1, 1, n), 6) if cplx else v


write("variable_size_df_double_offset", "blk_firdecim", parameters(h=h(7), D=3, offset=1, structure=DF),
      signal_value(rng, 3))
write("variable_size_tdf_complex_single", "blk_firdecim", parameters(h=h(6, True), D=2, structure=TDF),
      signal_value(rng, 2, cplx=True, cls="single"))
write("variable_size_df_fixed_point", "blk_firdecim", parameters(h=h(5), D=2, structure=DF, **FIXED),
      signal_value(rng, 2), fixed=(16, 14))
write("variable_size_tdf_int16", "blk_firdecim", parameters(h=h(9), D=2, structure=TDF, **FIXED),
      signal_value(rng, 2, cls="int16", integers=3000))
