#!/usr/bin/env python3
"""Files that users pass around, broken on purpose, through `tessaryn sim`, `tessaryn codegen` and
`tessaryn codegen --check`.

Each case is a model folder: a model file and the files it reads (signal files, the audio
input's WAV file, the MIDI source's script), one of them hostile: truncated and lying .npy
headers, odd dtypes, broken WAV chunks, broken MIDI lines, broken model JSON, named pipes
without a writer. Every command must end within the time limit without a crash, a sanitizer
report or an internal error, and give the case's outcome:

  refused  every command exits 1 with an error line that carries the case's message id;
  runs     every command exits 0 (the check agrees with the simulation);
  warns    as runs, and the simulation and the generated program both warn with the id.

Whatever the outcome, nothing in the model's folder changes (contents, kinds, modification
times) and every command writes only inside its --out folder: the commands run in an empty
folder of their own, which must stay empty.

  hostile_files.py --tessaryn build/bin/tessaryn [--jobs 6] [--case NAME] [--cc sanitizing_cc.sh]
"""
import argparse
import concurrent.futures
import copy
import hashlib
import json
import os
import struct
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from model_fuzzer import run, verdict  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
TIMEOUT = 120

# --- files -------------------------------------------------------------------------------


def npy(descr, shape, data=b"", fortran=False, version=1, header=None, length=None):
    """A .npy file: its header dict (or `header` as given), padded as numpy pads it, then data."""
    if header is None:
        dims = ", ".join(str(d) for d in shape) + ("," if len(shape) == 1 else "")
        header = "{'descr': '%s', 'fortran_order': %s, 'shape': (%s), }" % (descr, fortran, dims)
    size = 4 if version > 1 else 2
    text = header.encode("latin-1")
    text += b" " * ((64 - (6 + 2 + size + len(text) + 1) % 64) % 64) + b"\n"
    n = len(text) if length is None else length
    return b"\x93NUMPY" + bytes([version, 0]) + n.to_bytes(size, "little") + text + data


def doubles(values, fmt="<d"):
    return b"".join(struct.pack(fmt, v) for v in values)


def wav(channels=1, rate=8000, bits=16, frames=8, fmt_chunk=True, data_size=None, riff_size=None, audio_format=1):
    """A PCM WAV file; each field can lie."""
    block = channels * bits // 8
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    fmt = struct.pack("<HHIIHH", audio_format, channels, rate, rate * block, block, bits)
    body = b"WAVE"
    if fmt_chunk:
        body += b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data) if data_size is None else data_size) + data
    return b"RIFF" + struct.pack("<I", len(body) if riff_size is None else riff_size) + body


class Sparse:
    """A file of these first bytes and then a hole up to size bytes (zeros that take no disk)."""

    def __init__(self, head, size):
        self.head, self.size = head, size


FIFO = object()  # a named pipe without a writer in place of the file
FOLDER = object()  # a folder in place of the file

# --- models ------------------------------------------------------------------------------


def file_source_model(name, samples_per_frame=1, steps=4):
    """A file source through the polynomial block (y = x) into a sink."""
    return {"steps": steps, "blocks": [
        {"name": "x", "source": "file", "file": name, "samples_per_frame": samples_per_frame},
        {"name": "p", "deliverable": "blk_polyeval", "parameters": [[1, 0], 1]},
        {"name": "y", "sink": "npy"}],
        "lines": [{"from": "x", "to": "p:1"}, {"from": "p:1", "to": "y"}]}


def example_model(deliverable):
    """The model of a reference page's example."""
    with open(SOURCE / "docs" / "params" / (deliverable + ".json")) as f:
        return copy.deepcopy(json.load(f)["example"]["model"])


def midi_model():
    model = example_model("blk_midiin")
    assert model["blocks"][0]["parameters"][4] == "script:events.txt"
    return model


def audio_in_model():
    model = example_model("blk_audioin")
    assert model["blocks"][0]["parameters"][0] == "wav:in.wav"
    return model


def stereo_wav(frames=300):
    data = b"".join(struct.pack("<hh", (i * 97) % 8000 - 4000, (i * 31) % 3000) for i in range(frames))
    fmt = struct.pack("<HHIIHH", 1, 2, 8000, 8000 * 4, 4, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


EVENTS = b"# step control value\n1 7 64\n3 7 127\n3 1010 100\n4 2010 50\n"
MIDI_WARNING = "dsp:block:midiWarning"


def case(name, outcome, model, files, id=None):
    return {"name": name, "outcome": outcome, "model": model, "files": files, "id": id}


def cases():
    out = []
    # Devices of every kind, well formed: the model's folder must not change under any command.
    out.append(case("audio_input_device", "runs", audio_in_model(), {"in.wav": stereo_wav()}))
    out.append(case("midi_script_device", "runs", midi_model(), {"events.txt": EVENTS}))
    for deliverable in ("blk_audioout", "aud_audioout"):
        out.append(case(deliverable + "_device", "runs", example_model(deliverable), {}))

    # .npy signal files.
    good = doubles([0.5, -1.0, 2.0, 0.25])
    fm = file_source_model
    npys = [
        ("npy_well_formed", "runs", npy("<f8", (4,), good), None),
        ("npy_big_endian", "runs", npy(">f8", (4,), doubles([0.5, -1.0, 2.0, 0.25], ">d")), None),
        ("npy_fortran_two_channels", "runs", npy("<f8", (2, 2), good, fortran=True), None),
        ("npy_no_samples", "runs", npy("<f8", (0,)), None),
        ("npy_truncated_magic", "refused", b"\x93NUM", "dsphost:signalFile:notNpy"),
        ("npy_header_length_beyond_file", "refused", npy("<f8", (4,), b"", length=4000), "dsphost:signalFile:badHeader"),
        ("npy_header_truncated_version_2", "refused", b"\x93NUMPY\x02\x00\x10", "dsphost:signalFile:badHeader"),
        ("npy_shape_beyond_data", "refused", npy("<f8", (1000,), good), "dsphost:signalFile:truncated"),
        ("npy_shape_beyond_memory", "refused", npy("<f8", (2**62,), good), "dsphost:signalFile:tooLarge"),
        ("npy_shape_overflowing", "refused", npy("<f8", (2**40, 2**40), good), "dsphost:signalFile:tooLarge"),
        ("npy_fractional_shape", "refused", npy("<f8", (), good, header="{'descr': '<f8', 'fortran_order': False, 'shape': (3.5,), }"),
         "dsphost:signalFile:badHeader"),
        ("npy_unknown_key", "refused", npy("<f8", (), good, header="{'descr': '<f8', 'fortran_order': False, 'shape': (4,), 'x': 1}"),
         "dsphost:signalFile:badHeader"),
        ("npy_unknown_version", "refused", npy("<f8", (4,), good, version=9), "dsphost:signalFile:badHeader"),
        ("npy_three_dimensions", "refused", npy("<f8", (1, 2, 2), good), "dsphost:model:badSignal"),
        ("npy_int64_samples", "refused", npy("<i8", (4,), good), "dsphost:model:badSignal"),
    ]
    for descr in ("<f2", "|S3", "<U2", "|O", "<M8[s]", "<c32", "|V8", "<f16"):
        npys.append(("npy_dtype_" + "".join(c for c in descr if c.isalnum()), "refused", npy(descr, (4,), good * 4),
                     "dsphost:signalFile:unsupportedType"))
    # A header is all a file needs to claim a huge signal: more channels than a port holds, and a
    # 16 GiB one of which a short run reads a few rows.
    npys.append(("npy_channels_beyond_port_width", "refused", Sparse(npy("|u1", (1, 2**31)), 2**31 + 128),
                 "dsphost:engine:widthOverflow"))
    npys.append(("npy_sixteen_gib", "runs", Sparse(npy("<f8", (2**31,)), 2**34 + 128), None))
    npys.append(("npy_named_pipe", "refused", FIFO, "dsphost:signalFile:notRegular"))
    npys.append(("npy_folder", "refused", FOLDER, "dsphost:signalFile:notRegular"))
    for name, outcome, data, id in npys:
        out.append(case(name, outcome, fm("x.npy"), {"x.npy": data}, id))

    # .wav signal files, and the audio input's WAV file.
    wavs = [
        ("wav_truncated_riff", b"RIFF\x10\x00", "dsphost:signalFile:cannotOpen"),
        ("wav_without_fmt_chunk", wav(fmt_chunk=False), "dsphost:signalFile:cannotOpen"),
        ("wav_no_channels", wav(channels=0), "dsphost:signalFile:cannotOpen"),
        ("wav_unknown_encoding", wav(audio_format=0x1234), "dsphost:signalFile:cannotOpen"),
        ("wav_not_riff", b"RIFX" + bytes(40), "dsphost:signalFile:cannotOpen"),
        ("wav_named_pipe", FIFO, "dsphost:signalFile:notRegular"),
    ]
    for name, data, id in wavs:
        out.append(case(name, "refused", fm("x.wav"), {"x.wav": data}, id))
    # A data chunk or a RIFF size that claims more than the file holds: the frames there are read.
    out.append(case("wav_data_size_beyond_file", "runs", fm("x.wav"), {"x.wav": wav(data_size=10**6)}))
    out.append(case("wav_riff_size_beyond_file", "runs", fm("x.wav"), {"x.wav": wav(riff_size=10**6)}))
    for name, data, _ in wavs:
        out.append(case("audio_input_" + name, "refused", audio_in_model(), {"in.wav": data}, "dsp:block:"))

    # MIDI scripts with broken lines: the simulation warns and runs on, and so does the program.
    midi = [
        ("midi_steps_going_back", b"3 7 10\n1 7 20\n"),
        ("midi_step_beyond_64_bits", b"18446744073709551617 7 10\n"),
        ("midi_not_ascii", b"1 7 64\n2 7 \xff\xfe\n"),
        ("midi_missing_value", b"1 7\n"),
        ("midi_control_out_of_range", b"1 17000 3\n"),
        ("midi_value_out_of_range", b"1 7 128\n"),
        ("midi_named_pipe", FIFO),
        ("midi_folder", FOLDER),
    ]
    for name, data in midi:
        out.append(case(name, "warns", midi_model(), {"events.txt": data}, MIDI_WARNING))
    out.append(case("midi_empty_script", "runs", midi_model(), {"events.txt": b""}))

    # Broken model files.
    text = json.dumps(fm("x.npy"))
    models = [
        ("model_truncated", text[: len(text) // 2], "dsphost:model:badJson"),
        ("model_not_an_object", "[1, 2, 3]", "dsphost:model:badJson"),
        ("model_steps_as_text", text.replace('"steps": 4', '"steps": "4"'), "dsphost:model:badStop"),
        ("model_stop_time_beyond_steps", text.replace('"steps": 4', '"stop_time": 1e30'), "dsphost:model:badStop"),
        ("model_steps_beyond_counter", text.replace('"steps": 4', '"steps": 10000000000000000000'), "dsphost:model:badStop"),
        ("model_line_to_unknown_block", text.replace('"to": "y"', '"to": "nowhere"'), "dsphost:model:unknownBlock"),
        ("model_deeply_nested_value", text.replace('"file": "x.npy"', '"value": ' + "[" * 20000 + "]" * 20000)
         .replace('"source": "file"', '"source": "signal"'), "dsphost:model:"),
        ("model_number_beyond_double", text.replace("[[1, 0], 1]", "[[1e400, 0], 1]"), "dsphost:model:"),
        ("model_name_not_utf8", text.replace('"name": "p"', '"name": "p\udcff"'), "dsphost:model:"),
    ]
    for name, model_text, id in models:
        out.append(case(name, "refused", model_text, {"x.npy": npy("<f8", (4,), good)}, id))
    return out


# --- running -----------------------------------------------------------------------------


def write_case(c, folder):
    for name, data in c["files"].items():
        path = folder / name
        if data is FIFO:
            os.mkfifo(path)
        elif data is FOLDER:
            path.mkdir()
        elif isinstance(data, Sparse):
            with open(path, "wb") as f:
                f.write(data.head)
                f.truncate(data.size)
        else:
            path.write_bytes(data)
    model = c["model"]
    text = model if isinstance(model, str) else json.dumps(model, indent=1)
    (folder / "m.json").write_bytes(text.encode("utf-8", "surrogateescape"))


def content_hash(path):
    """A hash of the file's bytes; of its first and last MiB for a file beyond 16 MiB (its size
    and modification time stand for the rest)."""
    h = hashlib.sha256()
    with open(path, "rb") as f:
        size = os.fstat(f.fileno()).st_size
        if size <= 16 << 20:
            h.update(f.read())
        else:
            h.update(f.read(1 << 20))
            f.seek(size - (1 << 20))
            h.update(f.read())
    return h.hexdigest()


def snapshot(folder):
    """Every entry under folder: kind, size, modification time and, for a regular file, a hash
    of its bytes (a pipe is never opened)."""
    seen = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = Path(root) / name
            st = path.lstat()
            digest = content_hash(path) if path.is_file() and not path.is_symlink() else None
            seen[str(path.relative_to(folder))] = (st.st_mode, st.st_size, st.st_mtime_ns, digest)
    return seen


def differences(before, after):
    changed = sorted(k for k in before.keys() | after.keys() if before.get(k) != after.get(k))
    return ", ".join(changed)


ERROR_LINE = "error: "


def run_case(tessaryn, c, cc=None):
    """The faults of one case (empty when it holds)."""
    faults = []
    with tempfile.TemporaryDirectory(prefix="hostile_") as top:
        top = Path(top)
        folder, cwd = top / "model", top / "cwd"
        folder.mkdir()
        cwd.mkdir()
        write_case(c, folder)
        before = snapshot(folder)
        model = str(folder / "m.json")
        commands = [("sim", ["sim", model, "--out", str(top / "sim")]),
                    ("codegen", ["codegen", model, "--out", str(top / "codegen")]),
                    ("codegen --check", ["codegen", model, "--out", str(top / "check"), "--check"])]
        for label, argv in commands:
            argv = [tessaryn] + argv + (["--cc", cc] if cc and argv[0] == "codegen" else [])
            status, output = run(argv, TIMEOUT, cwd)
            fault = verdict(label, status, output)
            errors = [line for line in output.splitlines() if line.startswith(ERROR_LINE)]
            if fault:
                faults.append(fault)
            elif c["outcome"] == "refused":
                if status != 1:
                    faults.append(f"{label}: exit status {status}, not a refusal")
                elif not any(c["id"] in line for line in errors):
                    faults.append(f"{label}: refused without {c['id']}: {errors[:1] or output[-300:]!r}")
            elif status != 0:
                faults.append(f"{label}: exit status {status}: {output[-600:]!r}")
            elif c["outcome"] == "warns" and c["id"] not in output:
                faults.append(f"{label}: no warning {c['id']}")
            elif c["outcome"] == "warns" and label == "codegen --check" and \
                    not any(c["id"] in line for line in output.splitlines() if line.startswith("program warning: ")):
                faults.append(f"{label}: the generated program does not warn with {c['id']}: {output[-600:]!r}")
            after = snapshot(folder)
            if after != before:
                faults.append(f"{label}: the model's folder changed: {differences(before, after)}")
                before = after
            if any(cwd.iterdir()):
                faults.append(f"{label}: wrote into the folder it runs in: {sorted(p.name for p in cwd.iterdir())}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tessaryn", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--case", action="append", help="run only the cases of these names")
    parser.add_argument("--cc", help="C compiler for generated programs (e.g. sanitizing_cc.sh)")
    args = parser.parse_args()
    tessaryn = os.path.abspath(args.tessaryn)
    cc = os.path.abspath(args.cc) if args.cc and os.sep in args.cc else args.cc  # the commands run elsewhere
    chosen = [c for c in cases() if not args.case or c["name"] in args.case]
    if not chosen:
        parser.error("no such case")
    failing = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = pool.map(lambda c: (c, run_case(tessaryn, c, cc)), chosen)
        for c, faults in results:
            failing += bool(faults)
            for f in faults:
                print(f"hostile files: {c['name']}: {f}")
    print(f"hostile files: {len(chosen)} cases, {failing} failing")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
