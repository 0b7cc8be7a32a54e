"""The progress line of `tessaryn sim`: on a terminal a run longer than about 2 s shows its steps
(or its simulated time), rate and time left in one line rewritten in place, cleared before the
summary and before the interrupt message; without a terminal, or with --quiet, nothing of it."""

import os
import pty
import re
import select
import signal
import subprocess
import time

import pytest

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")

# A free-running counter far longer than any test waits for, by steps or by a stop time.
COUNT_BLOCK = """{"name": "c", "deliverable": "blk_counter", "parameters": [1, 5, 3, 9, 0, 1, [9], 0, 1, 1, 8, 2]}"""
MODELS = {
    "steps": '{"steps": 100000000, "blocks": [%s, {"name": "y", "sink": "npy"}], "lines": [{"from": "c:1", "to": "y"}]}'
             % COUNT_BLOCK,
    "stop_time": '{"stop_time": 100000000, "blocks": [%s, {"name": "y", "sink": "npy"}], "lines": [{"from": "c:1", "to": "y"}]}'
                 % COUNT_BLOCK,
}
CLEAR = "\r\x1b[K"
LINES = {
    "steps": r"\rstep (\d+) of 100000000 \((\d+)%\), [\d.]+[kM]? steps/s, (\d+ h \d\d min|\d+ min \d\d s|\d+ s) left\x1b\[K",
    "stop_time": r"\rt = ([\d.e+]+) of 1e\+08 s \((\d+)%\), [\d.]+[kM]? steps/s, (\d+ h \d\d min|\d+ min \d\d s|\d+ s) left\x1b\[K",
}


def model_file(tmp_path, kind):
    path = tmp_path / (kind + ".json")
    path.write_text(MODELS[kind])
    return path


def run_on_terminal(args, stop_when, timeout=30):
    """Runs tessaryn with standard output and error on one pseudo-terminal; sends SIGINT once
    stop_when(output so far) holds. Returns (exit status, everything written)."""
    controller, terminal = pty.openpty()
    run = subprocess.Popen([TESSARYN] + args, stdin=subprocess.DEVNULL, stdout=terminal, stderr=terminal)
    os.close(terminal)
    text, sent = b"", False
    deadline = time.monotonic() + timeout
    while True:
        if not sent and stop_when(text.decode(errors="replace")):
            run.send_signal(signal.SIGINT)
            sent = True
        if time.monotonic() > deadline:
            run.kill()
            pytest.fail("the run did not end: %r" % text[-500:])
        ready, _, _ = select.select([controller], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # the terminal closed with the process
                break
            if not chunk:
                break
            text += chunk
    os.close(controller)
    return run.wait(), text.decode(errors="replace").replace("\r\n", "\n")


@pytest.mark.parametrize("kind", ["steps", "stop_time"])
def test_a_long_run_on_a_terminal_shows_progress_and_clears_it(tmp_path, kind):
    # Two updates of the line, then Ctrl-C.
    started = time.monotonic()
    status, text = run_on_terminal(["sim", str(model_file(tmp_path, kind)), "--out", str(tmp_path / "out")],
                                   lambda t: len(re.findall(LINES[kind], t)) >= 2)
    assert status == 130, text
    lines = list(re.finditer(LINES[kind], text))
    assert len(lines) >= 2, text
    assert time.monotonic() - started > 2
    # Steps (or time) go forward and the line is rewritten in place: no line feed between updates.
    values = [float(m.group(1)) for m in lines]
    assert values == sorted(values) and "\n" not in text[lines[0].start():lines[-1].end()], text
    # Cleared, then the summary and the interrupt message on lines of their own.
    rest = text[lines[-1].end():]
    assert rest.startswith(CLEAR) and rest[len(CLEAR):].startswith("simulated "), repr(rest)
    assert re.search(r"\ninterrupted by SIGINT: the run stopped after \d+ of \d+ steps; every recording holds those "
                     r"steps\n$", rest), repr(rest)
    assert "\x1b" not in rest[len(CLEAR):], repr(rest)


def test_quiet_shows_no_progress_and_no_summary(tmp_path):
    started = time.monotonic()
    status, text = run_on_terminal(["sim", str(model_file(tmp_path, "steps")), "--out", str(tmp_path / "out"), "--quiet"],
                                   lambda t: time.monotonic() - started > 3)
    assert status == 130
    assert re.fullmatch(r"interrupted by SIGINT: the run stopped after \d+ of 100000000 steps; every recording holds "
                        r"those steps\n", text), repr(text)


def test_without_a_terminal_the_output_is_as_before(tmp_path):
    # A long run on pipes: nothing but the summary and the interrupt message.
    run = subprocess.Popen([TESSARYN, "sim", str(model_file(tmp_path, "steps")), "--out", str(tmp_path / "out")],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    time.sleep(3)
    run.send_signal(signal.SIGINT)
    stdout, stderr = run.communicate(timeout=30)
    steps = re.fullmatch(r"interrupted by SIGINT: the run stopped after (\d+) of 100000000 steps; every recording "
                         r"holds those steps\n", stderr).group(1)
    assert stdout == "simulated %s steps (base period 1, 1 task)\n  %s/y.npy  (%s x 1 uint32)\n" % (
        steps, tmp_path / "out", steps)

    # A short run, byte for byte; with --quiet nothing at all.
    short = tmp_path / "short.json"
    short.write_text(MODELS["steps"].replace("100000000", "4"))
    for extra, expected in [([], "simulated 4 steps (base period 1, 1 task)\n  %s/y.npy  (4 x 1 uint32)\n"
                             % (tmp_path / "out")), (["--quiet"], "")]:
        r = subprocess.run([TESSARYN, "sim", str(short), "--out", str(tmp_path / "out")] + extra, capture_output=True,
                           text=True)
        assert (r.returncode, r.stdout, r.stderr) == (0, expected, ""), extra
