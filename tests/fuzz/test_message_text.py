"""The message-text rules the fuzzers and the catalog test apply: the faults users met, and texts
that read well."""
import pytest

from message_text import text_faults

UNREADABLE = [
    ("port left blank", "data type double is not supported on input port "),
    ("type numbers", "block 'm/g': input 1 and m/c output 1 disagree in data type (4 against 0)"),
    ("complexity as a number", "m/g: input 1 and m/c output 1 disagree in complexity (0 against 1)"),
    ("fallback type name", "data type type 42 is not supported"),
    ("link", "to check the model, run the check in the <a href=\"orvane:ts('t','m')\">Tool</a>"),
    ("tag", "the value is <b>wrong</b>"),
    ("entity", "the name &quot;x&quot; is taken"),
    ("unfilled placeholder", "the parameter {2} must be real"),
    ("printf left over", "the parameter %s must be real"),
    ("two spaces", "Input data port data type cannot be  boolean."),
    ("space before a full stop", "must be an integer datatype) ."),
    ("empty quotes", "There is no MIDI device ''"),
    ("nothing after a colon", "Could not open the audio device:"),
]

READABLE = [
    "data type double is not supported on an input port",
    "data type int8 is not supported on the input port 'delay'",
    "m/g: input 1 and m/c output 1 disagree in data type (sfix16_En15 against double)",
    "the parameter 'Delay' must hold integers from 0 to 2147483647",
    "The number of scale values must be the number of sections plus one or, in a biquad filter, one "
    "(a single scale value applies before the first section)",
    "a fixed-point word length must be 1 to 128 bits, not 129",
    "Could not open the WAV file 'a.wav' for writing: System error: No such file or directory.",
]


@pytest.mark.parametrize("text", [t for _, t in UNREADABLE], ids=[n for n, _ in UNREADABLE])
def test_unreadable_texts_fail(text):
    assert text_faults(text)


@pytest.mark.parametrize("text", READABLE)
def test_readable_texts_pass(text):
    assert text_faults(text) == []


def test_a_hostile_value_quoted_back_is_not_held_against_the_text():
    text = "the parameter '%s%n%d' is not a number"
    assert text_faults(text)
    assert text_faults(text, echoed=["%s%n%d", "a"]) == []
