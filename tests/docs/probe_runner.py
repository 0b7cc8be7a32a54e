"""Runs a list of probes of one deliverable in this process and prints one result per probe as JSON.

Started by page_checks.py in the folder of the deliverable's example, with the probes (a JSON
list) on standard input. A probe is
    {"model": <model object>, "block": name}         run with orvane.run_model from this folder
                                                     (a port that block no longer has is
                                                     disconnected and the run repeated), or
    {"system_object": name, "parameters": [<model value>, ...], "inputs": [<model value>, ...],
     "cast": {"1": {"type": "int16", "complex": false}},          optional, per input port
     "fixed_point": {"1": {"signed": true, "word_length": 16, "fraction_length": 12}},
     "reshape": {"1": [2, 2, 2]},                                 optional, per input port
     "parameter_shapes": {"5": [1, 2, 3]},                        optional, per parameter
     "fill": {"1": [150, 150]},                                   optional, per input port: the
                                                                  port's scalar value repeated to
                                                                  that shape (a large input)
     "steps": 1,
     "tune": [[<parameter number>, <model value>], ...]}         optional: tuned after the steps,
                                                                  then one more step
where "steps" is a count, or a list of the steps' own inputs: each entry a list of values, or
{"inputs", "cast", "fixed_point", "reshape"} (what an entry leaves out is the probe's), so that
frames can change size (with "variable_size": true and "max_shapes": [[rows, columns], ...]) or
type from step to step, and "frame_based": false makes 2-d inputs sample based; with "warning":
true a step's warning counts as the probe's refusal, with the warning's id (without it the
warnings are only listed);
    {"function": name, "arguments": [<model value>, ...], "nargout": 1,
     "cast", "fixed_point", "reshape"}                           orvane.call(name, *arguments,
                                                                  nargout=...), the per-argument
                                                                  keys numbered by argument
or {"codegen": <model object>}                      `tessaryn codegen <model> --out D --check`,
                                                     refused with the first id of its errors,
and its result {"ok": true} or {"ok": false, "id": <message id or null>, "message": <text>}, plus
"fixed_output": whether output 1 came out fixed point (system objects), and "warnings": the
message ids of the warnings the run gave. Values are written as in
model files and read with orvane.model_value, so a table states them one way everywhere.
"""
import json
import os
import re
import subprocess
import sys
import warnings

import numpy as np

import orvane

INT_TYPES = {"int8": np.int8, "uint8": np.uint8, "int16": np.int16, "uint16": np.uint16, "int32": np.int32,
             "uint32": np.uint32, "int64": np.int64, "uint64": np.uint64}


def host_value(v):
    return orvane.model_value(json.dumps(v))


def cast(x, type_name, complex_values):
    """An input array as the given type; integer types take the rounded values, clipped to
    their range; complex values get an imaginary part of half the real one."""
    x = np.asarray(x)
    if isinstance(x, np.ndarray) and x.dtype.kind == "c":
        x = x.real
    x = x.astype(np.float64)
    if type_name == "boolean":
        if complex_values:
            raise ValueError("boolean values cannot be complex")
        return x != 0
    if type_name in ("double", "single"):
        dt = np.float64 if type_name == "double" else np.float32
        return (x + 0.5j * x).astype(np.complex128 if dt is np.float64 else np.complex64) if complex_values \
            else x.astype(dt)
    if type_name in INT_TYPES:
        dt = INT_TYPES[type_name]
        info = np.iinfo(dt)
        re = np.clip(np.round(x), info.min, info.max).astype(dt)
        if complex_values:
            im = np.clip(np.round(0.5 * x), info.min, info.max).astype(dt)
            return orvane.complex_integer(re, im)
        return re
    raise ValueError("no cast to %s" % type_name)


def fixed(x, signed, word_length, fraction_length):
    x = np.real(np.asarray(x, dtype=np.complex128)) if np.iscomplexobj(x) else np.asarray(x, dtype=np.float64)
    lo = -(2 ** (word_length - 1)) if signed else 0
    hi = 2 ** (word_length - 1) - 1 if signed else 2 ** word_length - 1
    q = np.clip(np.round(x * 2.0 ** fraction_length), lo, hi)
    bits = next(b for b in (8, 16, 32, 64) if b >= word_length)
    dtype = np.dtype(("int%d" if signed else "uint%d") % bits)
    return orvane.fixed_point(q.astype(dtype), signed, word_length, fraction_length)


def host_values(values, p):
    """Model values as the host arrays a probe passes, with its per-position "reshape", "cast" and
    "fixed_point" (keys count from 1)."""
    out = []
    for k, v in enumerate(values, start=1):
        x = host_value(v)
        shape = (p.get("reshape") or {}).get(str(k))
        filled = (p.get("fill") or {}).get(str(k))
        if filled is not None:
            x = np.full(filled, np.asarray(x).reshape(-1)[0])
        c = (p.get("cast") or {}).get(str(k))
        f = (p.get("fixed_point") or {}).get(str(k))
        if shape is not None:
            x = np.reshape(np.asarray(x), shape, order="F")
        if f:
            x = fixed(x, f.get("signed", True), f.get("word_length", 16), f.get("fraction_length", 12))
        elif c:
            x = cast(x, c["type"], c.get("complex", False))
        out.append(x)
    return out


def step_inputs(p):
    """The inputs of each step of a system-object probe."""
    steps = p.get("steps", 1)
    if isinstance(steps, int):
        return [host_values(p.get("inputs", []), p)] * steps
    out = []
    for s in steps:
        s = {"inputs": s} if isinstance(s, list) else s
        merged = dict(p, **s)
        out.append(host_values(merged.get("inputs", []), merged))
    return out


def run_system_object(p):
    params = [host_value(v) for v in p.get("parameters", [])]
    for number, shape in (p.get("parameter_shapes") or {}).items():
        params[int(number) - 1] = np.reshape(np.asarray(params[int(number) - 1]), shape, order="F")
    options = {k: p[k] for k in ("variable_size", "frame_based") if k in p}
    if "max_shapes" in p:
        options["variable_size"] = True
        options["max_shapes"] = [tuple(s) for s in p["max_shapes"]]
    obj = orvane.SystemObject(p["system_object"], *params, **options)
    y = None
    steps = step_inputs(p)
    for inputs in steps:
        y = obj.step(*inputs)
    if p.get("tune"):
        for number, value in p["tune"]:
            obj.tune(number, host_value(value))
        y = obj.step(*steps[-1])
    first = y[0] if isinstance(y, tuple) else y
    obj.release()
    return {"fixed_output": isinstance(first, orvane.FixedPoint)}


def run_function(p):
    orvane.call(p["function"], *host_values(p.get("arguments", []), p), nargout=p.get("nargout", 1))
    return {}


MISSING_PORT = re.compile(r"/([^/\s:]+) has no (input|output) port (\d+)")


def without_port(model, block, direction, port):
    """The model without the lines at a port the block no longer has (a parameter value changed
    its ports), and without the sinks left unconnected."""
    ref = "%s:%d" % (block, port)
    key = "to" if direction == "input" else "from"
    lines = [l for l in model["lines"] if l.get(key) != ref and not (key == "from" and port == 1 and l.get(key) == block)]
    fed = {l["to"].split(":")[0] for l in lines}
    blocks = [b for b in model["blocks"] if "sink" not in b or b["name"] in fed]
    return dict(model, lines=lines, blocks=blocks)


def run_model_probe(p, k):
    """Runs a probe's model; a port the probed block no longer has (its parameters changed the
    port set) is disconnected and the run repeated, as that is not a refusal of the value."""
    model = p["model"]
    for attempt in range(16):
        path = "probe_%d.json" % k
        with open(path, "w") as f:
            json.dump(model, f)
        try:
            out = orvane.run_model(path)
            return {"ok": True, "sinks": {n: str(np.asarray(v).dtype) for n, v in out.items()}}
        except orvane.HostError as e:
            m = MISSING_PORT.search(str(e))
            if e.id != "dsphost:engine:noSuchPort" or not m or m.group(1) != p.get("block"):
                raise
            model = without_port(model, m.group(1), m.group(2), int(m.group(3)))
    raise RuntimeError("the probed block's ports kept changing")


def warned(p, caught):
    """The result of a probe that asks for a warning: refused with the first warning's id."""
    ids = [getattr(w.message, "id", None) for w in caught]
    ids = [i for i in ids if i]
    if not ids:
        return {"ok": True}
    return {"ok": False, "id": ids[0], "message": "warning: %s" % caught[0].message}


ERROR_ID = re.compile(r"error: (?:[^\n]*?: )?([A-Za-z][A-Za-z0-9_]*(?::[A-Za-z0-9_]+){2,}):")


def run_codegen_probe(p, k):
    """`tessaryn codegen --check` of the probe's model: ok, or refused with its first error's id."""
    path = "probe_%d.json" % k
    with open(path, "w") as f:
        json.dump(p["codegen"], f)
    program = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
    r = subprocess.run([program, "codegen", path, "--out", "probe_%d_codegen" % k, "--check"],
                       capture_output=True, text=True, timeout=600)
    if r.returncode == 0:
        return {"ok": True}
    m = ERROR_ID.search(r.stderr)
    return {"ok": False, "id": m.group(1) if m else None, "message": (r.stderr or r.stdout)[-1500:]}


def run_probe(p, k):
    """The probe's result with the ids of the warnings it printed; a probe with "warning": true
    (system objects, functions) is refused with its first warning's id."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = run_probe_quietly(p, k)
    result["warnings"] = [w.message.id for w in caught if getattr(w.message, "id", None)]
    if p.get("warning") and result["ok"]:
        result = dict(warned(p, caught), warnings=result["warnings"])
    return result


def run_probe_quietly(p, k):
    try:
        if "invalid" in p:
            return {"ok": False, "id": None, "message": p["invalid"]}
        if "codegen" in p:
            return run_codegen_probe(p, k)
        if "model" in p:
            return run_model_probe(p, k)
        if "function" in p:
            return dict(ok=True, **run_function(p))
        return dict(ok=True, **run_system_object(p))
    except orvane.HostError as e:
        # A parameter value that adds or removes inputs of a system object is accepted: the
        # object only asks for another number of inputs than the probe gives (unless the
        # probe is a message's check, which may be after that very id).
        if "system_object" in p and e.id == "dsphost:sysobj:inputCount" and not p.get("message_check"):
            return {"ok": True, "ports_changed": True}
        return {"ok": False, "id": e.id, "message": str(e)}
    except Exception as e:  # a probe the table made impossible (a bad value, a cast)
        return {"ok": False, "id": None, "message": "%s: %s" % (type(e).__name__, e)}


def main():
    probes = json.load(sys.stdin)
    results = [run_probe(p, k) for k, p in enumerate(probes)]
    sys.stdout.write("\n@@RESULTS@@" + json.dumps(results) + "\n")


if __name__ == "__main__":
    main()
