"""blk_firratechange and sob_firratechange refusals: one table of bad settings and the message
id each gets; the system object reports under the system catalogs."""

import numpy as np
import pytest

import orvane
from firsrc_model import parameters, run, system_object

REFUSALS = [
    ("coefficient source 5", dict(p0=5), "dsphost:param:invalidPopup"),
    ("decimation factor 0", dict(M=0), "dsphost:param:notGreaterThan"),
    ("interpolation factor 2.5", dict(L=2.5), "dsphost:param:notInteger"),
    ("interpolation factor [2, 2]", dict(L=[2, 2]), "dsphost:param:notScalar"),
    ("fewer coefficients than L", dict(L=5, p1=[1.0, 2.0, 3.0]), "dsp:block:polyPhCoefWrongNum"),
    ("coefficient word length 1", dict(p11=1, p12=1), "dspshared:block:sgnFixptWdLenWrong1"),
    ("output fraction length 0.5", dict(p20=0, p22=0.5), "dspshared:block:fixptFracLenNotInt1"),
    ("rounding 8", dict(p23=8), "dsphost:param:invalidPopup"),
    ("filter object arithmetic 3", dict(p0=2, p4=3), "dsphost:param:invalidPopup"),
    ("filter object word length 1", dict(p0=4, p4=2, p5=1), "dsphost:param:outOfRange"),
    ("arbitrary frame length 2", dict(p25=2), "dsphost:param:invalidPopup"),
    ("input frame not a multiple of M", dict(M=3), "dsp:block:inputNotMultDecFacArb"),
]


def settings_of(kw):
    kw = dict(kw)
    L, M = kw.pop("L", 3), kw.pop("M", 2)
    p = parameters(None, L, M)
    for key, v in kw.items():
        p[int(key[1:])] = v
    return p


@pytest.mark.parametrize("kw,expected", [(s, e) for _, s, e in REFUSALS], ids=[n for n, _, _ in REFUSALS])
def test_refusals(kw, expected):
    p = settings_of(kw)
    if "p1" not in kw:
        p[1] = [0.5] * (6 if not isinstance(p[2], (int, float)) or p[2] < 1 else 2 * int(p[2]))
    with pytest.raises(orvane.HostError) as raised:
        run(p, np.ones((8, 2)), frame=4)
    assert raised.value.id == expected


def test_the_setting_is_named():
    p = settings_of(dict(p17=0, p18=200))
    p[1] = [0.5] * 6
    with pytest.raises(orvane.HostError) as raised:
        run(p, np.ones((8, 2)), frame=4)
    assert raised.value.args[1] == "accumulator"


def test_system_object_refusals_use_the_system_catalogs():
    p = parameters([0.5] * 6, 3, 2)
    with pytest.raises(orvane.HostError) as raised:
        system_object(p).step(np.ones((5, 2)))
    assert raised.value.id == "dsp:system:inputNotMultDecFacArb"
    with pytest.raises(orvane.HostError) as raised:
        system_object(p, extra=5).step(np.ones((4, 2)))
    assert raised.value.id == "dsphost:param:invalidPopup"


def test_system_object_data_type_refusals_use_the_system_catalogs():
    # Output mode 1 names no fixed-point type; an integer input takes the fixed-point path, where
    # the object must refuse in its own catalog (the type rules it shares with the generator).
    p = parameters([0.5] * 6, 3, 2, p20=1)
    with pytest.raises(orvane.HostError) as raised:
        system_object(p).step(np.full((4, 2), 100, dtype=np.int8))
    assert raised.value.id == "dspshared:system:fixptOutTypeError"
    assert not any("sob_firratechange" in str(a) for a in raised.value.args[1:])


def test_too_few_coefficients_are_named_against_the_interpolation_factor():
    p = settings_of(dict(L=5, p1=[1.0, 2.0, 3.0]))
    with pytest.raises(orvane.HostError) as block:
        run(p, np.ones((8, 2)), frame=4)
    with pytest.raises(orvane.HostError) as obj:
        system_object(p).step(np.ones((4, 2)))
    for raised in (block, obj):
        assert raised.value.id.endswith(":polyPhCoefWrongNum")
        assert "interpolation factor" in raised.value.message
