"""A block build called from the host language as a command-line user would: the set-up call
with the user's own arguments."""

import ctypes

import numpy as np
import pytest

import orvane

# The test block reports each method it runs as a block warning.
pytestmark = pytest.mark.filterwarnings("ignore::orvane.HostWarning")

LIB = 'ZEB level2 Y-function "tst_entryblock"'


def version_record(address):
    lo = ctypes.c_int32(address & 0xFFFFFFFF).value
    hi = ctypes.c_int32(address >> 32).value
    return np.array([[lo], [hi], [8480229.0]])


def test_dialog_parameters_follow_the_four_fixed_arguments():
    sizes = orvane.call("tst_entryblock", [], [], [], 0, 3.0, 2.0)
    assert sizes.shape == (40, 1)
    assert (sizes[3, 0], sizes[2, 0], sizes[19, 0]) == (3, 2, 8480229)


def test_a_forged_version_record_is_a_command_line_call():
    decoy = ctypes.create_string_buffer(b"\xab" * 4096)
    before = decoy.raw
    sizes = orvane.call("tst_entryblock", [], version_record(ctypes.addressof(decoy)), [], 0, 1.0,
                        1.0)
    assert sizes.shape == (40, 1)
    assert int(sizes[31, 0]) & 1 == 0  # no engine record took the methods
    assert decoy.raw == before


@pytest.mark.parametrize("args, key, extra", [
    (([], [], []), "TesStructTooFewRHSArguments", ("4",)),
    (([], [], [], 0.5), "TesStructForthRHSArgIsNotInteger", ()),
    (([], [], [], np.array([0.0, 0.0])), "TesStructForthRHSArgIsNotInteger", ()),
    (([], [], [], 2), "TesStructInvalidFlagPassedToYfcn", ()),
])
def test_argument_errors(args, key, extra):
    with pytest.raises(orvane.HostError) as raised:
        orvane.call("tst_entryblock", *args)
    assert raised.value.id == "Tessaryn:YFunctions:" + key
    assert raised.value.args == (LIB,) + extra
