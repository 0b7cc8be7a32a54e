"""Host-language values as JSON, for the host-language fuzzer's corpus.

Numbers, texts, logicals and None stay as they are; the rest are tagged objects:
    {"array": dtype, "shape": [...], "data": [...]}           numpy array (data in C order)
    {"array": dtype, "shape": [...], "re": [...], "im": [...]} complex numpy array
    {"complex_integer": dtype, "shape": [...], "re": [...], "im": [...]}
    {"complex": [re, im]}, {"cell": [...]}, {"struct": {...}}
    {"fixed_point": {"stored": value, "signed": s, "word_length": w, "fraction_length": f}}
Values of other kinds are not encoded (encode raises Unencodable).
"""
import numpy as np


class Unencodable(Exception):
    pass


def _plain(values):
    return [v.item() if hasattr(v, "item") else v for v in values]


def encode(value):
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    if isinstance(value, complex):
        return {"complex": [value.real, value.imag]}
    if isinstance(value, (list, tuple)):
        return {"cell": [encode(v) for v in value]}
    if isinstance(value, dict):
        return {"struct": {str(k): encode(v) for k, v in value.items()}}
    if isinstance(value, np.generic):
        return encode(np.asarray(value))
    if isinstance(value, np.ndarray):
        dtype = value.dtype
        shape = list(value.shape)
        if dtype.names == ("real", "imag"):
            return {"complex_integer": dtype["real"].name, "shape": shape,
                    "re": _plain(value["real"].ravel()), "im": _plain(value["imag"].ravel())}
        if dtype.kind == "c":
            flat = value.ravel()
            return {"array": dtype.name, "shape": shape, "re": _plain(flat.real), "im": _plain(flat.imag)}
        if dtype.kind in "biuf":
            return {"array": dtype.name, "shape": shape, "data": _plain(value.ravel())}
        if dtype.kind == "O":
            return {"array": "object", "shape": shape, "data": [encode(v) for v in value.ravel()]}
        if dtype == np.dtype("S1"):
            return {"array": "S1", "shape": shape, "data": [v.decode("latin-1") for v in value.ravel()]}
    fixed = _encode_fixed_point(value)
    if fixed is not None:
        return fixed
    raise Unencodable(type(value).__name__)


def _encode_fixed_point(value):
    names = ("stored_integers", "signed", "word_length", "fraction_length")
    if not all(hasattr(value, n) for n in names):
        return None
    return {"fixed_point": {"stored": encode(np.asarray(value.stored_integers)), "signed": bool(value.signed),
                            "word_length": int(value.word_length), "fraction_length": int(value.fraction_length)}}


def complex_integer_dtype(base):
    return np.dtype([("real", base), ("imag", base)])


def decode(value, orvane=None):
    """The value `encode` gave; fixed-point values need the module (None where it has none)."""
    if not isinstance(value, dict):
        return value
    if "complex" in value:
        return complex(*value["complex"])
    if "cell" in value:
        return [decode(v, orvane) for v in value["cell"]]
    if "struct" in value:
        return {k: decode(v, orvane) for k, v in value["struct"].items()}
    if "complex_integer" in value:
        out = np.zeros(value["shape"], complex_integer_dtype(value["complex_integer"]))
        out["real"] = np.array(value["re"]).reshape(value["shape"])
        out["imag"] = np.array(value["im"]).reshape(value["shape"])
        return out
    if "fixed_point" in value:
        f = value["fixed_point"]
        if orvane is None or not hasattr(orvane, "fixed_point"):
            return None
        return orvane.fixed_point(decode(f["stored"], orvane), f["signed"], f["word_length"], f["fraction_length"])
    if "array" in value:
        dtype, shape = value["array"], value["shape"]
        if dtype == "object":
            out = np.empty(len(value["data"]), dtype=object)
            for i, v in enumerate(value["data"]):
                out[i] = decode(v, orvane)
            return out.reshape(shape)
        if dtype == "S1":
            return np.array([v.encode("latin-1") for v in value["data"]], dtype="S1").reshape(shape)
        if "re" in value:
            re = np.array(value["re"], dtype=float)
            im = np.array(value["im"], dtype=float)
            return (re + 1j * im).astype(dtype).reshape(shape)
        return np.array(value["data"], dtype=dtype).reshape(shape)
    raise ValueError(f"not an encoded value: {sorted(value)}")


def element_count(value):
    """Elements of an encoded value, to keep the corpus small."""
    if isinstance(value, dict):
        if "cell" in value:
            return sum(element_count(v) for v in value["cell"])
        if "struct" in value:
            return sum(element_count(v) for v in value["struct"].values())
        if "fixed_point" in value:
            return element_count(value["fixed_point"]["stored"])
        if "shape" in value:
            return int(np.prod(value["shape"])) if value["shape"] else 1
    return 1
