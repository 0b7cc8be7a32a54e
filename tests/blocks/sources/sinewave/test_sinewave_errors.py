"""blk_sinewave refusals: each bad dialog value with the message id it gets; the re-enable rules
of an enabled subsystem (reset, catch up, and what quarter-period tables cannot do)."""

import json
import math
import os
import tempfile

import numpy as np
import pytest

import orvane
from sine_model import (CATCH_UP, COMPLEX, CONTINUOUS, MEMORY, RESET, TABLE, TRIG, DIFF, parameters, run,
                        trig_reference, full_table)

HALF_PI = math.pi / 2

CASES = [
    ("sample mode 3", dict(mode=3), "dsphost:param:invalidPopup"),
    ("sample time 0", dict(ts=0.0), "dsp:block:discSampTimeNotPos"),
    ("samples per frame 2.5", dict(spf=2.5), "dsphost:param:notInteger"),
    ("samples per frame 0", dict(spf=0), "dsphost:param:"),
    ("complex amplitude", dict(amplitude={"real": 1, "imag": 1}), "dsphost:param:"),
    ("quarter table phase 0.1", dict(method=TABLE, table=MEMORY, frequency=125, phase=0.1),
     "dsp:block:phaseOffNotMultPi2"),
    ("quarter table phase just below pi/2", dict(method=TABLE, table=MEMORY, frequency=125,
                                                 phase=math.nextafter(HALF_PI, 0)), "dsp:block:phaseOffNotMultPi2"),
    ("lengths 2 and 3", dict(amplitude=[1, 2], frequency=[1, 2, 3]), "dsp:block:smpFreqOffMismatch"),
    ("row and column", dict(amplitude=[1, 2, 3], frequency=[[1], [2], [3]]), "dsp:block:smpFreqOffMismatch"),
    ("empty amplitude", dict(amplitude={"empty": [1, 0]}, method=TABLE, frequency=125.0),
     "dsp:block:smpFreqOffMismatch"),
    ("complexity popup 3", dict(complexity=3), "dsphost:param:invalidPopup"),
    ("method popup 4", dict(method=4), "dsphost:param:invalidPopup"),
    ("zero frequency, speed table", dict(method=TABLE, frequency=0.0), "dsp:block:wrongPerTblLutSpeed"),
    ("zero frequency, memory table", dict(method=TABLE, table=MEMORY, frequency=0.0), "dsp:block:wrongPerTblLutMem"),
    ("3.33 samples per period", dict(method=TABLE, frequency=300.0), "dsp:block:wrongPerTblLutSpeed"),
    ("1 sample per period", dict(method=TABLE, frequency=1000.0), "dsp:block:tooFewSampsPeriod"),
    ("1 sample per quarter period", dict(method=TABLE, table=MEMORY, frequency=250.0),
     "dsp:block:tooFewSampsQuarterPeriod"),
    ("custom float 2", dict(custom=2), "dspshared:block:custFloatArgWrong"),
    ("signedness 0.5", dict(signed=0.5), "dspshared:block:isSignedArgWrong"),
    ("data type 9", dict(dtype=9), "dspshared:block:dataTypeUnknown"),
    ("data type 1.5", dict(dtype=1.5), "dspshared:block:dataTypeUnknown"),
    ("signed word length 1", dict(wl=1), "dspshared:block:sgnFixptWdLenWrong"),
    ("unsigned word length 129", dict(wl=129, signed=0), "dspshared:block:unsgnFixptWdLenWrong"),
    ("fraction length 2.5", dict(fl=2.5), "dspshared:block:fixptFracLenNotInt"),
    ("int16 in trigonometric mode", dict(dtype=4), "dsp:block:wrongTypesForLut"),
    ("unsigned fixed point table", dict(method=TABLE, frequency=125, dtype=-2, signed=0),
     "dspshared:block:outputNotSigned"),
    ("uint8 table", dict(method=TABLE, frequency=125, dtype=3), "dspshared:block:outputNotSigned"),
    ("uint16 table", dict(method=TABLE, frequency=125, dtype=5), "dspshared:block:outputNotSigned"),
    ("uint32 table", dict(method=TABLE, frequency=125, dtype=7), "dspshared:block:outputNotSigned"),
    ("shared table, integer output", dict(method=TABLE, frequency=125, amplitude=[1, 2], dtype=4),
     "dsp:block:freqPhsAmpLenMismatch"),
]


@pytest.mark.parametrize("kw,key", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_refusals(kw, key):
    with pytest.raises(orvane.HostError) as e:
        run(parameters(**kw), 1)
    assert e.value.id.startswith(key), e.value.id


def test_table_length_limit():
    # 65535 entries in all pass; one more is refused at the channel where the sum passes 65535.
    ts = 1.0 / 65535.0
    run(parameters(method=TABLE, frequency=1.0, ts=ts), 1)
    with pytest.raises(orvane.HostError) as e:
        run(parameters(method=TABLE, frequency=[1.0, 65535.0 / 2], phase=0, ts=ts), 1)
    assert e.value.id == "dsp:block:tooManySampsPeriod"


@pytest.mark.parametrize("phase", [0.0, HALF_PI, -HALF_PI, 3 * HALF_PI])
def test_quarter_table_accepts_multiples_of_half_pi(phase):
    run(parameters(method=TABLE, table=MEMORY, frequency=125.0, phase=phase), 1)


def _enabled(params, pattern):
    """The block in an enabled subsystem whose gate takes one value per base step."""
    m = {"steps": len(pattern),
         "blocks": [{"name": "g", "source": "signal", "value": [float(v) for v in pattern]},
                    {"name": "s", "deliverable": "blk_sinewave", "parameters": params, "enabled_by": "g"},
                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "s", "to": "y"}]}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        return orvane.run_model(path)["y"]


PATTERN = [1, 1, 0, 0, 1, 1]


@pytest.mark.parametrize("method", [TRIG, DIFF, TABLE], ids=["trig", "diff", "table"])
def test_reenable_reset_restarts_at_time_zero(method):
    y = _enabled(parameters(1.0, 125.0, 0.5, method=method, ts=1e-3, spf=1, reenable=RESET), PATTERN)[:, 0]
    # Disabled at steps 2 and 3 (the output holds), re-enabled at step 4 at time zero.
    np.testing.assert_array_equal(y[2:4], [y[1], y[1]])
    np.testing.assert_array_equal(y[4:6], y[0:2])


def test_reenable_catch_up_continues_from_the_present_time():
    y = _enabled(parameters(1.0, 125.0, 0.5, method=TABLE, ts=1e-3, spf=1, reenable=CATCH_UP), PATTERN)[:, 0]
    table = full_table(1.0, 125.0, 0.5, 1e-3, 1)
    # Re-enabled at step 4: the table position of sample 4.
    np.testing.assert_array_equal(y[4:6], [table[4], table[5]])


def test_reenable_catch_up_with_quarter_tables_is_refused():
    with pytest.raises(orvane.HostError) as e:
        _enabled(parameters(1.0, 125.0, 0.0, method=TABLE, table=MEMORY, ts=1e-3, reenable=CATCH_UP), PATTERN)
    assert e.value.id == "dsp:block:catchUpNotSupported"
