"""Writes the sort block's code-generation models (run from this folder): quicksort and insertion
sort, ascending and descending, values, indices or both; ties, NaN and negative zero; long
channels (past the run time's radix sort threshold); complex keys; fixed point and integers;
one sample per channel."""

import json

import numpy as np

rng = np.random.default_rng(4403)
STEPS = 4
QUICK, INSERTION = 1, 2


def params(direction=1, output=1, sort=QUICK):
    return [direction, output, sort, 0, 16, 15, 0, 32, 30, 1, 1]


def cell(v):
    if np.isnan(v):
        return "nan"
    return float(v)


def write(name, p, value, frame, fixed=None, is_frame=True):
    src = {"name": "x", "source": "signal", "value": value, "samples_per_frame": frame, "frame": is_frame}
    if fixed:
        src["fixed_point"] = fixed
    outputs = 2 if p[1] == 1 else 1
    blocks = [src, {"name": "b", "deliverable": "blk_sort", "parameters": p}]
    lines = [{"from": "x", "to": "b:1"}]
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    with open(name + ".json", "w") as f:
        json.dump({"steps": STEPS, "blocks": blocks, "lines": lines}, f, indent=1)
        f.write("\n")


def ties(n, channels, nan=True):
    x = rng.integers(-4, 5, (STEPS * n, channels)).astype(float) / 2
    if nan:
        x[1, 0] = x[n + 3, 1 % channels] = np.nan
        x[2, 0] = -0.0
    return [[cell(v) for v in row] for row in x]


write("sort_quick_both_ascending_ties_nan", params(), ties(9, 3), 9)
write("sort_insertion_both_descending_ties_nan", params(direction=2, sort=INSERTION), ties(9, 3), 9)
write("sort_quick_values_long_channels", params(output=2, direction=2), ties(100, 2, nan=False), 100)
write("sort_quick_indices_long_distinct", params(output=3), rng.standard_normal((STEPS * 80, 2)).tolist(), 80)
c = rng.integers(-3, 4, (STEPS * 7, 2)) + 1j * rng.integers(-3, 4, (STEPS * 7, 2))
write("sort_quick_indices_single_complex_descending", params(direction=2, output=3),
      {"class": "single", "real": c.real.tolist(), "imag": c.imag.tolist()}, 7)
write("sort_insertion_both_complex", params(sort=INSERTION), {"real": c.real.tolist(), "imag": c.imag.tolist()}, 7)
fix = {"signed": True, "word_length": 16, "fraction_length": 12}
q = (rng.integers(-20, 20, (STEPS * 8, 3)) / 8).tolist()
write("sort_insertion_both_fixpt", params(sort=INSERTION), q, 8, fixed=fix)
write("sort_quick_values_fixpt_descending", params(direction=2, output=2), q, 8, fixed=fix)
write("sort_quick_both_fixpt_complex", params(),
      {"real": q, "imag": (rng.integers(-20, 20, (STEPS * 8, 3)) / 8).tolist()}, 8, fixed=fix)
write("sort_quick_both_int16", params(), {"class": "int16", "value": rng.integers(-9, 9, (STEPS * 6, 2)).tolist()}, 6)
write("sort_one_sample_per_channel", params(), rng.standard_normal((STEPS, 4)).tolist(), 1, is_frame=False)

# The fixed-point insertion sort with scaled doubles in place of the fixed-point types.
with open("sort_insertion_both_fixpt.json") as f:
    model = json.load(f)
model["settings"] = {"data_type_override": "scaled_doubles"}
with open("sort_insertion_both_scaled_doubles.json", "w") as f:
    json.dump(model, f, indent=1)
    f.write("\n")
