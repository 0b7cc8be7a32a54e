"""Python-side types of the orvane package: host errors and warnings, struct arrays, complex
integers."""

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
