"""Every reference table is in the second format. This test FAILS ON PURPOSE while any table is
still in the first one (whose pages count parameters from 0 and state no checked bounds); it
passes once the last table is converted, and from then on keeps the first format out."""
import os
import sys

SOURCE = os.environ.get("TESSARYN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import reference_pages as pages  # noqa: E402


def test_every_table_is_version_2():
    tables = pages.load_tables()
    left = sorted(n for n, t in tables.items() if not pages.is_v2(t))
    assert not left, "%d tables still in version 1: %s" % (len(left), ", ".join(left))
