"""Writes the variable-size code-generation check models of blk_firratechange (run from this
folder with the host module on the path)."""

import sys

import numpy as np

sys.path[:0] = ["..", "../.."]
from firsrc_model import parameters  # noqa: E402
from varsize_models import fir_fixed_point, signal_value, taps, write  # noqa: E402

rng = np.random.default_rng(57)
FIXED = fir_fixed_point(11)

write("variable_size_3_2_double", "blk_firratechange", parameters(taps(rng, 9), 3, 2), signal_value(rng, 3))
write("variable_size_2_3_complex_single", "blk_firratechange", parameters(taps(rng, 8, True), 2, 3),
      signal_value(rng, 2, cplx=True, cls="single"))
write("variable_size_3_2_fixed_point", "blk_firratechange", parameters(taps(rng, 12), 3, 2, **FIXED), signal_value(rng, 2),
      fixed=(16, 14))
write("variable_size_5_3_int16", "blk_firratechange", parameters(taps(rng, 10), 5, 3, **FIXED),
      signal_value(rng, 2, cls="int16", integers=3000))
