"""orvane: the host language of the replacement host, as a Python module.

Calls deliverables and host-language functions with host arrays, and calls a block library from
the command line as the host would.

    orvane.call(name, *args, nargout=1)           deliverable NAME's zebFunction
    orvane.call_function(name, *args, nargout=1)  a host-language function registered by name
    orvane.register_function(name, fn)            the callable FN as host-language function NAME
    orvane.unregister_function(name)              remove a function registered from Python
    orvane.sizes(block, *dialog_params)           a block library's command-line set-up call
    orvane.unload(name=None), orvane.loaded(), orvane.deliverable_folder()
    orvane.SystemObject(deliverable, *params, name=None, variable_size=False,
                        max_shapes=None, frame_based=True)
                                                  a system object of a sob_* deliverable:
                                                  step(*inputs), tune(number, value), reset(),
                                                  release(), compiled_data_info()
    orvane.run_model(path, out=None)              run a model file; {sink name: numpy array}
                                                  (class Recordings: a dict whose attribute
                                                  sizes holds {sink name: int32 array of each
                                                  step's current dimensions} for the sinks of
                                                  variable-size signals)
    orvane.model_value(json_text)                 a model file's <value> as the host reads it
    orvane.fixed_point(stored_integers, signed, word_length, fraction_length)
                                                  a fixed-point value (class FixedPoint):
                                                  attributes stored_integers, signed,
                                                  word_length, fraction_length; to_float()

System objects: the first step sets the object up from the inputs given (their sizes, types and
complexity); later steps must keep them, except that with variable_size=True an input may take
any size within its largest (max_shapes, one shape per input; default the first step's). A 1-d
array or a flat list is one channel (a column); a 2-d array has a channel per column and is
frame based unless frame_based=False. Dialog parameters are numbered from 1 in tune(), as in
the messages ("there is no parameter 0") and the dialog-parameter lists; while the object is
set up only tunable ones may change; release() ends it and the next step sets it
up again. Errors carry the ids of the system catalogs ("dsp:system:...", "dspshared:system:...").

Fixed point: fixed_point(q, signed, word_length, fraction_length) holds the stored integers q
(a numpy integer array, real or complex_integer(...); above 64 bits an array of Python ints),
whose real-world values are q * 2**-fraction_length; q must lie within the word length
(ValueError otherwise). Such a value is a fixed-point input wherever a system object or a
function takes one (the port gets that fixed-point type), and fixed-point outputs come back as
FixedPoint values: stored_integers in the smallest integer dtype that holds the word length
(int8 .. int64 or uint8 .. uint64, complex as complex_integer_dtype; above 64 bits dtype object
with Python ints), and to_float() for the real-world values. A 1-d value is one channel in
step(), as for numeric arrays.

Deliverables are loaded by bare name from the build's deliverable folder, once, and stay loaded
until unload() or interpreter exit. nargout=1 returns the result, nargout=N > 1 a tuple,
nargout=0 the optional implicit result (None when the callee set none). A result the callee
did not assign raises HostError "dsphost:orvane:outputNotAssigned". The host's copies of the
arguments of call, call_function and sizes are held to the memory limit of a model
(TESSARYN_MEMORY_LIMIT), checked before any copy is made: past it, HostError
"dsphost:orvane:memoryLimit" (the callee, which argument, its bytes, the limit).

Python functions: register_function(name, fn) makes FN a host-language function that
deliverables (zebCallOrvane) and call_function reach by NAME, for example the function of a
user-defined window (sob_window window type 11, called with N or with N and the extra
argument). FN is called with the arguments converted as results are (below) and returns one
value for one result, a tuple of as many values for several (its value is dropped for none),
converted as arguments are. Registering a name again replaces the function; names of the
host's own functions (hollabwinfcn2get, eps, throw, ...) are refused with HostError
"dsphost:orvane:hostFunctionName", as is unregistering them; unregistering a name that has no
Python function raises "dsphost:orvane:unknownFunction". A call fails, without reaching the
deliverable as anything but a failed call, when FN raises ("dsphost:orvane:functionRaised", the
exception's type and text in the message), returns what has no host form or the wrong number
of results ("dsphost:orvane:badFunctionResult"), or gets an argument Python cannot take
("dsphost:orvane:badFunctionArgument"); call_function raises these, a deliverable sees a
non-zero status (sob_window then refuses with its own id). Calls run on the calling thread
with the interpreter lock taken; once Python is shutting down they fail and the functions are
removed.

Errors: whatever the host or a deliverable raises comes back as orvane.HostError with
attributes id, message and args (a tuple of strings). Loader failures have ids
"dsphost:loader:*"; this module's own "dsphost:orvane:*".

Warnings: host warnings raised during a call (zebWarnMsgTxt) are passed, in order, to Python's
warnings.warn with category orvane.HostWarning when the call returns (before any HostError is
raised), so the usual warning filters and pytest.warns apply. A warning with a message id (every
block warning) has the subclass orvane.BlockWarning, whose attribute id holds it; its text names
the id too ("dsp:system:key: ..."). Warnings raised outside any call
(for example by unload hooks at interpreter exit) go to standard error.

Calls run with the interpreter lock held: deliverables are called from one thread at a time.

Conversion of arguments to host arrays:
    numpy float64, float32          double, single (complex128, complex64: complex)
    numpy int8 .. uint64, bool      int8 .. uint64, logical
    complex_integer(re, im)         complex int8 .. uint64 (structured dtype "real", "imag")
    numpy bytes of length 1 ('S1')  char array of that shape (each element one byte)
    numpy object array              cell array of that shape
    float, int                      1x1 double
    complex                         1x1 complex double
    bool                            1x1 logical
    str                             1xN char (UTF-8 bytes; "" is 0x0)
    list, tuple                     1xN cell ([] is 0x0)
    dict                            1x1 struct, fields in key order
    StructArray                     struct array of its elements' shape
    None                            0x0 double
    HostObject                      the host object it holds
    FixedPoint                      a fixed-point host array (class "fixedpoint")
numpy arrays keep their shape: a 0-d array is 1x1 and a 1-d array of N elements is 1xN; data
are laid out column-major (element (i, j) of an MxN array at i + j*M), whatever the numpy
memory order. Other dtypes (float16, str arrays, ...) and other objects raise TypeError.

Conversion of results to Python:
    numeric and logical arrays  numpy arrays in Fortran order with the host dimensions (always
                                at least 2-d: a 1x1 result has shape (1, 1)); complex stays
                                complex even when the imaginary part is zero; a logical
                                element is True for any non-zero byte
    char 1xN or empty           str;  other char shapes: numpy 'S1' array
    cell 1xN or empty           list; other cell shapes: numpy object array
    struct 1x1                  dict; other shapes: StructArray
    fixed-point host arrays     FixedPoint
    other host objects          HostObject
"""

from ._core import (HostObject, SystemObject, call, call_function, deliverable_folder, loaded,
                    model_value, register_function, run_model, sizes, unload,
                    unregister_function)
from ._types import (BlockWarning, FixedPoint, HostError, HostWarning, Recordings, StructArray,
                     complex_integer, complex_integer_dtype, fixed_point)

__all__ = [
    "BlockWarning", "FixedPoint", "HostError", "HostObject", "HostWarning", "Recordings", "StructArray",
    "SystemObject", "call", "call_function", "complex_integer", "complex_integer_dtype",
    "deliverable_folder", "fixed_point", "loaded", "model_value", "register_function", "run_model",
    "sizes", "unload", "unregister_function",
]
