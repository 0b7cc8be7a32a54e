"""The model fuzzer's variable-size sources: row counts that change at every step and reach 0, 1
and the largest frame, and a named sequence given to every signal and file source."""
import argparse
import random
from pathlib import Path

import pytest

from model_fuzzer import make_case, parse_rows, rows_sequence


@pytest.mark.parametrize("largest", [1, 2, 3, 5, 16, 65])
def test_rows_change_at_every_step_and_reach_the_ends(largest):
    rng = random.Random(largest)
    for _ in range(300):
        rows = rows_sequence(rng, largest)
        assert {0, 1, largest} <= set(rows) and max(rows) == largest
        # The list repeats: the last entry is followed by the first.
        assert all(rows[k] != rows[k - 1] for k in range(len(rows))), rows


def test_named_sequence_reaches_every_signal_and_file_source():
    model = {"name": "m", "steps": 4, "blocks": [
        {"name": "s", "source": "signal", "value": [[1.0, 2.0]] * 8, "samples_per_frame": 2},
        {"name": "f", "source": "file", "file": "x.npy"},
        {"name": "k", "source": "constant", "value": 1.0},
        {"name": "b", "deliverable": "blk_contigcopy", "parameters": []},
        {"name": "y", "sink": "npy"}], "lines": []}
    rows = parse_rows("5,0,2,1,3,4,5,1")
    for number in range(20):
        _, case, _ = make_case([(Path("m.json"), model)], 3, number, rows)
        sources = {b["name"]: b for b in case["blocks"] if "source" in b}
        for name in ("s", "f", "fuzz_extra"):
            if name in sources and sources[name]["source"] in ("signal", "file"):
                assert sources[name]["rows_per_step"] == [5, 0, 2, 1, 3, 4, 5, 1]
                assert sources[name]["samples_per_frame"] == 5
        assert "rows_per_step" not in sources["k"]


@pytest.mark.parametrize("text", ["", "0,0", "2,-1", "a,b"])
def test_named_sequence_refused_without_counts_or_a_positive_one(text):
    with pytest.raises(argparse.ArgumentTypeError):
        parse_rows(text)
