"""Writes the uniform decoder's code-generation models (run from this folder): every code type,
codes beyond the Bits range saturated and wrapped, double and single output, frames, samples and
complex codes."""

import json

import numpy as np

rng = np.random.default_rng(4402)
STEPS = 5
LIMITS = {"int8": (-128, 127), "uint8": (0, 255), "int16": (-32768, 32767), "uint16": (0, 65535),
          "int32": (-2 ** 31, 2 ** 31 - 1), "uint32": (0, 2 ** 32 - 1)}


def write(name, params, value, frame):
    model = {"steps": STEPS,
             "blocks": [{"name": "x", "source": "signal", "value": value, "samples_per_frame": frame},
                        {"name": "b", "deliverable": "blk_uniformdec", "parameters": params},
                        {"name": "y0", "sink": "npy"}],
             "lines": [{"from": "x", "to": "b:1"}, {"from": "b:1", "to": "y0"}]}
    with open(name + ".json", "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")


def codes(cls, shape):
    lo, hi = LIMITS[cls]
    x = rng.integers(lo, hi, shape, endpoint=True)
    x.flat[0], x.flat[1] = lo, hi
    return {"class": cls, "value": x.tolist()}


write("udec_int8_3bits_saturate_double", [1.0, 3, 1, 1], codes("int8", (STEPS * 4, 2)), 4)
write("udec_int8_3bits_wrap_single", [1.0, 3, 2, 2], codes("int8", (STEPS * 4, 2)), 4)
write("udec_uint16_10bits_wrap_double", [2.5, 10, 1, 2], codes("uint16", (STEPS, 3)), 1)
write("udec_uint8_8bits_single", [0.5, 8, 2, 1], codes("uint8", (STEPS * 2, 2)), 2)
write("udec_int32_20bits_saturate_single", [3.0, 20, 2, 1], codes("int32", (STEPS * 2, 2)), 2)
write("udec_uint32_31bits_wrap_double", [3.0, 31, 1, 2], codes("uint32", (STEPS * 2, 2)), 2)
write("udec_int32_31bits_wrap_double", [2.0, 31, 1, 2], codes("int32", (STEPS * 2, 2)), 2)
write("udec_int32_32bits_double", [1.0, 32, 1, 1], codes("int32", (STEPS * 2, 1)), 2)
re, im = codes("int16", (STEPS * 2, 2)), codes("int16", (STEPS * 2, 2))
write("udec_int16_12bits_complex_wrap", [1.0, 12, 1, 2], {"class": "int16", "real": re["value"], "imag": im["value"]}, 2)
