"""Writes the variable-size code-generation check models of blk_firdecim (run from this folder
with the host module on the path)."""

import sys

import numpy as np

sys.path[:0] = ["..", "../.."]
from firdecim_model import DF, TDF, parameters  # noqa: E402
from varsize_models import fir_fixed_point, signal_value, taps, write  # noqa: E402

rng = np.random.default_rng(57)
FIXED = fir_fixed_point(15)

write("variable_size_df_double_offset", "blk_firdecim", parameters(h=taps(rng, 7), D=3, offset=1, structure=DF),
      signal_value(rng, 3))
write("variable_size_tdf_complex_single", "blk_firdecim", parameters(h=taps(rng, 6, True), D=2, structure=TDF),
      signal_value(rng, 2, cplx=True, cls="single"))
write("variable_size_df_fixed_point", "blk_firdecim", parameters(h=taps(rng, 5), D=2, structure=DF, **FIXED),
      signal_value(rng, 2), fixed=(16, 14))
write("variable_size_tdf_int16", "blk_firdecim", parameters(h=taps(rng, 9), D=2, structure=TDF, **FIXED),
      signal_value(rng, 2, cls="int16", integers=3000))
