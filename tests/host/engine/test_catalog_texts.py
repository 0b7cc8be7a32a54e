"""Every text of every message catalog reads well on a terminal and from Python.

Each text is checked as written (placeholders standing for words) and as the host fills it: the
catalog format probe runs the engine's and the system-object runtime's own filling on sample
arguments, a message-fragment id among them, and on the system twin of every block id that has no
system text of its own. The rules are those the fuzzers apply to the messages they raise
(tests/fuzz/message_text.py): no empty argument slot, no unfilled placeholder, data types by
name, no markup.
"""
import json
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE = Path(os.environ.get("TESSARYN_SOURCE_DIR", Path(__file__).resolve().parents[3]))
sys.path.insert(0, str(SOURCE / "tests" / "fuzz"))
from message_text import text_faults  # noqa: E402

# All catalogs share one folder when installed; the host loads it in file-name order, a later
# file's text of an id replacing an earlier one's.
CATALOG_FILES = sorted(SOURCE.glob("host/*/catalog/*.json"), key=lambda p: p.name)
PLACEHOLDER = re.compile(r"\{(\d+)\}")


def load_texts():
    texts = {}
    for path in CATALOG_FILES:
        for ident, text in json.loads(path.read_text())["messages"].items():
            texts[ident] = (path.name, text)
    return texts


TEXTS = load_texts()
FRAGMENTS = {i: t for i, (_, t) in TEXTS.items() if ":blockmessagefragment:" in i}
BLOCK_CATALOGS = {"dsp:block:": "dsp:system:", "dspshared:block:": "dspshared:system:"}


def arity(text):
    return max((int(n) for n in PLACEHOLDER.findall(text)), default=0)


def sample_args(ident, count):
    """Arguments a caller could pass: a block path or object name first, then plain words."""
    first = "model/blk" if ":block:" in ident or ident.startswith("dsphost:") else "value1"
    return [first] + [f"value{k}" for k in range(2, count + 1)]


def filled(text, args):
    return PLACEHOLDER.sub(lambda m: args[int(m.group(1)) - 1], text)


def probe(requests):
    result = subprocess.run([os.environ["CATALOG_FORMAT_PROBE"]], input=json.dumps(requests),
                            capture_output=True, text=True, check=True)
    return json.loads(result.stdout)


def test_the_catalogs_are_found():
    assert len(CATALOG_FILES) >= 20 and len(TEXTS) > 1000 and FRAGMENTS


@pytest.mark.parametrize("ident", sorted(TEXTS))
def test_text_as_written(ident):
    source, text = TEXTS[ident]
    assert not re.search(r"[{}]", PLACEHOLDER.sub("", text)), f"{source}: stray brace: {text!r}"
    assert arity(text) <= 9, f"{source}: {text!r}"
    faults = text_faults(PLACEHOLDER.sub("word", text))
    assert not faults, f"{source}: {ident}: {faults}: {text!r}"


def test_texts_as_the_host_fills_them():
    ids = sorted(TEXTS)
    requests = [{"id": i, "args": sample_args(i, arity(TEXTS[i][1]))} for i in ids]
    bad = []
    for ident, request, answer in zip(ids, requests, probe(requests)):
        text = TEXTS[ident][1]
        assert answer["known"], ident
        if answer["engine"] != filled(text, request["args"]):
            bad.append(f"{ident}: {answer['engine']!r} from {text!r}")
        faults = text_faults(answer["engine"]) + text_faults(answer["system"])
        if faults:
            bad.append(f"{ident}: {faults}: {answer['engine']!r}")
    assert not bad, "\n".join(bad)


def test_fragment_arguments_read_as_their_text():
    fragment_id, fragment_text = sorted(FRAGMENTS.items())[0]
    ids = [i for i in sorted(TEXTS) if arity(TEXTS[i][1]) >= 2 and "messagefragment:" not in i]
    requests = []
    for ident in ids:
        args = sample_args(ident, arity(TEXTS[ident][1]))
        args[-1] = fragment_id
        requests.append({"id": ident, "args": args})
    bad = [f"{ident}: {answer['engine']!r}" for ident, request, answer in zip(ids, requests, probe(requests))
           if "messagefragment:" in answer["engine"] + answer["system"]
           or (f"{{{len(request['args'])}}}" in TEXTS[ident][1] and fragment_text not in answer["engine"])]
    assert not bad, "\n".join(bad)


def test_system_twins_of_block_texts():
    """A system id without a text of its own reads as its block twin, the object's name in place
    of the block path."""
    requests = []
    for ident, (_, text) in sorted(TEXTS.items()):
        for block, system in BLOCK_CATALOGS.items():
            twin = system + ident[len(block):]
            if ident.startswith(block) and twin not in TEXTS:
                requests.append({"id": twin, "args": sample_args(twin, arity(text))[1:], "block": text})
    assert requests
    bad = []
    for request, answer in zip(requests, probe(requests)):
        expected = filled(request["block"], ["obj"] + request["args"])
        faults = text_faults(answer["system"])
        if answer["system"] != expected or faults:
            bad.append(f"{request['id']}: {faults}: {answer['system']!r}, expected {expected!r}")
    assert not bad, "\n".join(bad)


# A raising call and the ids it names: a whole id ("dsp:block:key") or a key the call puts into a
# catalog of its build; `kSystemObject ? "a" : "b"` names both keys.
RAISE_CALL = re.compile(r"\b(?:raise\w*|\w+Raise\w*)\s*\(")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
WHOLE_ID = re.compile(r"[a-z]+:[a-zA-Z]+:\w+")
KEY = re.compile(r"[A-Za-z]\w*")


def call_arguments(source, start):
    """The text between the parenthesis opened just before `start` and its match."""
    depth, i = 1, start
    while depth:
        if source[i] == '"':
            i = STRING.match(source, i).end()
            continue
        depth += {"(": 1, ")": -1}.get(source[i], 0)
        i += 1
    return source[start:i - 1]


def raised_ids(source):
    for call in RAISE_CALL.finditer(source):
        arguments = call_arguments(source, call.end())
        first = STRING.search(arguments)
        if not first:
            continue
        names = [first.group(1)]
        other = re.match(r'\s*:\s*"([^"]*)"', arguments[first.end():])
        if other:
            names.append(other.group(1))
        for name in names:
            if WHOLE_ID.fullmatch(name) or KEY.fullmatch(name):
                yield source.count("\n", 0, call.start()) + 1, name


def test_every_raised_id_has_a_text():
    """An id without a text reads as its bare path ("m/f"); each key a block or system object
    raises has a text in one of the catalogs its build raises into."""
    keys = {ident.rsplit(":", 1)[1] for ident in TEXTS if "messagefragment:" not in ident}
    sources = [p for folder in ("blocks", "sysobj") for p in sorted((SOURCE / folder).rglob("*"))
               if p.suffix in (".cpp", ".h")]
    seen, bad = 0, []
    for path in sources:
        for line, name in raised_ids(path.read_text(errors="replace")):
            seen += 1
            if not (name in TEXTS if WHOLE_ID.fullmatch(name) else name in keys):
                bad.append(f"{path.relative_to(SOURCE)}:{line}: {name}")
    assert seen > 1000
    assert not bad, "\n".join(bad)


def test_raised_ids_are_found_in_calls():
    source = ('raiseError(S, kSystemObject ? "sosA" : "biquadA");\n'
              'raiseErrorText(S, "keyB", f("(not) a key"));\nDSPTesCommon::dspError(S, x);\n'
              'block_messages::raiseSharedError(S, kSystemObject, "keyC", std::string_view("text"));\n'
              'raise("dsp:block:keyD");')
    assert list(raised_ids(source)) == [(1, "sosA"), (1, "biquadA"), (2, "keyB"), (4, "keyC"), (5, "dsp:block:keyD")]
