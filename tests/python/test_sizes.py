"""The command-line set-up call of a block library, checked on the arguments the test
deliverable tst_probe receives."""

import numpy as np
import pytest

import orvane


def received():
    args, nlhs = orvane.call("tst_probe", "received", nargout=2)
    return args, int(nlhs[0, 0])


def test_arguments_are_laid_out_as_the_command_line_call():
    coefficients = np.array([1.0, 0.5])
    sizes = orvane.sizes("tst_probe", 2.5, "lowpass", coefficients)
    assert sizes.shape == (40,) and sizes.dtype == np.float64
    assert (sizes[0], sizes[1]) == (1, 7)  # nlhs, nrhs as the deliverable saw them
    args, nlhs = received()
    assert nlhs == 1 and len(args) == 7
    for empty in args[:3]:  # t, x, u; x is therefore never the engine's 3-row version record
        assert empty.shape == (0, 0) and empty.dtype == np.float64
    assert args[3].dtype == np.float64 and args[3].shape == (1, 1) and args[3][0, 0] == 0
    np.testing.assert_array_equal(args[4], [[2.5]])
    assert args[5] == "lowpass"
    np.testing.assert_array_equal(args[6], [coefficients])


def test_no_dialog_parameters():
    assert orvane.sizes("tst_probe")[1] == 4
    assert len(received()[0]) == 4


def test_failures():
    with pytest.raises(orvane.HostError) as raised:
        orvane.sizes("tst_echo")  # its first argument must be text: it raises
    assert raised.value.id == "tst:echo:usage"
    with pytest.raises(orvane.HostError) as raised:
        orvane.sizes("tst_probe", "badsize")
    assert (raised.value.id, raised.value.args) == ("dsphost:orvane:badSizeVector", ("tst_probe",))
