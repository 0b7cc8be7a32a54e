"""Calls into deliverables and host-language functions: results, errors, warnings, loading."""

import warnings

import numpy as np
import pytest

import orvane


def host_error(call, *args, **kwargs):
    with pytest.raises(orvane.HostError) as raised:
        call(*args, **kwargs)
    return raised.value


def test_results_by_nargout():
    a, b = orvane.call("tst_echo", "echo", 1.0, "two", nargout=2)
    np.testing.assert_array_equal(a, [[1.0]])
    assert b == "two"
    assert orvane.call("tst_echo", "echo", 1.0, nargout=0) is None
    np.testing.assert_array_equal(orvane.call("tst_echo", "sum", np.array([1.0, 2.0, 3.5])), [[6.5]])
    # A status returned by the deliverable's own host-language call, as a result.
    np.testing.assert_array_equal(orvane.call("tst_echo", "unknownfn"), [[1.0]])


def test_outputs_that_alias_inputs_are_copied_not_freed_twice():
    x = np.arange(4.0).reshape(2, 2)
    for _ in range(3):
        a, b = orvane.call("tst_probe", "alias", x, nargout=2)
        np.testing.assert_array_equal(a, x)
        np.testing.assert_array_equal(b, x)


def test_unassigned_output_and_negative_nargout():
    e = host_error(orvane.call, "tst_echo", "echo", 1.0, nargout=2)
    assert (e.id, e.args) == ("dsphost:orvane:outputNotAssigned", ("tst_echo", "2"))
    with pytest.raises(ValueError):
        orvane.call("tst_echo", "echo", 1.0, nargout=-1)


@pytest.mark.parametrize("command,id,message,args", [
    ("raise", "tst:echo:raised", "raised with 7", ()),
    ("ots", "Tessaryn:YFunctions:TesStructTooFewRHSArguments",
     'ZEB level2 Y-function "tst_echo", 4', ('ZEB level2 Y-function "tst_echo"', "4")),
    ("throwstd", "dsphost:internal:exception", "escaped from a deliverable",
     ("escaped from a deliverable",)),
    ("nonsense", "tst:echo:unknownCommand", "unknown command 'nonsense'", ()),
])
def test_host_errors_carry_id_message_and_arguments(command, id, message, args):
    e = host_error(orvane.call, "tst_echo", command)
    assert (e.id, e.message, e.args) == (id, message, args)
    assert str(e) == f"{id}: {message}"
    assert isinstance(e, Exception)


def test_memory_left_by_a_call_is_reclaimed_and_calls_go_on():
    for _ in range(3):
        assert orvane.call("tst_echo", "leak", nargout=0) is None


def test_warnings_reach_python_warnings_as_written():
    with pytest.warns(orvane.HostWarning) as record:
        orvane.call("tst_echo", "warn", nargout=0)
    assert [str(w.message) for w in record] == ["100% of %s stays as written"]
    with warnings.catch_warnings():
        warnings.simplefilter("error", orvane.HostWarning)
        with pytest.raises(orvane.HostWarning):
            orvane.call("tst_echo", "warn", nargout=0)


@pytest.mark.parametrize("name,id", [
    ("tst_no_such_deliverable", "dsphost:loader:notFound"),
    ("../lib/libqy", "dsphost:loader:badName"),
    ("tst_noentry", "dsphost:loader:noEntryPoint"),
])
def test_loader_refusals(name, id):
    assert host_error(orvane.call, name).id == id
    assert name not in orvane.loaded()


def test_deliverables_are_loaded_once_and_unload_runs_their_hooks():
    orvane.call("tst_echo", "atexit", nargout=0)
    assert "tst_echo" in orvane.loaded()
    with pytest.warns(orvane.HostWarning, match="^tst_echo unloaded$"):
        orvane.unload("tst_echo")
    assert "tst_echo" not in orvane.loaded()
    # Loaded again on the next call; its hook list starts empty.
    orvane.call("tst_echo", "echo", nargout=0)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        orvane.unload()
    assert orvane.loaded() == []


def test_host_language_functions_by_name():
    exception = orvane.call_function("OTSException", "x:y:z", "lib", 2.5)
    assert isinstance(exception, orvane.HostObject)
    e = host_error(orvane.call_function, "throw", exception, nargout=0)
    assert (e.id, e.args) == ("x:y:z", ("lib", "2.5"))
    e = host_error(orvane.call_function, "noSuchFunction", 1)
    assert (e.id, e.args) == ("dsphost:orvane:unknownFunction", ("noSuchFunction",))
    e = host_error(orvane.call_function, "OTSException")
    assert (e.id, e.args) == ("dsphost:orvane:functionFailed", ("OTSException", "1"))
