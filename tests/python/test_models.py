"""Model files run through the simulation engine: sinks come back as numpy arrays."""

import os

import numpy as np
import pytest

import orvane

MODELS = os.path.join(os.path.dirname(__file__), "models")


def test_sinks_of_a_tuned_model():
    sinks = orvane.run_model(os.path.join(MODELS, "gain_tuned.json"))
    assert sorted(sinks) == ["raw", "y"]
    u = np.array([1.0, 2.0, 3.0])
    np.testing.assert_array_equal(sinks["raw"], np.tile(u, (4, 1)))
    # The gain is tuned to -1 before step 2.
    np.testing.assert_array_equal(sinks["y"], np.vstack([2 * u, 2 * u, -u, -u]))


def test_engine_errors_are_host_errors():
    with pytest.raises(orvane.HostError) as raised:
        orvane.run_model(os.path.join(MODELS, "bad_gain.json"))
    assert raised.value.id == "tst:eng_gain:notRealDouble"
    assert raised.value.args[0] == "bad_gain/g"
    with pytest.raises(orvane.HostError) as raised:
        orvane.run_model(os.path.join(MODELS, "no_such_model.json"))
    assert raised.value.id == "dsphost:model:cannotRead"
