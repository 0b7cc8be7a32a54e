"""Writes the variable-size models of ../varsize_cases.py into this folder (one per case), for
`tessaryn codegen --check`: python3 make_models.py"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import numpy as np  # noqa: E402
from varsize_cases import CASES, files, model  # noqa: E402

for case in CASES:
    with open(os.path.join(HERE, case[0] + ".json"), "w") as f:
        json.dump(model(case), f, indent=1)
        f.write("\n")
    for file, array in files(case).items():
        np.save(os.path.join(HERE, file), array)
