"""Generated code under each data-type override equals the simulation for models whose blocks
treat a built-in integer or a scaled-double input apart:

- the vector quantizer encoder on int16 ports, whose differences the override turns into floating
  values (an int16 difference in the generated code saturates and picks another codeword);
- the convolution and array-vector blocks on fixed-point inputs under scaled doubles (taken for
  integers, their products were typed fixed point from double operands);
- the autocorrelation of complex inputs: an int16 input's lag products sum their two parts in the
  accumulator setting without the override (ceiling rounding makes the difference visible), a
  fixed-point input's under scaled doubles in double."""

import json
import os
import shutil
import tempfile
from pathlib import Path

import pytest

from codegen_under_settings import OVERRIDES, codegen_check, with_override

SOURCE = Path(__file__).resolve().parents[2]
TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", str(SOURCE / "build")), "bin", "tessaryn")
MODELS = [
    "tests/blocks/quantizers/vqencoder/models/vqenc_int16_ports_round_trip.json",
    "tests/blocks/correlation/convcorr/models/convcorr_fixed_time_domain.json",
    "tests/blocks/math/arrayvector/models/arrayvector_fixed_mul.json",
    "tests/blocks/correlation/autocorr/models/acf_fixed_time_complex_biased.json",
    "tests/blocks/correlation/autocorr/models/acf_int16_complex_biased_ceiling.json",
]


@pytest.mark.parametrize("override", OVERRIDES)
@pytest.mark.parametrize("model", MODELS, ids=[Path(m).stem for m in MODELS])
def test_generated_code_equals_the_simulation_under_the_override(model, override):
    path = SOURCE / model
    with tempfile.TemporaryDirectory() as tmp:
        folder = Path(tmp) / "m"
        shutil.copytree(path.parent, folder)
        verdict, detail = codegen_check(TESSARYN, folder, "model", with_override(json.loads(path.read_text()), override),
                                        timeout=120)
    assert verdict == "passes", detail
