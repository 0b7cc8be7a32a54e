"""A block build called from the host language as a command-line user would: the set-up call
with the user's own arguments; and the tessaryn command's own help and usage."""

import ctypes
import os
import subprocess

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


TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")


# Asked-for help goes to standard output with status 0 and describes every option of its command.
@pytest.mark.parametrize("args, names", [
    (["--help"], ["sim", "info", "codegen", "-h, --help"]),
    (["-h"], ["sim", "info", "codegen", "-h, --help"]),
    (["sim", "--help"], ["--out DIR", "--trace", "--quiet", "-h, --help"]),
    (["sim", "model.json", "--out", "o", "-h"], ["--out DIR", "--trace", "--quiet"]),
    (["codegen", "--help"], ["--out DIR", "--check", "--cc COMPILER", "--heap-above BYTES", "-h, --help"]),
    (["info", "-h"], ["-h, --help"]),
])
def test_help_is_printed_on_standard_output(args, names):
    run = subprocess.run([TESSARYN] + args, capture_output=True, text=True)
    assert (run.returncode, run.stderr) == (0, "")
    assert run.stdout.startswith("usage: tessaryn ")
    lines = run.stdout.splitlines() + [""]
    for name in names:
        at = [i for i, l in enumerate(lines) if l.strip() == name or l.lstrip().startswith(name + " ")]
        # What the option does: on its line, or on the next when the name fills the column.
        assert at, (name, run.stdout)
        what = lines[at[0]].lstrip()[len(name):].strip() or lines[at[0] + 1].strip()
        assert len(what.split()) >= 3, (name, run.stdout)


# A usage mistake stays one: the usage on standard error, status 2, nothing on standard output.
@pytest.mark.parametrize("args", [[], ["sim"], ["sim", "model.json"], ["codegen", "model.json"],
                                  ["codegen", "m.json", "--cc"], ["sim", "m.json", "--out", "o", "--help=x"],
                                  ["--helps"]])
def test_a_usage_mistake_prints_the_usage_on_standard_error(args):
    run = subprocess.run([TESSARYN] + args, capture_output=True, text=True)
    assert (run.returncode, run.stdout) == (2, "")
    assert run.stderr.startswith("usage: tessaryn ")
