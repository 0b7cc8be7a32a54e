"""Writes the offset block's code-generation models (run from this folder): the four modes with
offsets that change every step (in range, rounded halves, below 0, beyond the width, NaN), the
integer offset types, complex and fixed-point data, frames, a fixed output length and several
pairs, one of them warned about."""

import json

import numpy as np

rng = np.random.default_rng(44)
STEPS = 8


def signal(name, value, frame=1, fixed=None):
    block = {"name": name, "source": "signal", "value": value, "samples_per_frame": frame}
    if fixed:
        block["fixed_point"] = fixed
    return block


def write(name, params, pairs):
    """pairs: (data source, offset source) block dicts, one per pair."""
    blocks, lines = [], []
    for i, (data, off) in enumerate(pairs):
        blocks += [data, off]
        lines += [{"from": data["name"], "to": "b:%d" % (2 * i + 1)}, {"from": off["name"], "to": "b:%d" % (2 * i + 2)}]
    blocks.append({"name": "b", "deliverable": "blk_offset", "parameters": params})
    for i in range(len(pairs)):
        blocks.append({"name": "y%d" % i, "sink": "npy"})
        lines.append({"from": "b:%d" % (i + 1), "to": "y%d" % i})
    with open(name + ".json", "w") as f:
        json.dump({"steps": STEPS, "blocks": blocks, "lines": lines}, f, indent=1)
        f.write("\n")


def data(name, W, frame=False, complex_=False):
    """STEPS steps of W elements: one W-wide sample per step, or a frame of W rows."""
    re = rng.standard_normal((STEPS, W)).round(3)
    if complex_:
        im = rng.standard_normal((STEPS, W)).round(3)
        if frame:
            return signal(name, {"real": re.reshape(-1, 1).tolist(), "imag": im.reshape(-1, 1).tolist()}, W)
        return signal(name, {"real": re.tolist(), "imag": im.tolist()})
    return signal(name, re.reshape(-1, 1).tolist() if frame else re.tolist(), W if frame else 1)


floats = [[2], [0], [5], [1.5], [-1], [6], ["nan"], [4.49]]
for mode in (1, 2, 3, 4):
    write("offset_mode%d_double_offsets" % mode, [mode, 1, 1, 5, 1], [(data("u", 5), signal("k", floats))])

# Keep the last k of complex frames in a fixed output length of 3, int8 offsets.
write("offset_keep_last_complex_frames_int8", [4, 1, 2, 3, 1],
      [(data("u", 6, frame=True, complex_=True), signal("k", {"class": "int8", "value": [[2], [-3], [6], [7], [0], [4], [5], [1]]}))])
# Two pairs of fixed-point data with uint32 offsets, out-of-range offsets warned about.
fix = {"signed": True, "word_length": 16, "fraction_length": 12}
offs = {"class": "uint32", "value": [[1], [4], [9], [0], [3], [4000000000], [2], [5]]}
write("offset_drop_last_fixpt_uint32_warn", [2, 2, 1, 4, 2],
      [(signal("u0", (rng.standard_normal((STEPS, 4)) * 3).round(4).tolist(), fixed=fix), signal("k0", offs)),
       (signal("u1", (rng.standard_normal((STEPS, 4)) * 3).round(4).tolist(), fixed=fix),
        signal("k1", {"class": "uint32", "value": [[4], [0], [2], [5], [1], [3], [3], [9]]}))])
# Single-precision offsets, drop the first k into a longer output of 7, three pairs of int16 data.
singles = {"class": "single", "value": [[0.5], [2.49], [3], [-0.25], [8], [1], [2.5], [3.5]]}
write("offset_drop_first_int16_single_offsets", [1, 3, 2, 7, 1],
      [(signal("u%d" % i, {"class": "int16", "value": rng.integers(-500, 500, (STEPS, 4)).tolist()}), signal("k%d" % i, singles))
       for i in range(3)])
# Keep the first k of three pairs, double offsets warned about: a NaN, a negative offset and one
# beyond the width in the first or second pair leave the later outputs as they were.
write("offset_keep_first_double_warn_three_pairs", [3, 3, 1, 4, 2],
      [(data("u0", 4), signal("k0", [[1], ["nan"], [2], [5], [0], [4], [-1], [3]])),
       (data("u1", 4), signal("k1", [[2], [1], [7], [3], [1.5], [-2], [2], [0]])),
       (data("u2", 4), signal("k2", [[3], [3], [1], [2], [2], [4], [1], [4]]))])
