"""Writes the matrix 1-norm's code-generation models (run from this folder): real and complex
frames in double and single precision (a NaN first element and a NaN column among them), a 1-D
input of several channels, and fixed point with a saturating and a wrapping narrow output."""

import json

import numpy as np

rng = np.random.default_rng(441)
STEPS = 6


def write(name, value, frame, params, fixed=None, is_frame=True):
    src = {"name": "x", "source": "signal", "value": value, "samples_per_frame": frame, "frame": is_frame}
    if fixed:
        src["fixed_point"] = fixed
    model = {"steps": STEPS,
             "blocks": [src, {"name": "b", "deliverable": "blk_matrixonenorm", "parameters": params},
                        {"name": "y0", "sink": "npy"}],
             "lines": [{"from": "x", "to": "b:1"}, {"from": "b:1", "to": "y0"}]}
    with open(name + ".json", "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")


def params(acc=(0, 32, 12), out=(4, 16, 0), rounding=1, overflow=1):
    return [0, 0, *acc, *out, rounding, overflow]


def rows(a):
    return [["nan" if np.isnan(v) else float(v) for v in r] for r in a]


x = rng.standard_normal((STEPS * 4, 3))
x[0, 0] = np.nan   # a NaN first element stays
x[5, 1] = np.nan   # a NaN column never wins
write("onenorm_double_frames_nan", rows(x), 4, params())
c = rng.standard_normal((STEPS * 5, 2)) + 1j * rng.standard_normal((STEPS * 5, 2))
write("onenorm_single_complex_frames", {"class": "single", "real": c.real.tolist(), "imag": c.imag.tolist()},
      5, params())
c = rng.standard_normal((STEPS, 6)) + 1j * rng.standard_normal((STEPS, 6))
write("onenorm_double_complex_1d", {"real": c.real.tolist(), "imag": c.imag.tolist()}, 1, params(), is_frame=False)
q = (np.round(rng.uniform(-1, 1, (STEPS * 5, 3)) * 2 ** 12) / 2 ** 12).tolist()
fix = {"signed": True, "word_length": 16, "fraction_length": 12}
write("onenorm_fixpt_accumulator_output", q, 5, params(), fixed=fix)
write("onenorm_fixpt_narrow_saturate", q, 5, params(acc=(5, 0, 0), out=(0, 8, 5), rounding=3, overflow=2), fixed=fix)
write("onenorm_fixpt_narrow_wrap_round", q, 5, params(acc=(0, 16, 10), out=(0, 8, 4), rounding=2, overflow=1), fixed=fix)

# The saturating fixed-point model with scaled doubles in place of the fixed-point types.
with open("onenorm_fixpt_narrow_saturate.json") as f:
    model = json.load(f)
model["settings"] = {"data_type_override": "scaled_doubles"}
with open("onenorm_fixpt_scaled_doubles.json", "w") as f:
    json.dump(model, f, indent=1)
    f.write("\n")
