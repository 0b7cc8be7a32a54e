"""Writes the delay block's code-generation models (run: python3 make_models.py)."""

import json

import numpy as np

RNG = np.random.default_rng(21)
RESET = [0, 1, 1, 0, -1, 0, 0, 2, 0, -3, -3, 1]


def rows(a):
    return [[round(float(v), 6) for v in r] for r in np.asarray(a).reshape(len(a), -1)]


def model(name, x, params, frame=4, reset=None, reset_period=None, x_extra=None, tasking=None, steps=None,
          reset_class=None):
    value = {"real": rows(x.real), "imag": rows(x.imag)} if np.iscomplexobj(x) else rows(x)
    data = {"name": "x", "source": "signal", "value": value}
    if frame:
        data.update(samples_per_frame=frame, frame=True)
    data.update(x_extra or {})
    blocks = [data, {"name": "d", "deliverable": "blk_delay", "parameters": params}, {"name": "y", "sink": "npy"}]
    lines = [{"from": "x", "to": "d:1"}, {"from": "d", "to": "y"}]
    if reset is not None:
        r = {"name": "r", "source": "signal", "value": [[float(v)] for v in reset]}
        if reset_period:
            r["period"] = reset_period
        if reset_class:
            r["value"] = {"class": reset_class, "value": r["value"]}
        blocks.append(r)
        lines.append({"from": "r", "to": "d:2"})
    m = {"steps": steps or (len(x) // (frame or 1)), "blocks": blocks, "lines": lines}
    if tasking:
        m["tasking"] = tasking
    with open(name + ".json", "w") as f:
        json.dump(m, f)


def p(units=1, delays=1.0, pc=0, pe=0, ic=0.0, reset=0, processing=1):
    return [units, delays, pc, pe, ic, reset, processing]


x2 = RNG.standard_normal((48, 2))
model("ring_and_short", x2, p(delays=[2.0, 6.0], pc=1, ic=[1.0, -2.0]))
model("frame_layout_full_history", x2, p(delays=8.0, pc=1, pe=1, ic=rows(np.arange(16.0).reshape(8, 2))))
model("frames_units_along_line", x2, p(units=2, delays=2.0, pe=1, ic=list(np.arange(8.0))))
model("reset_rising_differing", x2, p(delays=[1.0, 9.0], pc=1, ic=[3.0, 4.0], reset=1), reset=RESET)
model("reset_either_equal_ring", x2, p(delays=5.0, pe=1, ic=[1.0, 2, 3, 4, 5], reset=3), reset=RESET)
model("reset_nonzero_frame_layout", x2, p(delays=8.0, ic=7.0, reset=4), reset=RESET)
model("reset_falling_single", x2.astype(np.float32), p(delays=[3.0, 7.0], ic=0.5, reset=2), reset=RESET,
      x_extra={"class": "single"})
model("sample_based_channels", RNG.standard_normal((10, 3)), p(delays=[0.0, 2.0, 5.0], pc=1, ic=[1.0, 2, 3],
                                                                  processing=2), frame=None)
model("fixed_point_ring", x2 / 4, p(delays=6.0, ic=0.25, reset=1), reset=RESET,
      x_extra={"fixed_point": {"word_length": 16, "fraction_length": 12}})
model("multitasking_slow_reset", x2, p(delays=[2.0, 6.0], ic=-1.0, reset=1), reset=RESET[:4], reset_period=3,
      tasking="multi")
model("all_zero_multitasking_reset", x2, p(delays=0.0, reset=1), reset=RESET[:4], reset_period=3, tasking="multi")
model("complex_int8_either_reset", x2 + 1j * RNG.standard_normal(x2.shape), p(delays=[5.0, 2.0], pc=1, ic=[1.0, -1.0],
      reset=3), reset=RESET, reset_class="int8")
