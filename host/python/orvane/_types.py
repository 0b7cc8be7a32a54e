"""Python-side types of the orvane package: host errors and warnings, struct arrays, complex
integers."""

import math

import numpy as np


class HostError(Exception):
    """An error raised by the host or a deliverable.

    id      -- "catalog:key" or "A:B:C"
    message -- its text
    args    -- its ordered arguments, as strings (tests compare ids and arguments, not texts)
    """

    def __init__(self, id, message, args=()):
        super().__init__(id, message)
        self.id = id
        self.message = message
        self.args = tuple(args)

    def __str__(self):
        return f"{self.id}: {self.message}"

    def __repr__(self):
        return f"HostError({self.id!r}, {self.message!r}, {self.args!r})"

    def __reduce__(self):
        return (type(self), (self.id, self.message, self.args))


class HostWarning(UserWarning):
    """A warning raised by the host or a deliverable during a call (zebWarnMsgTxt)."""


class BlockWarning(HostWarning):
    """A warning with a message id (zebWarnMsgIdAndTxt), as blocks raise them.

    id -- the message id, e.g. "dsp:system:sigOverflowDetectW"; str() is the whole text, which
          names the id too
    """

    def __init__(self, message, id=""):
        super().__init__(message)
        self.id = id

    def __str__(self):
        return self.args[0] if self.args else ""

    def __reduce__(self):
        return (type(self), (str(self), self.id))


class Recordings(dict):
    """What orvane.run_model returns: {sink name: numpy array of what it recorded}, a dict as
    before, with one attribute more.

    sizes -- {sink name: int32 array of (steps, dimensions)} for each sink whose input has a
             variable size: the current dimensions of that input at every step the sink
             recorded (for a frame, its rows and channels); sinks of a fixed size are not in it
    """

    def __init__(self, recorded=(), sizes=None):
        super().__init__(recorded)
        self.sizes = dict(sizes or {})

    def __reduce__(self):
        return (type(self), (dict(self), self.sizes))


class StructArray:
    """A host struct array of any shape but 1x1 (a 1x1 struct is a dict).

    fields   -- field names, in order
    elements -- numpy object array of the struct's shape; each element a dict of all the fields
    """

    def __init__(self, fields, elements):
        self.fields = tuple(fields)
        self.elements = np.asarray(elements, dtype=object)

    @property
    def shape(self):
        return self.elements.shape

    def __repr__(self):
        return f"StructArray(fields={self.fields!r}, shape={self.shape!r})"


def complex_integer_dtype(base):
    """numpy dtype of a complex integer host array: fields "real" and "imag" of type base."""
    base = np.dtype(base)
    if base.kind not in "iu":
        raise TypeError(f"complex integers need an integer type, not {base}")
    return np.dtype([("real", base), ("imag", base)])


def complex_integer(real, imag):
    """A complex integer array from its real and imaginary parts (same integer type)."""
    real = np.asarray(real)
    imag = np.asarray(imag, dtype=real.dtype)
    real, imag = np.broadcast_arrays(real, imag)
    out = np.empty(real.shape, dtype=complex_integer_dtype(real.dtype), order="F")
    out["real"] = real
    out["imag"] = imag
    return out


def _container_dtype(signed, word_length):
    """numpy dtype of the container of a stored integer; None above 64 bits (Python integers)."""
    for bits in (8, 16, 32, 64):
        if word_length <= bits:
            return np.dtype(("i" if signed else "u") + str(bits // 8))
    return None


def _integer_array(values, what):
    """values as a numpy array of integers (an integer dtype, or object holding Python ints)."""
    a = np.asarray(values)
    if a.dtype.kind in "iu":
        return a
    if a.dtype.kind == "O":
        for v in a.flat:
            if isinstance(v, (bool, np.bool_)) or not isinstance(v, (int, np.integer)):
                raise TypeError(f"{what} must be integers, not {type(v).__name__}")
        return a
    raise TypeError(f"{what} must be integers, not numpy dtype {a.dtype}")


class FixedPoint:
    """A fixed-point value: an array of stored integers with a signedness, a word length (1 to
    128 bits) and a fraction length; the real-world value of a stored integer q is
    q * 2**-fraction_length.

    stored_integers -- numpy array of the value's shape: for a word length up to 64 bits of the
                       smallest integer dtype that holds it (int8 .. int64, uint8 .. uint64), above
                       64 bits of dtype object holding Python ints; a complex value has the
                       structured dtype complex_integer_dtype(...) (fields "real", "imag"; above
                       64 bits with object fields)
    signed, word_length, fraction_length -- the type
    """

    __slots__ = ("stored_integers", "signed", "word_length", "fraction_length")

    def __init__(self, stored_integers, signed, word_length, fraction_length):
        if not isinstance(signed, (bool, np.bool_)):
            raise TypeError("signed must be True or False")
        for name, v in (("word_length", word_length), ("fraction_length", fraction_length)):
            if isinstance(v, (bool, np.bool_)) or not isinstance(v, (int, np.integer)):
                raise TypeError(f"{name} must be an integer")
        signed, word_length, fraction_length = bool(signed), int(word_length), int(fraction_length)
        if not 1 <= word_length <= 128:
            raise ValueError("word_length must be 1 to 128")
        if not -(2**31) <= fraction_length < 2**31:
            raise ValueError("fraction_length must be a 32-bit integer")
        if isinstance(stored_integers, FixedPoint):
            stored_integers = stored_integers.stored_integers
        a = np.asarray(stored_integers)
        if a.dtype.names is not None:
            if set(a.dtype.names) != {"real", "imag"}:
                raise TypeError("complex stored integers have the fields 'real' and 'imag'")
            parts = [_integer_array(a["real"], "stored integers"),
                     _integer_array(a["imag"], "stored integers")]
        else:
            parts = [_integer_array(a, "stored integers")]
        lo = -(2 ** (word_length - 1)) if signed else 0
        hi = 2 ** (word_length - 1) - 1 if signed else 2**word_length - 1
        container = _container_dtype(signed, word_length)
        converted = []
        for part in parts:
            if part.size:
                if part.dtype.kind == "O":
                    low, high = min(int(v) for v in part.flat), max(int(v) for v in part.flat)
                else:
                    low, high = int(part.min()), int(part.max())
                if low < lo or high > hi:
                    raise ValueError(
                        f"stored integers of {'' if signed else 'un'}signed {word_length}-bit "
                        f"fixed point lie in [{lo}, {hi}]; got values in [{low}, {high}]")
            if container is not None:
                converted.append(part.astype(container))
            else:
                obj = np.empty(part.shape, dtype=object)
                for i, v in np.ndenumerate(part):
                    obj[i] = int(v)
                converted.append(obj)
        if len(converted) == 1:
            stored = converted[0]
        else:
            base = container if container is not None else np.dtype(object)
            stored = np.empty(converted[0].shape, dtype=[("real", base), ("imag", base)])
            stored["real"] = converted[0]
            stored["imag"] = converted[1]
        self.stored_integers = stored
        self.signed = signed
        self.word_length = word_length
        self.fraction_length = fraction_length

    @property
    def shape(self):
        return self.stored_integers.shape

    @property
    def is_complex(self):
        return self.stored_integers.dtype.names is not None

    def _parts(self):
        s = self.stored_integers
        return (s["real"], s["imag"]) if self.is_complex else (s,)

    def to_float(self):
        """The real-world values: float64 (complex128 for a complex value), rounded to the
        nearest double where a stored integer has more than 53 significant bits."""
        def real_world(part):
            if part.dtype.kind == "O":
                out = np.empty(part.shape, dtype=np.float64)
                for i, v in np.ndenumerate(part):
                    out[i] = math.ldexp(float(int(v)), -self.fraction_length)
                return out
            return np.ldexp(part.astype(np.float64), -self.fraction_length)
        parts = [real_world(p) for p in self._parts()]
        return parts[0] if len(parts) == 1 else parts[0] + 1j * parts[1]

    def reshape(self, *shape):
        """The same value with the stored integers reshaped (numpy's row-major reshape)."""
        return FixedPoint(self.stored_integers.reshape(*shape), self.signed, self.word_length,
                          self.fraction_length)

    def __getitem__(self, key):
        return FixedPoint(self.stored_integers[key], self.signed, self.word_length,
                          self.fraction_length)

    def __eq__(self, other):
        if not isinstance(other, FixedPoint):
            return NotImplemented
        return ((self.signed, self.word_length, self.fraction_length)
                == (other.signed, other.word_length, other.fraction_length)
                and self.shape == other.shape
                and all(np.array_equal(a, b) for a, b in zip(self._parts(), other._parts())))

    __hash__ = None

    def __repr__(self):
        kind = "signed" if self.signed else "unsigned"
        return (f"fixed_point({self.stored_integers.tolist()!r}, {self.signed}, "
                f"{self.word_length}, {self.fraction_length})  # {kind} {self.word_length}-bit, "
                f"{self.fraction_length} fraction bits, shape {self.shape}")

    # -- the host form: the stored integers column-major, the parts of a complex element side by
    # side, each in its container (1, 2, 4, 8 or 16 bytes, little-endian, extended)
    def _host_form(self):
        shape = self.shape
        dims = (1, 1) if len(shape) == 0 else (1, shape[0]) if len(shape) == 1 else shape
        flat = [np.asarray(p).reshape(dims, order="C").ravel(order="F") for p in self._parts()]
        container = _container_dtype(self.signed, self.word_length)
        n = flat[0].size
        if container is not None:
            inter = np.empty(n * len(flat), dtype=container.newbyteorder("<"))
            for k, part in enumerate(flat):
                inter[k::len(flat)] = part
            data = inter.tobytes()
        else:
            data = b"".join(int(flat[k][i]).to_bytes(16, "little", signed=self.signed)
                            for i in range(n) for k in range(len(flat)))
        return (self.signed, self.word_length, self.fraction_length, self.is_complex,
                tuple(int(d) for d in dims), data)

    @classmethod
    def _from_host(cls, signed, word_length, fraction_length, is_complex, dims, data):
        container = _container_dtype(signed, word_length)
        nparts = 2 if is_complex else 1
        n = int(np.prod(dims)) if dims else 1
        if container is not None:
            inter = np.frombuffer(data, dtype=container.newbyteorder("<"), count=n * nparts)
            parts = [inter[k::nparts].astype(container) for k in range(nparts)]
        else:
            values = [int.from_bytes(data[16 * i:16 * i + 16], "little", signed=signed)
                      for i in range(n * nparts)]
            parts = []
            for k in range(nparts):
                obj = np.empty(n, dtype=object)
                obj[:] = values[k::nparts]
                parts.append(obj)
        parts = [p.reshape(dims, order="F") for p in parts]
        if is_complex:
            base = parts[0].dtype
            stored = np.empty(tuple(dims), dtype=[("real", base), ("imag", base)], order="F")
            stored["real"], stored["imag"] = parts
        else:
            stored = parts[0]
        return cls(stored, signed, word_length, fraction_length)


def fixed_point(stored_integers, signed, word_length, fraction_length):
    """A fixed-point value from its stored integers (see FixedPoint): for example
    fixed_point(np.array([[16384], [-32768]], np.int16), True, 16, 15) holds 0.5 and -1.0."""
    return FixedPoint(stored_integers, signed, word_length, fraction_length)
