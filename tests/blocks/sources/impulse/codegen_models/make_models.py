"""Writes the impulse generator's code-generation models (run from this folder): row and column
delay vectors, frames and single samples, a never-firing largest delay, and zero and one values
in floating, integer, boolean and fixed-point types."""

import json


def write(name, delays, N=1, frame=1, code=0, wl=16, fl=15, values=(0, 1), steps=6):
    params = [delays, 1.0, N, frame, 0, 1, code, wl, fl, list(values)]
    model = {"steps": steps,
             "blocks": [{"name": "b", "deliverable": "blk_impulse", "parameters": params},
                        {"name": "y0", "sink": "npy"}],
             "lines": [{"from": "b:1", "to": "y0"}]}
    with open(name + ".json", "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")


write("impulse_rows_frames_double", [[0, 2, 7, 11, 2147483647]], N=4, frame=1)
write("impulse_columns_int8", [[1], [0], [5]], N=3, code=2, values=(-3, 5))
write("impulse_samples_single", [[0, 3]], code=1, values=(-1.5, 2.5), steps=8)
write("impulse_fixpt_int16", [[1, 0, 4]], N=2, code=-2, wl=16, fl=14, values=(0.25, -0.5))
write("impulse_boolean", [[2]], N=5, frame=1, code=8)
