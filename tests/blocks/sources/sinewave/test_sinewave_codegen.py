"""The generated catch-up of full-period tables keeps the time in double whatever the output type
(an integer output type would truncate it and misplace the tables after re-enabling)."""

import os
import re
import subprocess
import tempfile

BUILD = os.environ["TESSARYN_BUILD_DIR"]
HERE = os.path.dirname(os.path.abspath(__file__))


def generated_c(model):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([os.path.join(BUILD, "bin", "tessaryn"), "codegen", os.path.join(HERE, "codegen_models", model),
                        "--out", out], check=True, capture_output=True)
        (c,) = [f for f in os.listdir(out) if f.endswith(".c")]
        with open(os.path.join(out, c)) as f:
            return f.read()


def test_catch_up_time_is_double_for_an_integer_table():
    text = generated_c("table_int16_catch_up.json")
    assert re.search(r"\bdouble\b[^;]*\bcurrSampTime\b", text)
    assert "Catch up to present time on re-enable" in text
    assert not re.search(r"\bint16_t\b[^;]*\bcurrSampTime\b", text)
