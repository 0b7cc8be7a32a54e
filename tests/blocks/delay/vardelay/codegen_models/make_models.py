#!/usr/bin/python3
"""Writes the code-generation models of blk_vardelay: one per interpolation mode and delay layout,
floating point, checked by `tessaryn codegen MODEL --check` against the simulation."""

import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from test_vardelay_oracle import fir_bank, lagrange_farrow  # noqa: E402
from vardelay_model import FARROW, FIR, LINEAR, WHOLE, parameters  # noqa: E402

RNG = np.random.default_rng(3)
M = 9


def rows(a):
    return [[round(float(v), 6) for v in r] for r in np.atleast_2d(a)]


FIXED_SETTINGS = dict(p12=0, p13=16, p14=15, p15=0, p16=32, p17=28, p18=0, p19=32, p20=28, p21=0, p22=32, p23=30,
                      p24=0, p25=32, p26=30, p27=0, p28=24, p29=20, p30=0, p31=16, p32=15, p33=3, p34=1)


def model(name, settings, frame, chans, delays, delay_frame=None, steps=6, single=False, delay_class=None,
          fixed=False, data_rows=None, delay_rows=None, int16_data=False):
    x = RNG.uniform(-1, 1, (frame * steps, chans))
    data = {"name": "x", "source": "signal", "value": rows(x)}
    if frame > 1 or delay_frame:
        data["samples_per_frame"] = frame
    data["frame"] = True
    dly = {"name": "d", "source": "signal",
           "value": delays if isinstance(delays, list) else rows(delays)}
    if delay_frame:
        dly["samples_per_frame"] = delay_frame
        dly["frame"] = True
    # Variable-size frames: the rows of each step (at most the frame length).
    if data_rows:
        data["rows_per_step"] = data_rows
    if delay_rows:
        dly["rows_per_step"] = delay_rows
    if single:
        data["class"] = dly["class"] = "single"
    if delay_class:
        dly["class"] = delay_class
    if fixed:
        # Data Q15 in 16 bits, delays Q8 in 16 bits; values on their grids.
        data["value"] = rows(np.round(x * 2 ** 14) / 2 ** 15)
        data["fixed_point"] = {"word_length": 16, "fraction_length": 15, "signed": True}
        dly["value"] = rows(np.round(np.asarray(delays) * 256) / 256)
        dly["fixed_point"] = {"word_length": 16, "fraction_length": 8, "signed": True}
        settings = dict(FIXED_SETTINGS, **settings)
    if int16_data:
        # Built-in integer data, fixed point of fraction length 0: the filter keeps its own type.
        data["value"] = {"value": np.round(x * 2000).astype(int).tolist(), "class": "int16"}
        del data["fixed_point"]
    m = {"steps": steps, "blocks": [data, dly, {"name": "v", "deliverable": "blk_vardelay",
                                                 "parameters": parameters(**settings)},
                                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "v:1"}, {"from": "d", "to": "v:2"}, {"from": "v", "to": "y"}]}
    with open(os.path.join(os.path.dirname(__file__), name + ".json"), "w") as f:
        json.dump(m, f)


def main():
    _, H = fir_bank(8, 8)
    per_step = RNG.uniform(-1, M + 2, (6, 1))
    per_sample = RNG.uniform(-1, M + 2, (24, 1))
    hist = RNG.uniform(-1, 1, M)
    model("whole_sample_frames", dict(p0=WHOLE, p1=M, p4=hist), 4, 2, per_step)
    model("whole_sample_per_sample", dict(p0=WHOLE, p1=M), 4, 2, per_sample, delay_frame=4)
    model("whole_sample_interleaved", dict(p0=WHOLE, p1=M, p4=hist), 1, 3, per_step)
    model("whole_sample_no_feedthrough", dict(p0=WHOLE, p1=M, p11=1), 4, 2, per_step)
    # Delays beyond int32 and NaN: the minimum and maximum delay, as in the simulation.
    model("whole_sample_out_of_range", dict(p0=WHOLE, p1=M, p11=1), 2, 1,
          [["nan"], ["inf"], [1e12], [-1e12], ["-inf"], [3.0]])
    model("whole_sample_uint32", dict(p0=WHOLE, p1=M), 2, 1,
          [[2147483648.0], [4294967295.0], [1.0], [0.0], [5.0], [2147483647.0]], delay_class="uint32")
    model("linear_frames", dict(p0=LINEAR, p1=M, p4=hist), 4, 2, per_sample, delay_frame=4)
    model("linear_single_no_feedthrough", dict(p0=LINEAR, p1=M, p11=1), 4, 2, per_step, single=True)
    model("fir_frames", dict(p0=FIR, p1=M, p3=H, p7=8), 4, 3, per_sample, delay_frame=4)
    model("fir_small_delay_action", dict(p0=FIR, p1=M, p3=H, p7=8, p9=2), 4, 2, per_step)
    model("farrow_frames", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4)), 4, 2, per_sample, delay_frame=4)
    model("fixed_point_linear", dict(p0=LINEAR, p1=M), 4, 2, per_sample, delay_frame=4, fixed=True)
    model("fixed_point_linear_rounding_nearest", dict(p0=LINEAR, p1=M, p13=6, p33=4, p34=2), 4, 2, per_step,
          fixed=True)
    model("fixed_point_fir", dict(p0=FIR, p1=M, p3=H, p7=8), 4, 2, per_sample, delay_frame=4, fixed=True)
    model("fixed_point_farrow", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4)), 4, 2, per_sample, delay_frame=4,
          fixed=True)
    model("fixed_point_farrow_small_delay_action", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4), p10=2), 4, 2,
          per_step, fixed=True)
    model("farrow_small_delay_action", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4), p10=2), 4, 2, per_step)

    # Variable-size data frames (empty ones with a delay for the step) and variable-size delays:
    # the program reads each step's sizes as the simulation had them.
    rows_with_empty = [4, 2, 0, 3, 1, 4]
    rows_nonempty = [4, 2, 3, 1, 4, 2]
    per_chan = RNG.uniform(-1, M + 2, (6, 2))
    model("variable_size_linear", dict(p0=LINEAR, p1=M, p4=0.5), 4, 2, per_step, data_rows=rows_with_empty)
    model("variable_size_fir_delay_per_sample", dict(p0=FIR, p1=M, p3=H, p7=8), 4, 2, per_sample, delay_frame=4,
          data_rows=rows_nonempty, delay_rows=rows_nonempty)
    model("variable_size_farrow_delay_per_channel", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4)), 4, 2, per_chan,
          delay_frame=1, data_rows=rows_nonempty)
    model("variable_size_delay_only_fir", dict(p0=FIR, p1=M, p3=H, p7=8, p9=2), 4, 2, per_sample, delay_frame=4,
          delay_rows=[4, 1, 4, 1, 1, 4])
    model("variable_size_fixed_point_linear", dict(p0=LINEAR, p1=M), 4, 2, per_sample, delay_frame=4, fixed=True,
          data_rows=rows_nonempty, delay_rows=rows_nonempty)
    model("variable_size_fixed_point_fir", dict(p0=FIR, p1=M, p3=H, p7=8), 4, 2, per_step, fixed=True,
          data_rows=rows_with_empty)
    model("variable_size_linear_two_taps", dict(p0=LINEAR, p1=M), 4, 1, RNG.uniform(-1, M + 2, (6, 2)),
          delay_frame=1, data_rows=rows_with_empty)
    model("variable_size_fixed_point_farrow", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4), p10=2), 4, 2, per_chan,
          delay_frame=1, fixed=True, data_rows=rows_nonempty)

    # A NaN delay while interpolating stops the simulation (delayInputIsNaN) at its step; the
    # program must stop there too, with a run-time error, having written the steps before it.
    nan_delays = rows(per_sample)
    nan_delays[13] = ["nan"]
    model("linear_nan_delay_stops", dict(p0=LINEAR, p1=M), 4, 2, nan_delays, delay_frame=4)
    model("farrow_single_nan_delay_stops", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4)), 4, 2,
          [[1.5], [2.25], ["nan"], [0.5], [3.0], [4.0]], single=True)

    # int16 data with fixed-point delays.
    model("int16_data_fir", dict(p0=FIR, p1=M, p3=H, p7=8), 4, 2, per_sample, delay_frame=4, fixed=True,
          int16_data=True)
    model("int16_data_farrow", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4)), 4, 2, per_sample, delay_frame=4,
          fixed=True, int16_data=True)


if __name__ == "__main__":
    main()
