"""blk_signalprops: the attribute check's refusals and passes as one table, over frame-based,
sample-based, scalar, complex and integer inputs, in both check modes."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from sigmodel import Source, run  # noqa: E402


def p(mode=1, cplx=1, frame=1, dims=1, kind=1, dtype=1, cls=1, flt=1, fix=1, integer=1, samp=1):
    return [mode, cplx, frame, dims, kind, dtype, cls, flt, fix, integer, samp]


FRAMES = Source(np.ones((8, 2)), frame=4)               # 4 x 2, frame based
VECTOR = np.ones((3, 3))                                 # 1-D vector of 3, sample based
SCALAR = np.ones((3, 1))
COMPLEX_FRAMES = Source(np.ones((8, 2)) * (1 + 1j), frame=4)
COMPLEX_SCALAR = np.ones((3, 1)) * (1 + 2j)
INT16 = np.ones((3, 2), dtype=np.int16)
SINGLE = np.ones((3, 2), dtype=np.float32)

CASES = [
    # name, settings, input, expected id (None: passes)
    ("real wanted, complex input", p(cplx=2), COMPLEX_FRAMES, "dspshared:block:inputNotReal"),
    ("complex wanted, real input", p(cplx=3), FRAMES, "dspshared:block:inputNotComplex"),
    ("frames wanted, samples given", p(frame=2), VECTOR, "dspshared:block:inNotFrame"),
    ("samples wanted, frames given", p(frame=3), FRAMES, "dspshared:block:inputNotSamp"),
    ("scalar wanted, matrix given", p(dims=2, kind=3), FRAMES, "dspshared:block:inputNotScalar"),
    ("vector and not scalar wanted, scalar given", p(dims=2, kind=4), SCALAR, "dspshared:block:inputScalar"),
    ("vector wanted, matrix given", p(dims=2, kind=5), FRAMES, "dspshared:block:inputNotVector"),
    ("no full matrix wanted", p(dims=3, kind=10), FRAMES, "dspshared:block:inputFullMatrix"),
    ("2-D given, 1-D wanted", p(dims=2, kind=1), FRAMES, "dspshared:block:inputNot1D"),
    ("signed fixed point admits int16", p(dtype=2, cls=5, fix=2), INT16, None),
    ("unsigned integer wanted, double given", p(dtype=2, cls=6, integer=3), VECTOR,
     "dspshared:block:outDataTypeNotUnsignedInt"),
    ("boolean or floating admits single", p(dtype=2, cls=4), SINGLE, None),
    ("boolean or floating refuses int16", p(dtype=2, cls=4), INT16, "dsp:block:inputDataTypeNotFloatBool"),
    ("no int16 wanted", p(dtype=3, cls=6, integer=5), INT16, "dspshared:block:inDataTypeInt16"),
    ("double wanted, single given", p(dtype=2, cls=3, flt=2), SINGLE, "dspshared:block:inputDataTypeNotDbl"),
    ("dimensions fail before complexity", p(cplx=2, dims=2, kind=3), COMPLEX_FRAMES, "dspshared:block:inputNotScalar"),
    ("continuous wanted, discrete given", p(samp=3), VECTOR, "dspshared:block:sampleTimeNotContinuous"),
    ("discrete wanted and given", p(samp=2), VECTOR, None),
    ("frames and 1-D together", p(frame=2, dims=2, kind=1), FRAMES, "dsp:block:frameDimensionWrong"),
    ("mode popup 3", p(mode=3), VECTOR, "dsphost:param:invalidPopup"),
    ("mode 2, nothing chosen", p(mode=2), FRAMES, None),
    ("mode 2, frames alone", p(mode=2, frame=2), FRAMES, "dspshared:block:inputNotSamp"),
    ("mode 2, complex scalar discrete", p(mode=2, cplx=3, dims=2, kind=3, samp=2), COMPLEX_SCALAR,
     "dsp:block:cplxityFrmDimSampMatch"),
    ("mode 2, data type and frames", p(mode=2, frame=2, dtype=2, cls=3), FRAMES, "dsp:block:frameDTypeMatch"),
    ("mode 2, complexity and frames", p(mode=2, cplx=2, frame=2), FRAMES, "dsp:block:cplxityFrameMatch"),
    ("mode 2, one of two matches", p(mode=2, cplx=3, frame=2), FRAMES, None),
    ("mode 2, int16 alone", p(mode=2, dtype=2, cls=6, integer=5), INT16, "dspshared:block:inDataTypeInt16"),
]


@pytest.mark.parametrize("settings,data,expected", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_refusals_and_passes(settings, data, expected):
    if expected is None:
        run("blk_signalprops", settings, [data], 2, outputs=0)
        return
    with pytest.raises(orvane.HostError) as raised:
        run("blk_signalprops", settings, [data], 2, outputs=0)
    assert raised.value.id == expected
