"""Message fragments (names of dialog parameters that other messages quote): every fragment key
the blocks and system objects name has a text in the host's catalog, so no message shows a raw
fragment id."""
import json
import os
import re
import tempfile
from pathlib import Path

import numpy as np
import pytest

import orvane

SOURCE = Path(os.environ.get("TESSARYN_SOURCE_DIR", Path(__file__).resolve().parents[2]))
KEY = re.compile(r"\bmapBlk[A-Za-z0-9_]+")


def fragment_keys():
    """Keys named in the sources: literal keys, X-macro entries and the message constructors
    "<key>MsgID"."""
    keys = set()
    for folder in ("blocks", "sysobj", "entry"):
        for path in (SOURCE / folder).rglob("*"):
            if path.suffix in (".cpp", ".h"):
                keys.update(k[:-len("MsgID")] if k.endswith("MsgID") else k for k in KEY.findall(path.read_text()))
    return sorted(keys)


def catalog():
    texts = {}
    for path in sorted((SOURCE / "host" / "engine" / "catalog").glob("*.json")):
        texts.update(json.loads(path.read_text())["messages"])
    return texts


def test_every_fragment_key_in_the_code_has_a_text():
    texts = catalog()
    keys = fragment_keys()
    assert len(keys) > 100  # the scan finds the keys at all
    missing = [k for k in keys if not any(texts.get("dspshared:%smessagefragment:%s" % (kind, k))
                                          for kind in ("block", "system"))]
    assert missing == []


def test_a_refused_parameter_is_named_by_its_text():
    """Polynomial evaluation with a matrix of constant coefficients: the message names the
    parameter, not its fragment id."""
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), np.ones((2, 1)))
        model = {"steps": 1, "blocks": [{"name": "x", "source": "file", "file": "x.npy"},
                                        {"name": "p", "deliverable": "blk_polyeval",
                                         "parameters": [[[1.0, 2.0], [3.0, 4.0]], 1]},
                                        {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "p:1"}, {"from": "p", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        with pytest.raises(orvane.HostError) as err:
            orvane.run_model(path)
    assert "Constant coefficients" in err.value.message and "messagefragment" not in err.value.message
