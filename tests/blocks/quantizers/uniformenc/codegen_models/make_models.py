"""Writes the uniform encoder's code-generation models (run from this folder): unsigned and
signed codes of 3 to 32 bits from double and single frames and samples, complex input, and
values beyond the peak, infinities and NaN."""

import json

import numpy as np

rng = np.random.default_rng(4401)
STEPS = 5


def write(name, params, value, frame):
    model = {"steps": STEPS,
             "blocks": [{"name": "x", "source": "signal", "value": value, "samples_per_frame": frame},
                        {"name": "b", "deliverable": "blk_uniformenc", "parameters": params},
                        {"name": "y0", "sink": "npy"}],
             "lines": [{"from": "x", "to": "b:1"}, {"from": "b:1", "to": "y0"}]}
    with open(name + ".json", "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")


def values(shape, peak):
    x = rng.uniform(-1.3 * peak, 1.3 * peak, shape).round(5).tolist()
    x[0][0], x[1][0], x[2][0] = "inf", "-inf", "nan"
    x[3][0] = peak  # the top of the range
    return x


write("uenc_unsigned_8_double_frames", [2.0, 8, 1], values((STEPS * 4, 2), 2.0), 4)
write("uenc_signed_3_double_samples", [1.0, 3, 2], values((STEPS, 3), 1.0), 1)
write("uenc_signed_16_single_frames", [0.75, 16, 2], {"class": "single", "value": values((STEPS * 3, 2), 0.75)}, 3)
write("uenc_unsigned_32_single", [4.0, 32, 1], {"class": "single", "value": values((STEPS * 2, 1), 4.0)}, 2)
write("uenc_signed_32_double", [4.0, 32, 2], values((STEPS * 2, 1), 4.0), 2)
c = values((STEPS * 2, 2), 1.5)
write("uenc_signed_12_complex", [1.5, 12, 2],
      {"real": c, "imag": rng.uniform(-2, 2, (STEPS * 2, 2)).round(4).tolist()}, 2)
