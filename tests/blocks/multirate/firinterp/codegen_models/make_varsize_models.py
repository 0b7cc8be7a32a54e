"""Writes the variable-size code-generation check models of blk_firinterp (run from this folder
with the host module on the path)."""

import sys

import numpy as np

sys.path[:0] = ["..", "../.."]
from firinterp_model import parameters  # noqa: E402
from varsize_models import fir_fixed_point, signal_value, taps, write  # noqa: E402

rng = np.random.default_rng(57)
FIXED = fir_fixed_point(13)

write("variable_size_double", "blk_firinterp", parameters(h=taps(rng, 8), L=2), signal_value(rng, 3))
write("variable_size_complex_coefficients_single", "blk_firinterp", parameters(h=taps(rng, 9, True), L=3),
      signal_value(rng, 2, cls="single"))
write("variable_size_fixed_point", "blk_firinterp", parameters(h=taps(rng, 10), L=2, **FIXED), signal_value(rng, 2),
      fixed=(16, 14))
write("variable_size_int16", "blk_firinterp", parameters(h=taps(rng, 6), L=3, **FIXED),
      signal_value(rng, 2, cls="int16", integers=3000))
