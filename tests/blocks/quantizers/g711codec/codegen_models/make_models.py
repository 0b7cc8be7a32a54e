"""Writes the G.711 code-generation models and their signals: each encoder over every int16
input (all_int16.npy, 256 steps of 256-sample frames), each decoder and code conversion over every
code (all_codes.npy). Run from this folder."""

import json

import numpy as np

np.save("all_int16.npy", np.arange(-32768, 32768, dtype=np.int16).reshape(-1, 1))
np.save("all_codes.npy", np.arange(256, dtype=np.uint8).reshape(-1, 1))
NAMES = {1: "g711_linear_to_alaw", 2: "g711_linear_to_mulaw", 3: "g711_alaw_to_linear",
         4: "g711_mulaw_to_linear", 5: "g711_alaw_to_mulaw", 6: "g711_mulaw_to_alaw"}

for conversion, name in NAMES.items():
    encode = conversion <= 2
    model = {"steps": 256 if encode else 1, "blocks": [
        {"name": "x", "source": "file", "file": "all_int16.npy" if encode else "all_codes.npy",
         "samples_per_frame": 256},
        {"name": "codec", "deliverable": "blk_g711codec", "parameters": [conversion, 1]},
        {"name": "y", "sink": "npy"}],
        "lines": [{"from": "x", "to": "codec:1"}, {"from": "codec:1", "to": "y"}]}
    with open(name + ".json", "w") as f:
        json.dump(model, f)

# Two A-law encoders and one mu-law encoder on one input: one library function per law.
three = {"steps": 4, "blocks": [{"name": "x", "source": "file", "file": "all_int16.npy", "samples_per_frame": 256}]
         + [{"name": n, "deliverable": "blk_g711codec", "parameters": p}
            for n, p in (("a1", [1, 1]), ("a2", [1, 2]), ("mu", [2, 1]))]
         + [{"name": "y" + n, "sink": "npy"} for n in ("a1", "a2", "mu")],
         "lines": [{"from": "x", "to": n + ":1"} for n in ("a1", "a2", "mu")]
         + [{"from": n + ":1", "to": "y" + n} for n in ("a1", "a2", "mu")]}
with open("g711_three_encoders.json", "w") as f:
    json.dump(three, f)
