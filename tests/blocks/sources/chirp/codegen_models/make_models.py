"""Writes the chirp's code-generation models (run from this folder): the four sweep kinds one-way
and bidirectional, falling sweeps (time-reversed), double and single output, frames and single
samples, a sweep shorter than a sample, and sweeps whose frequencies, target time and sweep time
are tuned during the run (the sweep constants set up again from the tuned values)."""

import json


def write(name, kind, mode, f0, f1, tg, T, phase=0.25, ts=1e-3, N=16, out_type=1, steps=12, tune=None):
    params = [kind, mode, f0, f1, tg, T, phase, ts, N, out_type, 1]
    model = {"steps": steps,
             "blocks": [{"name": "b", "deliverable": "blk_chirp", "parameters": params},
                        {"name": "y0", "sink": "npy"}],
             "lines": [{"from": "b:1", "to": "y0"}]}
    if tune:  # (step, dialog parameter number from 1, value)
        model["tune"] = [{"step": k, "block": "b", "parameter": p, "value": v} for k, p, v in tune]
    with open(name + ".json", "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")


for kind, label in ((1, "swept_cosine"), (2, "linear"), (3, "log"), (4, "quadratic")):
    write("chirp_%s_oneway_double" % label, kind, 1, 20.0, 400.0, 0.05, 0.06)
    write("chirp_%s_bidirectional_single" % label, kind, 2, 30.0, 300.0, 0.04, 0.05, out_type=2)
write("chirp_linear_falling_bidirectional", 2, 2, 400.0, 50.0, 0.03, 0.04, steps=10)
write("chirp_quadratic_falling_single_samples", 4, 1, 350.0, 10.0, 0.02, 0.025, N=1, out_type=2, steps=80)
write("chirp_swept_cosine_short_sweep", 1, 2, 10.0, 100.0, 2e-4, 3e-4, N=4, steps=6)

# Tuned: the target frequency (below f0 a rising sweep falls, but a logarithmic one must keep
# rising), then the initial frequency with the target and sweep times, then the phase;
# parameters 3..7 are f0, f1, target time, sweep time, phase.
for kind, label in ((1, "swept_cosine"), (2, "linear"), (3, "log"), (4, "quadratic")):
    retune = [(3, 4, 150.0 if kind == 3 else 10.0), (6, 3, 60.0), (6, 5, 0.03), (6, 6, 0.045), (9, 7, 1.5)]
    write("chirp_%s_tuned_bidirectional_double" % label, kind, 2, 20.0, 400.0, 0.05, 0.06, tune=retune)
write("chirp_quadratic_tuned_oneway_single", 4, 1, 30.0, 300.0, 0.04, 0.05, out_type=2,
      tune=[(4, 4, 500.0), (7, 6, 0.0625), (7, 3, 40.0)])
